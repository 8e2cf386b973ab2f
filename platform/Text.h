// Text helpers of the run-time layer: ASCII case folding, trimming, integer
// conversion and the UTF-8 / Windows-1252 conversions.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tillvox {

std::string AsciiLowerCase(std::string_view text);
std::string AsciiUpperCase(std::string_view text);
// Compares ignoring the case of a-z/A-Z only; every other byte must match.
bool AsciiSameText(std::string_view a, std::string_view b);
// Removes leading and trailing characters with codes up to 32.
std::string Trim(std::string_view text);

// Integer conversion: optional leading blanks, optional sign, then decimal
// digits, or a hexadecimal number written $FF or 0xFF; 32-bit signed range.
bool TryStrToInt(std::string_view text, int32_t& value);
// As TryStrToInt; anything else raises EConvertError with the invalid-integer
// message naming the text.
int32_t StrToInt(std::string_view text);
std::string IntToStr(int64_t value);

bool IsValidUtf8(std::string_view text);
// UTF-16 code units to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view units);
// Text that is valid UTF-8 passes unchanged (a UTF-8 byte-order mark is
// dropped); text starting with a UTF-16 byte-order mark is decoded as UTF-16;
// anything else is taken as Windows-1252 and converted to UTF-8.
std::string EnsureUtf8(std::string_view text);
std::string Win1252ToUtf8(std::string_view text);
// Converts UTF-8 (invalid input goes through EnsureUtf8 first) to
// Windows-1252. A character Windows-1252 lacks becomes the closest Latin
// letter that Unicode decomposition gives (ő -> o), else "?".
std::string Utf8ToWin1252(std::string_view text);
// Input echoed in a message: at most maxBytes, cut on a character boundary
// and marked with "…" when cut, so a huge bad token cannot flood the user.
std::string ShortenForMessage(std::string_view text, size_t maxBytes = 60);
// The same conversion to the code page 437, 850, 858 or 860 (any other
// number gives Windows-1252), into out, whose storage is reused.
void Utf8ToCodePage(std::string_view text, uint16_t codePage, std::string& out);
// The same for text that must be UTF-8 already: false when it is not (out
// is then left unspecified), found in the conversion's own pass.
bool StrictUtf8ToCodePage(std::string_view text, uint16_t codePage, std::string& out);
// Unicode-aware case mapping of UTF-8 text.
std::string Utf8UpperCase(std::string_view text);
std::string Utf8LowerCase(std::string_view text);

}  // namespace tillvox
