#include "cli/Commands.h"

#include "platform/TerminalText.h"

namespace tillvox::cli {

std::string ForTerminal(const std::string& message) {
  std::string out = TerminalLines(message);
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

}  // namespace tillvox::cli
