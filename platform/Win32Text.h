// UTF-8 inside, wide characters at the Win32 boundary: the conversions every
// Windows backend uses, and the system's message for an error code.
#pragma once

#include <string>
#include <string_view>

namespace tillvox::win32 {

// UTF-8 to UTF-16 for a wide-character call; text that is not valid UTF-8 is
// taken as Windows-1252 first.
std::wstring Wide(std::string_view utf8);
// UTF-16 from a wide-character call to UTF-8.
std::string Narrow(std::wstring_view wide);
// FormatMessageW's text for a system error code, without the trailing line
// end; "error N" when the system has none.
std::string ErrorMessage(unsigned long code);

}  // namespace tillvox::win32
