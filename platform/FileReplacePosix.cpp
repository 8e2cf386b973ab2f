// POSIX backend of ReplaceFileContents: open with O_CREAT | O_EXCL under a
// fresh name (never an existing name, never a planted link), fchmod/fchown
// to the replaced file's mode and owner, fsync, rename.
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <random>
#include <utility>

#include "platform/Errors.h"
#include "platform/FileReplace.h"
#include "platform/Format.h"
#include "platform/Messages.h"
#include "platform/SystemErrors.h"

namespace tillvox {

namespace {

[[noreturn]] void RaiseOpenError(const std::string& path, int code) {
  throw EFOpenError(FormatMessage(rtlconsts::SFOpenErrorEx.Value(), path, SystemErrorText(code)));
}

[[noreturn]] void RaiseCreateError(const std::string& path, int code) {
  throw EFCreateError(
      FormatMessage(rtlconsts::SFCreateErrorEx.Value(), path, SystemErrorText(code)));
}

// How long a device or FIFO may take nothing before the write gives up.
constexpr int kNoProgressMs = 10000;

bool WriteAll(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno != EAGAIN) return false;
      pollfd pfd{fd, POLLOUT, 0};
      const int ready = ::poll(&pfd, 1, kNoProgressMs);
      if (ready == 0) errno = ETIMEDOUT;
      if (ready <= 0 && errno != EINTR) return false;
      continue;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// The file a path names once its symbolic links are followed, also a link
// that points to no file yet. A loop is left to open() to report (ELOOP).
std::string FollowLinks(const std::string& path) {
  std::string p = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink(p.c_str(), buffer, sizeof buffer);
    if (n <= 0 || static_cast<size_t>(n) >= sizeof buffer) return p;
    std::string target(buffer, static_cast<size_t>(n));
    if (target.front() != '/') {
      const size_t slash = p.rfind('/');
      if (slash != std::string::npos) target = p.substr(0, slash + 1) + target;
    }
    p = target;
  }
  return p;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Temporary files "<name>.tmp<pid>" (older releases) and
// "<name>.tmp<pid>-XXXXXX" whose process is gone: a crash or a kill during a
// save left them. Only our own regular files are touched.
void RemoveStaleTemporaries(const std::string& target) {
  const std::string folder = FolderOf(target);
  const std::string prefix = NameOf(target) + ".tmp";
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    const auto pid = static_cast<pid_t>(
        filereplace::TemporaryOwner(std::string_view(name).substr(prefix.size())));
    if (pid == 0 || pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH) continue;
    const std::string path = folder + "/" + name;
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()) {
      ::unlink(path.c_str());
    }
  }
  ::closedir(dir);
}

// A new file under a name nobody has: O_EXCL fails on any existing name,
// a symbolic link included. The umask applies as to any new file.
int CreateTemporary(const std::string& target, std::string& temp) {
  std::mt19937_64 random(static_cast<uint64_t>(
      std::chrono::steady_clock::now().time_since_epoch().count() ^ ::getpid()));
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = target + filereplace::TemporarySuffix(static_cast<uint64_t>(::getpid()), random());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// The content written over the file itself: for a folder where nothing can
// be created. Written first and cut to length after, so a failure leaves at
// worst the old content's tail, never an empty file.
void RewriteInPlace(const std::string& target, std::string_view bytes, const std::string& path) {
  const int fd = ::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) RaiseCreateError(path, errno);
  if (!WriteAll(fd, bytes) || ::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0 ||
      ::fsync(fd) != 0) {
    const int error = errno;
    ::close(fd);
    RaiseCreateError(path, error);
  }
  if (::close(fd) != 0) RaiseCreateError(path, errno);
}

}  // namespace

void ReplaceFileContents(const std::string& path, std::string_view bytes,
                         const TReplaceOptions& options) {
  const std::string target = FollowLinks(path);
  struct stat st {};
  const bool exists = ::stat(target.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) {
    // A device or a FIFO named as the output takes the bytes; renaming a
    // file over it would destroy the node (as root, /dev/full).
    // Non-blocking: a FIFO without a reader fails at once (ENXIO) and one
    // that stops reading is bounded in WriteAll.
    const int fd = ::open(target.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) RaiseCreateError(path, errno);
    if (!WriteAll(fd, bytes)) {
      const int error = errno;
      ::close(fd);
      RaiseCreateError(path, error);
    }
    if (::close(fd) != 0) RaiseCreateError(path, errno);
    return;
  }

  RemoveStaleTemporaries(target);
  if (target != path) RemoveStaleTemporaries(path);  // older releases saved beside the link
  std::string temp;
  const int fd = CreateTemporary(target, temp);
  if (fd < 0) {
    const int error = errno;
    if (options.InPlaceFallback && exists && ::access(target.c_str(), W_OK) == 0 &&
        (error == EACCES || error == EROFS || error == EPERM)) {
      RewriteInPlace(target, bytes, path);
      return;
    }
    RaiseCreateError(path, error);
  }
  const auto fail = [&](int error) {
    ::close(fd);
    ::unlink(temp.c_str());
    RaiseCreateError(path, error);
  };
  if (exists) {
    // The replacement keeps what the owner set: mode (600 stays 600) and,
    // where the system allows (root, or a group of ours), owner and group.
    if (::fchmod(fd, st.st_mode & 07777) != 0) fail(errno);
    if (::fchown(fd, st.st_uid, st.st_gid) != 0) {
      // Not allowed to give it away: the file becomes ours, as with any
      // program's save, keeping the group where we may.
      (void)!::fchown(fd, static_cast<uid_t>(-1), st.st_gid);
    }
  }
  if (!WriteAll(fd, bytes) || ::fsync(fd) != 0) fail(errno);
  if (::close(fd) != 0) {
    const int error = errno;
    ::unlink(temp.c_str());
    RaiseCreateError(path, error);
  }
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    const int error = errno;
    ::unlink(temp.c_str());
    RaiseCreateError(path, error);
  }
}

void CheckReplaceable(const std::string& path) {
  const std::string target = FollowLinks(path);
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) RaiseCreateError(path, EISDIR);
    if (!S_ISREG(st.st_mode)) return;  // a device or FIFO is written, not replaced
  }
  // Making the temporary is what fails in a missing or read-only folder,
  // also for root, whom access() would let through.
  std::string temp;
  const int fd = CreateTemporary(target, temp);
  if (fd < 0) RaiseCreateError(path, errno);
  ::close(fd);
  ::unlink(temp.c_str());
}

struct TFileReplacement::TState {
  std::string target;
  std::string temp;
  int fd = -1;
};

bool TFileReplacement::Suits(const std::string& path) {
  if (path.empty()) return false;
  const std::string target = FollowLinks(path);
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0) return S_ISREG(st.st_mode);
  // A name under /dev that does not exist is a device not plugged in, never
  // a file to create.
  std::string folder = FolderOf(target);
  char resolved[PATH_MAX];
  if (::realpath(folder.c_str(), resolved) != nullptr) folder = resolved;
  return folder != "/dev" && folder.rfind("/dev/", 0) != 0;
}

TFileReplacement::TFileReplacement(const std::string& path)
    : path_(path), state_(std::make_unique<TState>()) {}

bool TFileReplacement::Begin() {
  state_->target = FollowLinks(path_);
  struct stat st {};
  const bool exists = ::stat(state_->target.c_str(), &st) == 0;
  RemoveStaleTemporaries(state_->target);
  state_->fd = CreateTemporary(state_->target, state_->temp);
  if (state_->fd < 0) {
    last_error_ = errno;
    return false;
  }
  if (exists) {
    if (::fchmod(state_->fd, st.st_mode & 07777) != 0) {
      last_error_ = errno;
      ::close(state_->fd);
      ::unlink(state_->temp.c_str());
      state_->fd = -1;
      return false;
    }
    if (::fchown(state_->fd, st.st_uid, st.st_gid) != 0) {
      (void)!::fchown(state_->fd, static_cast<uid_t>(-1), st.st_gid);
    }
  }
  return true;
}

TFileReplacement::~TFileReplacement() {
  if (state_->fd >= 0) {
    ::close(state_->fd);
    ::unlink(state_->temp.c_str());
  }
}

int64_t TFileReplacement::Write(const void* buffer, int64_t count) {
  const auto* p = static_cast<const char*>(buffer);
  int64_t done = 0;
  while (done < count && state_->fd >= 0) {
    const ssize_t n = ::write(state_->fd, p + done, static_cast<size_t>(count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      last_error_ = n < 0 ? errno : EIO;
      break;
    }
    done += n;
  }
  return done;
}

void TFileReplacement::Commit() {
  const int fd = std::exchange(state_->fd, -1);
  if (fd < 0) RaiseCreateError(path_, EBADF);
  const auto fail = [&](int error) {
    ::unlink(state_->temp.c_str());
    RaiseCreateError(path_, error);
  };
  if (::fsync(fd) != 0) {
    const int error = errno;
    ::close(fd);
    fail(error);
  }
  if (::close(fd) != 0) fail(errno);
  if (::rename(state_->temp.c_str(), state_->target.c_str()) != 0) fail(errno);
}

std::string ReadFileContents(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return {};
    RaiseOpenError(path, errno);
  }
  std::string text;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      ::close(fd);
      RaiseOpenError(path, error);
    }
    text.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return text;
}

std::string ReadFifoContents(const std::string& path, size_t maxBytes, int noProgressMs) {
  // Opened without waiting for a writer; poll then waits, bounded, for one.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) RaiseOpenError(path, errno);
  std::string text;
  char buffer[65536];
  while (text.size() <= maxBytes) {
    pollfd pfd{fd, POLLIN, 0};
    const int ready = ::poll(&pfd, 1, noProgressMs);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) {
      const int error = errno;
      ::close(fd);
      if (ready < 0) RaiseOpenError(path, error);
      throw EFOpenError(FormatMessage(
          rtlconsts::SFOpenErrorEx.Value(), path,
          FormatMessage(syserrors::SNothingCame.Value(), (noProgressMs + 999) / 1000)));
    }
    const ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, maxBytes + 1 - text.size()));
    if (n == 0) break;  // the writer closed its end
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      const int error = errno;
      ::close(fd);
      RaiseOpenError(path, error);
    }
    text.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return text;
}

}  // namespace tillvox
