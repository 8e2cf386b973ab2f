// The program's arguments as UTF-8. On Windows they are read again as wide
// characters (the narrow ones are in the ANSI code page) and the console is
// set to show UTF-8.
#pragma once

#include <string>
#include <vector>

namespace tillvox {

std::vector<std::string> ProgramArguments(int argc, char** argv);

}  // namespace tillvox
