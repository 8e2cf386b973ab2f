// The version record of an executable and the path of the running one.
// Linux executables carry no version record of their own, so the build
// writes one as an ELF note (see cmake/VersionRecord.cpp) and GetFileVersion
// reads it back from the named file.
#pragma once

#include <cstdint>
#include <string>

namespace tillvox {

// The file version as two words: High = major * 65536 + minor,
// Low = release * 65536 + build.
struct TFileVersion {
  uint32_t High = 0;
  uint32_t Low = 0;
  bool operator==(const TFileVersion&) const = default;
};

// The version record of the named file; 0.0.0.0 when it has none or cannot
// be read.
TFileVersion GetFileVersion(const std::string& fileName);

// "major.minor.release", and ".build" when withBuild is true.
std::string FormatVersion(TFileVersion version, bool withBuild);

// The full path of the running executable.
std::string GetExecutableFileName();

// The note that carries the version record: owner name and type.
inline constexpr char kVersionNoteName[] = "Tillvox";
inline constexpr uint32_t kVersionNoteType = 1;

}  // namespace tillvox
