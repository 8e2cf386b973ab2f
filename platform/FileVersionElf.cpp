// GetFileVersion for ELF executables: the record is a note of owner
// "Tillvox", type 1, whose 8-byte descriptor holds the two version words in
// the file's byte order. Every offset and size read from the file is checked
// against the file, so a damaged or foreign file just gives 0.0.0.0.
#include <elf.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/FileVersion.h"

namespace tillvox {

namespace {

// Notes larger than this are not ours; stops a damaged header from making us
// read a huge section.
constexpr uint64_t kMaxNoteSection = 1 << 20;

class TElfReader {
 public:
  explicit TElfReader(const std::string& fileName) : in_(fileName, std::ios::binary) {
    if (in_) {
      in_.seekg(0, std::ios::end);
      size_ = static_cast<uint64_t>(in_.tellg());
    }
  }

  bool Read(uint64_t offset, void* buffer, uint64_t count) {
    if (!in_ || offset > size_ || count > size_ - offset) return false;
    in_.seekg(static_cast<std::streamoff>(offset));
    in_.read(static_cast<char*>(buffer), static_cast<std::streamsize>(count));
    return static_cast<bool>(in_);
  }

  template <class Ehdr, class Shdr>
  std::optional<TFileVersion> FindNote() {
    Ehdr eh;
    if (!Read(0, &eh, sizeof eh) || eh.e_shentsize != sizeof(Shdr) || eh.e_shoff == 0) {
      return std::nullopt;
    }
    uint64_t count = eh.e_shnum;
    if (count == 0) {  // extended numbering: the count is in section 0
      Shdr first;
      if (!Read(eh.e_shoff, &first, sizeof first)) return std::nullopt;
      count = first.sh_size;
    }
    for (uint64_t i = 0; i < count; ++i) {
      Shdr sh;
      if (!Read(eh.e_shoff + i * sizeof(Shdr), &sh, sizeof sh)) return std::nullopt;
      if (sh.sh_type != SHT_NOTE || sh.sh_size > kMaxNoteSection) continue;
      std::vector<char> data(sh.sh_size);
      if (!Read(sh.sh_offset, data.data(), data.size())) continue;
      if (auto version = FindInNotes(data)) return version;
    }
    return std::nullopt;
  }

 private:
  static uint64_t Align4(uint64_t n) { return (n + 3) & ~uint64_t{3}; }

  static std::optional<TFileVersion> FindInNotes(const std::vector<char>& data) {
    uint64_t pos = 0;
    while (data.size() - pos >= 12) {
      uint32_t header[3];  // namesz, descsz, type
      std::memcpy(header, data.data() + pos, sizeof header);
      pos += 12;
      const uint64_t nameSize = Align4(header[0]), descSize = Align4(header[1]);
      if (nameSize > data.size() - pos || descSize > data.size() - pos - nameSize) break;
      const std::string_view name(data.data() + pos, header[0]);
      if (header[2] == kVersionNoteType && header[1] == 8 &&
          name == std::string_view(kVersionNoteName, sizeof kVersionNoteName)) {
        TFileVersion v;
        std::memcpy(&v.High, data.data() + pos + nameSize, 4);
        std::memcpy(&v.Low, data.data() + pos + nameSize + 4, 4);
        return v;
      }
      pos += nameSize + descSize;
    }
    return std::nullopt;
  }

  std::ifstream in_;
  uint64_t size_ = 0;
};

}  // namespace

TFileVersion GetFileVersion(const std::string& fileName) {
  TElfReader reader(fileName);
  unsigned char ident[EI_NIDENT];
  if (!reader.Read(0, ident, sizeof ident) || std::memcmp(ident, ELFMAG, SELFMAG) != 0) return {};
  // Only files in this machine's byte order are read; the words of a foreign
  // one would come out swapped.
  const unsigned char native =
      __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? ELFDATA2LSB : ELFDATA2MSB;
  if (ident[EI_DATA] != native) return {};
  std::optional<TFileVersion> version;
  if (ident[EI_CLASS] == ELFCLASS64) {
    version = reader.FindNote<Elf64_Ehdr, Elf64_Shdr>();
  } else if (ident[EI_CLASS] == ELFCLASS32) {
    version = reader.FindNote<Elf32_Ehdr, Elf32_Shdr>();
  }
  return version.value_or(TFileVersion{});
}

std::string GetExecutableFileName() {
  std::vector<char> buffer(4096);
  for (;;) {
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) return {};
    if (static_cast<size_t>(n) < buffer.size()) return std::string(buffer.data(), n);
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace tillvox
