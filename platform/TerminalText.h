/// \file
/// Library messages shown on a terminal or written to a log.
#pragma once

#include <string>
#include <string_view>

namespace tillvox {

/// A message as a terminal or a log shows it. Some messages hold a bare CR
/// between their lines (a title such as "Impressora não registrada:" and the
/// name under it), which a terminal takes as a return to the start of the
/// same line, hiding the first; this gives each CR, and each CR LF, as "\n".
/// The exception's own message keeps its CR.
inline std::string TerminalLines(std::string_view message) {
  std::string out;
  out.reserve(message.size());
  for (size_t i = 0; i < message.size(); ++i) {
    if (message[i] != '\r') {
      out.push_back(message[i]);
    } else if (i + 1 >= message.size() || message[i + 1] != '\n') {
      out.push_back('\n');
    }
  }
  return out;
}

}  // namespace tillvox
