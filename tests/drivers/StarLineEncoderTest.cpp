// Tillvox's Star Line Mode bytes against an independent encoder's: the npm
// package @point-of-sale/receipt-printer-encoder, language "star-line", whose
// receipts are in fixtures/star-line/ with the script that made them. The
// same job is printed through the facade; every place where the bytes part
// is rewritten below, with the reason from Star's Line Mode command
// manual for line thermal printers, Rev. 0.09, unless said otherwise.
// Anything else that differs fails.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "core/Tillvox.h"

namespace tillvox {
namespace {

// "1b 40 " per byte, so a piece can only match at a byte's start.
std::string Hex(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    char buf[4];
    std::snprintf(buf, sizeof buf, "%02x ", c);
    out += buf;
  }
  return out;
}

std::string Spaces(int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += "20 ";
  return out;
}

std::string Fixture(const char* name) {
  std::ifstream in(std::string(TILLVOX_SOURCE_DIR "/tests/drivers/fixtures/star-line/") + name,
                   std::ios::binary);
  EXPECT_TRUE(in) << name;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Rewrite {
  std::string from, to;  // hex pieces, each byte followed by a space
  int times;             // how often the encoder writes the piece
};

// The encoder's bytes with every rewrite applied, each found as often as
// said: a rewrite that no longer matches is a difference left unexplained.
std::string Rewritten(std::string hex, const std::vector<Rewrite>& rewrites) {
  for (const Rewrite& r : rewrites) {
    int found = 0;
    for (size_t at = hex.find(r.from); at != std::string::npos; at = hex.find(r.from, at)) {
      hex.replace(at, r.from.size(), r.to);
      at += r.to.size();
      ++found;
    }
    EXPECT_EQ(found, r.times) << r.from;
  }
  return hex;
}

std::string TillvoxBytes(const std::function<void(TTillvox&)>& job) {
  TTillvox p;
  p.SetDriverName("Star TSP143");
  p.OpenMemory();
  job(p);
  p.Close();
  return p.GetMemoryBytes();
}

// The encoder's initialize() is ESC @ CAN; Tillvox sends ESC @ alone (CAN,
// named with it among the initializing commands on p. 3-111, would also
// throw away a line not yet printed) and selects Windows-1252 at once with
// ESC GS t 32 (p. 2-1), where the encoder selects it before its first text.
const Rewrite kInitialize{"1b 40 18 ", "1b 40 1b 1d 74 20 ", 1};

struct EncoderCase {
  const char* fixture;
  std::function<void(TTillvox&)> job;
  std::vector<Rewrite> rewrites;
};

const TPicture& Picture16x24() {
  static const TPicture picture = [] {
    TPicture p;
    p.Width = 16;
    p.Height = 24;
    for (uint32_t y = 0; y < 24; ++y) {
      for (uint32_t x = 0; x < 16; ++x) {
        const bool ink = x == y || x == 15;
        p.Rgba += ink ? std::string("\0\0\0\xff", 4) : std::string("\xff\xff\xff\xff", 4);
      }
    }
    return p;
  }();
  return picture;
}

const EncoderCase kCases[] = {
    {"text.bin",
     [](TTillvox& p) {
       p.Initialize();
       p.SetFontStyles(fsBold);
       p.Print("Tillvox", 0);
       p.SetFontStyles({});
       p.NewLine();
       p.SetFontStyles(fsUnderline);
       p.Print("Olá", 0);
       p.SetFontStyles({});
       p.NewLine();
       p.SetInverted(true);
       p.Print("PAGO", 0);
       p.SetInverted(false);
       p.NewLine();
       p.SetTextSize(2, 2);
       p.Print("R$ 9,50", 0);
       p.SetTextSize(1, 1);
       p.NewLine();
       p.SetAlignment(taCenter);
       p.Print("Obrigado", 1);
       p.SetAlignment(taLeftJustify);
       p.CutPaper(ckPartial);
     },
     {{"1b 40 18 1b 45 1b 1d 74 20 ", "1b 40 1b 1d 74 20 1b 45 1b 2d 00 ", 1},
      // Tillvox's styles are a set: each SetFontStyles states bold (ESC E /
      // ESC F) and underline (ESC - n) both ("Print modes", p. 2-1).
      {"1b 46 0a 0d ", "1b 46 1b 2d 00 0a 0d ", 1},
      {"1b 2d 01 4f 6c e1 1b 2d 00 ", "1b 46 1b 2d 01 4f 6c e1 1b 46 1b 2d 00 ", 1},
      // CR feeds a line too ("CR Carriage return (same as line feed)",
      // p. 2-1): the encoder's LF CR would feed two.
      {"0a 0d ", "0a ", 6},
      // Centred by ESC GS a 1 (Line Thermal/Dot Printer, Rev. 0.00,
      // p. 3-42), not by 20 spaces of the normal width, which would be
      // wrong at any other width; left again by ESC GS a 0.
      {Spaces(20) + "4f 62 72 69 67 61 64 6f 0a ",
       "1b 1d 61 01 4f 62 72 69 67 61 64 6f 0a 1b 1d 61 00 ", 1},
      // ESC d 3: the paper fed to the cutter, then the partial cut; ESC d 1
      // cuts at the current position, through the last lines printed
      // (p. 3-79). No line end after the cut.
      {"1b 64 01 0a ", "1b 64 03 ", 1}}},
    {"code128.bin",
     [](TTillvox& p) {
       p.Initialize();
       p.PrintCode128("TILL-50%", csB, false);
     },
     {kInitialize,
      // Mode 1, modules of 2 dots (p. 5-3), Tillvox's Code 128 width on
      // every model, where the encoder takes mode 2, 3 dots.
      {"1b 62 06 01 02 30 ", "1b 62 06 01 01 30 ", 1},
      // A '%' in the data starts a two-character code: % itself is %0
      // (p. 5-3). The encoder sends it alone, so the printer reads "%" RS
      // as a code and the bar code does not end there. Its line end after
      // RS feeds a second line: n2 1 already feeds one (p. 3-41).
      {"25 1e 0a 0d ", "25 30 1e ", 1}}},
    {"qr.bin",
     [](TTillvox& p) {
       p.Initialize();
       p.PrintQRCode("https://tillvox.example/1", {4, qlLevelL});
     },
     {kInitialize,
      // The same model, cell size, level, automatic data and print
      // (ESC GS y, from p. 3-119); the encoder's LF CR after it feeds two
      // blank lines (p. 2-1).
      {"1b 1d 79 50 0a 0d ", "1b 1d 79 50 ", 1}}},
    {"picture.bin",
     [](TTillvox& p) {
       p.Initialize();
       p.PrintImage(Picture16x24(), {dtThreshold, false});
     },
     {kInitialize,
      // The same ESC 0, ESC X band and ESC z 1 (p. 3-36, p. 2-1); the band
      // ends with LF alone, CR being a second line feed (p. 2-1), and no
      // blank line follows the picture.
      {"ff ff ff 0a 0d 1b 7a 01 0a 0d ", "ff ff ff 0a 1b 7a 01 ", 1}}},
};

TEST(StarLineEncoder, TheSameJobsWriteTheEncodersBytesSaveWhereTheManualSaysOtherwise) {
  for (const EncoderCase& c : kCases) {
    SCOPED_TRACE(c.fixture);
    const std::string encoder = Fixture(c.fixture);
    ASSERT_FALSE(encoder.empty());
    EXPECT_EQ(Hex(TillvoxBytes(c.job)), Rewritten(Hex(encoder), c.rewrites));
  }
}

}  // namespace
}  // namespace tillvox
