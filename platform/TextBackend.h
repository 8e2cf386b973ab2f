// What each backend of the text layer provides to platform/Text.cpp
// (TextIcu.cpp on Linux, TextWindows.cpp on Windows).
#pragma once

#include <string>
#include <string_view>

namespace tillvox {

// Utf8ToWin1252 for text that is valid UTF-8 already.
std::string ValidUtf8ToWin1252(std::string_view text);

}  // namespace tillvox
