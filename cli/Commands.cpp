#include "cli/Commands.h"

namespace tillvox::cli {

std::string ForTerminal(const std::string& message) {
  std::string out;
  for (size_t i = 0; i < message.size(); ++i) {
    if (message[i] != '\r') {
      out.push_back(message[i]);
    } else if (i + 1 >= message.size() || message[i + 1] != '\n') {
      out.push_back('\n');
    }
  }
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

}  // namespace tillvox::cli
