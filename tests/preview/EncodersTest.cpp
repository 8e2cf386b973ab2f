// Receipts made by two independent ESC/POS encoders (npm packages; the bytes
// and the script that made them are in fixtures/): nothing marked, text in
// the right characters and places, the logo, and every symbol readable.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "PreviewSupport.h"
#include "support/Devices.h"

namespace tillvox::preview::test {
namespace {

using namespace std::string_literals;

// The logo of the makers' jobs in make-fixtures.mjs: a ring around a
// square, 48 x 48, one byte a dot.
std::vector<uint8_t> SmallLogo() {
  std::vector<uint8_t> logo(48 * 48);
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 48; ++x) {
      const double r2 = (x - 23.5) * (x - 23.5) + (y - 23.5) * (y - 23.5);
      logo[y * 48 + x] =
          (r2 > 19 * 19 && r2 < 23 * 23) || (std::abs(x - 23.5) < 8 && std::abs(y - 23.5) < 8);
    }
  }
  return logo;
}

// The dots of two 48 x 24 bands of ESC *, top one first; empty when a band
// has another size.
std::vector<uint8_t> BandDots(const TRaster& top, const TRaster& bottom) {
  std::vector<uint8_t> dots;
  for (const TRaster* band : {&top, &bottom}) {
    if (band->Width != 48 || band->Height != 24) return {};
    for (uint8_t d : band->Dots) dots.push_back(d != 0);
  }
  return dots;
}

TEST(PreviewEncoders, OtherEncodersReceiptsRenderWhole) {
  struct Case {
    const char* file;
    std::vector<std::string> lines;  // some of the printed lines, with the encoder's padding
    std::vector<std::string> symbols;
  };
  const Case cases[] = {
      {"point-of-sale-raster.bin",
       {"         Padaria Tillvox", "      Acentuação: São João, pão de açúcar",
        "Pão francês                              R$ 3,50", " PAGO "},
       {"https://tillvox.example/recibo/123", "Tillvox-128", "TILLVOX-39", "5901234123457"}},
      {"point-of-sale-column.bin",
       {"         Padaria Tillvox", "      Acentuação: São João, pão de açúcar",
        "Pão francês                              R$ 3,50", " PAGO "},
       {"https://tillvox.example/recibo/123", "Tillvox-128", "TILLVOX-39", "5901234123457"}},
      {"node-thermal-printer.bin",
       {"Padaria Tillvox", "Acentuação: São João",
        "Café                                     R$ 6,00", " PAGO ", "Tillvox-128",
        "5901234123457"},
       {"https://tillvox.example/nt/456", "5901234123457", "Tillvox-128"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string bytes = tillvox::test::ReadFile(
        std::string(TILLVOX_SOURCE_DIR "/tests/preview/fixtures/") + c.file);
    ASSERT_FALSE(bytes.empty());
    const TReceipt r = InterpretReceipt(ProfileForModel("Epson TM-T20"), bytes);
    for (const TMark& m : r.Marks) EXPECT_NE(m.Kind, TMarkKind::Problem) << m.Text;
    for (const std::string& line : c.lines) EXPECT_NE(FindLine(r, line), nullptr) << line;
    // The 64 x 64 logo, centred.
    int logoDots = 0;
    for (const TRaster& raster : r.Rasters) {
      EXPECT_NEAR(raster.X + raster.Width / 2.0, 288, 33);
      for (uint8_t d : raster.Dots) logoDots += d != 0;
    }
    EXPECT_GT(logoDots, 700);
    EXPECT_EQ(SortedSymbols(EncodePng(DrawReceipt(r)), std::string("encoders_") + c.file),
              Sorted(c.symbols));
  }
}

// receiptline (fixtures/make-receiptline.mjs) draws its rules and table
// borders with the Katakana table's line characters and switches tables
// for each accented letter and the euro sign: every character as printed,
// nothing marked, both symbols readable.
TEST(PreviewEncoders, ReceiptlineRulesAndTables) {
  const std::string bytes =
      tillvox::test::ReadFile(TILLVOX_SOURCE_DIR "/tests/preview/fixtures/receiptline.bin");
  ASSERT_FALSE(bytes.empty());
  const TReceipt r = InterpretReceipt(ProfileForModel("Epson TM-T20"), bytes);
  for (const TMark& m : r.Marks) EXPECT_NE(m.Kind, TMarkKind::Problem) << m.Text;
  std::string dashes;
  for (int i = 0; i < 48; ++i) dashes += "─";
  for (const std::string& line : {"Padaria Tillvox"s, "São João, pão de açúcar"s, dashes,
                                  "Pão francês€ 3,50"s, "Café€ 6,00"s}) {
    EXPECT_NE(FindLine(r, line), nullptr) << line;
  }
  // The bordered table: corners and joints of the Katakana page.
  std::vector<std::string> texts;
  for (const TTextLine& line : r.Lines) texts.push_back(LineText(line));
  const auto has = [&](const std::string& part) {
    return std::any_of(texts.begin(), texts.end(),
                       [&](const std::string& t) { return t.find(part) != std::string::npos; });
  };
  EXPECT_TRUE(has("╭───")) << testing::PrintToString(texts);
  EXPECT_TRUE(has("─┬─"));
  EXPECT_TRUE(has("───╯"));
  EXPECT_TRUE(has("│Total"));
  EXPECT_FALSE(has("ò")) << "no rule drawn with PC437's characters";
  EXPECT_EQ(SortedSymbols(EncodePng(DrawReceipt(r)), "encoders_receiptline"),
            Sorted({"5901234123457", "https://tillvox.example/rl/789"}));
}

// escpos-buffer's Bematech MP-4200 TH job switches between ESC/Bema and
// ESC/POS (GS F9h 5 n) and sends each set's own commands; the picture is two
// 24-dot bands of ESC * ! in either set and must come out dot for dot.
TEST(PreviewEncoders, BematechJobFollowsItsCommandSetSwitches) {
  const std::string bytes = tillvox::test::ReadFile(
      std::string(TILLVOX_SOURCE_DIR "/tests/preview/fixtures/escpos-buffer-mp4200th.bin"));
  ASSERT_FALSE(bytes.empty());
  const TReceipt r = InterpretReceipt(ProfileForModel("Bematech MP-4200 TH"), bytes);
  std::vector<TMarkKind> kinds;
  for (const TMark& m : r.Marks) {
    EXPECT_NE(m.Kind, TMarkKind::Problem) << m.Text;
    kinds.push_back(m.Kind);
  }
  EXPECT_EQ(kinds, std::vector<TMarkKind>{TMarkKind::PartialCut});

  struct Line {
    const char* text;
    uint8_t style;
    uint8_t underline;
    double widthMul, height;
  };
  const Line expected[] = {
      {"ESC/Bema", gsBold, 0, 1, 24}, {"Sublinhado", 0, 1, 1, 24}, {"Italico", gsItalic, 0, 1, 24},
      {"Largo", 0, 0, 2, 24},         {"Alto", 0, 0, 1, 48},       {"ESC/POS", gsBold, 0, 1, 24},
      {"Grande", 0, 0, 2, 48},        {"Fim", 0, 0, 1, 24},
  };
  ASSERT_EQ(r.Lines.size(), std::size(expected));
  const double cell = r.Lines[0].Glyphs[0].Width;
  for (size_t i = 0; i < std::size(expected); ++i) {
    const Line& e = expected[i];
    SCOPED_TRACE(e.text);
    EXPECT_EQ(LineText(r.Lines[i]), e.text);
    for (const TGlyph& g : r.Lines[i].Glyphs) {
      EXPECT_EQ(g.Style, e.style);
      EXPECT_EQ(g.Underline, e.underline);
      EXPECT_DOUBLE_EQ(g.Width, cell * e.widthMul);
      EXPECT_DOUBLE_EQ(g.Height, e.height);
    }
  }

  const std::vector<uint8_t> logo = SmallLogo();
  // Two pictures of two bands each: centred under ESC/Bema, at the margin
  // under ESC/POS, each band right under the one before.
  ASSERT_EQ(r.Rasters.size(), 4u);
  for (size_t picture = 0; picture < 2; ++picture) {
    SCOPED_TRACE(picture);
    const TRaster& top = r.Rasters[2 * picture];
    const TRaster& bottom = r.Rasters[2 * picture + 1];
    EXPECT_EQ(top.X, picture == 0 ? (r.PaperWidth - 48) / 2 : 0);
    EXPECT_EQ(bottom.X, top.X);
    EXPECT_EQ(bottom.Y, top.Y + top.Height);
    EXPECT_EQ(BandDots(top, bottom), logo);
  }
}

// escpos-buffer's Daruma DR800 and Diebold IM453 jobs, whose makers' manuals
// were not at hand for every command (fixtures/escpos-buffer-makers.md lists
// them): the lines whose commands are settled print with their styles, a
// command without its parameter leaves the next letter as text, and the
// Diebold's ESC * ! logo comes out dot for dot. Unsettled commands stay
// marked; this does not require a clean receipt.
TEST(PreviewEncoders, MakersJobsWhereTheReadingIsSettled) {
  struct Line {
    const char* text;
    uint8_t style;
    uint8_t underline;
    double widthMul, height;
  };
  struct Case {
    const char* file;
    const char* model;
    std::vector<Line> lines;
    bool logo;  // two bands of ESC * !, centred
  };
  const Case cases[] = {
      {"escpos-buffer-dr800.bin",
       "Daruma DR800",
       {{"Negrito", gsBold, 0, 1, 24},
        {"Sublinhado", 0, 1, 1, 24},
        // ESC 4 without its n: marked, and the I stays text.
        {"Italico", 0, 0, 1, 24},
        {"Largo", 0, 0, 2, 24}},
       false},
      {"escpos-buffer-im453.bin",
       "Diebold Procomp IM4X3T_A",
       {{"Sublinhado", 0, 1, 1, 24}, {"Grande", 0, 0, 2, 48}},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string bytes = tillvox::test::ReadFile(
        std::string(TILLVOX_SOURCE_DIR "/tests/preview/fixtures/") + c.file);
    ASSERT_FALSE(bytes.empty());
    const TReceipt r = InterpretReceipt(ProfileForModel(c.model), bytes);
    ASSERT_FALSE(r.Lines.empty());
    for (const Line& e : c.lines) {
      SCOPED_TRACE(e.text);
      const TTextLine* line = FindLine(r, e.text);
      ASSERT_NE(line, nullptr);
      for (const TGlyph& g : line->Glyphs) {
        EXPECT_EQ(g.Style, e.style);
        EXPECT_EQ(g.Underline, e.underline);
        EXPECT_DOUBLE_EQ(g.Width, 12 * e.widthMul);
        EXPECT_DOUBLE_EQ(g.Height, e.height);
      }
    }
    if (!c.logo) continue;
    ASSERT_EQ(r.Rasters.size(), 2u);
    EXPECT_EQ(r.Rasters[0].X, (r.PaperWidth - 48) / 2);
    EXPECT_EQ(r.Rasters[1].Y, r.Rasters[0].Y + r.Rasters[0].Height);
    EXPECT_EQ(BandDots(r.Rasters[0], r.Rasters[1]), SmallLogo());
  }
}

}  // namespace
}  // namespace tillvox::preview::test
