// Where the interpreter puts things on the paper: alignment, the models'
// widths, styles, feeds, cuts and drawer pulses, and what it does with
// commands it does not know.
#include <gtest/gtest.h>

#include <string>

#include "PreviewSupport.h"

namespace tillvox::preview::test {
namespace {

using namespace std::string_literals;

TEST(PreviewLayout, AlignmentPlacesTheFirstDarkColumn) {
  const TReceipt receipt = InterpretReceipt(Profile(TCommandSet::EscPos),
                                            "\x1b\x61\x01"
                                            "CENTER\n"
                                            "\x1b\x61\x02"
                                            "RIGHT\n"
                                            "\x1b\x61\x00"
                                            "LEFT\n"s);
  const TPreviewImage image = DrawReceipt(receipt);
  struct Case {
    const char* text;
    int cellLeft;  // 12-dot cells on 576 dots
  };
  for (const Case c :
       {Case{"CENTER", (576 - 6 * 12) / 2}, Case{"RIGHT", 576 - 5 * 12}, Case{"LEFT", 0}}) {
    SCOPED_TRACE(c.text);
    const TTextLine* line = FindLine(receipt, c.text);
    ASSERT_NE(line, nullptr);
    const Ink ink = InkIn(image, LineTop(*line), line->Bottom);
    EXPECT_GE(ink.Left, c.cellLeft);
    EXPECT_LE(ink.Left, c.cellLeft + 3);
    EXPECT_LT(ink.Right, c.cellLeft + 12 * static_cast<int>(std::string(c.text).size()));
  }
}

// A line of exactly the model's column count fills the paper, one more
// character wraps: for each command set and each of its three widths.
TEST(PreviewLayout, WidthsFitTheModelsColumns) {
  struct Case {
    const char* name;
    TCommandSet set;
    std::array<int, 3> columns;
    std::array<std::string, 3> select;  // normal, condensed, expanded
  };
  const Case cases[] = {
      {"ESC/POS", TCommandSet::EscPos, {48, 64, 32}, {"\x1b!\x00"s, "\x1b!\x01"s, "\x1b!\x21"s}},
      {"Datecs DPP-250",
       TCommandSet::Datecs,
       {32, 42, 21},
       {"\x1b!\x00"s, "\x1b!\x01"s, "\x1b!\x21"s}},
      {"Bematech MP-4200 TH",
       TCommandSet::Bematech,
       {50, 66, 33},
       {"\x12\x1bW\x00"s, "\x0f\x1bW\x00"s, "\x0f\x1bW\x01"s}},
      {"Daruma",
       TCommandSet::Daruma,
       {48, 57, 28},
       {"\x12\x1bW\x00"s, "\x0f\x1bW\x00"s, "\x0f\x1bW\x01"s}},
      {"ESC/P 40",
       TCommandSet::EscP,
       {40, 46, 28},
       {"\x1bP\x1b\x0f"s, "\x1bM\x1b\x0f"s, "\x12\x1bM"s}},
      {"Genérica 40", TCommandSet::PlainText, {40, 40, 40}, {""s, ""s, ""s}},
  };
  for (const Case& c : cases) {
    for (int w = 0; w < 3; ++w) {
      SCOPED_TRACE(std::string(c.name) + " width " + std::to_string(w));
      const int paper = c.columns[0] * 12;
      const std::string full(static_cast<size_t>(c.columns[w]), '8');
      const TReceipt receipt =
          InterpretReceipt(Profile(c.set, c.columns), c.select[w] + full + "\n" + full + "8\n");
      EXPECT_EQ(receipt.PaperWidth, paper);
      ASSERT_EQ(receipt.Lines.size(), 3u) << "the longer line wraps once";
      const TTextLine& line = receipt.Lines[0];
      ASSERT_EQ(line.Glyphs.size(), full.size());
      const double cell = static_cast<double>(paper) / c.columns[w];
      EXPECT_NEAR(line.Glyphs.back().X + line.Glyphs.back().Width, paper, 0.01);
      const Ink ink = InkIn(DrawReceipt(receipt), LineTop(line), line.Bottom);
      EXPECT_LE(ink.Left, cell / 2);
      EXPECT_GE(ink.Right, paper - cell / 2 - 1);
      EXPECT_LT(ink.Right, paper);
      EXPECT_EQ(receipt.Lines[2].Glyphs.size(), 1u);
    }
  }
}

// Styles change the pixels they should: bold adds ink, underline draws a
// row under the cells, italic slants; a set without italic leaves it out.
TEST(PreviewLayout, StylesChangeThePixels) {
  struct Case {
    const char* name;
    TCommandSet set;
    std::string normal, bold, italic, underline;
  };
  const Case cases[] = {
      {"ESC/POS", TCommandSet::EscPos, "\x1b!\x00"s, "\x1b!\x08"s, ""s, "\x1b!\x80"s},
      {"Bematech", TCommandSet::Bematech, "\x1b\x46\x1b\x35\x1b-\x00"s, "\x1b\x45"s, "\x1b\x34"s,
       "\x1b-\x01"s},
      {"Daruma", TCommandSet::Daruma, "\x1b\x46\x1b\x34\x00\x1b-\x00"s, "\x1b\x45"s,
       "\x1b\x34\x01"s, "\x1b-\x01"s},
      {"ESC/P", TCommandSet::EscP, "\x1bH\x1b\x35\x1b-\x00"s, "\x1bG"s, "\x1b\x34"s, "\x1b-\x01"s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = "MWHIMWHI";
    const auto draw = [&](const std::string& style) {
      const TReceipt r = InterpretReceipt(
          Profile(c.set, {48, 64, 32}),
          c.normal + (c.set == TCommandSet::EscP ? "\x1bP\x1b\x0f"s : ""s) + style + text + "\n");
      EXPECT_TRUE(r.Marks.empty());
      EXPECT_EQ(r.Lines.size(), 1u);
      return std::make_pair(r, DrawReceipt(r));
    };
    const auto [normal, normalImage] = draw("");
    const auto [bold, boldImage] = draw(c.bold);
    const Ink plainInk = InkIn(normalImage, 0, normal.Lines[0].Bottom);
    EXPECT_GT(InkIn(boldImage, 0, bold.Lines[0].Bottom).Count, plainInk.Count * 115 / 100);

    const auto [under, underImage] = draw(c.underline);
    const double bottom = under.Lines[0].Bottom;
    const Ink row = InkIn(underImage, bottom - 1, bottom);
    EXPECT_EQ(row.Count, row.Right - row.Left + 1) << "an unbroken underline";
    EXPECT_GE(row.Right - row.Left + 1, static_cast<int>(text.size()) * 12 * 9 / 10);
    EXPECT_EQ(InkIn(normalImage, bottom - 1, bottom).Count, 0);

    if (!c.italic.empty()) {
      const auto [italic, italicImage] = draw(c.italic);
      // The slant moves the tops of the letters right of their feet.
      const auto slant = [](const TPreviewImage& image, const TTextLine& line) {
        int first = -1, last = -1;
        for (double y = LineTop(line); y < line.Bottom; ++y) {
          if (InkIn(image, y, y + 1).Count == 0) continue;
          if (first < 0) first = static_cast<int>(y);
          last = static_cast<int>(y);
        }
        return InkIn(image, first, first + 4).Left - InkIn(image, last - 3, last + 1).Left;
      };
      EXPECT_LE(slant(normalImage, normal.Lines[0]), 0);
      EXPECT_GE(slant(italicImage, italic.Lines[0]), 2);
    }
  }
}

TEST(PreviewLayout, FeedsFollowLineSpacingAndCharacterHeight) {
  // Default spacing 30 dots; ESC 3 n sets n; a line never feeds less than its
  // own height (24 dots for the normal font, 48 at double height).
  const TReceipt r = InterpretReceipt(Profile(TCommandSet::EscPos),
                                      "a\nb\n\x1b\x33\x32\x63\n\x1b\x33\x0a\x64\n\x1b!\x10\x65\n"s);
  ASSERT_EQ(r.Lines.size(), 5u);
  EXPECT_DOUBLE_EQ(r.Lines[0].Bottom, 24);
  EXPECT_DOUBLE_EQ(r.Lines[1].Bottom - r.Lines[0].Bottom, 30);
  EXPECT_DOUBLE_EQ(r.Lines[2].Bottom - r.Lines[1].Bottom, 30);
  EXPECT_DOUBLE_EQ(r.Lines[3].Bottom - r.Lines[2].Bottom, 50);
  EXPECT_DOUBLE_EQ(r.Lines[4].Bottom - r.Lines[3].Bottom, 24 + 24);
  EXPECT_DOUBLE_EQ(r.Height, r.Lines[4].Bottom);
}

// Cut and drawer commands of each command set, with the mark they leave.
TEST(PreviewLayout, CutsAndDrawerPulsesAreMarked) {
  struct Case {
    TCommandSet set;
    std::string bytes;
    std::vector<TMarkKind> marks;
  };
  const Case cases[] = {
      {TCommandSet::EscPos,
       "\x1dV\x00\x1dV\x01\x1dV\x41\x10\x1bp\x00\x64\x64"s,
       {TMarkKind::FullCut, TMarkKind::PartialCut, TMarkKind::FullCut, TMarkKind::Drawer}},
      {TCommandSet::Diebold, "\x11\x1b&0\x0c\x30"s, {TMarkKind::FullCut, TMarkKind::Drawer}},
      {TCommandSet::Bematech, "\x1bm\x1bv\x64"s, {TMarkKind::PartialCut, TMarkKind::Drawer}},
      {TCommandSet::Daruma, "\x1bm\x1bp"s, {TMarkKind::PartialCut, TMarkKind::Drawer}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(static_cast<int>(c.set)));
    const TReceipt r = InterpretReceipt(Profile(c.set), "total\n" + c.bytes);
    std::vector<TMarkKind> kinds;
    for (const TMark& m : r.Marks) kinds.push_back(m.Kind);
    EXPECT_EQ(kinds, c.marks);
    ASSERT_FALSE(r.Marks.empty());
    EXPECT_GE(r.Marks.front().Y, r.Lines.back().Bottom) << "the cut comes after the text";
  }
}

TEST(PreviewLayout, CutLineIsDrawnAtTheEnd) {
  const TReceipt r = InterpretReceipt(Profile(TCommandSet::EscPos), "a\nb\n\n\x1dV\x00"s);
  ASSERT_EQ(r.Marks.size(), 1u);
  const TMark& cut = r.Marks.back();
  EXPECT_EQ(cut.Kind, TMarkKind::FullCut);
  EXPECT_GE(cut.Y, r.Lines.back().Bottom);
  EXPECT_LE(r.Height - cut.Y, 30);
  // Grey dashes across the paper, right of the label.
  const TPreviewImage image = DrawReceipt(r);
  int grey = 0;
  for (int y = static_cast<int>(cut.Y); y < static_cast<int>(r.Height); ++y) {
    for (int x = 200; x < 576; ++x) {
      const uint32_t p = image.At(x + kImageMargin, y + kImageMargin);
      if (p != 0xffffff && (p & 0xff) == (p >> 16 & 0xff)) ++grey;
    }
  }
  EXPECT_GT(grey, 376 / 2);
}

// Unknown, malformed and unfinished commands become a visible mark with their
// bytes; the text around them still prints.
TEST(PreviewLayout, UnknownAndMalformedCommandsAreMarked) {
  struct Case {
    TCommandSet set;
    std::string bytes;
    std::string mark;
  };
  const Case cases[] = {
      {TCommandSet::EscPos, "\x1bZ"s, "comando desconhecido: 1B 5A"},
      {TCommandSet::EscPos, "\x1b\x34"s, "comando desconhecido: 1B 34"},  // no italic in ESC/POS
      {TCommandSet::Daruma, "\x1b\x61"s, "comando desconhecido: 1B 61"},
      {TCommandSet::PlainText, "\x1b@"s, "comando desconhecido: 1B 40"},
      {TCommandSet::EscPos, "\x1dw\x09"s, "parâmetro inválido: 1D 77 09"},
      {TCommandSet::EscPos, "\x1d(k\x03\x00\x31\x45\x39"s,
       "parâmetro inválido: 1D 28 6B 03 00 31 45 39"},
      {TCommandSet::EscPos, "\x1dkI\x03{Q1"s, "Code 128 inválido: seleção desconhecida {Q"},
      {TCommandSet::EscPos, "\x1dkI\x03{C\x64"s, "Code 128 inválido: byte 64 fora do conjunto C"},
      {TCommandSet::EscPos, "\x1d(k\x03\x00\x31Q0"s, "QR code sem dados: nada impresso"},
  };
  for (const Case& c : cases) ExpectOneProblemMark(c.set, c.bytes, c.mark);
}

// A problem inside a line goes under it: the line keeps its text and its one
// feed, no blank line follows the mark, and the next line starts right
// under the mark.
TEST(PreviewLayout, MarkInsideALineGoesUnderIt) {
  const TReceipt r =
      InterpretReceipt(Profile(TCommandSet::EscPos), "Total\x1bZ 6,00\nTroco\x1bt\x63\ndepois\n"s);
  ASSERT_EQ(r.Lines.size(), 3u);
  EXPECT_EQ(LineText(r.Lines[0]), "Total 6,00");
  EXPECT_EQ(LineText(r.Lines[1]), "Troco");
  ASSERT_EQ(r.Marks.size(), 2u);
  EXPECT_EQ(r.Marks[0].Offset, 5u);
  // Each line: its 30-dot feed, then its mark's row.
  EXPECT_DOUBLE_EQ(r.Marks[0].Y, 30);
  EXPECT_DOUBLE_EQ(LineTop(r.Lines[1]), 30 + 22);
  EXPECT_DOUBLE_EQ(r.Marks[1].Y, 30 + 22 + 30);
  EXPECT_DOUBLE_EQ(LineTop(r.Lines[2]), r.Marks[1].Y + 22) << "no blank line after the mark";
}

// On 58 mm paper a long mark's text is broken into lines inside the paper,
// and the receipt keeps room for them.
TEST(PreviewLayout, LongMarksStayOnNarrowPaper) {
  const int paper = 32 * 12;
  const TReceipt r = InterpretReceipt(Profile(TCommandSet::EscPos, {32, 42, 16}),
                                      "antes\n\x1bt\x63\x1cp\x01\x30"s + "depois\n");
  ASSERT_EQ(r.Marks.size(), 2u);
  const TTextLine* after = FindLine(r, "depois");
  ASSERT_NE(after, nullptr);
  for (const TMark& m : r.Marks) EXPECT_EQ(m.Rows, 2) << m.Text;
  EXPECT_GE(LineTop(*after), r.Marks[1].Y + 22 + 16);
  const TPreviewImage image = DrawReceipt(r);
  ASSERT_EQ(image.Width, paper + 2 * kImageMargin);
  // Right of the print area: blank paper, then the background.
  for (int y = static_cast<int>(r.Marks[0].Y); y < LineTop(*after); ++y) {
    for (int x = kImageMargin + paper; x < image.Width; ++x) {
      const bool margin = x < kImageMargin + paper + kPaperMargin;
      ASSERT_EQ(image.Grey(x, y + kImageMargin), margin ? 255 : 255 - 38) << x << "," << y;
    }
  }
  // The second line of each mark carries text.
  for (const TMark& m : r.Marks) {
    const int top = static_cast<int>(m.Y) + 22;
    int dots = 0;
    for (int y = top; y < top + 12; ++y) {
      for (int x = kImageMargin + 4; x < kImageMargin + paper - 4; ++x) {
        dots += image.Grey(x, y + kImageMargin) < 200;
      }
    }
    EXPECT_GT(dots, 40) << m.Text;
  }
}

// Font C (ESC M 2): 8 x 16 dots, 72 columns on 80 mm paper; ESC ! goes back
// to font A or B; a font the preview does not know is marked.
TEST(PreviewLayout, FontC) {
  const std::string full(72, '8');
  const TReceipt r = InterpretReceipt(
      Profile(TCommandSet::EscPos),
      "\x1bM\x02"s + full + "\n" + full + "8\n\x1b!\x00"s + "A\x1bM\x32" + "B\x1bM\x07" + "C\n");
  ASSERT_EQ(r.Lines.size(), 4u);
  ASSERT_EQ(r.Lines[0].Glyphs.size(), 72u);
  EXPECT_DOUBLE_EQ(r.Lines[0].Glyphs[0].Width, 8);
  EXPECT_DOUBLE_EQ(r.Lines[0].Glyphs[0].Height, 16);
  EXPECT_NEAR(r.Lines[0].Glyphs.back().X + 8, 576, 0.01);
  EXPECT_EQ(r.Lines[2].Glyphs.size(), 1u) << "the 73rd character wraps";
  const TTextLine& last = r.Lines[3];
  ASSERT_EQ(LineText(last), "ABC");
  EXPECT_DOUBLE_EQ(last.Glyphs[0].Width, 12);
  EXPECT_DOUBLE_EQ(last.Glyphs[1].Width, 8);
  EXPECT_DOUBLE_EQ(last.Glyphs[2].Width, 8) << "ESC M 7 keeps font C";
  ASSERT_EQ(r.Marks.size(), 1u);
  EXPECT_EQ(r.Marks[0].Text, "parâmetro inválido: 1B 4D 07");
}

TEST(PreviewLayout, TruncatedStreamRendersWhatItHas) {
  const std::string whole = "linha\nmeio"s;
  for (const std::string& tail :
       {"\x1b"s, "\x1d("s, "\x1d(k\x10\x00\x31P0abc"s, "\x1dkI\x09KORV"s, "\x1b\x81\x05"s}) {
    SCOPED_TRACE(tail);
    const TReceipt r = InterpretReceipt(
        Profile(tail[0] == '\x1b' && tail.size() == 3 ? TCommandSet::Daruma : TCommandSet::EscPos),
        whole + tail);
    EXPECT_NE(FindLine(r, "linha"), nullptr);
    EXPECT_NE(FindLine(r, "meio"), nullptr) << "the pending line is printed";
    ASSERT_EQ(r.Marks.size(), 1u);
    EXPECT_TRUE(r.Marks[0].Text.starts_with("comando incompleto: "));
  }
}

// Hostile input cannot make the picture grow without bound.
TEST(PreviewLayout, HostileInputStaysBounded) {
  std::string feeds;
  for (int i = 0; i < 100000; ++i) feeds += "\x1b\x64\xff"s;
  std::string overprint;
  for (int i = 0; i < 100000; ++i) overprint += "AB\r";
  std::string hugeQr = "\x1d(k\xff\xff\x31P0"s + std::string(65532, '7') + "\x1d(k\x03\x00\x31Q0"s;
  std::string marks(200000, '\x01');
  const std::pair<TCommandSet, std::string> inputs[] = {
      {TCommandSet::EscPos, feeds},
      {TCommandSet::PlainText, overprint},
      {TCommandSet::EscPos, hugeQr},
      {TCommandSet::EscPos, marks},
  };
  for (const auto& [set, bytes] : inputs) {
    const TReceipt r = InterpretReceipt(Profile(set), bytes);
    EXPECT_LE(r.Height, kMaxReceiptDots + 30);
    size_t glyphs = 0;
    for (const TTextLine& l : r.Lines) glyphs += l.Glyphs.size();
    EXPECT_LE(glyphs, 150000u);
    EXPECT_LE(r.Marks.size(), 1000u);
  }
  const TReceipt qr = InterpretReceipt(Profile(TCommandSet::EscPos), hugeQr);
  ASSERT_EQ(qr.Marks.size(), 1u);
  EXPECT_EQ(qr.Marks[0].Text, "QR code não impresso: dados demais para um QR code");
  const TReceipt endless = InterpretReceipt(Profile(TCommandSet::EscPos), feeds);
  EXPECT_TRUE(endless.Truncated);
  EXPECT_EQ(endless.Marks.back().Text, "pré-visualização interrompida: recibo com mais de 2 m");
}

}  // namespace
}  // namespace tillvox::preview::test
