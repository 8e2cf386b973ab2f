// Bar codes and QR codes drawn from each command set's bytes decode, with the
// real zbarimg, to exactly the data that was sent.
#include <gtest/gtest.h>

#include <ZXing/DecodeHints.h>
#include <ZXing/ReadBarcode.h>

#include <algorithm>
#include <string>

#include "PreviewSupport.h"

namespace tillvox::preview::test {
namespace {

using namespace std::string_literals;

const std::string kQrData =
    "35240612345678000190650010000012341000012345|20240612153000|12.34|12345678909|"s +
    std::string(64, 'Q') + "==";

std::string Len16(size_t n) { return {static_cast<char>(n & 0xff), static_cast<char>(n >> 8)}; }

struct SymbolCase {
  const char* name;
  TCommandSet set;
  std::string bytes;
  std::vector<std::string> expected;
  // A registered model whose profile reads the bytes, when the command set's
  // own does not.
  const char* model = nullptr;
};

std::vector<SymbolCase> Cases() {
  const std::string code128Head = "\x1dw\x02\x1dh\x30\x1dH\x02\x1dkI"s;
  return {
      {"escpos_code128_sets",
       TCommandSet::EscPos,
       "\x1b\x61\x01"s + code128Head + "\x0b{AKORVADYNE"s + "\n" + code128Head +
           "\x0c{C\x0c\x22\x38\x4e\x5a\x06\x0d\x17\x2d\x59"s + "\n",
       {"KORVADYNE", "12345678900613234589"}},
      {"escpos_qr",
       TCommandSet::EscPos,
       "\x1b\x61\x01"
       "\x1d(k\x04\x00\x31\x41\x32\x00"
       "\x1d(k\x03\x00\x31\x43\x04"
       "\x1d(k\x03\x00\x31\x45\x30"
       "\x1d(k"s +
           Len16(kQrData.size() + 3) + "1P0" + kQrData + "\x1d(k\x03\x00\x31Q0\n"s,
       {kQrData}},
      {"datecs_qr",
       TCommandSet::Datecs,
       "\x1b\x61\x01\x1dS\x00\x1dQ\x06\x01\x01"s + Len16(kQrData.size()) + kQrData + "\n",
       {kQrData}},
      {"bematech_qr_and_code128",
       TCommandSet::Bematech,
       "\x1b\x61\x01\x1dkQ\x00\x08\x08\x01"s + Len16(kQrData.size()) + kQrData + "\n" +
           code128Head + "\x09Korvadyne\n",
       {kQrData, "Korvadyne"}},
      {"daruma_qr_and_code128",
       TCommandSet::Daruma,
       "\x1bj\x01\x1b\x81"s + Len16(kQrData.size() + 2) + "\x04\x30" + kQrData + "\n" +
           "\x1b\x62\x05\x02\x32\x01"
           "123456\x00\n"s,
       {kQrData, "123456"}},
      // The TH230's symbol values: the first example of its GS k page (TH230/
      // TH230+ Programmers Guide, p. 179), START C and eight digit pairs; then
      // START B with CODE C, CODE B and a SHIFT, and START A with a SHIFT.
      {"wincor_code128_values",
       TCommandSet::EscPos,
       "\x1b\x61\x01"s + code128Head + "\x09\x69\x42\x00\x14\x00\x01\x00\x04\x37\n"s + code128Head +
           "\x0a\x68\x21\x42\x63\x0c\x22\x64\x58\x62\x21\n"s + code128Head +
           "\x05\x67\x21\x62\x41\x22\n"s,
       {"6600200001000455", "Ab1234xA", "AaB"},
       "Wincor Nixdorf TH230"},
  };
}

TEST(PreviewSymbols, DecodeToTheDataSent) {
  for (const SymbolCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    const TReceipt receipt =
        InterpretReceipt(c.model ? ProfileForModel(c.model) : Profile(c.set), c.bytes);
    EXPECT_TRUE(receipt.Marks.empty()) << receipt.Marks.front().Text;
    EXPECT_EQ(SortedSymbols(EncodePng(DrawReceipt(receipt)), c.name), Sorted(c.expected));
  }
}

// The GS1 symbols of GS k (74-78) read back with zbarimg, whose raw output
// gives the application identifiers without their parentheses (and the
// DataBar's implied (01) and check digit).
TEST(PreviewSymbols, Gs1SymbolsDecode) {
  struct Case {
    std::string bytes;
    std::string decoded;
  };
  const std::string gs1 = "(01)09501101530003(17)250101(10)AB12";
  const Case cases[] = {
      {"\x1dk\x4a"s + static_cast<char>(gs1.size() + 2) + "{1" + gs1,
       "010950110153000317250101"
       "10AB12"},
      {"\x1dk\x4b\x0d"
       "0950110153000"s,
       "0109501101530003"},
      {"\x1dk\x4c\x0d"
       "0950110153000"s,
       "0109501101530003"},
      {"\x1dk\x4e"s + static_cast<char>(gs1.size()) + gs1,
       "010950110153000317250101"
       "10AB12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    const TReceipt r = InterpretReceipt(
        Profile(TCommandSet::EscPos), "\x1b\x61\x01\x1dw\x02\x1dh\x50\x1dH\x02"s + c.bytes + "\n");
    EXPECT_TRUE(r.Marks.empty()) << r.Marks.front().Text;
    ASSERT_EQ(r.Bars.size(), 1u);
    EXPECT_EQ(ZbarDecode(EncodePng(DrawReceipt(r)), "gs1"), std::vector<std::string>{c.decoded});
  }
  // The human-readable text shows the identifiers in parentheses.
  const TReceipt r = InterpretReceipt(Profile(TCommandSet::EscPos),
                                      "\x1dH\x02\x1dk\x4a"s + static_cast<char>(gs1.size()) + gs1);
  EXPECT_NE(FindLine(r, gs1), nullptr);
}

// The data of the symbol of this format in the drawn receipt, read with
// zxing-cpp (which reads MaxiCode only alone in its picture), or "" when
// none is found.
std::string ZxingData(const TReceipt& r, ZXing::BarcodeFormat format) {
  const TPreviewImage image = DrawReceipt(r);
  ZXing::DecodeHints hints;
  hints.setFormats(format);
  hints.setIsPure(format == ZXing::BarcodeFormat::MaxiCode);
  const ZXing::Result result = ZXing::ReadBarcode(
      {image.Pixels.data(), image.Width, image.Height, ZXing::ImageFormat::Lum, image.Stride},
      hints);
  return result.isValid() ? std::string(result.bytes().begin(), result.bytes().end()) : "";
}

std::string MaxiCodeBytes(char mode, const std::string& data) {
  return "\x1d(k\x03\x00\x32\x41"s + mode + "\x1d(k"s + Len16(data.size() + 3) + "\x32\x50\x30" +
         data + "\x1d(k\x03\x00\x32\x51\x30"s;
}

// MaxiCode (GS ( k cn 50): its hexagons and rings as zint draws them, about
// an inch across, read back with their data; in modes 2 and 3 the postal
// code, country and service class lead the data, as Epson's printers take
// them, and come back in the reader's structured form.
TEST(PreviewSymbols, MaxiCodeDecodes) {
  struct Case {
    char mode;
    std::string data;
    std::string decoded;
  };
  const Case cases[] = {
      {'4', "Tillvox MaxiCode 0123456789", "Tillvox MaxiCode 0123456789"},
      {'2',
       "[)>\x1e"
       "01\x1d"
       "96"
       "152382802\x1d"
       "840\x1d"
       "001"
       "1Z00004951",
       "[)>\x1e"
       "01\x1d"
       "96152382802\x1d"
       "840\x1d"
       "001\x1d"
       "1Z00004951"},
      {'2',
       "123456789\x1d"
       "76\x1d"
       "1"
       "Tillvox",
       "123456789\x1d"
       "076\x1d"
       "001\x1dTillvox"},
      {'3',
       "B1050\x1d"
       "56\x1d"
       "999"
       "Tillvox",
       "B1050 \x1d"
       "056\x1d"
       "999\x1dTillvox"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.data));
    const TReceipt r = InterpretReceipt(Profile(TCommandSet::EscPos),
                                        "\x1b\x61\x01"s + MaxiCodeBytes(c.mode, c.data));
    EXPECT_TRUE(r.Marks.empty()) << r.Marks.front().Text;
    ASSERT_EQ(r.Matrices.size(), 1u);
    EXPECT_NEAR(r.Matrices[0].Columns, 25.4 * 8 * 1.1, 25);
    EXPECT_EQ(ZxingData(r, ZXing::BarcodeFormat::MaxiCode), c.decoded);
  }
}

// The QR model last chosen: model 2 is drawn and read back; model 1, which
// no library at hand draws, is marked and not drawn as a model 2 that would
// read back as if printed. ESC @ returns to model 2; a model byte that is
// not 49 or 50 (51 is Micro QR on a few other printers) leaves it as it was.
TEST(PreviewSymbols, QrCodesInTheModelChosen) {
  const std::string data = "Tillvox 123";
  const std::string store = "\x1d(k"s + Len16(data.size() + 3) + "1P0" + data;
  const std::string print = "\x1d(k\x03\x00\x31Q0"s;
  const std::string model1 = "\x1d(k\x04\x00\x31\x41\x31\x00"s;
  const std::string starData = "\x1b\x1dyD1\x00"s + Len16(data.size()) + data;
  struct Case {
    const char* name;
    TCommandSet set;
    std::string bytes;
    std::string mark;  // "" for none
    bool drawn;
  };
  const Case cases[] = {
      {"model 1", TCommandSet::EscPos, model1 + store + print,
       "QR modelo 1 não desenhado (só o modelo 2 é desenhado): 1D 28 6B 03 00 31 51 30", false},
      {"model 1 then ESC @", TCommandSet::EscPos, model1 + "\x1b@" + store + print, "", true},
      {"Micro QR", TCommandSet::EscPos, "\x1d(k\x04\x00\x31\x41\x33\x00"s + store + print,
       "parâmetro inválido: 1D 28 6B 04 00 31 41 33 00", true},
      {"n2 not 0", TCommandSet::EscPos, "\x1d(k\x04\x00\x31\x41\x31\x01"s + store + print,
       "parâmetro inválido: 1D 28 6B 04 00 31 41 31 01", true},
      {"Star model 1", TCommandSet::StarLine, "\x1b\x1dyS0\x01"s + starData + "\x1b\x1dyP",
       "QR modelo 1 não desenhado (só o modelo 2 é desenhado): 1B 1D 79 50", false},
      {"Star model 2", TCommandSet::StarLine,
       "\x1b\x1dyS0\x01\x1b\x1dyS0\x02"s + starData + "\x1b\x1dyP", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TReceipt r = InterpretReceipt(Profile(c.set), "antes\n" + c.bytes + "depois\n");
    std::vector<std::string> marks;
    for (const TMark& m : r.Marks) marks.push_back(m.Text);
    EXPECT_EQ(marks,
              c.mark.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.mark});
    EXPECT_NE(FindLine(r, "antes"), nullptr);
    EXPECT_NE(FindLine(r, "depois"), nullptr);
    EXPECT_EQ(r.Matrices.size(), c.drawn ? 1u : 0u);
    EXPECT_EQ(ZxingData(r, ZXing::BarcodeFormat::QRCode), c.drawn ? data : "");
  }
}

}  // namespace
}  // namespace tillvox::preview::test
