// Windows backend of ReplaceFileContents: the new content goes into a file
// created with CREATE_NEW beside the target (never an existing name, never
// a planted link), is flushed to the disk, and then takes the target's
// place: ReplaceFileW over an existing file (which keeps its attributes and
// security, as the POSIX side keeps mode and owner), MoveFileExW with write
// through for a new one.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <random>
#include <utility>

#include "platform/Errors.h"
#include "platform/FileReplace.h"
#include "platform/Format.h"
#include "platform/Messages.h"
#include "platform/SystemErrors.h"
#include "platform/Win32Text.h"

namespace tillvox {

namespace {

[[noreturn]] void RaiseOpenError(const std::string& path, DWORD code) {
  throw EFOpenError(FormatMessage(rtlconsts::SFOpenErrorEx.Value(), path,
                                  SystemErrorText(static_cast<int>(code))));
}

[[noreturn]] void RaiseCreateError(const std::string& path, DWORD code) {
  throw EFCreateError(FormatMessage(rtlconsts::SFCreateErrorEx.Value(), path,
                                    SystemErrorText(static_cast<int>(code))));
}

// Closes the handle when it goes out of scope.
class THandle {
 public:
  explicit THandle(HANDLE h) : h_(h) {}
  ~THandle() {
    if (Valid()) CloseHandle(h_);
  }
  THandle(const THandle&) = delete;
  THandle& operator=(const THandle&) = delete;
  bool Valid() const { return h_ != INVALID_HANDLE_VALUE; }
  HANDLE Get() const { return h_; }
  // Closes now; false (GetLastError says why) if the close failed.
  bool Close() {
    if (!Valid()) return true;
    const HANDLE h = h_;
    h_ = INVALID_HANDLE_VALUE;
    return CloseHandle(h) != 0;
  }

 private:
  HANDLE h_;
};

bool WriteAll(HANDLE h, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const size_t left = bytes.size() - done;
    const DWORD chunk = left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(left);
    DWORD written = 0;
    if (!WriteFile(h, bytes.data() + done, chunk, &written, nullptr)) return false;
    if (written == 0) {
      SetLastError(ERROR_WRITE_FAULT);
      return false;
    }
    done += written;
  }
  return true;
}

// The file a symbolic link (or junction) leads to; the path itself when it
// is none or cannot be followed, which the save then reports.
std::wstring FollowLinks(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    return path;
  }
  THandle h(CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!h.Valid()) return path;
  std::wstring final(MAX_PATH, L'\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    const DWORD n = GetFinalPathNameByHandleW(h.Get(), final.data(),
                                              static_cast<DWORD>(final.size()), VOLUME_NAME_DOS);
    if (n == 0) return path;
    if (n < final.size()) {
      final.resize(n);
      return final;
    }
    final.assign(n, L'\0');
  }
  return path;
}

size_t LastSeparator(const std::wstring& path) { return path.find_last_of(L"\\/"); }

std::wstring FolderOf(const std::wstring& path) {
  const size_t slash = LastSeparator(path);
  return slash == std::wstring::npos ? L"." : path.substr(0, slash);
}

std::wstring NameOf(const std::wstring& path) {
  const size_t slash = LastSeparator(path);
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

bool ProcessRuns(DWORD pid) {
  const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  // No such process: the call fails with a bad parameter. Any other failure
  // (not allowed to look) counts as running.
  if (process == nullptr) return GetLastError() != ERROR_INVALID_PARAMETER;
  DWORD code = 0;
  const bool running = !GetExitCodeProcess(process, &code) || code == STILL_ACTIVE;
  CloseHandle(process);
  return running;
}

// Temporary files "<name>.tmp<pid>-XXXXXX" whose process is gone: a crash
// or a kill during a save left them. Only plain files are touched.
void RemoveStaleTemporaries(const std::wstring& target) {
  const std::wstring folder = FolderOf(target);
  const std::wstring prefix = NameOf(target) + L".tmp";
  WIN32_FIND_DATAW found{};
  const HANDLE search = FindFirstFileW((folder + L"\\" + prefix + L"*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::wstring name = found.cFileName;
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    const auto pid =
        static_cast<DWORD>(filereplace::TemporaryOwner(win32::Narrow(name.substr(prefix.size()))));
    if (pid == 0 || pid == GetCurrentProcessId() || ProcessRuns(pid)) continue;
    if (found.dwFileAttributes &
        (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_READONLY)) {
      continue;
    }
    DeleteFileW((folder + L"\\" + name).c_str());
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

// A new file under a name nobody has: CREATE_NEW fails on any existing
// name, a link included. Not shared, so nobody reads it half written.
HANDLE CreateTemporary(const std::wstring& target, std::wstring& temp) {
  std::mt19937_64 random(static_cast<uint64_t>(
      std::chrono::steady_clock::now().time_since_epoch().count() ^ GetCurrentProcessId()));
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = target + win32::Wide(filereplace::TemporarySuffix(GetCurrentProcessId(), random()));
    const HANDLE h = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) return h;
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return h;
  }
  return INVALID_HANDLE_VALUE;
}

// The content written over the file itself: for a folder where nothing can
// be created. Written first and cut to length after, so a failure leaves at
// worst the old content's tail, never an empty file. False (GetLastError
// says why) if the file cannot be opened for writing.
bool RewriteInPlace(const std::wstring& target, std::string_view bytes, const std::string& path) {
  THandle h(CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                        FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!h.Valid()) return false;
  LARGE_INTEGER size{};
  size.QuadPart = static_cast<LONGLONG>(bytes.size());
  if (!WriteAll(h.Get(), bytes) || !SetFilePointerEx(h.Get(), size, nullptr, FILE_BEGIN) ||
      !SetEndOfFile(h.Get()) || !FlushFileBuffers(h.Get()) || !h.Close()) {
    RaiseCreateError(path, GetLastError());
  }
  return true;
}

}  // namespace

void ReplaceFileContents(const std::string& path, std::string_view bytes,
                         const TReplaceOptions& options) {
  const std::wstring target = FollowLinks(win32::Wide(path));
  const DWORD attributes = GetFileAttributesW(target.c_str());
  const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
  if (exists && (attributes & FILE_ATTRIBUTE_DIRECTORY))
    RaiseCreateError(path, ERROR_ACCESS_DENIED);
  if (exists) {
    // A device named as the output (NUL, a port) takes the bytes; it cannot
    // be replaced by a file.
    THandle probe(CreateFileW(target.c_str(), 0,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, 0, nullptr));
    if (probe.Valid() && GetFileType(probe.Get()) != FILE_TYPE_DISK) {
      probe.Close();
      THandle device(CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 nullptr, OPEN_EXISTING, 0, nullptr));
      if (!device.Valid() || !WriteAll(device.Get(), bytes) || !device.Close()) {
        RaiseCreateError(path, GetLastError());
      }
      return;
    }
  }

  RemoveStaleTemporaries(target);
  std::wstring temp;
  THandle file(CreateTemporary(target, temp));
  if (!file.Valid()) {
    const DWORD error = GetLastError();
    if (options.InPlaceFallback && exists &&
        (error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT) &&
        RewriteInPlace(target, bytes, path)) {
      return;
    }
    RaiseCreateError(path, error);
  }
  const auto fail = [&](DWORD error) {
    file.Close();
    DeleteFileW(temp.c_str());
    RaiseCreateError(path, error);
  };
  if (!WriteAll(file.Get(), bytes) || !FlushFileBuffers(file.Get())) fail(GetLastError());
  if (!file.Close()) fail(GetLastError());
  const bool replaced = exists
                            ? ReplaceFileW(target.c_str(), temp.c_str(), nullptr,
                                           REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) != 0
                            : MoveFileExW(temp.c_str(), target.c_str(),
                                          MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
  if (!replaced) {
    // ReplaceFileW leaves the target as it was on every failure that is
    // possible without a backup name.
    const DWORD error = GetLastError();
    DeleteFileW(temp.c_str());
    RaiseCreateError(path, error);
  }
}

void CheckReplaceable(const std::string& path) {
  const std::wstring target = FollowLinks(win32::Wide(path));
  const DWORD attributes = GetFileAttributesW(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) RaiseCreateError(path, ERROR_ACCESS_DENIED);
    return;
  }
  std::wstring temp;
  THandle file(CreateTemporary(target, temp));
  if (!file.Valid()) RaiseCreateError(path, GetLastError());
  file.Close();
  DeleteFileW(temp.c_str());
}

// Kept in memory and written whole by ReplaceFileContents: a receipt is
// small, and one code path keeps the replacement rules in one place.
struct TFileReplacement::TState {
  std::string bytes;
  bool committed = false;
};

bool TFileReplacement::Suits(const std::string& path) {
  if (path.empty()) return false;
  if (path.rfind("\\\\.\\", 0) == 0 || path.rfind("//./", 0) == 0) return false;
  const DWORD attributes = GetFileAttributesW(FollowLinks(win32::Wide(path)).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return true;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return false;
  THandle probe(CreateFileW(FollowLinks(win32::Wide(path)).c_str(), 0,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, 0, nullptr));
  return !probe.Valid() || GetFileType(probe.Get()) == FILE_TYPE_DISK;
}

TFileReplacement::TFileReplacement(const std::string& path)
    : path_(path), state_(std::make_unique<TState>()) {}

bool TFileReplacement::Begin() {
  const std::wstring target = FollowLinks(win32::Wide(path_));
  const DWORD attributes = GetFileAttributesW(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    last_error_ = ERROR_ACCESS_DENIED;
    return false;
  }
  std::wstring temp;
  THandle file(CreateTemporary(target, temp));
  if (!file.Valid()) {
    last_error_ = static_cast<int>(GetLastError());
    return false;
  }
  file.Close();
  DeleteFileW(temp.c_str());
  return true;
}

TFileReplacement::~TFileReplacement() = default;

int64_t TFileReplacement::Write(const void* buffer, int64_t count) {
  state_->bytes.append(static_cast<const char*>(buffer), static_cast<size_t>(count));
  return count;
}

void TFileReplacement::Commit() {
  if (std::exchange(state_->committed, true)) RaiseCreateError(path_, ERROR_INVALID_HANDLE);
  ReplaceFileContents(path_, state_->bytes);
}

std::string ReadFileContents(const std::string& path) {
  THandle h(CreateFileW(win32::Wide(path).c_str(), GENERIC_READ,
                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!h.Valid()) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return {};
    RaiseOpenError(path, error);
  }
  std::string text;
  char buffer[65536];
  for (;;) {
    DWORD n = 0;
    if (!ReadFile(h.Get(), buffer, sizeof buffer, &n, nullptr))
      RaiseOpenError(path, GetLastError());
    if (n == 0) break;
    text.append(buffer, n);
  }
  return text;
}

// Windows has no FIFO among its files: what is named is read as a file.
std::string ReadFifoContents(const std::string& path, size_t maxBytes, int /*noProgressMs*/) {
  std::string text = ReadFileContents(path);
  if (text.size() > maxBytes + 1) text.resize(maxBytes + 1);
  return text;
}

}  // namespace tillvox
