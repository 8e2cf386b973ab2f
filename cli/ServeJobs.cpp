// The job folder of tillvox serve: numbered files created only where no
// file is, and the jobs already there.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>

#include "cli/Serve.h"
#include "platform/Errors.h"
#include "platform/Format.h"
#include "platform/SystemErrors.h"

namespace tillvox::cli::serve {

namespace {

// Job names are six digits, so a listing sorts them as numbers.
constexpr int kLastJobNumber = 999999;

std::string JobName(int number) {
  char name[16];
  std::snprintf(name, sizeof name, "%06d", number);
  return name;
}

}  // namespace

// The jobs already in the folder (older four-digit names included), read
// once at the start: a restarted server goes on after the highest number,
// and the keep limits count them.
KeptJobs JobsInFolder(const std::string& dir) {
  KeptJobs jobs;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    const std::string stem = entry.path().stem().string();
    const std::string ext = entry.path().extension().string();
    if ((ext != ".bin" && ext != ".png") || stem.empty() || stem.size() > 6 ||
        !std::all_of(stem.begin(), stem.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      continue;
    }
    auto& job = jobs[std::stoi(stem)];
    job.first = stem;
    std::error_code sizeError;
    if (entry.is_regular_file(sizeError)) job.second += entry.file_size(sizeError);
  }
  return jobs;
}

// Writes a new file in the folder: only a name that does not exist yet is
// created, never through a link planted there, and a file that could not be
// written whole (a full disk, a size limit) is removed. False when the name
// is taken.
bool CreateFileIn(int dirFd, const std::string& dir, const std::string& name,
                  const std::string& bytes) {
  const int fd =
      ::openat(dirFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (errno == EEXIST) return false;
    throw Exception(FormatMessage("Não foi possível criar %s/%s: %s", dir, name, ErrnoText(errno)));
  }
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int code = n < 0 ? errno : ENOSPC;
      ::close(fd);
      ::unlinkat(dirFd, name.c_str(), 0);
      throw Exception(FormatMessage("Não foi possível gravar %s/%s: %s; o arquivo foi removido",
                                    dir, name, ErrnoText(code)));
    }
    done += static_cast<size_t>(n);
  }
  if (::close(fd) != 0) {
    const int code = errno;
    ::unlinkat(dirFd, name.c_str(), 0);
    throw Exception(FormatMessage("Não foi possível gravar %s/%s: %s; o arquivo foi removido", dir,
                                  name, ErrnoText(code)));
  }
  return true;
}

// Saves the job as NNNNNN.bin under the next number whose .bin and .png are
// both free; returns the name without extension.
std::string SaveJob(int dirFd, const std::string& dir, int& next, const std::string& bytes) {
  for (;; ++next) {
    if (next > kLastJobNumber) {
      throw Exception(
          FormatMessage("Números de trabalho esgotados em %s (último: %d)", dir, kLastJobNumber));
    }
    const std::string name = JobName(next);
    struct stat existing {};
    if (::fstatat(dirFd, (name + ".png").c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0) continue;
    if (CreateFileIn(dirFd, dir, name + ".bin", bytes)) {
      ++next;
      return name;
    }
  }
}

// A folder other users can write into would let them plant links or fill
// it under our names.
int OpenOutputFolder(const std::string& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    throw Exception(FormatMessage("Não foi possível criar a pasta %s: %s", dir,
                                  ec ? ErrnoText(ec.value()) : ErrnoText(errno)));
  }
  struct stat info {};
  ::fstat(fd, &info);
  const bool othersWrite =
      (info.st_mode & S_IWOTH) != 0 || ((info.st_mode & S_IWGRP) != 0 && info.st_gid != ::getgid());
  if (othersWrite || (info.st_uid != ::geteuid() && info.st_uid != 0)) {
    ::close(fd);
    throw Exception(FormatMessage(
        "A pasta %s pode ser alterada por outros usuários; use uma pasta só sua (chmod go-w).",
        dir));
  }
  return fd;
}

}  // namespace tillvox::cli::serve
