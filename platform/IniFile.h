// An INI file, read once when the object is created and written back in one
// piece by UpdateFile. Sections and keys compare without regard to letter
// case; sections, keys and comments the program does not know are kept.
#pragma once

#include <memory>
#include <string>

namespace tillvox {

class TIniFile {
 public:
  // Reads the file now. A missing file is an empty one; a file that exists
  // but cannot be read whole (unreadable, or holding a NUL byte) raises the
  // file-open error.
  explicit TIniFile(std::string fileName);
  ~TIniFile();
  TIniFile(const TIniFile&) = delete;
  TIniFile& operator=(const TIniFile&) = delete;

  const std::string& FileName() const { return file_name_; }
  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& defaultValue) const;
  // New keys are added after the section's existing ones, in call order.
  void WriteString(const std::string& section, const std::string& key, const std::string& value);
  // Writes the whole file with CR LF line ends through ReplaceFileContents
  // (platform/FileReplace.h): a temporary file beside it renamed over it, so
  // a crash never leaves half a file; a symbolic link is followed; mode and,
  // where possible, owner are kept; in a folder where no file can be made it
  // is rewritten in place. Raises the file-create error when it cannot.
  void UpdateFile();

 private:
  struct TData;
  std::string file_name_;
  std::unique_ptr<TData> data_;
};

}  // namespace tillvox
