#include "platform/FileVersion.h"

#include <fmt/format.h>

#include <iterator>
#include <string>

namespace tillvox {

std::string FormatVersion(TFileVersion version, bool withBuild) {
  std::string text =
      fmt::format("{}.{}.{}", version.High >> 16, version.High & 0xFFFF, version.Low >> 16);
  if (withBuild) fmt::format_to(std::back_inserter(text), ".{}", version.Low & 0xFFFF);
  return text;
}

}  // namespace tillvox
