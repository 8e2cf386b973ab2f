// ICU backend of the text layer's conversions: UTF-8 validation, the
// Windows-1252 and DOS code tables, the closest letter by canonical decomposition and
// Unicode case mapping.
#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <vector>

#include "platform/Text.h"
#include "platform/TextBackend.h"

namespace tillvox {

namespace {

void AppendUtf8(std::string& out, UChar32 cp) {
  char buf[4];
  int32_t len = 0;
  UBool error = false;
  U8_APPEND(reinterpret_cast<uint8_t*>(buf), len, 4, cp, error);
  if (error) {
    out += "\xEF\xBF\xBD";
    return;
  }
  out.append(buf, static_cast<size_t>(len));
}

// A single-byte code page as ICU knows it, read once. Bytes the code page
// leaves undefined map to the code point of the same value, as the system
// converter does for Windows-1252 (81, 8D, 8F, 90, 9D).
struct CodePageTables {
  std::array<UChar32, 256> to_unicode{};
  // Indexed by code point up to the highest one the page has; -1 where it
  // has none. A flat table: Print looks up every non-ASCII letter.
  std::vector<int16_t> from_unicode;

  int Find(UChar32 cp) const {
    return cp >= 0 && static_cast<size_t>(cp) < from_unicode.size()
               ? from_unicode[static_cast<size_t>(cp)]
               : -1;
  }

  explicit CodePageTables(const char* name) {
    UErrorCode err = U_ZERO_ERROR;
    UConverter* conv = ucnv_open(name, &err);
    for (int b = 0; b < 256; ++b) {
      UChar32 cp = b;
      if (conv != nullptr) {
        UChar dest[4];
        const char src = static_cast<char>(b);
        UErrorCode e = U_ZERO_ERROR;
        ucnv_reset(conv);
        const int32_t n = ucnv_toUChars(conv, dest, 4, &src, 1, &e);
        if (U_SUCCESS(e) && n == 1 && dest[0] != 0xFFFD && dest[0] != 0x1A) cp = dest[0];
      }
      to_unicode[static_cast<size_t>(b)] = cp;
    }
    if (conv != nullptr) ucnv_close(conv);
    // Control codes stay themselves: the IBM tables give 00-1F pictures
    // that a printer would never be sent.
    for (int b = 0; b < 0x20; ++b) to_unicode[static_cast<size_t>(b)] = b;
    UChar32 highest = 0;
    for (UChar32 cp : to_unicode) highest = std::max(highest, cp);
    from_unicode.assign(static_cast<size_t>(highest) + 1, -1);
    for (int b = 255; b >= 0; --b) {
      from_unicode[static_cast<size_t>(to_unicode[static_cast<size_t>(b)])] =
          static_cast<int16_t>(b);
    }
  }
};

const CodePageTables& Tables() {
  static const CodePageTables tables("windows-1252");
  return tables;
}

// The closest letter the code page has for a character it lacks: the
// longest start of its canonical decomposition that composes to such a
// letter (ẫ -> â, ő -> o). 0 when there is none.
int ClosestLetterIn(UChar32 cp, const CodePageTables& tables) {
  UErrorCode err = U_ZERO_ERROR;
  const UNormalizer2* nfd = unorm2_getNFDInstance(&err);
  const UNormalizer2* nfc = unorm2_getNFCInstance(&err);
  if (U_FAILURE(err)) return 0;
  UChar src[2];
  int32_t srclen = 0;
  UBool error = false;
  U16_APPEND(src, srclen, 2, cp, error);
  if (error) return 0;
  UChar decomposed[32];
  err = U_ZERO_ERROR;
  const int32_t dlen = unorm2_normalize(nfd, src, srclen, decomposed, 32, &err);
  if (U_FAILURE(err) || dlen <= 0) return 0;
  for (int32_t k = dlen; k > 0; --k) {
    UChar composed[32];
    UErrorCode e = U_ZERO_ERROR;
    const int32_t clen = unorm2_normalize(nfc, decomposed, k, composed, 32, &e);
    if (U_FAILURE(e) || clen <= 0) continue;
    int32_t i = 0;
    UChar32 c;
    U16_NEXT(composed, i, clen, c);
    if (i != clen || !u_isalpha(c)) continue;
    const int found = tables.Find(c);
    if (found >= 0) return found;
  }
  return 0;
}

// How many bytes of a word loaded from memory come before the first whose
// high bit is set in high (the word's high bits, not all clear).
int AsciiBytesBefore(uint64_t high) {
  if constexpr (std::endian::native == std::endian::little) {
    return std::countr_zero(high) / 8;
  } else {
    return std::countl_zero(high) / 8;
  }
}

// UTF-8 to a single-byte code page; a character the page lacks becomes the
// closest letter it has, else "?". Text that is not UTF-8 gives false when
// strict, else it is made UTF-8 first and the pass starts again.
// One copy of the pass per kind, so that neither pays for the other.
template <bool strict>
bool Utf8ToTables(std::string_view input, const CodePageTables& tables, std::string& out) {
  // One pass over valid UTF-8, which also finds whether it is.
  std::string converted;
  std::string_view text = input;
  while (true) {
    out.resize(text.size());  // at most one byte per character
    char* o = out.data();
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    const auto len = static_cast<int32_t>(text.size());
    int32_t i = 0;
    bool invalid = false;
    while (i < len) {
      // Eight bytes at a time, ASCII being the bulk of a receipt: all eight
      // are copied, and those before the first non-ASCII one are kept. The
      // output never runs ahead of the input, so the copy stays inside it.
      if (i + 8 <= len) {
        uint64_t word;
        std::memcpy(&word, s + i, 8);
        std::memcpy(o, s + i, 8);
        const uint64_t high = word & 0x8080808080808080ull;
        const int ascii = high == 0 ? 8 : AsciiBytesBefore(high);
        o += ascii;
        i += ascii;
        if (ascii == 8) continue;
      }
      if (s[i] < 0x80) {
        *o++ = static_cast<char>(s[i++]);
        continue;
      }
      UChar32 cp;
      U8_NEXT(s, i, len, cp);
      if (cp < 0) {
        invalid = true;
        break;
      }
      if (cp == 0xFEFF && o == out.data()) continue;  // byte-order mark
      int found = tables.Find(cp);
      if (found < 0) {
        const int latin = ClosestLetterIn(cp, tables);
        found = latin != 0 ? latin : '?';
      }
      *o++ = static_cast<char>(found);
    }
    if (!invalid) {
      out.resize(static_cast<size_t>(o - out.data()));
      return true;
    }
    if constexpr (strict) return false;
    converted = EnsureUtf8(input);
    text = converted;
  }
}

}  // namespace

std::string Utf16ToUtf8(std::u16string_view units) {
  std::string out;
  out.reserve(units.size());
  int32_t i = 0;
  const auto len = static_cast<int32_t>(units.size());
  while (i < len) {
    UChar32 cp;
    U16_NEXT(units.data(), i, len, cp);
    if (U_IS_SURROGATE(cp)) cp = 0xFFFD;
    AppendUtf8(out, cp);
  }
  return out;
}

bool IsValidUtf8(std::string_view text) {
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  const auto len = static_cast<int32_t>(text.size());
  int32_t i = 0;
  while (i < len) {
    UChar32 cp;
    U8_NEXT(s, i, len, cp);
    if (cp < 0) return false;
  }
  return true;
}

std::string Win1252ToUtf8(std::string_view text) {
  const auto& tables = Tables();
  std::string out;
  out.reserve(text.size() * 2);
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x80) {
      out.push_back(c);
    } else {
      AppendUtf8(out, tables.to_unicode[b]);
    }
  }
  return out;
}

std::string ValidUtf8ToWin1252(std::string_view text) {
  std::string out;
  Utf8ToTables<false>(text, Tables(), out);
  return out;
}

namespace {

std::string MapCase(std::string_view text, bool upper) {
  const std::string utf8 = EnsureUtf8(text);
  UErrorCode err = U_ZERO_ERROR;
  std::u16string src(utf8.size() + 1, u'\0');
  int32_t srclen = 0;
  u_strFromUTF8(reinterpret_cast<UChar*>(src.data()), static_cast<int32_t>(src.size()), &srclen,
                utf8.data(), static_cast<int32_t>(utf8.size()), &err);
  if (U_FAILURE(err)) return utf8;
  std::u16string dest(static_cast<size_t>(srclen) * 3 + 4, u'\0');
  err = U_ZERO_ERROR;
  const int32_t dlen =
      upper ? u_strToUpper(reinterpret_cast<UChar*>(dest.data()), static_cast<int32_t>(dest.size()),
                           reinterpret_cast<const UChar*>(src.data()), srclen, "", &err)
            : u_strToLower(reinterpret_cast<UChar*>(dest.data()), static_cast<int32_t>(dest.size()),
                           reinterpret_cast<const UChar*>(src.data()), srclen, "", &err);
  if (U_FAILURE(err)) return utf8;
  std::string out(static_cast<size_t>(dlen) * 4 + 4, '\0');
  int32_t outlen = 0;
  err = U_ZERO_ERROR;
  u_strToUTF8(out.data(), static_cast<int32_t>(out.size()), &outlen,
              reinterpret_cast<const UChar*>(dest.data()), dlen, &err);
  if (U_FAILURE(err)) return utf8;
  out.resize(static_cast<size_t>(outlen));
  return out;
}

}  // namespace

std::string Utf8UpperCase(std::string_view text) { return MapCase(text, true); }
std::string Utf8LowerCase(std::string_view text) { return MapCase(text, false); }

namespace {

template <bool strict>
bool ToCodePage(std::string_view input, uint16_t codePage, std::string& out) {
  // Each table is read when first asked for, and the default one is reached
  // without passing the others' guards: Print comes here for every line.
  switch (codePage) {
    case 437: {
      static const CodePageTables pc437("ibm-437");
      return Utf8ToTables<strict>(input, pc437, out);
    }
    case 850: {
      static const CodePageTables pc850("ibm-850");
      return Utf8ToTables<strict>(input, pc850, out);
    }
    case 858: {
      static const CodePageTables pc858("ibm-858");
      return Utf8ToTables<strict>(input, pc858, out);
    }
    case 860: {
      static const CodePageTables pc860("ibm-860");
      return Utf8ToTables<strict>(input, pc860, out);
    }
    default:
      return Utf8ToTables<strict>(input, Tables(), out);
  }
}

}  // namespace

void Utf8ToCodePage(std::string_view input, uint16_t codePage, std::string& out) {
  ToCodePage<false>(input, codePage, out);
}

bool StrictUtf8ToCodePage(std::string_view input, uint16_t codePage, std::string& out) {
  return ToCodePage<true>(input, codePage, out);
}

}  // namespace tillvox
