// What several driver units share: the style switches of the printers
// without a print-mode byte.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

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

}  // namespace tillvox
