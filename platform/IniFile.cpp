#include "platform/IniFile.h"

// Text is UTF-8 throughout; no wide-character conversion is needed. The
// header's own implementation is compiled here, so the toolkit needs no
// SimpleIni library at link time.
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

#include <cerrno>
#include <cstring>

#include "platform/Errors.h"
#include "platform/FileReplace.h"
#include "platform/Format.h"
#include "platform/Messages.h"
#include "platform/ResourceString.h"
#include "platform/SystemErrors.h"

namespace tillvox {

namespace inifiles {
TResourceString SNulByte("inifiles.snulbyte",
                         "contém um byte nulo (posição %d), então não pode ser lido inteiro e não "
                         "será regravado");
}  // namespace inifiles

struct TIniFile::TData {
  // UTF-8, one value per key, no multi-line values; keys without regard to
  // case (CSimpleIniA compares case-insensitively).
  CSimpleIniA ini{true, false, false};
  TData() { ini.SetSpaces(false); }  // key=value, as other INI writers do
};

namespace {

[[noreturn]] void RaiseOpenError(const std::string& fileName, int error) {
  throw EFOpenError(FormatMessage(rtlconsts::SFOpenErrorEx.Value(), fileName, ErrnoText(error)));
}

[[noreturn]] void RaiseCreateError(const std::string& fileName, int error) {
  throw EFCreateError(
      FormatMessage(rtlconsts::SFCreateErrorEx.Value(), fileName, ErrnoText(error)));
}

}  // namespace

TIniFile::TIniFile(std::string fileName)
    : file_name_(std::move(fileName)), data_(std::make_unique<TData>()) {
  const std::string text = ReadFileContents(file_name_);
  // The parser stops at a NUL; what follows (other programs' sections too)
  // would be lost at the next save, so the file is refused instead.
  if (const size_t nul = text.find('\0'); nul != std::string::npos) {
    throw EFOpenError(
        FormatMessage(rtlconsts::SFOpenErrorEx.Value(), file_name_,
                      FormatMessage(inifiles::SNulByte.Value(), static_cast<long long>(nul + 1))));
  }
  if (data_->ini.LoadData(text) < 0) RaiseOpenError(file_name_, ENOMEM);
}

TIniFile::~TIniFile() = default;

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& defaultValue) const {
  return data_->ini.GetValue(section.c_str(), key.c_str(), defaultValue.c_str());
}

void TIniFile::WriteString(const std::string& section, const std::string& key,
                           const std::string& value) {
  if (data_->ini.SetValue(section.c_str(), key.c_str(), value.c_str()) < 0) {
    RaiseCreateError(file_name_, ENOMEM);
  }
}

void TIniFile::UpdateFile() {
  std::string text;
  if (data_->ini.Save(text) < 0) RaiseCreateError(file_name_, ENOMEM);
  std::string crlf;
  crlf.reserve(text.size() + text.size() / 16);
  // SimpleIni ends lines with LF, or CR LF when built for Windows.
  for (char c : text) {
    if (c == '\n' && (crlf.empty() || crlf.back() != '\r')) crlf += '\r';
    crlf += c;
  }

  // A symbolic link keeps pointing at the saved file, which keeps its mode
  // and owner; a folder where nothing can be created still lets a writable
  // file be saved.
  TReplaceOptions options;
  options.InPlaceFallback = true;
  ReplaceFileContents(file_name_, crlf, options);
}

}  // namespace tillvox
