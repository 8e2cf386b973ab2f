// Writing a whole file so that nothing already there is lost or corrupted:
// the new content goes into a temporary file made exclusively beside the
// target, which then takes the target's place in one rename. One backend
// file per system (FileReplacePosix.cpp, FileReplaceWindows.cpp).
#pragma once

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

// The whole content of the file at path, as saved by ReplaceFileContents;
// empty when there is no such file. Raises the file-open error with the
// system's reason.
std::string ReadFileContents(const std::string& path);

}  // namespace tillvox
