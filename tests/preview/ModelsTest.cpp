// The full demonstration receipt on every registered model, drawn and read
// back: bar codes and QR codes with the real zbarimg, text where it belongs.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "PreviewSupport.h"
#include "demo/jobs/TillvoxDemoJobs.h"
#include "support/DemoReceipt.h"

namespace tillvox::preview::test {
namespace {

using tillvox::test::FullReceiptBytes;

std::string QrSample() { return demo::utillvoxdemo::SQRCodeExemplo.Value(); }
std::string DigitString(int n) { return demo::DigitString(static_cast<uint8_t>(n)); }

TEST(PreviewModels, EveryModelHasItsCommandSet) {
  const std::pair<const char*, TCommandSet> expected[] = {
      {"Genérica 40 colunas", TCommandSet::PlainText},
      {"ESC/POS 48 colunas", TCommandSet::EscPos},
      {"Bematech MP-4200 TH", TCommandSet::Bematech},
      {"Daruma DR800", TCommandSet::Daruma},
      {"Epson TM-T81", TCommandSet::EscPos},
      {"Datecs DPP-250", TCommandSet::Datecs},
      {"Diebold Procomp IM4X3T_A", TCommandSet::Diebold},
      {"Elgin i9", TCommandSet::EscPos},
      {"ESC/P 40 colunas", TCommandSet::EscP},
      {"Xprinter XP-58", TCommandSet::EscPos},
      {"Star TSP143", TCommandSet::StarLine},
  };
  for (const auto& [name, set] : expected) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ProfileForModel(name).CommandSet, set);
  }
  const TPreviewProfile mp4200 = ProfileForModel("bematech mp-4200 th");
  EXPECT_EQ(mp4200.ModelName, "Bematech MP-4200 TH");
  EXPECT_EQ(mp4200.Columns, (std::array<int, 3>{50, 66, 33}));
}

// Every QR code and Code 128 of the full receipt decodes to exactly the data
// the job sent, on every model that prints bar codes.
TEST(PreviewModels, FullReceiptSymbolsDecode) {
  int models = 0;
  for (const std::string& name : ModelNames()) {
    TTillvox printer;
    printer.SetDriverName(name);
    const int maxC = printer.GetCode128MaxLength(csC);
    if (maxC == 0) continue;
    SCOPED_TRACE(name);
    ++models;
    const TReceipt receipt = InterpretReceipt(ProfileForModel(name), FullReceiptBytes(name));
    // What the preview has to say about the job: ESC/POS 48 sends Code 128
    // without a code set. TM-T81's longest code (510 dots) is wider than its
    // 42 columns but fits its 512-dot head.
    std::vector<std::string> problems;
    for (const TMark& mark : receipt.Marks) {
      if (mark.Kind == TMarkKind::Problem) problems.push_back(mark.Text);
    }
    std::vector<std::string> expectedProblems;
    if (name == "ESC/POS 48 colunas") {
      expectedProblems.assign(4, "Code 128 sem {A/{B/{C (conjunto automático)");
    }
    EXPECT_EQ(problems, expectedProblems);
    std::vector<std::string> expected{"KORVADYNE", "Korvadyne", DigitString(20), DigitString(maxC)};
    if (printer.GetCapabilities().QRCode) expected.push_back(QrSample());
    EXPECT_EQ(SortedSymbols(EncodePng(DrawReceipt(receipt)), "full_" + FileName(name)),
              Sorted(expected));
  }
  EXPECT_EQ(models, 26);  // all but the generic text and ESC/P models
}

// On every model the receipt ends with the cut, followed only by the drawer
// mark, and every line lies on the paper.
TEST(PreviewModels, FullReceiptEndsWithTheCut) {
  for (const std::string& name : ModelNames()) {
    SCOPED_TRACE(name);
    const TPreviewProfile profile = ProfileForModel(name);
    const TReceipt receipt = InterpretReceipt(profile, FullReceiptBytes(name));
    // The head's dots when wider than the columns (TM-T81: 512 for 42 x 12).
    EXPECT_EQ(receipt.PaperWidth, std::max(profile.Columns[0] * kDotsPerColumn, profile.Dots));
    double inkBottom = 0;
    for (const TTextLine& l : receipt.Lines) {
      inkBottom = std::max(inkBottom, l.Bottom);
      for (const TGlyph& g : l.Glyphs) EXPECT_LE(g.X + g.Width, receipt.PaperWidth + 0.01);
    }
    for (const TBars& b : receipt.Bars) inkBottom = std::max(inkBottom, b.Y + b.Height);
    for (const TMatrix& m : receipt.Matrices) {
      inkBottom = std::max(inkBottom, m.Y + m.Rows * m.ModuleHeight);
    }
    const bool cuts =
        profile.CommandSet != TCommandSet::PlainText && profile.CommandSet != TCommandSet::EscP;
    if (!cuts) continue;
    ASSERT_GE(receipt.Marks.size(), 2u);
    const TMark& cut = receipt.Marks[receipt.Marks.size() - 2];
    EXPECT_TRUE(cut.Kind == TMarkKind::FullCut || cut.Kind == TMarkKind::PartialCut);
    EXPECT_GE(cut.Y, inkBottom);
    EXPECT_EQ(receipt.Marks.back().Kind, TMarkKind::Drawer);
  }
}

}  // namespace
}  // namespace tillvox::preview::test
