// Receipts made by two independent ESC/POS encoders (npm packages; the bytes
// and the script that made them are in fixtures/): nothing marked, text in
// the right characters and places, the logo, and every symbol readable.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "PreviewSupport.h"
#include "support/Devices.h"

namespace tillvox::preview::test {
namespace {

using namespace std::string_literals;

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

}  // namespace
}  // namespace tillvox::preview::test
