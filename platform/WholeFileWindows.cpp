// Windows backend of whole-file reading and replacing: wide-character paths,
// FlushFileBuffers, then MoveFileExW over the old file.
#include <windows.h>

#include <climits>

#include "platform/WholeFile.h"
#include "platform/Win32Text.h"

namespace tillvox {

bool ReadWholeFile(const std::string& fileName, std::string& text, bool& missing,
                   std::string& reason) {
  text.clear();
  missing = false;
  const HANDLE h =
      CreateFileW(win32::Wide(fileName).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    reason = win32::ErrorMessage(error);
    return missing;
  }
  char buffer[65536];
  for (;;) {
    DWORD n = 0;
    if (!ReadFile(h, buffer, sizeof buffer, &n, nullptr)) {
      reason = win32::ErrorMessage(GetLastError());
      CloseHandle(h);
      return false;
    }
    if (n == 0) break;
    text.append(buffer, n);
  }
  CloseHandle(h);
  return true;
}

bool ReplaceWholeFile(const std::string& fileName, const std::string& bytes, std::string& reason) {
  const std::wstring target = win32::Wide(fileName);
  const std::wstring temp = target + L".tmp" + std::to_wstring(GetCurrentProcessId());
  DeleteFileW(temp.c_str());  // left over by a crash
  const HANDLE h = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    reason = win32::ErrorMessage(GetLastError());
    return false;
  }
  size_t done = 0;
  bool ok = true;
  while (ok && done < bytes.size()) {
    const size_t left = bytes.size() - done;
    DWORD n = 0;
    ok = WriteFile(h, bytes.data() + done, static_cast<DWORD>(left > INT_MAX ? INT_MAX : left), &n,
                   nullptr) &&
         n > 0;
    done += n;
  }
  if (!ok || !FlushFileBuffers(h)) {
    reason = win32::ErrorMessage(GetLastError());
    CloseHandle(h);
    DeleteFileW(temp.c_str());
    return false;
  }
  CloseHandle(h);
  if (!MoveFileExW(temp.c_str(), target.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    reason = win32::ErrorMessage(GetLastError());
    DeleteFileW(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace tillvox
