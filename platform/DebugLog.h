// The program's debug log: diagnostic lines meant for developers, never for
// the user's eyes. On Linux it is standard error (through std::cerr, so a
// test can redirect it); a Windows build would send it to the debugger.
#pragma once

#include <string_view>

namespace tillvox {

// Writes one line to the debug log.
void DebugLn(std::string_view line);

}  // namespace tillvox
