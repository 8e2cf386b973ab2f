// Pictures for PrintImage: refused with a clear message from the header
// alone when they are not pictures, broken, empty or too large; fitted to the
// paper and turned into dots; printed by every model with graphics.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/Tillvox.h"
#include "core/TillvoxImage.h"
#include "platform/Errors.h"
#include "support/CaptureStream.h"

namespace tillvox {
namespace {

using namespace std::string_literals;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream data;
  data << in.rdbuf();
  return data.str();
}

const std::string kLogoPath = TILLVOX_SOURCE_DIR "/docs/logo.png";

std::string Be32(uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
          static_cast<char>(v)};
}

// A PNG signature and header chunk stating the size, and no pixels.
std::string PngHeader(uint32_t w, uint32_t h) {
  return "\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR"s + Be32(w) + Be32(h) + "\x08\x06\0\0\0"s + "\0\0\0\0"s;
}

std::string GifHeader(uint16_t w, uint16_t h) {
  return "GIF89a"s + static_cast<char>(w & 0xFF) + static_cast<char>(w >> 8) +
         static_cast<char>(h & 0xFF) + static_cast<char>(h >> 8) + "\x80\0\0"s;
}

// A BMP file header and information header (pixels from byte 54), and no
// pixels.
std::string BmpHeader(uint32_t w, uint32_t h) {
  std::string b = "BM"s + std::string(8, '\0') + "\x36\0\0\0\x28\0\0\0"s;
  for (uint32_t v : {w, h}) {
    for (int i = 0; i < 4; ++i) b += static_cast<char>(v >> (8 * i));
  }
  return b + "\x01\0\x18\0"s + std::string(24, '\0');
}

TEST(Picture, BadFilesAreRefusedBeforeAnyPixelIsDecoded) {
  const std::string logo = ReadFile(kLogoPath);
  ASSERT_GT(logo.size(), 200u);
  const struct {
    const char* what;
    std::string bytes;
    const char* message;
  } cases[] = {
      {"text", "não sou uma imagem", "não pode ser lida"},
      {"empty file", "", "não pode ser lida"},
      {"truncated PNG", logo.substr(0, logo.size() / 2), "não pode ser lida"},
      {"30000 x 30000 PNG", PngHeader(30000, 30000),
       "é grande demais: 30000 × 30000 pontos; o limite é 8192 por lado e 16777216 pontos ao "
       "todo."},
      {"8192 x 8192 PNG, over the total", PngHeader(8192, 8192), "é grande demais"},
      {"zero-wide PNG", PngHeader(0, 10), "não tem pontos: largura ou altura zero."},
      {"zero-high GIF", GifHeader(5, 0), "não tem pontos"},
      {"30000 x 30000 BMP", BmpHeader(30000, 30000), "é grande demais: 30000 × 30000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      DecodePicture(c.bytes, "x.png");
      ADD_FAILURE() << "decoded";
    } catch (const Exception& e) {
      const std::string message = e.what();
      EXPECT_EQ(message.rfind("A imagem \"x.png\" ", 0), 0u) << message;
      EXPECT_NE(message.find(c.message), std::string::npos) << message;
    }
  }
}

const std::string kPictures = TILLVOX_SOURCE_DIR "/tests/core/pictures/";

// Each format and the variants its decoder treats apart (grey, CMYK and
// progressive JPEG, interlaced and transparent GIF) give the same 12 x 5
// picture: the left half black, the right half white.
TEST(Picture, EveryFormatDecodesToTheSamePicture) {
  const struct {
    const char* file;
    bool whiteIsTransparent;
  } cases[] = {
      {"half.png", false},
      {"half.jpg", false},
      {"half-grey.jpg", false},
      {"half-cmyk.jpg", false},
      {"half-progressive.jpg", false},
      {"half.gif", false},
      {"half-interlaced.gif", false},
      {"half-transparent.gif", true},
      {"half.bmp", false},
      {"half-topdown.bmp", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const TPicture p = DecodePicture(ReadFile(kPictures + c.file), c.file);
    ASSERT_EQ(p.Width, 12u);
    ASSERT_EQ(p.Height, 5u);
    ASSERT_EQ(p.Rgba.size(), 12u * 5 * 4);
    for (uint32_t y = 0; y < 5; ++y) {
      // JPEG blurs the edge between x = 5 and x = 6; the rest is exact enough.
      for (uint32_t x : {0u, 4u, 7u, 11u}) {
        const auto* px = reinterpret_cast<const uint8_t*>(p.Rgba.data()) + (y * 12 + x) * 4;
        const bool white = x >= 6;
        if (white && c.whiteIsTransparent) {
          EXPECT_EQ(px[3], 0) << x << "," << y;
          continue;
        }
        EXPECT_EQ(px[3], 255) << x << "," << y;
        for (int k = 0; k < 3; ++k) {
          EXPECT_TRUE(white ? px[k] > 191 : px[k] < 64) << x << "," << y << ": " << int(px[k]);
        }
      }
    }
  }
}

// Damage the decoders must refuse with the usual message, never print.
TEST(Picture, DamagedFilesOfEachFormatAreRefused) {
  const std::string jpeg = ReadFile(kPictures + "half.jpg");
  const std::string gif = ReadFile(kPictures + "half.gif");
  const std::string bmp = ReadFile(kPictures + "half.bmp");
  const std::string topDown = ReadFile(kPictures + "half-topdown.bmp");
  // A Huffman table whose code counts add up to far more than the 256
  // symbols a table can have (a fault some decoders write memory over).
  std::string overfullTable = jpeg;
  const size_t dht = overfullTable.find("\xff\xc4");
  ASSERT_NE(dht, std::string::npos);
  for (size_t i = 0; i < 16; ++i) overfullTable[dht + 5 + i] = char(0xff);
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"JPEG cut short", jpeg.substr(0, jpeg.size() * 2 / 3)},
      {"JPEG with an overfull Huffman table", overfullTable},
      {"JPEG with only its start", "\xff\xd8\xff"s},
      {"GIF that ends before any frame", gif.substr(0, 13) + ";"},
      {"GIF cut short", gif.substr(0, gif.size() - 12)},
      {"BMP cut short", bmp.substr(0, bmp.size() - 40)},
      {"top-down BMP cut short", topDown.substr(0, topDown.size() - 40)},
      {"BMP header of 4096 x 4096 and no pixels", BmpHeader(4096, 4096)},
  };
  for (const auto& [what, bytes] : cases) {
    SCOPED_TRACE(what);
    try {
      DecodePicture(bytes, "x");
      ADD_FAILURE() << "decoded";
    } catch (const Exception& e) {
      EXPECT_NE(std::string(e.what()).find("não pode ser lida"), std::string::npos) << e.what();
    }
  }
}

TEST(Picture, AFileThatFailsWritesNothingAndThePrinterCarriesOn) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "tillvox-picture";
  std::filesystem::create_directories(dir);
  const std::string huge = (dir / "huge.png").string();
  std::ofstream(huge, std::ios::binary) << PngHeader(30000, 30000);
  TTillvox printer;
  printer.SetDriverName("Epson TM-T20");
  const auto log = test::Capture(printer);
  EXPECT_THROW(printer.PrintImage(huge), Exception);
  EXPECT_THROW(printer.PrintImage((dir / "none.png").string()), EFOpenError);
  EXPECT_TRUE(log->writes.empty());
  printer.PrintImage(kLogoPath);
  EXPECT_EQ(log->writes.size(), 1u);
  std::filesystem::remove_all(dir);
}

TEST(Picture, TheLogoPrintsOnEveryModelWithGraphicsAndIsRefusedOnTheOthers) {
  std::vector<TPrinterNameEntry> models;
  GetPrinterNames(models);
  for (const TPrinterNameEntry& model : models) {
    SCOPED_TRACE(model.Name);
    TTillvox printer;
    printer.SetDriverName(model.Name);
    const auto log = test::Capture(printer);
    if (printer.GetPrintableDots() == 0) {
      try {
        printer.PrintImage(kLogoPath);
        ADD_FAILURE() << "printed";
      } catch (const Exception& e) {
        EXPECT_EQ(std::string(e.what()), "O modelo \"" + model.Name + "\" não imprime imagens.");
      }
      EXPECT_TRUE(log->writes.empty());
      continue;
    }
    printer.PrintImage(kLogoPath);
    ASSERT_EQ(log->writes.size(), 1u);
    // 256 dots wide, or the paper's width where that is less.
    const int dots = std::min<int>(256, printer.GetPrintableDots());
    const std::string& w = log->writes[0];
    const std::string raster = "\x1d\x76\x30\x00"s + char(dots / 8) + "\0\x18\0"s;
    const std::string bitImage = "\x1b\x33\x18\x1b\x2a\0"s + char(dots & 0xFF) + char(dots >> 8);
    const std::string starBitImage = "\x1b\x30\x1b\x58"s + char(dots & 0xFF) + char(dots >> 8);
    EXPECT_TRUE(w.rfind(raster, 0) == 0 || w.rfind(bitImage, 0) == 0 ||
                w.rfind(starBitImage, 0) == 0)
        << test::Hex(w.substr(0, 8));
  }
}

// A picture of one grey level, w x h, fully opaque.
TPicture Grey(uint32_t w, uint32_t h, uint8_t level, uint8_t alpha = 255) {
  TPicture p;
  p.Width = w;
  p.Height = h;
  for (uint32_t i = 0; i < w * h; ++i)
    p.Rgba += std::string{char(level), char(level), char(level), char(alpha)};
  return p;
}

size_t BlackDots(const TMonoImage& image) {
  size_t n = 0;
  for (char c : image.Bits) n += static_cast<size_t>(__builtin_popcount(static_cast<uint8_t>(c)));
  return n;
}

TEST(Picture, FittedToThePaperAndTurnedIntoDots) {
  const TImageOptions diffusion{dtDiffusion, false};
  const TImageOptions threshold{dtThreshold, false};
  // Wider than the paper: scaled down, proportions kept.
  TMonoImage m = ToMonochrome(Grey(1152, 400, 0), 576, taLeftJustify, threshold);
  EXPECT_EQ(m.Width, 576);
  EXPECT_EQ(m.Height, 200);
  EXPECT_EQ(BlackDots(m), 576u * 200u);
  // Narrower: kept, unless asked to fill the paper.
  m = ToMonochrome(Grey(100, 10, 0), 576, taLeftJustify, threshold);
  EXPECT_EQ(m.Width, 100);
  EXPECT_EQ(m.Bits.size(), 13u * 10u);
  m = ToMonochrome(Grey(100, 10, 0), 576, taLeftJustify, {dtThreshold, true});
  EXPECT_EQ(m.Width, 576);
  EXPECT_EQ(m.Height, 58);
  // Mid grey: the threshold gives all or nothing, diffusion about half.
  EXPECT_EQ(BlackDots(ToMonochrome(Grey(64, 64, 127), 576, taLeftJustify, threshold)), 4096u);
  EXPECT_EQ(BlackDots(ToMonochrome(Grey(64, 64, 128), 576, taLeftJustify, threshold)), 0u);
  const size_t half = BlackDots(ToMonochrome(Grey(64, 64, 128), 576, taLeftJustify, diffusion));
  EXPECT_NEAR(static_cast<double>(half), 2048.0, 2048.0 * 0.05);
  // Transparency is white paper.
  EXPECT_EQ(BlackDots(ToMonochrome(Grey(64, 64, 0, 0), 576, taLeftJustify, diffusion)), 0u);
  // A buffer that does not match its stated size is refused.
  TPicture bad = Grey(4, 4, 0);
  bad.Rgba.pop_back();
  EXPECT_THROW(ToMonochrome(bad, 576, taLeftJustify, threshold), Exception);
  EXPECT_THROW(ToMonochrome(TPicture(), 576, taLeftJustify, threshold), Exception);
}

}  // namespace
}  // namespace tillvox
