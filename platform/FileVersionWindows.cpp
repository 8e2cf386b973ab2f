// GetFileVersion for Windows executables: the VERSIONINFO resource, read
// with GetFileVersionInfoW; a file without one gives 0.0.0.0.
#include <windows.h>

#include <vector>

#include "platform/FileVersion.h"
#include "platform/Win32Text.h"

namespace tillvox {

TFileVersion GetFileVersion(const std::string& fileName) {
  const std::wstring name = win32::Wide(fileName);
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeW(name.c_str(), &handle);
  if (size == 0) return {};
  std::vector<unsigned char> data(size);
  if (!GetFileVersionInfoW(name.c_str(), 0, size, data.data())) return {};
  VS_FIXEDFILEINFO* info = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&info), &length) ||
      info == nullptr || length < sizeof(VS_FIXEDFILEINFO) || info->dwSignature != 0xFEEF04BD) {
    return {};
  }
  return {info->dwFileVersionMS, info->dwFileVersionLS};
}

std::string GetExecutableFileName() {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return {};
    if (n < buffer.size()) return win32::Narrow(std::wstring_view(buffer.data(), n));
    if (buffer.size() >= 32768) return {};
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace tillvox
