// The ESC/POS command groups beyond our own drivers' jobs: what every
// recognised command leaves on the paper (often nothing, but never its
// parameters as text), character tables, positions, pictures and symbols.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "PreviewSupport.h"

namespace tillvox::preview::test {
namespace {

using namespace std::string_literals;

TReceipt EscPos(const std::string& bytes) {
  return InterpretReceipt(Profile(TCommandSet::EscPos), bytes);
}

std::vector<std::string> Problems(const TReceipt& r) {
  std::vector<std::string> out;
  for (const TMark& m : r.Marks) {
    if (m.Kind == TMarkKind::Problem) out.push_back(m.Text);
  }
  return out;
}

std::string Len16(size_t n) { return {static_cast<char>(n & 0xff), static_cast<char>(n >> 8)}; }

std::string HexBytesOf(int n) {
  static const char kDigits[] = "0123456789ABCDEF";
  return {kDigits[n >> 4 & 15], kDigits[n & 15]};
}

// Recognised commands that print nothing are stepped over whole: no mark,
// and none of their parameter bytes turns into text.
TEST(PreviewCommands, SilentCommandsAreSteppedOverWhole) {
  const std::string silent[] = {
      "\x10\x04\x01"s,                                          // DLE EOT: status
      "\x10\x14\x02\x01\x08"s,                                  // DLE DC4 2: power off
      "\x10\x14\x08\x01\x03\x14\x01\x06\x02\x08"s,              // DLE DC4 8: clear buffers
      "\x1dr\x01"s,                                             // GS r: status
      "\x1dI\x41"s,                                             // GS I: printer ID
      "\x1b=\x01"s,                                             // ESC =: peripheral
      "\x1b\x63\x33\x00\x1b\x63\x34\x00\x1b\x63\x35\x00"s,      // ESC c 3/4/5: sensors, panel
      "\x1d(A\x02\x00\x00\x02"s,                                // GS ( A: test print settings
      "\x1c(A\x04\x00\x30\x00\x41\x42"s,                        // FS ( A: kanji settings
      "\x1b(A\x04\x00\x30\x31\x03\x02"s,                        // ESC ( A: beeper
      "\x1d\x38L\x02\x00\x00\x00\x30\x30"s,                     // GS 8 L: capacity query
      "\x1cq\x01\x01\x00\x01\x00"s + std::string(8, '\xff'),    // FS q: stores an image
      "\x1dg\x30\x00\x14\x00"s,                                 // GS g 0: counter
      "\x1b&\x03\x41\x41\x02\x7f\x7f\x7f\x7f\x7f\x7f"s,         // ESC &: user character
      "\x1b%\x01\x1b?\x41"s,                                    // user characters on, cancel
      "\x1d\x61\x0f\x1dP\xcb\xcb\x1bL\x1bS\x1bT\x00\x18\x0c"s,  // ASB, motion units, page mode
      "\x1bW\x00\x00\x00\x00\x40\x02\x00\x01"s,                 // page mode area
      "\x1c.\x1c&\x1c\x43\x01\x1c!\x00"s,                       // kanji modes
      "\x00\x00\x00"s,                                          // NUL
      "\x1d:\x1d:"s,                                            // macro definition
      "\x1d(k\x03\x00\x31\x52\x30"s,                            // QR size query
      "\x1bu\x00\x1bv\x1br\x00"s,                               // status, colour
  };
  for (const std::string& bytes : silent) {
    SCOPED_TRACE(testing::PrintToString(bytes));
    const TReceipt r = EscPos("antes\n" + bytes + "depois\n");
    EXPECT_EQ(Problems(r), std::vector<std::string>{});
    ASSERT_EQ(r.Lines.size(), 2u);
    EXPECT_EQ(LineText(r.Lines[1]), "depois");
  }
}

// What is malformed or unknown gets one mark per command, with its place in
// the stream, and the text after it prints.
TEST(PreviewCommands, MalformedCommandsAreMarkedOnce) {
  struct Case {
    std::string bytes;
    std::string mark;
  };
  const Case cases[] = {
      {"\x01\x02\x03\x04"s, "comando desconhecido: 01 02 03 04"},
      {"\x1b*\x05\x01\x00"s, "parâmetro inválido: 1B 2A 05 01 00"},
      {"\x1dv0\x07\x01\x00\x01\x00"s, "parâmetro inválido: 1D 76 30 07 01 00 01 00"},
      {"\x1dk\xc8"s, "parâmetro inválido: 1D 6B C8"},
      {"\x1bt\x63"s, "tabela de caracteres não desenhada: 1B 74 63"},
      {"\x1b\x65\x02"s, "avanço reverso não desenhado: 1B 65 02"},
      {"\x1cp\x01\x30"s, "imagem 1 guardada na impressora (FS p): não desenhada"},
      {"\x1dk\x02"
       "5901234123458\x00"s,
       "EAN-13 inválido: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mark);
    const TReceipt r = EscPos("antes\n" + c.bytes + "depois\n");
    ASSERT_EQ(r.Marks.size(), 1u);
    EXPECT_TRUE(r.Marks[0].Text.starts_with(c.mark)) << r.Marks[0].Text;
    EXPECT_EQ(r.Marks[0].Offset, 6u);
    ASSERT_EQ(r.Lines.size(), 2u);
    EXPECT_EQ(LineText(r.Lines[1]), "depois");
  }
}

// A command whose parameters do not fit is marked with them, and none of
// them prints as text.
TEST(PreviewCommands, ParametersThatDoNotFitAreNotText) {
  const std::string cases[] = {
      "\x1dk\x04"s + std::string(300, 'A'),  // GS k: no NUL within 255 data bytes
      "\x1dk\x04"s + std::string(20, 'A'),   // ... nor before the line ends
      "\x1d(k\x03\x00\x32\x41\x39"s,         // MaxiCode mode 9
      "\x1bM\x07"s,                          // no font 7
  };
  for (const std::string& bytes : cases) {
    SCOPED_TRACE(testing::PrintToString(bytes.substr(0, 8)));
    const TReceipt r = EscPos("antes\n" + bytes + "\ndepois\n");
    ASSERT_EQ(Problems(r).size(), 1u);
    EXPECT_TRUE(Problems(r)[0].starts_with("parâmetro inválido: ")) << Problems(r)[0];
    std::vector<std::string> lines;
    for (const TTextLine& line : r.Lines) lines.push_back(LineText(line));
    EXPECT_EQ(lines, (std::vector<std::string>{"antes", "depois"}));
    EXPECT_TRUE(r.Bars.empty());
  }
}

// Character tables by ICU's converters, in the makers' numbering, and the
// international sets' national characters.
TEST(PreviewCommands, CharacterTables) {
  struct Case {
    TCommandSet set;
    std::string bytes;
    std::string text;  // UTF-8
  };
  const Case cases[] = {
      {TCommandSet::EscPos, "Acentua\x87\x84o"s, "Acentuaçäo"},  // PC437 after power-on
      {TCommandSet::EscPos,
       "\x1bt\x03"
       "Acentua\x87\x84o"s,
       "Acentuação"},                                                            // PC860
      {TCommandSet::EscPos, "\x1bt\x02\x90\x1bt\x04\x90"s, "ÉÉ"},                // PC850, PC863
      {TCommandSet::EscPos, "\x1bt\x10\xe7\xe3\x80"s, "çã€"},                    // WPC1252
      {TCommandSet::EscPos, "\x1bt\x13\xd5\x1bt\x11\x80\x1bt\x12\xa5"s, "€Аą"},  // 858 866 852
      {TCommandSet::EscPos, "\x1bt\x05\x9b\x1bt\x00\xc4"s, "ø─"},  // PC865, box drawing
      {TCommandSet::EscPos, "\x1bR\x02[\\]{|}~\x1bR\x00[]"s, "ÄÖÜäöüß[]"},
      {TCommandSet::EscPos, "\x1bt\x10\x1b@\x87"s, "ç"},  // ESC @ back to PC437
      {TCommandSet::Bematech, "\x1bt\x02\xe7"s, "ç"},
      {TCommandSet::Daruma, "\xe7\xe3"s, "çã"},
      {TCommandSet::Datecs, "\x1bu\x02\x87\x84\x1bu\x0d\xe7"s, "çãç"},  // ESC u: PC860, WPC1252
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const TReceipt r = InterpretReceipt(Profile(c.set), c.bytes + "\n");
    EXPECT_EQ(Problems(r), std::vector<std::string>{});
    ASSERT_EQ(r.Lines.size(), 1u);
    EXPECT_EQ(LineText(r.Lines[0]), c.text);
  }
}

// Every ESC t page of Epson's list that the preview draws, in its own
// characters (expected texts from the code pages' published tables), and
// a page it cannot draw: replacement boxes and one mark, never the previous
// table's characters, until a known table comes.
TEST(PreviewCommands, EpsonCodeTables) {
  struct Case {
    int n;
    std::string bytes;
    std::string text;  // UTF-8
  };
  const Case cases[] = {
      {1, "\x9c\x95\x91\x9d\x96\x8f\x9e\x90\x9f\x80\x87"s, "╭─┬╮│┼╰┴╯▁█"},  // line drawing
      {1, "\xb1\xb2\xb3\xdd\xa1\xf1\xf4"s, "ｱｲｳﾝ｡円日"},                    // katakana, kanji
      {11, "\xa4\xa5\xa6"s, "ΑΒΓ"},                                         // PC851 Greek
      {13, "\xd5\x98\x9e"s, "€İŞ"},                                         // PC857 with the euro
      {14, "\x80\x98"s, "Αα"},                                              // PC737
      {15, "\xc1\xf9"s, "Αω"},                                              // ISO8859-7
      {19, "\xd5\x87"s, "€ç"},                                              // PC858
      {32, "\x98"s, "ء"},                                                   // PC720
      {33, "\x80"s, "Ć"},                                                   // WPC775
      {34, "\x80"s, "ђ"},                                                   // PC855
      {35, "\x8b"s, "Ð"},                                                   // PC861
      {36, "\x80"s, "א"},                                                   // PC862
      {38, "\xa4\xd6"s, "Αα"},                                              // PC869
      {39, "\xa1\xb1"s, "Ąą"},                                              // ISO8859-2
      {40, "\xa4\xa6\xbc"s, "€ŠŒ"},                                         // ISO8859-15
      {44, "\xf2"s, "Ґ"},                                                   // PC1125
      {46, "\xc0"s, "А"},                                                   // WPC1251
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    const TReceipt r = EscPos("\x1bt"s + static_cast<char>(c.n) + "A" + c.bytes + "\n");
    EXPECT_EQ(Problems(r), std::vector<std::string>{});
    ASSERT_EQ(r.Lines.size(), 1u);
    EXPECT_EQ(LineText(r.Lines[0]), "A" + c.text);
  }
  // PC853, Thai and the user pages are not drawn: boxes after the mark,
  // ASCII unchanged, and the next known table draws again.
  for (int n : {12, 20, 30, 53, 255}) {
    SCOPED_TRACE(n);
    const TReceipt r =
        EscPos("\x87\x1bt"s + static_cast<char>(n) + "\x87\x95\x95 ok\x1bt\x03\x87\n");
    const std::string code = HexBytesOf(n);
    EXPECT_EQ(Problems(r), std::vector<std::string>{"tabela de caracteres não desenhada: 1B 74 " +
                                                    code + " (□ no lugar de 80-FF)"});
    ASSERT_EQ(r.Lines.size(), 1u);
    EXPECT_EQ(LineText(r.Lines[0]), "ç□□□ okç");
  }
}

// Where characters go: positions, margins, spacing, sizes, tabs and
// upside-down lines, as cell positions in dots (12-dot cells, 576 dots).
TEST(PreviewCommands, PositionsAndSizes) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<double> x;  // the cells' left edges
    double width, height;   // of the first cell
  };
  const Case cases[] = {
      {"ESC $",
       "A\x1b$\x64\x00"
       "B"s,
       {0, 100},
       12,
       24},
      {"ESC \\",
       "A\x1b\\\x0a\x00"
       "B\x1b\\\xfe\xff"
       "C"s,
       {0, 22, 32},
       12,
       24},
      {"ESC $ beyond the area",
       "A\x1b$\x00\x10"
       "B"s,
       {0, 12},
       12,
       24},
      {"GS L",
       "\x1dL\x40\x00"
       "AB"s,
       {64, 76},
       12,
       24},
      {"GS L + ESC a 2",
       "\x1dL\x40\x00\x1dW\x00\x01\x1b\x61\x02"
       "AB"s,
       {64 + 256 - 24, 64 + 256 - 12},
       12,
       24},
      {"ESC SP",
       "\x1b \x05"
       "ABC"s,
       {0, 17, 34},
       12,
       24},
      {"GS ! 0x11",
       "\x1d!\x11"
       "AB"s,
       {0, 24},
       24,
       48},
      {"GS ! 0x73",
       "\x1d!\x73"
       "A"s,
       {0},
       96,
       96},
      {"ESC D + HT", "\x1b\x44\x03\x0a\x00\tA\tB\tC"s, {36, 120, 132}, 12, 24},
      {"ESC {",
       "\x1b{\x01"
       "AB"s,
       {576 - 12, 576 - 24},
       12,
       24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TReceipt r = EscPos(c.bytes + "\n");
    EXPECT_EQ(Problems(r), std::vector<std::string>{});
    ASSERT_EQ(r.Lines.size(), 1u);
    std::vector<double> x;
    for (const TGlyph& g : r.Lines[0].Glyphs) x.push_back(g.X);
    EXPECT_EQ(x, c.x);
    EXPECT_DOUBLE_EQ(r.Lines[0].Glyphs[0].Width, c.width);
    EXPECT_DOUBLE_EQ(r.Lines[0].Glyphs[0].Height, c.height);
  }
  // GS W narrows the area: a line wraps at 10 cells.
  const TReceipt narrow = EscPos("\x1dW\x78\x00"s + std::string(11, 'X') + "\n");
  ASSERT_EQ(narrow.Lines.size(), 2u);
  EXPECT_EQ(narrow.Lines[0].Glyphs.size(), 10u);
}

// Reverse printing: a black band with white letters; upside-down and
// rotated letters keep their ink inside their cells.
TEST(PreviewCommands, ReverseUpsideDownAndRotatedText) {
  const TReceipt plain = EscPos("MWHIMWHI\n");
  const TReceipt reverse = EscPos("\x1d\x42\x01MWHIMWHI\x1d\x42\x00\n");
  const TPreviewImage plainImage = DrawReceipt(plain);
  const TPreviewImage reverseImage = DrawReceipt(reverse);
  const int cells = 8 * 12 * 24;
  const int plainInk = InkIn(plainImage, 0, 24).Count;
  const Ink reverseInk = InkIn(reverseImage, 0, 24);
  EXPECT_EQ(reverseInk.Left, 0);
  EXPECT_EQ(reverseInk.Right, 8 * 12 - 1);
  EXPECT_NEAR(reverseInk.Count, cells - plainInk, cells / 20) << "the letters are white";
  for (const std::string& mode : {"\x1b{\x01"s, "\x1bV\x01"s}) {
    SCOPED_TRACE(testing::PrintToString(mode));
    const TReceipt turned = EscPos(mode + "MWHIMWHI\n");
    EXPECT_EQ(Problems(turned), std::vector<std::string>{});
    const Ink ink = InkIn(DrawReceipt(turned), 0, 24);
    EXPECT_GT(ink.Count, plainInk / 2);
    EXPECT_GE(ink.Left, mode[1] == '{' ? 576 - 8 * 12 : 0);
  }
}

// A 16 x 3 dot pattern as each picture command sends it: rows 0 and 2 full,
// row 1 only its first 8 dots.
struct PictureCase {
  const char* name;
  std::string bytes;
  int scaleX, scaleY;
};

std::vector<PictureCase> PictureCases() {
  const std::string raster = "\xff\xff\xff\x00\xff\xff"s;  // 2 bytes a row
  const std::string graphic = "\x30\x70\x30\x01\x01\x31\x10\x00\x03\x00"s + raster;
  // Column format: 16 columns, top bit first; column < 8 has all 3 dots.
  std::string columns8, columns24;
  for (int x = 0; x < 16; ++x) {
    columns8 += x < 8 ? '\xe0' : '\xa0';
    columns24 += (x < 8 ? "\xe0"s : "\xa0"s) + "\x00\x00"s;
  }
  return {
      {"GS v 0", "\x1dv0\x00\x02\x00\x03\x00"s + raster, 1, 1},
      {"GS v 0 quadruple", "\x1dv0\x03\x02\x00\x03\x00"s + raster, 2, 2},
      {"GS ( L", "\x1d(L"s + Len16(graphic.size()) + graphic + "\x1d(L\x02\x00\x30\x32"s, 1, 1},
      {"GS 8 L",
       "\x1d\x38L"s + Len16(graphic.size()) + "\x00\x00"s + graphic + "\x1d(L\x02\x00\x30\x02"s, 1,
       1},
      {"GS ( L by key",
       "\x1d(L"s + Len16(17) + "\x30\x43\x30\x41\x31\x01\x10\x00\x03\x00\x31"s + raster +
           "\x1d(L\x06\x00\x30\x45\x41\x31\x01\x01"s,
       1, 1},
      {"ESC * 33", "\x1b\x33\x18\x1b*\x21\x10\x00"s + columns24 + "\n", 1, 1},
      {"ESC * 0", "\x1b\x33\x18\x1b*\x00\x10\x00"s + columns8 + "\n", 2, 3},
      {"GS * + GS /", "\x1d*\x02\x01"s + columns8 + "\x1d/\x00"s, 1, 1},
  };
}

TEST(PreviewCommands, PicturesAreDrawnDotForDot) {
  for (const PictureCase& c : PictureCases()) {
    SCOPED_TRACE(c.name);
    const TReceipt r = EscPos("\x1b\x61\x01"s + c.bytes + "fim\n");
    EXPECT_EQ(Problems(r), std::vector<std::string>{});
    ASSERT_EQ(r.Rasters.size(), 1u);
    const TRaster& raster = r.Rasters[0];
    EXPECT_EQ(raster.Width, 16 * c.scaleX);
    // GS * pictures are whole bytes high: 8 rows, of which 3 carry ink.
    const bool download = std::string(c.name).starts_with("GS *");
    const bool column = std::string(c.name).starts_with("ESC *");
    EXPECT_EQ(raster.Height, (download ? 8 : column ? (c.scaleY == 3 ? 24 : 24) : 3 * c.scaleY));
    const TPreviewImage image = DrawReceipt(r);
    const int x0 = raster.X + kImageMargin;
    const int y0 = raster.Y + kImageMargin;
    if (!column) {
      EXPECT_EQ(raster.X, (576 - raster.Width) / 2) << "centred like text";
    }
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < 16; ++x) {
        const bool ink = y != 1 || x < 8;
        EXPECT_EQ(Dark(image.At(x0 + x * c.scaleX, y0 + y * c.scaleY)), ink) << x << "," << y;
      }
    }
    EXPECT_NE(FindLine(r, "fim"), nullptr);
  }
}

// ESC/P bit images: bands of 8-dot columns fed 24/180 inch apart touch, with
// no white row between them, and a mode the preview does not draw is
// stepped over whole with one mark.
TEST(PreviewCommands, EscPBitImageBandsTouch) {
  const auto escP = [](const std::string& bytes) {
    return InterpretReceipt(Profile(TCommandSet::EscP, {48, 56, 34}), bytes);
  };
  const std::string band = "\x1b*\x00\x08\x00"s + std::string(8, '\xff') + "\r\n";
  std::string bands = "\x1b\x33\x18"s;
  for (int i = 0; i < 40; ++i) bands += band;
  const TReceipt r = escP(bands + "\x1b\x32" + "fim\n");
  EXPECT_EQ(Problems(r), std::vector<std::string>{});
  ASSERT_EQ(r.Rasters.size(), 40u);
  const TPreviewImage image = DrawReceipt(r);
  const int top = r.Rasters.front().Y;
  const int bottom = r.Rasters.back().Y + r.Rasters.back().Height;
  EXPECT_NEAR(bottom - top, 40 * 24 * 203.0 / 180, 1.0);  // 40 bands of 24/180 inch
  for (int y = top; y < bottom; ++y) {
    ASSERT_TRUE(Dark(image.At(kImageMargin + 8, kImageMargin + y))) << "row " << y;
  }
  EXPECT_EQ(r.Rasters[0].Width, 16);  // 60 dots an inch: two preview dots each
  EXPECT_NE(FindLine(r, "fim"), nullptr);

  const TReceipt skipped = escP("\x1b*\x03\x04\x00"s + std::string(4, 'A') + "fim\n");
  EXPECT_EQ(Problems(skipped), std::vector<std::string>{"imagem não desenhada: 1B 2A 03 04 00 "
                                                        "41 41 41 41"});
  EXPECT_TRUE(skipped.Rasters.empty());
  EXPECT_NE(FindLine(skipped, "fim"), nullptr);
}

// Absurd sizes cost only what arrived: one mark, nothing allocated for the
// claim, the receipt before it kept.
TEST(PreviewCommands, AbsurdPictureSizesAreBounded) {
  const std::string cases[] = {
      "\x1dv0\x00\xff\xff\xff\xff"s + std::string(1000, '\xff'),
      "\x1d\x38L\xff\xff\xff\xff\x30\x70\x30\x01\x01\x31"s + std::string(1000, '\xff'),
      "\x1b*\x21\xff\xff"s + std::string(1000, '\xff'),
      "\x1cq\x01\xff\xff\xff\xff"s + std::string(1000, '\xff'),
  };
  for (const std::string& bytes : cases) {
    const TReceipt r = EscPos("antes\n" + bytes);
    ASSERT_EQ(r.Marks.size(), 1u);
    EXPECT_TRUE(r.Marks[0].Text.starts_with("comando incompleto: ")) << r.Marks[0].Text;
    EXPECT_TRUE(r.Rasters.empty());
    EXPECT_NE(FindLine(r, "antes"), nullptr);
  }
  // A picture wider than the paper is cut at its edge and marked; a tall one
  // stops at the 2 m limit.
  const TReceipt wide = EscPos("\x1dv0\x00\x64\x00\x02\x00"s + std::string(200, '\xff'));
  ASSERT_EQ(wide.Rasters.size(), 1u);
  EXPECT_EQ(wide.Rasters[0].Width, 576);
  EXPECT_EQ(Problems(wide).size(), 1u);
  const TReceipt tall = EscPos("\x1dv0\x00\x01\x00\xff\xff"s + std::string(65535, '\xff') +
                               "\x1dv0\x00\x01\x00\xff\xff"s + std::string(65535, '\xff'));
  EXPECT_TRUE(tall.Truncated);
  size_t dots = 0;
  for (const TRaster& r : tall.Rasters) dots += r.Dots.size();
  EXPECT_LE(dots, 8 * static_cast<size_t>(kMaxReceiptDots) + 1000);
}

// Stored pictures (GS 8 L fn 83) stay in memory until the receipt is drawn:
// they take a byte per 8 dots from the picture budget, so a job of them
// costs about its own size, and those beyond the budget are marked and not
// kept. Defining a key again gives its bytes back.
TEST(PreviewCommands, StoredPicturesCountAgainstThePictureBudget) {
  // 4096 x 16000 dots, the largest kept: 8 192 000 bytes, so 4 fit the
  // budget of 4 x 576 x 16000.
  const size_t rowBytes = 512, rows = 16000;
  const auto store = [&](char key, char fill) {
    const size_t length = 10 + rowBytes * rows + 1;
    std::string header = "\x1d\x38L"s;
    for (int i = 0; i < 4; ++i) header += static_cast<char>((length >> (8 * i)) & 0xff);
    return header + "\x30\x53\x30\x41"s + key + "\x01\x00\x10\x80\x3e\x31"s +
           std::string(rowBytes * rows, fill);
  };
  std::string job;
  for (char key = '1'; key <= '6'; ++key) job += store(key, '\x80');
  const TReceipt refused = EscPos(job);
  EXPECT_EQ(Problems(refused),
            std::vector<std::string>(2, "imagens demais neste recibo: o resto não é desenhado"));

  job.clear();
  for (int i = 0; i < 6; ++i) job += store('1', '\x80');
  // A small picture by key, printed: the key's last definition is drawn.
  job += "\x1d(L"s + Len16(13) + "\x30\x43\x30\x41\x31\x01\x10\x00\x01\x00\x31\xff\xff"s;
  job += "\x1d(L\x06\x00\x30\x45\x41\x31\x01\x01"s;
  const TReceipt replaced = EscPos(job);
  EXPECT_EQ(Problems(replaced), std::vector<std::string>{});
  ASSERT_EQ(replaced.Rasters.size(), 1u);
  EXPECT_EQ(replaced.Rasters[0].Width, 16);
  EXPECT_EQ(replaced.Rasters[0].Height, 1);
}

// Every 1-D symbol of GS k decodes with zbarimg to the data sent (zbar
// reads UPC-A and UPC-E as EAN-13 and keeps Codabar's start and stop
// characters).
TEST(PreviewCommands, OneDimensionalSymbolsDecode) {
  struct Case {
    std::string bytes;
    std::string decoded;
  };
  const Case cases[] = {
      {"\x1dk\x00"
       "01234567890\x00"s,
       "0012345678905"},
      {"\x1dk\x41\x0c"
       "036000291452"s,
       "0036000291452"},
      {"\x1dk\x01"
       "0123456\x00"s,
       "0012345000065"},
      {"\x1dk\x02"
       "590123412345\x00"s,
       "5901234123457"},
      {"\x1dk\x43\x0d"
       "4006381333931"s,
       "4006381333931"},
      {"\x1dk\x03"
       "9638507\x00"s,
       "96385074"},
      {"\x1dk\x04"
       "TILL-39\x00"s,
       "TILL-39"},
      {"\x1dk\x45\x08"
       "*ABC 12*"s,
       "ABC 12"},
      {"\x1dk\x05"
       "12345678\x00"s,
       "12345678"},
      {"\x1dk\x06"
       "A40156B\x00"s,
       "A40156B"},
      {"\x1dk\x48\x07"
       "TILL-93"s,
       "TILL-93"},
      {"\x1dk\x4f\x0a"
       "Code-128/x"s,
       "Code-128/x"},
  };
  std::string bytes = "\x1b\x61\x01\x1dw\x02\x1dh\x40\x1dH\x02"s;
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    bytes += c.bytes + "\n";
    expected.push_back(c.decoded);
  }
  const TReceipt r = EscPos(bytes);
  EXPECT_EQ(Problems(r), std::vector<std::string>{});
  EXPECT_EQ(r.Bars.size(), std::size(cases));
  EXPECT_EQ(SortedSymbols(EncodePng(DrawReceipt(r)), "commands_1d"), Sorted(expected));
  // The human-readable text under EAN-13 carries the check digit.
  EXPECT_NE(FindLine(EscPos("\x1dH\x02\x1dk\x02"
                            "590123412345\x00"s),
                     "5901234123457"),
            nullptr);
}

// PDF417 (no reader here decodes it): its settings give the module size and
// row height, and every row starts with the symbology's start pattern.
TEST(PreviewCommands, Pdf417FollowsItsSettings) {
  const std::string data = "Tillvox PDF417 0123456789";
  const TReceipt r = EscPos(
      "\x1d(k\x03\x00\x30\x43\x02"       // module width 2
      "\x1d(k\x03\x00\x30\x44\x04"       // row height 4 x 2
      "\x1d(k\x03\x00\x30\x41\x03"       // 3 data columns
      "\x1d(k\x04\x00\x30\x45\x30\x32"s  // error correction level 2
      + "\x1d(k"s + Len16(data.size() + 3) + "\x30P0" + data + "\x1d(k\x03\x00\x30Q0\n"s);
  EXPECT_EQ(Problems(r), std::vector<std::string>{});
  ASSERT_EQ(r.Matrices.size(), 1u);
  const TMatrix& m = r.Matrices[0];
  EXPECT_EQ(m.ModuleWidth, 2);
  EXPECT_EQ(m.ModuleHeight, 8);
  EXPECT_EQ(m.Columns, 17 * (3 + 4) + 1);  // start, indicators, 3 data, stop
  EXPECT_GE(m.Rows, 3);
  const TPreviewImage image = DrawReceipt(r);
  const std::string start = "11111111010101000";
  for (int row = 0; row < m.Rows; ++row) {
    std::string seen;
    for (size_t i = 0; i < start.size(); ++i) {
      const int x = static_cast<int>(m.X) + static_cast<int>(i) * 2 + kImageMargin;
      const int y = static_cast<int>(m.Y) + row * 8 + 4 + kImageMargin;
      seen += Dark(image.At(x, y)) ? '1' : '0';
    }
    EXPECT_EQ(seen, start) << "row " << row;
  }
}

}  // namespace
}  // namespace tillvox::preview::test
