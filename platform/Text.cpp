#include "platform/Text.h"

#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <array>
#include <limits>
#include <unordered_map>

#include "platform/Errors.h"
#include "platform/Format.h"
#include "platform/Messages.h"

namespace tillvox {

std::string AsciiLowerCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::string AsciiUpperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

bool AsciiSameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && AsciiLowerCase(a) == AsciiLowerCase(b);
}

std::string Trim(std::string_view text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && static_cast<unsigned char>(text[begin]) <= 32) ++begin;
  while (end > begin && static_cast<unsigned char>(text[end - 1]) <= 32) --end;
  return std::string(text.substr(begin, end - begin));
}

bool TryStrToInt(std::string_view text, int32_t& value) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  unsigned base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  if (i >= text.size()) return false;
  // Hexadecimal may spell the full 32-bit pattern ($FFFFFFFF is -1), as the
  // platform's reader does; decimal must stay in the signed range.
  const uint64_t limit = base == 16 ? 0xFFFFFFFFull : (negative ? 2147483648ull : 2147483647ull);
  uint64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    unsigned digit;
    if (c >= '0' && c <= '9') {
      digit = static_cast<unsigned>(c - '0');
    } else if (base == 16 && c >= 'a' && c <= 'f') {
      digit = static_cast<unsigned>(c - 'a' + 10);
    } else if (base == 16 && c >= 'A' && c <= 'F') {
      digit = static_cast<unsigned>(c - 'A' + 10);
    } else {
      return false;
    }
    magnitude = magnitude * base + digit;
    if (magnitude > limit) return false;
  }
  int64_t signed_value;
  if (base == 16) {
    signed_value = static_cast<int32_t>(static_cast<uint32_t>(magnitude));
    if (negative) signed_value = -signed_value;
    if (signed_value > std::numeric_limits<int32_t>::max()) return false;
  } else {
    signed_value = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
  }
  value = static_cast<int32_t>(signed_value);
  return true;
}

int32_t StrToInt(std::string_view text) {
  int32_t value = 0;
  if (!TryStrToInt(text, value)) {
    throw EConvertError(FormatMessage(sysconst::SInvalidInteger.Value(), ShortenForMessage(text)));
  }
  return value;
}

std::string IntToStr(int64_t value) { return std::to_string(value); }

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

// Windows-1252 as ICU knows it, read once. Bytes the code page leaves
// undefined (81, 8D, 8F, 90, 9D) map to the code point of the same value, as
// the system converter does.
struct Win1252Tables {
  std::array<UChar32, 256> to_unicode{};
  std::unordered_map<UChar32, unsigned char> from_unicode;

  Win1252Tables() {
    UErrorCode err = U_ZERO_ERROR;
    UConverter* conv = ucnv_open("windows-1252", &err);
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
    for (int b = 255; b >= 0; --b) {
      from_unicode[to_unicode[static_cast<size_t>(b)]] = static_cast<unsigned char>(b);
    }
  }
};

const Win1252Tables& Tables() {
  static const Win1252Tables tables;
  return tables;
}

// The closest Windows-1252 letter for a character the code page lacks: the
// longest start of its canonical decomposition that composes to a letter the
// code page has (ẫ -> â, ő -> o). 0 when there is none.
int ClosestLatin(UChar32 cp) {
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
  const auto& tables = Tables();
  for (int32_t k = dlen; k > 0; --k) {
    UChar composed[32];
    UErrorCode e = U_ZERO_ERROR;
    const int32_t clen = unorm2_normalize(nfc, decomposed, k, composed, 32, &e);
    if (U_FAILURE(e) || clen <= 0) continue;
    int32_t i = 0;
    UChar32 c;
    U16_NEXT(composed, i, clen, c);
    if (i != clen || !u_isalpha(c)) continue;
    auto it = tables.from_unicode.find(c);
    if (it != tables.from_unicode.end()) return it->second;
  }
  return 0;
}

std::string Utf16ToUtf8(std::string_view bytes, bool big_endian) {
  std::u16string units;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto b0 = static_cast<unsigned char>(bytes[i]);
    const auto b1 = static_cast<unsigned char>(bytes[i + 1]);
    units.push_back(static_cast<char16_t>(big_endian ? (b0 << 8) | b1 : (b1 << 8) | b0));
  }
  std::string out;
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

}  // namespace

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

std::string EnsureUtf8(std::string_view text) {
  if (text.size() >= 2) {
    const auto b0 = static_cast<unsigned char>(text[0]);
    const auto b1 = static_cast<unsigned char>(text[1]);
    if (b0 == 0xFF && b1 == 0xFE) return Utf16ToUtf8(text.substr(2), false);
    if (b0 == 0xFE && b1 == 0xFF) return Utf16ToUtf8(text.substr(2), true);
  }
  if (IsValidUtf8(text)) {
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") {
      return std::string(text.substr(3));
    }
    return std::string(text);
  }
  return Win1252ToUtf8(text);
}

std::string Utf8ToWin1252(std::string_view input) {
  std::string converted;
  std::string_view text = input;
  if (!IsValidUtf8(text) || (text.size() >= 2 && (text[0] == '\xFF' || text[0] == '\xFE'))) {
    converted = EnsureUtf8(text);
    text = converted;
  }
  const auto& tables = Tables();
  std::string out;
  out.reserve(text.size());
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  const auto len = static_cast<int32_t>(text.size());
  int32_t i = 0;
  while (i < len) {
    UChar32 cp;
    U8_NEXT(s, i, len, cp);
    if (cp >= 0 && cp < 0x80) {
      out.push_back(static_cast<char>(cp));
      continue;
    }
    if (cp == 0xFEFF && out.empty()) continue;  // byte-order mark
    auto it = tables.from_unicode.find(cp);
    if (it != tables.from_unicode.end()) {
      out.push_back(static_cast<char>(it->second));
      continue;
    }
    const int latin = cp >= 0 ? ClosestLatin(cp) : 0;
    out.push_back(latin != 0 ? static_cast<char>(latin) : '?');
  }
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

std::string ShortenForMessage(std::string_view text, size_t maxBytes) {
  if (text.size() <= maxBytes) return std::string(text);
  size_t cut = maxBytes;
  // Back to the start of a UTF-8 character (continuation bytes are 10xxxxxx).
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return std::string(text.substr(0, cut)) + "\u2026";
}

}  // namespace tillvox
