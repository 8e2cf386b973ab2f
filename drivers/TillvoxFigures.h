// The figures of a model's catalogue row: its column counts per font width and
// its Code 128 maxima. Widths and subsets outside the three known ones get 0.
#pragma once

#include <cstdint>

#include "core/Tillvox.h"

namespace tillvox {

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

}  // namespace tillvox
