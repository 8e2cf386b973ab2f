// Writing a whole file so that nothing already there is lost or corrupted:
// the new content goes into a temporary file made exclusively beside the
// target, which then takes the target's place in one rename. One backend
// file per system (FileReplacePosix.cpp, FileReplaceWindows.cpp).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace tillvox {

struct TReplaceOptions {
  // Where no temporary file can be made beside the target (a read-only
  // folder) but the target itself is writable, rewrite it in place rather
  // than fail. A crash then may leave it half written, so only for files
  // that are worth more saved than refused (settings).
  bool InPlaceFallback = false;
};

// Replaces the content of the file at path with bytes.
// - A symbolic link is followed: the file it points to gets the content and
//   the link stays.
// - A target that exists and is not a regular file (a device, a FIFO) is
//   written directly, never replaced by a file.
// - The temporary file is created exclusively (it never opens an existing
//   name or follows a link planted there) and is named
//   "<target>.tmp<pid>-XXXXXX"; it takes the target's permissions and,
//   where the system lets it, its owner.
// - Temporary files of that form left by processes that no longer run are
//   removed.
// Raises the file-create error with the system's reason; the target is then
// as it was.
void ReplaceFileContents(const std::string& path, std::string_view bytes,
                         const TReplaceOptions& options = {});

// Raises, as ReplaceFileContents would, when the file at path cannot be
// replaced (a missing or read-only folder, a folder named as the file),
// without changing anything: for a caller that must know before it starts
// work that ends in writing the file.
void CheckReplaceable(const std::string& path);

// A file written piece by piece that takes the place of the one at path
// only when Commit succeeds; until then, and for good when the writer gives
// up (destroys it uncommitted), the file at path keeps its content. The
// rules of ReplaceFileContents apply (links followed, an exclusive
// temporary beside the target, the target's permissions kept).
class TFileReplacement {
 public:
  // Nothing is made until Begin.
  explicit TFileReplacement(const std::string& path);
  // Removes the temporary unless committed.
  ~TFileReplacement();
  TFileReplacement(const TFileReplacement&) = delete;
  TFileReplacement& operator=(const TFileReplacement&) = delete;
  // Makes the temporary; false when it cannot be made, LastError saying why.
  bool Begin();
  // Returns how many bytes were taken; fewer than count on a failure, whose
  // system error code LastError then gives.
  int64_t Write(const void* buffer, int64_t count);
  int LastError() const { return last_error_; }
  // Puts the written content in place; raises the file-create error, the
  // target then being as it was.
  void Commit();
  // Whether path (links followed) names a regular file or nothing, outside
  // the system's device folders: what a TFileReplacement can stand in for.
  static bool Suits(const std::string& path);

 private:
  struct TState;
  std::string path_;
  std::unique_ptr<TState> state_;
  int last_error_ = 0;
};

namespace filereplace {
// The temporary-file names of both systems, kept to one grammar:
// "<target>.tmp<pid>-XXXXXX" (XXXXXX six letters or digits drawn from
// random), and "<target>.tmp<pid>" as older releases left them.
std::string TemporarySuffix(uint64_t pid, uint64_t random);
// The process id in what follows "<target>.tmp" in a name of that grammar,
// 0 when the name is not one.
uint64_t TemporaryOwner(std::string_view rest);
}  // namespace filereplace

// The whole content of the file at path, as saved by ReplaceFileContents;
// empty when there is no such file. Raises the file-open error with the
// system's reason.
std::string ReadFileContents(const std::string& path);

// The content of a FIFO (a named pipe, or a shell's <(...)) read without
// waiting forever: a writer has to send something within noProgressMs, and
// again within it after each piece, until it closes its end. Reads at most
// maxBytes + 1 bytes, so the caller can refuse more. Raises the file-open
// error with the system's reason, or with "nothing came within N s".
// Only POSIX systems have such files.
std::string ReadFifoContents(const std::string& path, size_t maxBytes, int noProgressMs);

}  // namespace tillvox
