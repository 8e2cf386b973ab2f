// A file read or written in one piece, with the system's reason on failure.
#pragma once

#include <filesystem>
#include <string>

namespace tillvox {

// A UTF-8 file name as a path, for the standard streams: on Windows the
// narrow name would be read in the ANSI code page.
inline std::filesystem::path Utf8Path(const std::string& fileName) {
  return std::filesystem::path(
      std::u8string(reinterpret_cast<const char8_t*>(fileName.data()), fileName.size()));
}

// Reads the whole file into text. A missing file gives missing = true and an
// empty text; any other failure returns false with the system's reason.
bool ReadWholeFile(const std::string& fileName, std::string& text, bool& missing,
                   std::string& reason);

// Writes the bytes into a temporary file beside the file, flushes them to
// the disk, then renames it over the file, so a crash never leaves half a
// file. Returns false with the system's reason.
bool ReplaceWholeFile(const std::string& fileName, const std::string& bytes, std::string& reason);

}  // namespace tillvox
