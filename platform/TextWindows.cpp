// Windows backend of the text layer's conversions, on the system's own
// converters: MultiByteToWideChar / WideCharToMultiByte (UTF-8, code pages
// 1252, 437, 850 and 860), NormalizeString for the closest Latin letter and LCMapStringEx for
// case mapping. Gives the same results as the ICU backend.
#include <windows.h>

#include <algorithm>
#include <array>
#include <climits>
#include <vector>

#include "platform/Text.h"
#include "platform/TextBackend.h"
#include "platform/Win32Text.h"

namespace tillvox {

namespace {

constexpr UINT kWindows1252 = 1252;

// Win32 conversions take int sizes; longer text is converted in pieces cut
// between code points.
constexpr size_t kPiece = 1 << 24;

size_t Utf8PieceEnd(std::string_view text, size_t begin) {
  size_t end = begin + kPiece;
  if (end >= text.size()) return text.size();
  while (end > begin && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return end == begin ? begin + kPiece : end;
}

// UTF-8 to UTF-16; false when the text is not valid UTF-8.
bool DecodeUtf8(std::string_view text, std::wstring& out) {
  out.clear();
  for (size_t begin = 0; begin < text.size();) {
    const size_t end = Utf8PieceEnd(text, begin);
    const auto size = static_cast<int>(end - begin);
    const int n =
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data() + begin, size, nullptr, 0);
    if (n <= 0) return false;
    const size_t at = out.size();
    out.resize(at + static_cast<size_t>(n));
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data() + begin, size, out.data() + at,
                        n);
    begin = end;
  }
  return true;
}

std::string EncodeUtf8(std::wstring_view wide) {
  std::string out;
  for (size_t begin = 0; begin < wide.size();) {
    size_t end = begin + kPiece < wide.size() ? begin + kPiece : wide.size();
    if (end < wide.size() && IS_HIGH_SURROGATE(wide[end - 1])) --end;
    const auto size = static_cast<int>(end - begin);
    const int n =
        WideCharToMultiByte(CP_UTF8, 0, wide.data() + begin, size, nullptr, 0, nullptr, nullptr);
    const size_t at = out.size();
    out.resize(at + static_cast<size_t>(n > 0 ? n : 0));
    if (n > 0) {
      WideCharToMultiByte(CP_UTF8, 0, wide.data() + begin, size, out.data() + at, n, nullptr,
                          nullptr);
    }
    begin = end;
  }
  return out;
}

// A single-byte code page as the system knows it, read once. Bytes the code
// page leaves undefined (81, 8D, 8F, 90, 9D of Windows-1252) map to the code
// point of the same value, and control codes stay themselves.
struct CodePageTables {
  std::array<wchar_t, 256> to_unicode{};
  // Indexed by UTF-16 unit up to the highest one the page has; -1 where it
  // has none. A flat table: Print looks up every non-ASCII letter.
  std::vector<int16_t> from_unicode;

  int Find(wchar_t c) const {
    return static_cast<size_t>(c) < from_unicode.size() ? from_unicode[static_cast<size_t>(c)] : -1;
  }

  // euroAt: a byte whose character is replaced by the euro sign (PC858 is
  // PC850 with the euro at D5, and not every system has its own table).
  explicit CodePageTables(UINT codePage, int euroAt = -1) {
    for (int b = 0; b < 256; ++b) {
      const char byte = static_cast<char>(b);
      wchar_t wc = static_cast<wchar_t>(b);
      wchar_t out[2];
      if (b >= 0x20 && MultiByteToWideChar(codePage, 0, &byte, 1, out, 2) == 1) wc = out[0];
      to_unicode[static_cast<size_t>(b)] = wc;
    }
    if (euroAt >= 0) to_unicode[static_cast<size_t>(euroAt)] = 0x20AC;
    wchar_t highest = 0;
    for (wchar_t wc : to_unicode) highest = std::max(highest, wc);
    from_unicode.assign(static_cast<size_t>(highest) + 1, -1);
    for (int b = 255; b >= 0; --b) {
      from_unicode[static_cast<size_t>(to_unicode[static_cast<size_t>(b)])] =
          static_cast<int16_t>(b);
    }
  }
};

const CodePageTables& Tables() {
  static const CodePageTables tables(kWindows1252);
  return tables;
}

bool IsLetter(std::wstring_view c) {
  WORD types[2] = {};
  return GetStringTypeW(CT_CTYPE1, c.data(), static_cast<int>(c.size()), types) &&
         (types[0] & C1_ALPHA) != 0;
}

// The closest letter the code page has for a character it lacks: the
// longest start of its canonical decomposition that composes to such a
// letter (ẫ -> â, ő -> o). 0 when there is none.
int ClosestLetterIn(std::wstring_view character, const CodePageTables& tables) {
  wchar_t decomposed[32];
  const int dlen = NormalizeString(NormalizationD, character.data(),
                                   static_cast<int>(character.size()), decomposed, 32);
  if (dlen <= 0) return 0;
  for (int k = dlen; k > 0; --k) {
    wchar_t composed[32];
    const int clen = NormalizeString(NormalizationC, decomposed, k, composed, 32);
    if (clen != 1 || !IsLetter(std::wstring_view(composed, 1))) continue;
    const int found = tables.Find(composed[0]);
    if (found >= 0) return found;
  }
  return 0;
}

// UTF-16 to a single-byte code page into out; a character the page lacks
// becomes the closest letter it has, else "?".
void WideToTables(std::wstring_view wide, const CodePageTables& tables, std::string& out) {
  out.clear();
  out.reserve(wide.size());
  for (size_t i = 0; i < wide.size(); ++i) {
    const wchar_t c = wide[i];
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      continue;
    }
    if (c == 0xFEFF && out.empty()) continue;  // byte-order mark
    if (IS_HIGH_SURROGATE(c) && i + 1 < wide.size() && IS_LOW_SURROGATE(wide[i + 1])) {
      const int latin = ClosestLetterIn(std::wstring_view(wide.data() + i, 2), tables);
      out.push_back(latin != 0 ? static_cast<char>(latin) : '?');
      ++i;
      continue;
    }
    int found = tables.Find(c);
    if (found < 0) {
      const int latin = ClosestLetterIn(std::wstring_view(&wide[i], 1), tables);
      found = latin != 0 ? latin : '?';
    }
    out.push_back(static_cast<char>(found));
  }
}

std::string MapCase(std::string_view text, bool upper) {
  const std::string utf8 = EnsureUtf8(text);
  std::wstring wide;
  if (!DecodeUtf8(utf8, wide) || wide.empty() || wide.size() > INT_MAX / 2) return utf8;
  const DWORD flags = upper ? LCMAP_UPPERCASE : LCMAP_LOWERCASE;
  const auto size = static_cast<int>(wide.size());
  const int n = LCMapStringEx(LOCALE_NAME_INVARIANT, flags, wide.data(), size, nullptr, 0, nullptr,
                              nullptr, 0);
  if (n <= 0) return utf8;
  std::wstring mapped(static_cast<size_t>(n), L'\0');
  if (LCMapStringEx(LOCALE_NAME_INVARIANT, flags, wide.data(), size, mapped.data(), n, nullptr,
                    nullptr, 0) != n) {
    return utf8;
  }
  return EncodeUtf8(mapped);
}

}  // namespace

std::string Utf16ToUtf8(std::u16string_view units) {
  std::wstring wide(units.begin(), units.end());
  // The system converter already writes U+FFFD for an unpaired surrogate.
  return EncodeUtf8(wide);
}

bool IsValidUtf8(std::string_view text) {
  std::wstring wide;
  return DecodeUtf8(text, wide);
}

std::string Win1252ToUtf8(std::string_view text) {
  const auto& tables = Tables();
  std::wstring wide;
  wide.reserve(text.size());
  for (char c : text) wide.push_back(tables.to_unicode[static_cast<unsigned char>(c)]);
  return EncodeUtf8(wide);
}

std::string ValidUtf8ToWin1252(std::string_view text) {
  std::wstring wide;
  DecodeUtf8(text, wide);
  std::string out;
  WideToTables(wide, Tables(), out);
  return out;
}

namespace {

const CodePageTables& TablesOf(uint16_t codePage) {
  static const CodePageTables pc437(437);
  static const CodePageTables pc850(850);
  static const CodePageTables pc858(850, 0xD5);
  static const CodePageTables pc860(860);
  return codePage == 437   ? pc437
         : codePage == 850 ? pc850
         : codePage == 858 ? pc858
         : codePage == 860 ? pc860
                           : Tables();
}

}  // namespace

void Utf8ToCodePage(std::string_view text, uint16_t codePage, std::string& out) {
  const CodePageTables& tables = TablesOf(codePage);
  std::wstring wide;
  if (!DecodeUtf8(text, wide)) DecodeUtf8(EnsureUtf8(text), wide);
  WideToTables(wide, tables, out);
}

bool StrictUtf8ToCodePage(std::string_view text, uint16_t codePage, std::string& out) {
  const CodePageTables& tables = TablesOf(codePage);
  std::wstring wide;
  if (!DecodeUtf8(text, wide)) return false;
  WideToTables(wide, tables, out);
  return true;
}

std::string Utf8UpperCase(std::string_view text) { return MapCase(text, true); }
std::string Utf8LowerCase(std::string_view text) { return MapCase(text, false); }

namespace win32 {

std::wstring Wide(std::string_view utf8) {
  std::wstring wide;
  if (!DecodeUtf8(utf8, wide)) DecodeUtf8(EnsureUtf8(utf8), wide);
  return wide;
}

std::string Narrow(std::wstring_view wide) { return EncodeUtf8(wide); }

std::string ErrorMessage(unsigned long code) {
  wchar_t* buffer = nullptr;
  const DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text = n > 0 && buffer != nullptr ? std::wstring(buffer, n) : std::wstring();
  if (buffer != nullptr) LocalFree(buffer);
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) {
    text.pop_back();
  }
  if (text.empty()) return "error " + std::to_string(code);
  return Narrow(text);
}

}  // namespace win32

}  // namespace tillvox
