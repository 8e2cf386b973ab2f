// stb_image, compiled once here with no file access of its own and only the
// formats this system's picture decoder leaves to it.
#include "platform/PictureDecoder.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#ifdef _WIN32
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_GIF
#endif
#define STBI_ONLY_BMP
#define STBI_NO_HDR
#define STBI_NO_LINEAR
#define STBI_FAILURE_USERMSG

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace tillvox::picture {

namespace {

// stb_image trusts a JPEG's Huffman tables and writes past its own arrays
// when their code counts add up to more than the 256 symbols a table holds;
// such files are refused before it sees them. True when every table up to
// the first scan is sound.
bool JpegTablesSound(std::string_view b) {
  size_t at = 2;  // after the start-of-image marker
  while (at + 4 <= b.size()) {
    if (static_cast<uint8_t>(b[at]) != 0xff) return false;
    const auto marker = static_cast<uint8_t>(b[at + 1]);
    if (marker == 0xff) {  // fill byte
      ++at;
      continue;
    }
    const size_t length =
        size_t{static_cast<uint8_t>(b[at + 2])} << 8 | static_cast<uint8_t>(b[at + 3]);
    if (length < 2 || at + 2 + length > b.size()) return false;
    if (marker == 0xda) return true;  // start of scan: the tables are all read
    if (marker == 0xc4) {
      size_t table = at + 4;
      const size_t end = at + 2 + length;
      while (table < end) {
        if (table + 17 > end) return false;
        size_t symbols = 0;
        for (size_t i = 1; i <= 16; ++i) symbols += static_cast<uint8_t>(b[table + i]);
        if (symbols > 256 || table + 17 + symbols > end) return false;
        table += 17 + symbols;
      }
    }
    at += 2 + length;
  }
  return false;
}

// stb_image reads zeros where a file ends before its pixels do, so a picture
// cut short would print its missing rows black. Read through these callbacks,
// a read asked for after the last byte marks the file as cut short.
struct Reader {
  std::string_view bytes;
  size_t at = 0;
  bool pastEnd = false;
};

int Read(void* user, char* data, int size) {
  auto& r = *static_cast<Reader*>(user);
  const size_t n = std::min(r.bytes.size() - r.at, static_cast<size_t>(size));
  if (n == 0) r.pastEnd = true;
  std::copy_n(r.bytes.data() + r.at, n, data);
  r.at += n;
  return static_cast<int>(n);
}

// Skipping past the end (a last row without its padding) reads nothing.
void Skip(void* user, int n) {
  auto& r = *static_cast<Reader*>(user);
  const auto ahead = static_cast<size_t>(std::max(n, 0));
  r.at = ahead > r.bytes.size() - r.at ? r.bytes.size() : r.at + ahead;
}

int AtEnd(void* user) {
  const auto& r = *static_cast<Reader*>(user);
  return r.at == r.bytes.size() ? 1 : 0;
}

}  // namespace

bool DecodeWithStb(std::string_view bytes, const SizeCheck& check, Decoded& out) {
  if (bytes.size() > static_cast<size_t>(INT_MAX)) return false;
  if (bytes.substr(0, 2) == "\xff\xd8" && !JpegTablesSound(bytes)) return false;
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  const auto size = static_cast<int>(bytes.size());
  int w = 0;
  int h = 0;
  int channels = 0;
  if (stbi_info_from_memory(data, size, &w, &h, &channels) == 0) return false;
  // A BMP stored top down states a negative height; stb_image reports it as
  // stated and cannot load the one without a positive counterpart.
  if (bytes.substr(0, 2) == "BM" && h < 0) {
    if (h == INT_MIN) return false;
    h = -h;
  }
  check(static_cast<uint64_t>(w), static_cast<uint64_t>(h));
  Reader reader{bytes};
  const stbi_io_callbacks callbacks{&Read, &Skip, &AtEnd};
  std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
      stbi_load_from_callbacks(&callbacks, &reader, &w, &h, &channels, 4), stbi_image_free);
  if (!pixels || reader.pastEnd) return false;
  check(static_cast<uint64_t>(w), static_cast<uint64_t>(h));
  out.Width = static_cast<uint32_t>(w);
  out.Height = static_cast<uint32_t>(h);
  out.Rgba.assign(reinterpret_cast<const char*>(pixels.get()), size_t{out.Width} * out.Height * 4);
  return true;
}

}  // namespace tillvox::picture
