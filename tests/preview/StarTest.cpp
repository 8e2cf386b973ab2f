// Star jobs (StarPRNT and Star Line Mode): receipts of independent encoders
// read by the Star profile whole (text in order, the logo dot for dot, every
// symbol readable), refused in one line on the other command sets; Star's
// commands one by one; hostile input bounded.
#include <gtest/gtest.h>

#include <ZXing/DecodeHints.h>
#include <ZXing/ReadBarcode.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "PreviewSupport.h"
#include "demo_jobs/DemoHost.h"
#include "drivers/DriverBytesRows.h"
#include "drivers/LayoutBytesRows.h"
#include "drivers/PictureBarcodeBytesRows.h"
#include "support/Devices.h"
#include "support/RunTillvox.h"

namespace tillvox::preview::test {
namespace {

using namespace std::string_literals;

std::string Fixture(const std::string& name) {
  return tillvox::test::ReadFile(TILLVOX_SOURCE_DIR "/tests/preview/fixtures/" + name);
}

std::vector<std::string> Problems(const TReceipt& r) {
  std::vector<std::string> problems;
  for (const TMark& m : r.Marks) {
    if (m.Kind == TMarkKind::Problem) problems.push_back(m.Text);
  }
  return problems;
}

std::string AllLines(const TReceipt& r) {
  std::string all;
  for (const TTextLine& line : r.Lines) all += "[" + LineText(line) + "]\n";
  return all;
}

// The first line below `below` that holds the text (the encoders pad their
// lines with spaces).
const TTextLine* LineWith(const TReceipt& r, const std::string& text, double below = -1) {
  for (const TTextLine& l : r.Lines) {
    if (l.Bottom > below && LineText(l).find(text) != std::string::npos) return &l;
  }
  return nullptr;
}

// A command ESC/POS does not have first, so the job is read as Star's.
const std::string kStarStart = "\x1b\x1d\x61\x00"s;

// Dots as (x, y) pairs, moved so the first row and column with ink are 0.
using Dots = std::set<std::pair<int, int>>;

Dots Normalised(const Dots& dots) {
  int left = 1 << 30, top = 1 << 30;
  for (const auto& [x, y] : dots) {
    left = std::min(left, x);
    top = std::min(top, y);
  }
  Dots out;
  for (const auto& [x, y] : dots) out.insert({x - left, y - top});
  return out;
}

// The ink of the picture the fixture script encoded (P4 PBM).
Dots LogoDots() {
  const std::string pbm = Fixture("star-logo.pbm");
  const std::string header = "P4\n48 48\n";
  EXPECT_EQ(pbm.substr(0, header.size()), header);
  Dots dots;
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 48; ++x) {
      const auto byte = static_cast<unsigned char>(pbm[header.size() + y * 6 + x / 8]);
      if (byte >> (7 - x % 8) & 1) dots.insert({x, y});
    }
  }
  return Normalised(dots);
}

// The ink of all pictures on the receipt, on the paper.
Dots PictureDots(const TReceipt& r, int* left = nullptr) {
  Dots dots;
  for (const TRaster& raster : r.Rasters) {
    for (int y = 0; y < raster.Height; ++y) {
      for (int x = 0; x < raster.Width; ++x) {
        if (raster.Dots[static_cast<size_t>(y) * raster.Width + x]) {
          dots.insert({raster.X + x, raster.Y + y});
        }
      }
    }
  }
  if (left) {
    *left = 1 << 30;
    for (const auto& d : dots) *left = std::min(*left, d.first);
  }
  return dots;
}

std::string Pdf417Of(const TPreviewImage& image) {
  ZXing::DecodeHints hints;
  hints.setFormats(ZXing::BarcodeFormat::PDF417);
  const ZXing::Result result = ZXing::ReadBarcode(
      {image.Pixels.data(), image.Width, image.Height, ZXing::ImageFormat::Lum, image.Stride},
      hints);
  return result.isValid() ? std::string(result.bytes().begin(), result.bytes().end()) : "";
}

struct StarFixture {
  const char* file;
  std::vector<std::string> lines;  // in paper order, with the encoder's padding
  std::vector<std::string> symbols;
  std::string pdf417;
  bool logo;
  int cuts;
  int drawers;
};

const StarFixture kFixtures[] = {
    {"star-line.bin",
     {"Padaria Tillvox", "Acentuação: São João", "Pão francês                              R$ 3,50",
      "Total R$ 9,50", " PAGO "},
     {"5901234123457", "TILLVOX-39", "Tillvox-128", "https://tillvox.example/star-line"},
     "Tillvox PDF417",
     true,
     1,
     1},
    {"star-prnt.bin",
     {"Mercearia", "Açaí, maçã e pêssego", "Volte sempre"},
     // zbar reads a UPC-A as the EAN-13 it is part of.
     {"0042100005264", "https://tillvox.example/star-prnt"},
     "",
     false,
     1,
     0},
    {"node-thermal-printer-star.bin",
     {"Padaria Tillvox", "Acentuação: São João", "Pão francês                              R$ 3,50",
      " PAGO "},
     {"Tillvox-128", "5901234123457"},
     "Tillvox PDF417",
     true,
     1,
     1},
    // Star's ESC/POS emulation with Star's QR commands.
    {"react-thermal-printer-star.bin",
     {"Padaria Tillvox"},
     {"https://tillvox.example/react"},
     "",
     true,
     1,
     1},
};

TEST(PreviewStar, EncodersStarReceiptsRenderWhole) {
  const Dots logo = LogoDots();
  ASSERT_GT(logo.size(), 600u);
  for (const StarFixture& f : kFixtures) {
    SCOPED_TRACE(f.file);
    const std::string bytes = Fixture(f.file);
    ASSERT_FALSE(bytes.empty());
    const TReceipt r = InterpretReceipt(StarProfile("Star"), bytes);
    EXPECT_EQ(Problems(r), std::vector<std::string>{});
    double bottom = -1;
    for (const std::string& text : f.lines) {
      const TTextLine* line = LineWith(r, text, bottom);
      ASSERT_NE(line, nullptr) << text << " after " << bottom << " in\n" << AllLines(r);
      bottom = line->Bottom;
    }
    int cuts = 0, drawers = 0;
    for (const TMark& m : r.Marks) {
      cuts += m.Kind == TMarkKind::FullCut || m.Kind == TMarkKind::PartialCut;
      drawers += m.Kind == TMarkKind::Drawer;
    }
    EXPECT_EQ(cuts, f.cuts);
    EXPECT_EQ(drawers, f.drawers);
    if (f.logo) {
      // The 48 x 48 logo dot for dot, centred on the 576 dots.
      int left = 0;
      const Dots drawn = PictureDots(r, &left);
      EXPECT_EQ(Normalised(drawn), logo);
      EXPECT_NEAR(left, 264 + (*logo.begin()).first, 1);
    }
    const TPreviewImage image = DrawReceipt(r);
    EXPECT_EQ(SortedSymbols(EncodePng(image), std::string("star_") + f.file), Sorted(f.symbols));
    if (!f.pdf417.empty()) {
      EXPECT_EQ(Pdf417Of(image), f.pdf417);
    }
  }
}

// On any other command set a Star job is refused in one line that names a
// model that reads it; Star's ESC/POS emulation is an ESC/POS job.
TEST(PreviewStar, StarJobsAreRefusedByTheOtherCommandSets) {
  const std::string line =
      "é um trabalho Star (StarPRNT/Star Line Mode); leia com --model \"Star TSP143\"";
  for (const StarFixture& f : kFixtures) {
    SCOPED_TRACE(f.file);
    const std::string bytes = Fixture(f.file);
    const bool star = std::string(f.file) != "react-thermal-printer-star.bin";
    EXPECT_EQ(RecognisedLanguage(bytes), star ? TJobLanguage::Star : TJobLanguage::EscPos);
    for (const char* model : {"Epson TM-T20", "Bematech MP-4200 TH", "Daruma DR800"}) {
      EXPECT_EQ(RefusedJob(ProfileForModel(model), bytes), star ? line : "") << model;
    }
    EXPECT_EQ(RefusedJob(StarProfile(), bytes), "");
  }
}

// What our drivers and the ESC/POS encoders write is never taken for Star.
TEST(PreviewStar, NoEscPosJobIsTakenForStar) {
  for (const char* file :
       {"point-of-sale-raster.bin", "point-of-sale-column.bin", "node-thermal-printer.bin"}) {
    EXPECT_NE(RecognisedLanguage(Fixture(file)), TJobLanguage::Star) << file;
  }
  // The rows of the Star models are Star jobs, rightly taken for Star.
  const auto starModel = [](const char* model) {
    TTillvox printer;
    printer.SetDriverName(model);
    return printer.GetCapabilities().Family == TCommandFamily::StarLine;
  };
  const auto check = [&](const auto& cases) {
    for (const auto& c : cases) {
      if (std::all_of(c.models.begin(), c.models.end(), starModel)) continue;
      std::string bytes;
      for (const std::string& w : c.writes) {
        for (size_t i = 0; i + 1 < w.size(); i += 3) {
          bytes += static_cast<char>(std::stoi(w.substr(i, 2), nullptr, 16));
        }
      }
      EXPECT_NE(RecognisedLanguage(bytes), TJobLanguage::Star) << c.operation;
    }
  };
  check(tillvox::test::driverbytes::kCases);
  check(tillvox::test::picturebytes::kCases);
  check(tillvox::test::layoutbytes::kCases);
  for (const auto& entry :
       std::filesystem::directory_iterator(TILLVOX_SOURCE_DIR "/fuzz/corpus/preview")) {
    if (entry.path().filename().string().starts_with("star")) continue;  // Star's own seeds
    EXPECT_NE(RecognisedLanguage(tillvox::test::ReadFile(entry.path().string()).substr(1)),
              TJobLanguage::Star)
        << entry.path();
  }
}

// A Star profile given an ESC/POS job reads it as the emulation does, not
// as metres of Star noise.
TEST(PreviewStar, AnEscPosJobOnTheStarProfileReadsAsEscPos) {
  for (const char* file : {"point-of-sale-raster.bin", "node-thermal-printer.bin"}) {
    SCOPED_TRACE(file);
    const TReceipt r = InterpretReceipt(StarProfile(), Fixture(file));
    EXPECT_EQ(Problems(r), std::vector<std::string>{});
    EXPECT_NE(LineWith(r, "Padaria Tillvox"), nullptr) << AllLines(r);
  }
  // Nothing at the start tells (ESC t first): the reading with fewer
  // problems.
  const TReceipt r = InterpretReceipt(StarProfile(), "\x1b@\x1bt\x03\x1d!\x11Grande\n\x1dV\x00"s);
  EXPECT_EQ(Problems(r), std::vector<std::string>{});
  ASSERT_NE(FindLine(r, "Grande"), nullptr);
  EXPECT_EQ(FindLine(r, "Grande")->Glyphs[0].Width, 24);
}

// Star's commands as the manual gives them, each with what it leaves.
TEST(PreviewStar, CommandsDoWhatStarsManualSays) {
  struct Case {
    const char* name;
    std::string bytes;
    double width;   // of the first glyph of the line "A"
    double height;  // of that glyph
    uint8_t style;
    std::vector<TMarkKind> marks;
  };
  // clang-format off
  const Case cases[] = {
      {"plain", "\x1b@A\n", 12, 24, 0, {}},
      {"ESC i n1 n2: height, then width", "\x1bi\x01\x02" "A\n", 36, 48, 0, {}},
      {"ESC i in digits", "\x1bi" "25A\n", 72, 72, 0, {}},
      {"ESC W and ESC h", "\x1bW\x01\x1bh\x02" "A\n", 24, 72, 0, {}},
      {"SO and ESC SO, DC4 and ESC DC4", "\x0e\x1b\x0e\x14" "A\n", 12, 48, 0, {}},
      {"bold and highlight", "\x1b\x45\x1b\x34" "A\n", 12, 24, gsBold | gsInverted, {}},
      {"cancelled", "\x1b\x45\x1b\x34\x1b\x46\x1b\x35" "A\n", 12, 24, 0, {}},
      {"upside-down", "\x0f" "A\n", 12, 24, gsUpsideDown, {}},
      {"font B", "\x1b\x1e\x46\x01" "A\n", 9, 24, 0, {}},
      {"ESC d 0 full cut, 1 partial", "A\n\x1b\x64\x00\x1b\x64\x31"s, 12, 24, 0,
       {TMarkKind::FullCut, TMarkKind::PartialCut}},
      {"ESC d 2 feeds, then cuts", "A\x1b\x64\x32", 12, 24, 0, {TMarkKind::FullCut}},
      {"BEL, SUB, EM and FS drive drawers", "\x1b\x07\x14\x14\x07\x1a\x19\x1c" "A\n", 12, 24, 0,
       {TMarkKind::Drawer, TMarkKind::Drawer, TMarkKind::Drawer, TMarkKind::Drawer}},
      {"CAN drops the line and initialises", "\x1b\x45\x1bW\x01XYZ\x18" "A\n", 12, 24, 0, {}},
      {"CR is ignored", "\rA\r\n", 12, 24, 0, {}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TReceipt r = InterpretReceipt(StarProfile(), kStarStart + c.bytes);
    ASSERT_EQ(r.Lines.size(), 1u) << AllLines(r);
    ASSERT_EQ(LineText(r.Lines[0]), "A");
    const TGlyph& g = r.Lines[0].Glyphs[0];
    EXPECT_EQ(g.Width, c.width);
    EXPECT_EQ(g.Height, c.height);
    EXPECT_EQ(g.Style, c.style);
    std::vector<TMarkKind> marks;
    for (const TMark& m : r.Marks) marks.push_back(m.Kind);
    EXPECT_EQ(marks, c.marks);
  }
  // Alignment and Star's code pages: 6 is PC860, 32 Windows-1252.
  const TReceipt r = InterpretReceipt(StarProfile(),
                                      "\x1b\x1d\x61\x02\x1b\x1dt\x06\x84\n"
                                      "\x1b\x1d\x61\x01\x1b\x1dt\x20\xe3\n");
  ASSERT_EQ(r.Lines.size(), 2u);
  EXPECT_EQ(LineText(r.Lines[0]), "ã");
  EXPECT_EQ(r.Lines[0].Glyphs[0].X, 576 - 12);
  EXPECT_EQ(LineText(r.Lines[1]), "ã");
  EXPECT_EQ(r.Lines[1].Glyphs[0].X, 282);
  // A table the preview lacks: boxes for 80-FF, not the previous table's
  // letters, and one mark.
  const TReceipt unknown = InterpretReceipt(StarProfile(),
                                            "\x1b\x1dt\x06\x1b\x1dt\x63"
                                            "A\x84\n");
  EXPECT_EQ(Problems(unknown), std::vector<std::string>{"tabela de caracteres não desenhada: 1B 1D "
                                                        "74 63 (□ no lugar de 80-FF)"});
  ASSERT_EQ(unknown.Lines.size(), 1u);
  EXPECT_EQ(LineText(unknown.Lines[0]), "A□");
}

// ESC b's JAN/EAN and UPC data as Star's Line Mode command manual takes it
// (appendix 5-1-3): the printer's own check digit wins over one sent, UPC-E
// comes in its UPC-A form and is shortened, other data prints nothing.
TEST(PreviewStar, RetailBarCodesTakeTheirDataAsTheManualSays) {
  struct Case {
    const char* name;
    std::string bytes;  // after ESC b
    std::string read;   // by zbar, UPC as EAN-13; "" for nothing printed
    std::string problem;
  };
  // clang-format off
  const Case cases[] = {
      {"UPC-E as 11 digits, manufacturer ending 100", "\x00\x02\x01\x50" "04210000526"s,
       "0042100005264", ""},
      {"UPC-E with a wrong check digit", "\x00\x02\x01\x50" "042100005260"s, "0042100005264", ""},
      {"UPC-E, manufacturer ending 00", "\x00\x02\x01\x50" "01230000045"s, "0012300000451", ""},
      {"UPC-E, manufacturer ending 0", "\x00\x02\x01\x50" "01234000005"s, "0012340000053", ""},
      {"UPC-E, product 5-9", "\x00\x02\x01\x50" "012345000065"s, "0012345000065", ""},
      {"UPC-E in its own 8 digits", "\x00\x02\x01\x50" "04252614"s, "",
       "UPC-E inválido: são 11 ou 12 algarismos, não 04252614"},
      {"UPC-A that cannot be shortened", "\x00\x02\x01\x50" "03600029145"s, "",
       "UPC-E inválido: o UPC-A 036000291452 não se abrevia em UPC-E"},
      {"UPC-A with a wrong check digit", "\x01\x02\x01\x50" "036000291450"s, "0036000291452", ""},
      {"EAN-13 with a wrong check digit", "\x03\x02\x01\x50" "7891234567890"s, "7891234567895",
       ""},
      {"EAN-8 of 5 digits", "\x02\x02\x01\x50" "12345"s, "", "EAN-8 inválido: são 7 ou 8 "
       "algarismos, não 12345"},
      {"EAN-13 with a letter", "\x03\x02\x01\x50" "78912345678A"s, "",
       "EAN-13 inválido: são 12 ou 13 algarismos, não 37 38 39 31 32 33 34 35 36 37 38 41"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TReceipt r = InterpretReceipt(StarProfile(), kStarStart + "\x1b\x62" + c.bytes + "\x1e");
    EXPECT_EQ(Problems(r),
              c.problem.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.problem});
    EXPECT_EQ(SortedSymbols(EncodePng(DrawReceipt(r)), "star_retail_" + FileName(c.name)),
              c.read.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.read});
  }
}

// Raster mode: "b" rows one under another, "k" onto the same row, ESC * r Y
// feeding blank rows; ESC k bands beside text. Dot for dot.
TEST(PreviewStar, RasterModeAndBandsAreDrawnDotForDot) {
  const std::string raster =
      "\x1b*rA\x1b*rQ2\0\x1b*rml1\0"
      "b\x02\x00\xf0\x0f"
      "k\x01\x00\x80"
      "k\x02\x00\x00\x01"
      "b\x01\x00\x00"
      "\x1b*rY2\0"
      "b\x01\x00\xff"
      "\x1b*rB"
      "A\n"s;
  const TReceipt r = InterpretReceipt(StarProfile(), raster);
  EXPECT_EQ(Problems(r), std::vector<std::string>{});
  Dots expected;
  for (int x : {0, 1, 2, 3, 12, 13, 14, 15}) expected.insert({x, 0});
  expected.insert({0, 1});
  expected.insert({15, 1});
  for (int x = 0; x < 8; ++x) expected.insert({x, 4});
  EXPECT_EQ(PictureDots(r), expected);
  ASSERT_NE(FindLine(r, "A"), nullptr);
  EXPECT_GE(LineTop(*FindLine(r, "A")), 5);

  // ESC k n1 0: 24 rows of n1 bytes, beside the text before it.
  std::string band = "AB\x1bk\x01\x00"s + std::string(24, '\0') + "\n";
  band[6] = '\x81';
  band[6 + 23] = '\x01';
  const TReceipt b = InterpretReceipt(StarProfile(), band);
  EXPECT_EQ(Problems(b), std::vector<std::string>{});
  EXPECT_EQ(PictureDots(b), (Dots{{24, 0}, {31, 0}, {31, 23}}));
}

// Cut short, over-long or absurd: marked, bounded, the rest read on.
TEST(PreviewStar, HostileStarInputIsMarkedAndBounded) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string problem;
  };
  // clang-format off
  const Case cases[] = {
      {"bar code without RS", "\x1b\x62\x06\x02\x02\x30" + std::string(300, 'x'),
       "parâmetro inválido: 1B 62 06 02 02 30"},
      {"bar code cut short", "\x1b\x62\x06\x02\x02\x30" "abc",
       "comando incompleto: 1B 62 06 02 02 30 61 62 63"},
      {"bar code of an unknown type", "\x1b\x62\x0f\x02\x02\x30" "1\x1e",
       "código de barras não desenhado: 1B 62 0F 02 02 30 31 1E"},
      {"QR data longer than what came", "\x1b\x1dyD1\x00\xff\xff" "abc"s,
       "comando incompleto: 1B 1D 79 44 31 00 FF FF 61 62 63"},
      {"QR printed with no data", "\x1b\x1dyP", "QR code sem dados: nada impresso"},
      {"QR cell size 9", "\x1b\x1dyS2\x09", "parâmetro inválido: 1B 1D 79 53 32 09"},
      {"PDF417 printed with no data", "\x1b\x1dxP", "PDF417 sem dados: nada impresso"},
      {"ESC i of 7 times", "\x1bi\x07\x00"s, "parâmetro inválido: 1B 69 07 00"},
      {"ESC d 4", "\x1b\x64\x04", "parâmetro inválido: 1B 64 04"},
      {"ESC X of 65535 columns, cut short", "\x1bX\xff\xff" + std::string(100, 'x'),
       "comando incompleto: 1B 58 FF FF 78 78 78 78 78 78 78 78 …"},
      {"raster mode left open", "\x1b*rAb\x01\x00\xff" "b\xff\xff" "xx"s,
       "comando incompleto: 62 FF FF 78 78"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Problems(InterpretReceipt(StarProfile(), kStarStart + c.bytes)),
              std::vector<std::string>{c.problem});
  }
  // Raster rows beyond the 2 m of paper cost nothing: the picture stops at
  // the paper's end and the receipt says it was cut.
  std::string endless = "\x1b*rA"s;
  for (int i = 0; i < 20000; ++i) endless += "b\x48\x00"s + std::string(72, '\xff');
  endless += "\x1b*rB";
  const TReceipt r = InterpretReceipt(StarProfile(), endless);
  EXPECT_TRUE(r.Truncated);
  ASSERT_EQ(r.Rasters.size(), 1u);
  EXPECT_LE(r.Rasters[0].Height, kMaxReceiptDots + 1);
}

// tillvox render refuses a Star job on an ESC/POS model in one line, with
// the exit code of other bad input and no picture.
class PreviewStarCli : public tillvox::test::TempDirTest {};

TEST_F(PreviewStarCli, RenderRefusesAStarJobInOneLine) {
  const std::string in = TILLVOX_SOURCE_DIR "/tests/preview/fixtures/star-line.bin";
  const std::string png = PathOf("star.png");
  std::string err;
  EXPECT_EQ(tillvox::test::RunTillvox({"render", "--model", "Epson TM-T20", in, "-o", png},
                                      PathOf("stderr.txt"), err),
            2);
  EXPECT_EQ(err, "\"" + in +
                     "\" é um trabalho Star (StarPRNT/Star Line Mode); leia com --model \"Star "
                     "TSP143\".\n");
  EXPECT_FALSE(std::filesystem::exists(png));
}

}  // namespace
}  // namespace tillvox::preview::test
