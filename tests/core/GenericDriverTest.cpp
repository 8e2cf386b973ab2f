// The base driver and the two generic plain-text models.
#include <gtest/gtest.h>

#include <functional>

#include "core/Tillvox.h"
#include "platform/Errors.h"
#include "support/CaptureStream.h"

namespace tillvox {
namespace {

using namespace std::string_literals;
using test::Capture;
using test::Hex;
using test::HexWrites;
using Writes = std::vector<std::string>;

struct WriteCase {
  const char* what;
  std::function<void(TTillvox&)> run;
  Writes writes;
};

TEST(GenericDriver, WritesTextLinesAndLineEnds) {
  const WriteCase cases[] = {
      {"a CR LF b, 1 break", [](TTillvox& p) { p.Print("a\r\nb", 1); }, {"a", "\r\n", "b", "\r\n"}},
      {"empty, 2 breaks", [](TTillvox& p) { p.Print("", 2); }, {"\r\n\r\n"}},
      {"final line end adds nothing", [](TTillvox& p) { p.Print("abc\r\n", 0); }, {"abc", ""}},
      {"LF CR is two line ends",
       [](TTillvox& p) { p.Print("a\n\rb", 0); },
       {"a", "\r\n", "", "\r\n", "b", ""}},
      {"lone LF", [](TTillvox& p) { p.Print("a\nb", 0); }, {"a", "\r\n", "b", ""}},
      {"NUL ends the text", [](TTillvox& p) { p.Print("abc\0def"s, 1); }, {"abc", "\r\n"}},
      {"NewLine", [](TTillvox& p) { p.NewLine(); }, {"\r\n"}},
      {"LineFeed(3) in one write", [](TTillvox& p) { p.LineFeed(3); }, {"\r\n\r\n\r\n"}},
      {"LineFeed(0) is an empty write", [](TTillvox& p) { p.LineFeed(0); }, {""}},
      {"Code 128 as plain text", [](TTillvox& p) { p.PrintCode128("123", csC, true); }, {"123"}},
      {"QR code as plain text", [](TTillvox& p) { p.PrintQRCode("abc"); }, {"abc"}},
      {"commands write nothing",
       [](TTillvox& p) {
         p.Initialize();
         p.CutPaper();
         p.OpenDrawer();
         p.SetFontStyles(fsBold + fsUnderline);
         p.SetFontWidth(fwExpanded);
         p.SetAlignment(taCenter);
       },
       {}},
  };
  for (const char* model : {"Genérica 40 colunas", "Genérica 48 colunas"}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(model) + ": " + c.what);
      TTillvox printer;
      printer.SetDriverName(model);
      auto log = Capture(printer);
      c.run(printer);
      EXPECT_EQ(HexWrites(log->writes), HexWrites(c.writes));
    }
  }
}

TEST(GenericDriver, ColumnsAndBarCodeLimits) {
  TTillvox printer;
  for (auto [model, columns] :
       {std::pair{"Genérica 40 colunas", 40}, {"Genérica 48 colunas", 48}}) {
    printer.SetDriverName(model);
    for (int w = 0; w < 4; ++w) {
      EXPECT_EQ(printer.GetCharsPerLine(static_cast<TTillvoxFontWidth>(w)), columns) << model;
    }
    for (int s = 0; s < 4; ++s) {
      EXPECT_EQ(printer.GetCode128MaxLength(static_cast<TCode128Subset>(s)), 0) << model;
    }
  }
}

TEST(GenericDriver, FontWidthCommands) {
  EXPECT_EQ(Hex(TTillvoxGeneric::GetFontWidthCommand(fwNormal)), "12 1b 57 00");
  EXPECT_EQ(Hex(TTillvoxGeneric::GetFontWidthCommand(fwCondensed)), "0f 1b 57 00");
  EXPECT_EQ(Hex(TTillvoxGeneric::GetFontWidthCommand(fwExpanded)), "0f 1b 57 01");
  EXPECT_EQ(Hex(TTillvoxGeneric::GetFontWidthCommand(static_cast<TTillvoxFontWidth>(3))), "");
  EXPECT_EQ(Hex(TTillvoxGeneric::Word16LE(0x012f)), "2f 01");
  EXPECT_EQ(Hex(TTillvoxGeneric::Word16LE(0xffff)), "ff ff");
}

TEST(GenericDriver, PrepareCode128) {
  const std::tuple<const char*, TCode128Subset, const char*> cases[] = {
      {"012345", csC, "7b 43 01 17 2d"},
      {"1234", csC, "7b 43 0c 22"},
      {"", csC, "7b 43"},
      {"AB", csA, "7b 41 41 42"},
      {"ab", csB, "7b 42 61 62"},
      {"ab", static_cast<TCode128Subset>(3), "61 62"},
  };
  for (const auto& [data, subset, expected] : cases) {
    EXPECT_EQ(Hex(TTillvoxGeneric::PrepareCode128(data, subset, '{')), expected) << data;
  }
}

TEST(GenericDriver, PrepareCode128RefusesBadDigits) {
  try {
    TTillvoxGeneric::PrepareCode128("12345", csC, '{');
    FAIL() << "expected an error";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Código de barras inválido:\r12345");
  }
  try {
    TTillvoxGeneric::PrepareCode128("12a4", csC, '{');
    FAIL() << "expected an error";
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "\"a4\" is an invalid integer");
  }
}

}  // namespace
}  // namespace tillvox
