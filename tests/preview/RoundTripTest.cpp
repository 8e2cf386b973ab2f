// From the facade to paper and back: the operations go through a real
// driver into bytes, the preview draws those bytes, and a bar-code reader
// finds in the picture exactly the data that was printed (zbarimg for the
// linear codes and QR codes; zxing-cpp for PDF417, which zbar cannot read).
#include <ZXing/DecodeHints.h>
#include <ZXing/ReadBarcode.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "PreviewSupport.h"
#include "platform/Errors.h"
#include "support/CaptureStream.h"

namespace tillvox::preview::test {
namespace {

// What a model's driver writes for the operations.
std::string DriverBytes(const std::string& model, const std::function<void(TTillvox&)>& run) {
  TTillvox printer;
  printer.SetDriverName(model);
  const auto log = tillvox::test::Capture(printer);
  run(printer);
  return log->All();
}

TReceipt Draw(const std::string& model, const std::string& bytes) {
  const TReceipt receipt = InterpretReceipt(ProfileForModel(model), bytes);
  for (const TMark& mark : receipt.Marks) {
    EXPECT_NE(mark.Kind, TMarkKind::Problem) << mark.Text;
  }
  return receipt;
}

// Every kind a model prints, all on one receipt, reads back as its data
// with the check digit the facade added.
TEST(RoundTrip, EveryBarcodeKindOfEveryModelReadsBackAsItsData) {
  const struct {
    TBarcodeKind kind;
    std::string data;
    std::string read;  // zbar gives UPC as EAN-13 and keeps Codabar's start and stop
  } kinds[] = {
      {bkEAN13, "789123456789", "7891234567895"},
      {bkEAN8, "9638507", "96385074"},
      {bkUPCA, "03600029145", "0036000291452"},
      {bkUPCE, "0123456", "0012345000065"},
      {bkCode39, "TILL-39", "TILL-39"},
      {bkITF, "12345678", "12345678"},
      {bkCodabar, "40156", "A40156A"},
      {bkCode93, "TILL-93", "TILL-93"},
  };
  size_t escPosKinds = 0;
  for (const std::string& model : ModelNames()) {
    SCOPED_TRACE(model);
    std::vector<std::string> expected;
    const std::string bytes = DriverBytes(model, [&](TTillvox& p) {
      p.SetAlignment(taCenter);
      for (const auto& k : kinds) {
        try {
          p.PrintBarcode(k.kind, k.data, {2, 60, btBelow});
        } catch (const Exception&) {
          continue;  // the model lacks the kind: refused before writing
        }
        p.NewLine();
        expected.push_back(k.read);
      }
    });
    if (model == "ESC/POS 48 colunas") escPosKinds = expected.size();
    if (expected.empty()) continue;
    EXPECT_EQ(SortedSymbols(EncodePng(DrawReceipt(Draw(model, bytes))),
                            "roundtrip_barcodes_" + FileName(model)),
              Sorted(expected));
  }
  EXPECT_EQ(escPosKinds, std::size(kinds));
}

// Code 128 in each code set reads back as its data on every model that
// prints it, whatever form its command takes the code sets in ({A/{B/{C in
// the data, or the TH230's symbol values). The plain ESC/POS model sends
// the data without a code set, the known problem of its rows.
TEST(RoundTrip, Code128InEachCodeSetReadsBackAsItsData) {
  const struct {
    TCode128Subset subset;
    std::string data;
  } sets[] = {{csA, "TILL-128"}, {csB, "Till-128"}, {csC, "12345678"}};
  size_t models = 0;
  for (const std::string& model : ModelNames()) {
    SCOPED_TRACE(model);
    TTillvox probe;
    probe.SetDriverName(model);
    if (probe.GetCapabilities().Code128.SubsetAB == 0 || model == "ESC/POS 48 colunas") continue;
    ++models;
    std::vector<std::string> expected;
    const std::string bytes = DriverBytes(model, [&](TTillvox& p) {
      for (const auto& s : sets) {
        try {
          p.PrintCode128(s.data, s.subset, true);
        } catch (const Exception&) {
          continue;  // refused before writing
        }
        p.NewLine();
        expected.push_back(s.data);
      }
    });
    if (expected.empty()) continue;
    EXPECT_EQ(SortedSymbols(EncodePng(DrawReceipt(Draw(model, bytes))),
                            "roundtrip_code128_" + FileName(model)),
              Sorted(expected));
  }
  EXPECT_GT(models, 0u);
}

// PDF417 with the printer's own choice of columns and with settings given.
TEST(RoundTrip, Pdf417ReadsBackAsItsData) {
  const std::string data = "NFC-e 35240112345678000190650010000012341000012345 Ação";
  const TPDF417Options settings[] = {{}, {3, 2, 2, 3}, {6, 4, 2, 4}};
  int models = 0;
  for (const std::string& model : ModelNames()) {
    for (const TPDF417Options& options : settings) {
      SCOPED_TRACE(model + " columns " + std::to_string(options.Columns));
      std::string bytes;
      try {
        bytes = DriverBytes(model, [&](TTillvox& p) { p.PrintPDF417(data, options); });
      } catch (const Exception&) {
        break;  // no PDF417 on this model
      }
      const TPreviewImage image = DrawReceipt(Draw(model, bytes));
      ZXing::DecodeHints hints;
      hints.setFormats(ZXing::BarcodeFormat::PDF417);
      const ZXing::Result result = ZXing::ReadBarcode(
          {image.Pixels.data(), image.Width, image.Height, ZXing::ImageFormat::Lum, image.Stride},
          hints);
      ASSERT_TRUE(result.isValid()) << "no PDF417 found";
      // The symbol holds the data's bytes as sent, whatever their encoding.
      EXPECT_EQ(std::string(result.bytes().begin(), result.bytes().end()), data);
      if (&options == &settings[0]) ++models;
    }
  }
  EXPECT_EQ(models, 16);  // the ESC/POS and Star models; the makers' own refuse it
}

// A picture of a QR code, printed as dots by each model with graphics, is
// still the QR code: the picture is made from the matrix the preview drew
// for a QR code command, four pixels a module, in its quiet zone.
TEST(RoundTrip, APictureOfAQrCodeReadsBackOnEveryModelWithGraphics) {
  const std::string data = "https://tillvox.example/logo?loja=42";
  const TReceipt qr =
      Draw("ESC/POS 48 colunas",
           DriverBytes("ESC/POS 48 colunas", [&](TTillvox& p) { p.PrintQRCode(data); }));
  ASSERT_EQ(qr.Matrices.size(), 1u);
  const TMatrix& m = qr.Matrices[0];
  constexpr int kScale = 4, kQuiet = 4;
  TPicture picture;
  picture.Width = static_cast<uint32_t>((m.Columns + 2 * kQuiet) * kScale);
  picture.Height = static_cast<uint32_t>((m.Rows + 2 * kQuiet) * kScale);
  for (uint32_t y = 0; y < picture.Height; ++y) {
    for (uint32_t x = 0; x < picture.Width; ++x) {
      const int col = static_cast<int>(x) / kScale - kQuiet;
      const int row = static_cast<int>(y) / kScale - kQuiet;
      const bool ink = col >= 0 && row >= 0 && col < m.Columns && row < m.Rows &&
                       m.Modules[static_cast<size_t>(row * m.Columns + col)];
      picture.Rgba += ink ? std::string("\0\0\0\xff", 4) : std::string(4, '\xff');
    }
  }
  int models = 0;
  for (const std::string& model : ModelNames()) {
    TTillvox probe;
    probe.SetDriverName(model);
    if (probe.GetPrintableDots() == 0) continue;
    SCOPED_TRACE(model);
    ++models;
    for (const TDithering dithering : {dtThreshold, dtDiffusion}) {
      const TReceipt receipt = Draw(model, DriverBytes(model, [&](TTillvox& p) {
                                      p.SetAlignment(taCenter);
                                      p.PrintImage(picture, {dithering, false});
                                    }));
      EXPECT_FALSE(receipt.Rasters.empty());
      EXPECT_EQ(ZbarDecode(EncodePng(DrawReceipt(receipt)), "roundtrip_picture_" + FileName(model)),
                std::vector<std::string>{data});
    }
  }
  EXPECT_EQ(models, 28);  // all but the two generic text models
}

// Text in each code table comes back as the same letters.
TEST(RoundTrip, EachCodeTablePrintsTheLettersThatWereSent) {
  const struct {
    TCodePage page;
    const char* text;
  } cases[] = {
      {cpPC437, "Ça c'est ü ñ é £ 10"}, {cpPC850, "Ação São João ÃÕ ø"},
      {cpPC858, "€ 10,00 à vista"},     {cpPC860, "Não Õ Ã ação"},
      {cpWindows1252, "Pão € 5,00 ŠŽ"},
  };
  for (const std::string model : {"ESC/POS 48 colunas", "Epson TM-T20", "Xprinter XP-58"}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(model + ": " + c.text);
      const TReceipt receipt = Draw(model, DriverBytes(model, [&](TTillvox& p) {
                                      p.Initialize();
                                      p.SetCodePage(c.page);
                                      p.Print(c.text, 1);
                                    }));
      EXPECT_NE(FindLine(receipt, c.text), nullptr);
    }
  }
}

}  // namespace
}  // namespace tillvox::preview::test
