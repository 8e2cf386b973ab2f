// A UTF-8 file name as a path, for the standard streams: on Windows the
// narrow name would be read in the ANSI code page.
#pragma once

#include <filesystem>
#include <string>

namespace tillvox {

inline std::filesystem::path Utf8Path(const std::string& fileName) {
  return std::filesystem::path(
      std::u8string(reinterpret_cast<const char8_t*>(fileName.data()), fileName.size()));
}

}  // namespace tillvox
