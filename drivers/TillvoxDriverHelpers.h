// What several driver units share: the figures of a model's catalogue row
// and the style switches of the printers without a print-mode byte.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/Tillvox.h"

namespace tillvox {

// Column counts and Code 128 maxima; widths and subsets outside the three
// known ones get 0.
struct TColumnCounts {
  uint8_t Normal;
  uint8_t Condensed;
  uint8_t Expanded;
};

constexpr uint8_t CharsPerLineOf(TColumnCounts columns, TTillvoxFontWidth width) {
  switch (width) {
    case fwNormal:
      return columns.Normal;
    case fwCondensed:
      return columns.Condensed;
    case fwExpanded:
      return columns.Expanded;
  }
  return 0;
}

struct TCode128Limits {
  uint8_t SubsetAB;
  uint8_t SubsetC;
};

constexpr uint8_t Code128MaxLengthOf(TCode128Limits limits, TCode128Subset subset) {
  switch (subset) {
    case csA:
    case csB:
      return limits.SubsetAB;
    case csC:
      return limits.SubsetC;
  }
  return 0;
}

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
