#include "platform/CommandLine.h"

namespace tillvox {

// Arguments are bytes as the shell passed them, UTF-8 in a UTF-8 locale.
std::vector<std::string> ProgramArguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

}  // namespace tillvox
