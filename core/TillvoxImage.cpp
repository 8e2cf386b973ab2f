#include "core/TillvoxImage.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <utility>
#include <vector>

#include "platform/Errors.h"
#include "platform/Format.h"
#include "platform/Messages.h"
#include "platform/PictureDecoder.h"
#include "platform/SystemErrors.h"
#include "platform/Utf8Path.h"

namespace tillvox {

namespace tillvoximagestr {
TResourceString SPictureUnreadable(
    "tillvoximage.spictureunreadable",
    "A imagem \"%s\" não pode ser lida: não é um arquivo PNG, JPEG, BMP ou GIF válido, ou está "
    "incompleto.");
TResourceString SPictureEmpty("tillvoximage.spictureempty",
                              "A imagem \"%s\" não tem pontos: largura ou altura zero.");
TResourceString SPictureTooLarge("tillvoximage.spicturetoolarge",
                                 "A imagem \"%s\" é grande demais: %u × %u pontos; o limite é %u "
                                 "por lado e %llu pontos ao todo.");
TResourceString SPictureFileTooLarge("tillvoximage.spicturefiletoolarge",
                                     "O arquivo de imagem \"%s\" é grande demais: mais de %llu "
                                     "bytes.");
TResourceString SPictureNotAFile("tillvoximage.spicturenotafile",
                                 "Não é possível ler a imagem \"%s\": não é um arquivo comum "
                                 "(uma pasta, um FIFO ou um dispositivo).");
TResourceString SPictureBadBuffer("tillvoximage.spicturebadbuffer",
                                  "A imagem \"%s\" tem %llu bytes de pontos; %u × %u pontos RGBA "
                                  "precisam de %llu.");
TResourceString SPictureTooTall("tillvoximage.spicturetootall",
                                "A imagem \"%s\" fica alta demais no papel: %llu linhas de pontos; "
                                "o limite é %u.");
}  // namespace tillvoximagestr

using namespace tillvoximagestr;

namespace {

uint32_t Be32(std::string_view b, size_t at) {
  return (uint32_t{static_cast<uint8_t>(b[at])} << 24) |
         (uint32_t{static_cast<uint8_t>(b[at + 1])} << 16) |
         (uint32_t{static_cast<uint8_t>(b[at + 2])} << 8) |
         uint32_t{static_cast<uint8_t>(b[at + 3])};
}

uint32_t Le16(std::string_view b, size_t at) {
  return uint32_t{static_cast<uint8_t>(b[at])} | (uint32_t{static_cast<uint8_t>(b[at + 1])} << 8);
}

// The size a PNG, GIF or BMP header states, for the files the decoder's own
// header reader refuses (a zero side, or sides beyond its range). False when
// the header is none of these.
bool StatedSize(std::string_view b, uint64_t& width, uint64_t& height) {
  if (b.size() >= 24 && b.substr(0, 8) == "\x89PNG\r\n\x1a\n" && b.substr(12, 4) == "IHDR") {
    width = Be32(b, 16);
    height = Be32(b, 20);
    return true;
  }
  if (b.size() >= 10 && (b.substr(0, 6) == "GIF87a" || b.substr(0, 6) == "GIF89a")) {
    width = Le16(b, 6);
    height = Le16(b, 8);
    return true;
  }
  if (b.size() >= 26 && b.substr(0, 2) == "BM") {
    const auto w = static_cast<int32_t>(Le16(b, 18) | (Le16(b, 20) << 16));
    const auto h = static_cast<int32_t>(Le16(b, 22) | (Le16(b, 24) << 16));
    width = static_cast<uint64_t>(w < 0 ? -static_cast<int64_t>(w) : w);
    height = static_cast<uint64_t>(h < 0 ? -static_cast<int64_t>(h) : h);
    return true;
  }
  return false;
}

void CheckSize(uint64_t width, uint64_t height, const std::string& name) {
  if (width == 0 || height == 0) throw Exception(FormatMessage(SPictureEmpty.Value(), name));
  if (width > kMaxPictureSide || height > kMaxPictureSide || width * height > kMaxPicturePixels) {
    throw Exception(FormatMessage(SPictureTooLarge.Value(), name,
                                  static_cast<unsigned>(std::min<uint64_t>(width, UINT32_MAX)),
                                  static_cast<unsigned>(std::min<uint64_t>(height, UINT32_MAX)),
                                  static_cast<unsigned>(kMaxPictureSide),
                                  static_cast<unsigned long long>(kMaxPicturePixels)));
  }
}

// One axis of an area-average resampling: for each output index, the source
// indices it covers and their weights (summing to 1 << 16).
struct Span {
  uint32_t first;
  std::vector<uint32_t> weights;
};

std::vector<Span> Spans(uint32_t from, uint32_t to) {
  std::vector<Span> spans(to);
  const double scale = static_cast<double>(from) / to;
  for (uint32_t i = 0; i < to; ++i) {
    const double start = i * scale;
    const double end = std::min<double>(from, (i + 1) * scale);
    auto first = static_cast<uint32_t>(start);
    first = std::min(first, from - 1);
    Span& span = spans[i];
    span.first = first;
    double total = 0;
    std::vector<double> raw;
    for (uint32_t j = first; j < from && j < end; ++j) {
      const double cover = std::min<double>(j + 1, end) - std::max<double>(j, start);
      raw.push_back(cover);
      total += cover;
    }
    if (raw.empty()) raw.push_back(total = 1);
    uint32_t given = 0;
    for (size_t k = 0; k < raw.size(); ++k) {
      const auto w = k + 1 == raw.size() ? (1u << 16) - given
                                         : static_cast<uint32_t>(raw[k] / total * 65536.0);
      span.weights.push_back(w);
      given += w;
    }
  }
  return spans;
}

}  // namespace

TPicture DecodePicture(std::string_view bytes, const std::string& name) {
  if (bytes.size() > kMaxPictureFileBytes) {
    throw Exception(FormatMessage(SPictureFileTooLarge.Value(), name,
                                  static_cast<unsigned long long>(kMaxPictureFileBytes)));
  }
  // The header decides before any pixel memory is taken.
  picture::Decoded decoded;
  const auto check = [&name](uint64_t width, uint64_t height) { CheckSize(width, height, name); };
  if (!picture::Decode(bytes, check, decoded)) {
    uint64_t sw = 0;
    uint64_t sh = 0;
    if (StatedSize(bytes, sw, sh)) CheckSize(sw, sh, name);
    throw Exception(FormatMessage(SPictureUnreadable.Value(), name));
  }
  TPicture picture;
  picture.Width = decoded.Width;
  picture.Height = decoded.Height;
  picture.Rgba = std::move(decoded.Rgba);
  return picture;
}

TPicture LoadPicture(const std::string& fileName) {
  // A FIFO would hold the job until someone writes to it, and a device may
  // never end: only files are read.
  std::error_code ec;
  const std::filesystem::file_type type = std::filesystem::status(Utf8Path(fileName), ec).type();
  if (!ec && type != std::filesystem::file_type::regular) {
    throw EFOpenError(FormatMessage(SPictureNotAFile.Value(), fileName));
  }
  std::ifstream in(fileName, std::ios::binary);
  if (!in) {
    throw EFOpenError(FormatMessage(rtlconsts::SFOpenErrorEx.Value(), fileName, ErrnoText(errno)));
  }
  std::string bytes;
  char chunk[65536];
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    bytes.append(chunk, static_cast<size_t>(in.gcount()));
    if (bytes.size() > kMaxPictureFileBytes) {
      throw Exception(FormatMessage(SPictureFileTooLarge.Value(), fileName,
                                    static_cast<unsigned long long>(kMaxPictureFileBytes)));
    }
  }
  return DecodePicture(bytes, fileName);
}

TMonoImage ToMonochrome(const TPicture& picture, uint16_t maxWidth, TAlignment alignment,
                        const TImageOptions& options) {
  static const std::string kMemory = "(memória)";
  CheckSize(picture.Width, picture.Height, kMemory);
  const uint64_t expected = uint64_t{picture.Width} * picture.Height * 4;
  if (picture.Rgba.size() != expected) {
    throw Exception(FormatMessage(
        SPictureBadBuffer.Value(), kMemory, static_cast<unsigned long long>(picture.Rgba.size()),
        picture.Width, picture.Height, static_cast<unsigned long long>(expected)));
  }
  uint32_t width = picture.Width;
  uint64_t height = picture.Height;
  if (width > maxWidth || (options.ScaleUp && width < maxWidth)) {
    width = maxWidth;
    height = std::max<uint64_t>(
        1, (uint64_t{picture.Height} * maxWidth + picture.Width / 2) / picture.Width);
  }
  if (height > kMaxPrintedLines) {
    throw Exception(FormatMessage(SPictureTooTall.Value(), kMemory,
                                  static_cast<unsigned long long>(height), kMaxPrintedLines));
  }

  // Grey levels 0 (black) .. 255 (white), transparency composed on white.
  const uint32_t sw = picture.Width;
  std::vector<uint8_t> grey(size_t{sw} * picture.Height);
  const auto* px = reinterpret_cast<const uint8_t*>(picture.Rgba.data());
  for (size_t i = 0; i < grey.size(); ++i, px += 4) {
    const uint32_t luma = (77u * px[0] + 150u * px[1] + 29u * px[2]) >> 8;
    const uint32_t alpha = px[3];
    grey[i] = static_cast<uint8_t>((luma * alpha + 255u * (255u - alpha) + 127u) / 255u);
  }
  if (width != sw || height != picture.Height) {
    const std::vector<Span> xs = Spans(sw, width);
    const std::vector<Span> ys = Spans(picture.Height, static_cast<uint32_t>(height));
    std::vector<uint32_t> row(width);
    std::vector<uint8_t> scaled(size_t{width} * height);
    for (uint32_t y = 0; y < height; ++y) {
      std::fill(row.begin(), row.end(), 0);
      const Span& sy = ys[y];
      for (size_t k = 0; k < sy.weights.size(); ++k) {
        const uint8_t* src = &grey[size_t{sy.first + k} * sw];
        for (uint32_t x = 0; x < width; ++x) {
          const Span& sx = xs[x];
          uint64_t sum = 0;
          for (size_t m = 0; m < sx.weights.size(); ++m) {
            sum += uint64_t{src[sx.first + m]} * sx.weights[m];
          }
          row[x] += static_cast<uint32_t>((sum >> 16) * sy.weights[k] >> 8);
        }
      }
      for (uint32_t x = 0; x < width; ++x) {
        scaled[size_t{y} * width + x] = static_cast<uint8_t>(std::min<uint32_t>(255, row[x] >> 8));
      }
    }
    grey = std::move(scaled);
  }

  TMonoImage mono;
  uint32_t offset = 0;
  uint32_t field = width;
  if (alignment == taCenter || alignment == taRightJustify) {
    field = std::max<uint32_t>(maxWidth, width);
    offset = alignment == taCenter ? (field - width) / 2 : field - width;
  }
  mono.Width = static_cast<uint16_t>(field);
  mono.Height = static_cast<uint16_t>(height);
  const size_t rowBytes = mono.RowBytes();
  mono.Bits.assign(rowBytes * mono.Height, '\0');
  auto set = [&](uint32_t x, uint32_t y) {
    const uint32_t at = x + offset;
    mono.Bits[y * rowBytes + at / 8] |= static_cast<char>(0x80 >> (at % 8));
  };
  if (options.Dithering == dtThreshold) {
    for (uint32_t y = 0; y < height; ++y) {
      const uint8_t* src = &grey[size_t{y} * width];
      for (uint32_t x = 0; x < width; ++x) {
        if (src[x] < 128) set(x, y);
      }
    }
    return mono;
  }
  // Floyd–Steinberg: each dot's error goes 7/16 right, 3/16 down-left, 5/16
  // down, 1/16 down-right. Two rows of error, one cell of margin each side.
  std::vector<int32_t> cur(width + 2, 0);
  std::vector<int32_t> next(width + 2, 0);
  for (uint32_t y = 0; y < height; ++y) {
    const uint8_t* src = &grey[size_t{y} * width];
    std::fill(next.begin(), next.end(), 0);
    for (uint32_t x = 0; x < width; ++x) {
      const int32_t value = src[x] + cur[x + 1] / 16;
      const bool black = value < 128;
      if (black) set(x, y);
      const int32_t error = value - (black ? 0 : 255);
      cur[x + 2] += error * 7;
      next[x] += error * 3;
      next[x + 1] += error * 5;
      next[x + 2] += error;
    }
    std::swap(cur, next);
  }
  return mono;
}

}  // namespace tillvox
