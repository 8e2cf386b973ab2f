// What several driver units share: the style switches of the printers
// without a print-mode byte, and the code-table command.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/CommandValues.h"
#include "core/Tillvox.h"

namespace tillvox {

// Bold, italic and underline each switched on or off by its own command, in
// that order; underline is ESC - 1 / ESC - 0 on all of these printers.
inline std::string StyleSwitches(TFontStyles styles, std::string_view boldOn,
                                 std::string_view boldOff, std::string_view italicOn,
                                 std::string_view italicOff) {
  using namespace std::string_literals;
  std::string bytes(styles.Contains(fsBold) ? boldOn : boldOff);
  bytes += styles.Contains(fsItalic) ? italicOn : italicOff;
  bytes += styles.Contains(fsUnderline) ? "\x1b\x2d\x01"s : "\x1b\x2d\x00"s;
  return bytes;
}

// The family's code-table command (ESC t, Datecs' ESC u, Star's ESC GS t)
// with the model's number for the page. A family without one of its own
// sends ESC t, as ESC/POS does.
inline std::string CodeTableSelect(const TModelCapabilities& model, TCodePage page) {
  const auto commands = CodeTableCommandsOf(model.Family);
  std::string bytes(commands.empty() ? kEscTCommand.Prefix : commands.front().Prefix);
  bytes += static_cast<char>(model.CodePageNumbers[page]);
  return bytes;
}

}  // namespace tillvox
