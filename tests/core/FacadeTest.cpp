// The printer facade and the model registry.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "core/Tillvox.h"
#include "platform/Errors.h"
#include "support/CaptureStream.h"
#include "support/Checks.h"

namespace tillvox {
namespace {

using test::Capture;
using test::HexWrites;
using Writes = std::vector<std::string>;

TEST(Facade, NewFacadeHasItsDefaults) {
  TTillvox printer;
  EXPECT_EQ(printer.GetDriverName(), "Genérica 48 colunas");
  EXPECT_EQ(printer.Title, "Impressão em bobina");
  EXPECT_EQ(printer.DeviceName, "");
  const TVkSerialCommParams& p = printer.SerialParams;
  const std::vector<int> fields = {p.Speed,          p.Parity,           p.DataBits,
                                   p.StopBits,       p.TxContinueOnXOff, p.OutXOnXOff,
                                   p.InXOnXOff,      p.CTSHandshaking,   p.DSRHandshaking,
                                   p.DSRSensitivity, p.DTRControl,       p.RTSControl};
  EXPECT_EQ(fields, (std::vector<int>{12, 1, 5, 1, 1, 1, 1, 2, 1, 1, 2, 3}));
  EXPECT_FALSE(printer.Driver().IsOpen());
}

TEST(Registry, StartsWithTheGenericModelsAndAppendsToTheList) {
  std::vector<TPrinterNameEntry> list = {{"already here", nullptr}};
  GetPrinterNames(list);
  ASSERT_GE(list.size(), 3u);
  EXPECT_EQ(list[0].Name, "already here");
  EXPECT_EQ(list[1].Name, "Genérica 40 colunas");
  EXPECT_EQ(list[1].Class, &PrinterClassOf<TTillvoxGeneric40>());
  EXPECT_EQ(list[2].Name, "Genérica 48 colunas");
  EXPECT_EQ(list[2].Class, &PrinterClassOf<TTillvoxGeneric48>());
  // Every listed name finds its own class.
  for (size_t i = 1; i < list.size(); ++i) {
    EXPECT_EQ(&FindPrinterClass(list[i].Name), list[i].Class) << list[i].Name;
  }
}

TEST(Registry, FoldsOnlyAsciiLetters) {
  EXPECT_EQ(&FindPrinterClass("genérica 40 colunas"), &PrinterClassOf<TTillvoxGeneric40>());
  EXPECT_EQ(&FindPrinterClass("GENéRICA 40 COLUNAS"), &PrinterClassOf<TTillvoxGeneric40>());
  try {
    FindPrinterClass("GENÉRICA 40 COLUNAS");  // É is not é
    FAIL() << "expected an error";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Impressora não registrada:\rGENÉRICA 40 COLUNAS");
  }
}

TEST(Registry, ApplicationModelsComeAfterTheBuiltInOnes) {
  struct TMyPrinter : TTillvoxGeneric {
    using TTillvoxGeneric::TTillvoxGeneric;
    static std::string GetName() { return "Minha impressora"; }
    uint8_t GetCharsPerLine(TTillvoxFontWidth) const override { return 30; }
  };
  std::vector<TPrinterNameEntry> before;
  GetPrinterNames(before);
  RegisterPrinter(PrinterClassOf<TMyPrinter>());
  std::vector<TPrinterNameEntry> after;
  GetPrinterNames(after);
  ASSERT_EQ(after.size(), before.size() + 1);
  EXPECT_EQ(after.back().Name, "Minha impressora");

  TTillvox printer;
  printer.SetDriverName("minha IMPRESSORA");
  EXPECT_EQ(printer.GetDriverName(), "Minha impressora");
  EXPECT_EQ(printer.GetCharsPerLine(fwNormal), 30);
}

TEST(Facade, UnknownDriverNameKeepsTheCurrentDriver) {
  TTillvox printer;
  printer.SetDriverName("Genérica 40 colunas");
  TTillvoxGeneric* before = &printer.Driver();
  EXPECT_THROW(
      {
        try {
          printer.SetDriverName("Impressora X");
        } catch (const Exception& e) {
          EXPECT_STREQ(e.what(), "Impressora não registrada:\rImpressora X");
          throw;
        }
      },
      Exception);
  EXPECT_EQ(&printer.Driver(), before);
  EXPECT_EQ(printer.GetDriverName(), "Genérica 40 colunas");
}

TEST(Facade, SettingTheDriverNameClosesTheOpenOutputAndStartsAFreshDriver) {
  TTillvox printer;
  auto log = Capture(printer);
  TTillvoxGeneric* before = &printer.Driver();
  printer.SetDriverName(printer.GetDriverName());
  EXPECT_TRUE(log->closed);
  EXPECT_NE(&printer.Driver(), before);
  EXPECT_FALSE(printer.Driver().IsOpen());
}

struct SendBytesCase {
  const char* input;
  bool result;
  Writes writes;
};

TEST(Facade, SendBytesParsesCommaSeparatedCodes) {
  using namespace std::string_literals;
  const SendBytesCase cases[] = {
      {" 27, 64 ,300,10", true, {"\x1b\x40\x0a"}},
      {"", false, {}},
      {"300,-1", false, {}},
      {"65,", true, {"A"}},
      {"0", true, {"\0"s}},
      {"\t13 ,\n10", true, {"\r\n"}},
      {"$1B,0x40", true, {"\x1b\x40"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    TTillvox printer;
    auto log = Capture(printer);
    EXPECT_EQ(printer.SendBytes(c.input), c.result);
    EXPECT_EQ(HexWrites(log->writes), HexWrites(c.writes));
  }
}

TEST(Facade, SendBytesWithABadTokenSendsNothing) {
  const std::pair<const char*, const char*> cases[] = {
      {"65,,66", "\"\" is an invalid integer"},
      {",65", "\"\" is an invalid integer"},
      {"27, abc ,10", "\"abc\" is an invalid integer"},
      {"1,2,99999999999", "\"99999999999\" is an invalid integer"},
  };
  for (const auto& [input, message] : cases) {
    SCOPED_TRACE(input);
    TTillvox printer;
    auto log = Capture(printer);
    try {
      printer.SendBytes(input);
      FAIL() << "expected an error";
    } catch (const EConvertError& e) {
      EXPECT_STREQ(e.what(), message);
    }
    EXPECT_TRUE(log->writes.empty());
  }
}

TEST(Facade, PrintConvertsToWindows1252) {
  const std::pair<std::string, Writes> cases[] = {
      // UTF-8 and the same text already in Windows-1252 print alike.
      {"Olá", {"Ol\xe1", "\r\n\r\n"}},
      {"Ol\xe1", {"Ol\xe1", "\r\n\r\n"}},
      {"€ çÇ ªº", {"\x80 \xe7\xc7 \xaa\xba", "\r\n\r\n"}},
      // Characters the code page lacks: the closest Latin letter, else "?".
      {"Erdős ẫ 漢", {"Erdos \xe2 ?", "\r\n\r\n"}},
  };
  for (const auto& [text, writes] : cases) {
    TTillvox printer;
    auto log = Capture(printer);
    printer.Print(text, 2);
    EXPECT_EQ(HexWrites(log->writes), HexWrites(writes)) << text;
    // A view prints the same; PrintUtf8 the same for UTF-8 and nothing,
    // refusing it, for the rest.
    log->writes.clear();
    printer.Print(std::string_view(text), 2);
    EXPECT_EQ(HexWrites(log->writes), HexWrites(writes)) << text;
    log->writes.clear();
    const bool utf8 = text != "Ol\xe1";
    EXPECT_EQ(printer.PrintUtf8(text, 2), utf8) << text;
    EXPECT_EQ(HexWrites(log->writes), HexWrites(utf8 ? writes : Writes{})) << text;
  }
}

// The std::string_view Print takes only views: a literal, {} or a string
// still choose the std::string one, as before it existed.
template <class T>
concept PrintTakes = requires(TTillvox& p, T&& text) {
  p.Print(std::forward<T>(text), 1);
};
static_assert(PrintTakes<const char (&)[3]> && PrintTakes<const char*> && PrintTakes<std::string> &&
              PrintTakes<const std::string&> && PrintTakes<std::string_view>);
static_assert(requires(TTillvox & p) { p.Print({}, 1); });

TEST(Facade, SendTextWritesTheBytesUnchanged) {
  TTillvox printer;
  auto log = Capture(printer);
  printer.SendText("Olá");
  EXPECT_EQ(HexWrites(log->writes), HexWrites({"Ol\xc3\xa1"}));
}

TEST(Facade, WritingWhileClosedIsAClearError) {
  TTillvox printer;
  try {
    printer.Print("x", 1);
    FAIL() << "expected an error";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "A impressora não está aberta: chame Open antes de imprimir.");
  }
  auto log = Capture(printer);
  printer.Close();
  EXPECT_TRUE(log->closed);
  EXPECT_THROW(printer.NewLine(), Exception);
  // Operations that write nothing stay harmless on the generic model.
  EXPECT_NO_THROW(printer.CutPaper());
}

// A device that takes only part of a write, as a stalled port does.
class ShortStream : public TStream {
 public:
  int64_t Write(const void*, int64_t count) override { return count > 3 ? 3 : count; }
  int64_t Read(void*, int64_t) override { return 0; }
  std::string DeviceName() const override { return "/dev/ttyS0"; }
};

TEST(Facade, AShortWriteIsReportedWithTheDeviceAndTheCounts) {
  TTillvox printer;
  printer.OpenStream(std::make_unique<ShortStream>());
  printer.SendText("abc");
  try {
    printer.SendText("abcdefghij");
    FAIL() << "expected an error";
  } catch (const EStreamError& e) {
    EXPECT_STREQ(e.what(), "Falha ao enviar para \"/dev/ttyS0\": 3 de 10 bytes foram aceitos.");
  }
}

}  // namespace
}  // namespace tillvox

namespace tillvox {
namespace {

// CheckJob runs the job on a printer that writes nowhere and raises what
// printing it would raise, and what the caller's own limits would: the
// printer given is never written to. Printing itself leaves the model's
// Code 128 maximum to the caller.
TEST(FacadeCheckJob, RaisesWhatTheJobWouldWithoutWriting) {
  TTillvox printer;
  printer.SetDriverName("Epson TM-T20");
  const auto log = Capture(printer);
  const std::string tooLong(50, '1');
  const std::pair<std::function<void(TTillvox&)>, std::string> cases[] = {
      {[](TTillvox& p) {
         p.Print("Olá", 1);
         p.CutPaper();
       },
       ""},
      {[&](TTillvox& p) { p.PrintCode128(tooLong, csC, true); },
       "Código 128 inválido: longo demais: 50 caracteres no conjunto C; o modelo \"Epson "
       "TM-T20\" imprime no máximo 44."},
      {[](TTillvox& p) { p.PrintCode128("Ação", csB, false); },
       "Código 128 inválido: o caractere \"ç\" não existe no conjunto B (use letras, dígitos e "
       "pontuação ASCII, sem acentos)."},
      {[](TTillvox& p) { p.PrintQRCode(std::string(3000, 'x')); },
       "Código QR longo demais: 3000 bytes de dados; um símbolo QR com a correção de erros usada "
       "(nível L) comporta no máximo 2953."},
      {[](TTillvox& p) { p.PrintImage("/nonexistent/logo.png"); },
       "Unable to open file \"/nonexistent/logo.png\": No such file or directory"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(test::ErrorOf<Exception>([&] { printer.CheckJob(c.first); }),
              c.second.empty() ? "(no error)" : c.second);
  }
  EXPECT_TRUE(log->writes.empty());
  // Printing leaves the maximum to the caller, as the printers do.
  printer.PrintCode128(tooLong, csC, true);
  EXPECT_EQ(log->writes.size(), 1u);
}

// The checking printer goes on from where the printer stands, so the line
// it lays rows and rules out on is the one printing will use: a job that
// continues a receipt in condensed, double-width text and columns checks
// against its narrower line.
TEST(FacadeCheckJob, StartsFromThePrintersState) {
  TTillvox printer;
  printer.SetDriverName("Epson TM-T20");
  const auto log = Capture(printer);
  printer.SetCodePage(cpPC850);
  printer.SetAlignment(taCenter);
  printer.SetFontWidth(fwCondensed);
  printer.SetTextSize(2, 1);
  printer.SetInverted(true);
  printer.SetColumns({{0, taLeftJustify}, {10, taRightJustify}});
  const uint8_t line = printer.Columns();
  ASSERT_LT(line, printer.GetCharsPerLine(fwNormal));
  const size_t writes = log->writes.size();
  printer.CheckJob([&](TTillvox& p) {
    EXPECT_EQ(p.Columns(), line);
    EXPECT_EQ(p.GetCodePage(), cpPC850);
    EXPECT_EQ(p.GetTextSize().Width, 2);
    EXPECT_EQ(p.GetColumns().size(), 2u);
    p.PrintRow({"Pão de queijo recheado com requeijão", "R$ 4,90"});
    p.PrintRule(rsDouble);
    p.SetInverted(false);
    p.SetColumns({{line, taLeftJustify}});
  });
  EXPECT_EQ(test::ErrorOf<Exception>([&] {
              printer.CheckJob([&](TTillvox& p) { p.SetColumns({{line, taLeftJustify}, {1}}); });
            }),
            "As colunas de larguras " + std::to_string(line) + ", 1 não cabem na linha de " +
                std::to_string(line) +
                " caracteres do modelo \"Epson TM-T20\": com um espaço entre colunas (e ao menos "
                "1 caractere em cada coluna de largura 0) elas precisam de " +
                std::to_string(line + 2) + ".");
  EXPECT_EQ(log->writes.size(), writes);
  // A fresh printer of the model forgets all of it: the text size and the
  // columns are the checking printer's, not the model's.
  TTillvox fresh;
  fresh.SetDriverName("Epson TM-T20");
  EXPECT_EQ(
      test::ErrorOf<Exception>([&] { fresh.CheckJob([](TTillvox& p) { p.PrintRow({"a"}); }); }),
      "Não há colunas definidas: chame SetColumns antes de PrintRow.");
}

}  // namespace
}  // namespace tillvox
