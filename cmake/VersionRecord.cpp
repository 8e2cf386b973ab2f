// The executable's version record: an ELF note of owner "Tillvox", type 1,
// holding major * 65536 + minor and release * 65536 + build, which
// GetFileVersion reads back from the file. Compiled into each program that
// shows its version (tillvox_version_record in CMakeLists.txt).
#include <cstdint>

namespace {

struct VersionNote {
  uint32_t nameSize, descSize, type;
  char name[8];
  uint32_t high, low;
};

[[gnu::used, gnu::section(".note.tillvox.version"),
  gnu::aligned(4)]] const VersionNote kVersionNote = {
    8,
    8,
    1,
    {'T', 'i', 'l', 'l', 'v', 'o', 'x', '\0'},
    (TILLVOX_VERSION_MAJOR << 16) | TILLVOX_VERSION_MINOR,
    (TILLVOX_VERSION_PATCH << 16) | TILLVOX_VERSION_TWEAK};

}  // namespace
