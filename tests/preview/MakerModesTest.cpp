// The makers' own modes: a Bematech reads ESC/Bema or ESC/POS as GS F9h
// last chose, and a command whose parameter is not one it takes is marked
// without eating the text after it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PreviewSupport.h"

namespace tillvox::preview::test {
namespace {

using namespace std::string_literals;

// ESC E tells the two sets apart: ESC/Bema's takes no parameter (the 01
// after it is a stray control byte, marked), ESC/POS's takes one.
TEST(PreviewMakerModes, BematechFollowsItsCommandSetSwitch) {
  const std::string bemaBold = "\x1b\x45X\n"s;
  const std::string posBold = "\x1b\x45\x01X\n"s;
  struct Case {
    const char* name;
    std::string bytes;  // ends with a bold X in the set then in force
  };
  const Case cases[] = {
      {"ESC/Bema at power on", bemaBold},
      {"ESC/POS for the moment", "\x1d\xf9\x20\x01"s + posBold},
      {"ESC/POS as a digit", "\x1d\xf9\x20\x31"s + posBold},
      {"back to the configured ESC/Bema", "\x1d\xf9\x20\x31\x1d\xf9\x1f\x31"s + bemaBold},
      {"ESC/POS configured", "\x1d\xf9\x35\x31"s + posBold},
      {"back to the configured ESC/POS",
       "\x1d\xf9\x35\x31\x1d\xf9\x20\x30"s + bemaBold + "\x1d\xf9\x1f\x31"s + posBold},
      {"ESC/Bema configured", "\x1d\xf9\x35\x31\x1d\xf9\x35\x30"s + bemaBold},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TReceipt r = InterpretReceipt(Profile(TCommandSet::Bematech), c.bytes);
    for (const TMark& m : r.Marks) ADD_FAILURE() << m.Text;
    ASSERT_FALSE(r.Lines.empty());
    EXPECT_EQ(LineText(r.Lines.back()), "X");
    EXPECT_EQ(r.Lines.back().Glyphs[0].Style, gsBold);
  }
}

// Each switch starts the set as ESC @ leaves it: the print mode and the
// character table of the set before do not carry over.
TEST(PreviewMakerModes, BematechSwitchStartsTheSetAfresh) {
  const TReceipt r =
      InterpretReceipt(Profile(TCommandSet::Bematech), "\x1b\x45\x1bW\x01\x1d\xf9\x20\x31\xe7\n"s);
  ASSERT_EQ(r.Lines.size(), 1u);
  EXPECT_TRUE(r.Marks.empty());
  const TGlyph& g = r.Lines[0].Glyphs[0];
  EXPECT_EQ(g.Style, 0);
  EXPECT_DOUBLE_EQ(g.Width, 12);
  // ESC/POS's table at power on is PC437, where E7 is tau.
  EXPECT_EQ(g.Code, U'τ');
}

// ESC 3 n is n/144 inch in ESC/Bema (MP-4200 TH Programmer's Manual rev.
// 1.0, p. 18) and n dots in ESC/POS; 36 is past the 24-dot font in both.
TEST(PreviewMakerModes, BematechLineSpacingInEachSetsUnit) {
  struct Case {
    const char* name;
    std::string set;
    double spacing;  // dots
  };
  const Case cases[] = {
      {"ESC/Bema", "", 36 * 203.0 / 144},
      {"ESC/POS", "\x1d\xf9\x20\x31"s, 36},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // ESC 3 36 ($), then two lines.
    const TReceipt r = InterpretReceipt(Profile(TCommandSet::Bematech), c.set + "\x1b\x33$A\nB\n"s);
    EXPECT_TRUE(r.Marks.empty());
    ASSERT_EQ(r.Lines.size(), 2u);
    EXPECT_DOUBLE_EQ(r.Lines[1].Bottom - r.Lines[0].Bottom, c.spacing);
  }
}

// Daruma's control codes (Manual da impressora DR700, rev. 06): SO and DC4
// expanded and normal letters, DC1 and DC3 bold on and off, BEL only sounds.
TEST(PreviewMakerModes, DarumaControlCodes) {
  const TReceipt r = InterpretReceipt(Profile(TCommandSet::Daruma),
                                      "\x0e"
                                      "A\x11"
                                      "B"
                                      "\x14\x13\x07"
                                      "C\n"s);
  EXPECT_TRUE(r.Marks.empty());
  ASSERT_EQ(r.Lines.size(), 1u);
  ASSERT_EQ(LineText(r.Lines[0]), "ABC");
  const std::vector<TGlyph>& g = r.Lines[0].Glyphs;
  EXPECT_DOUBLE_EQ(g[0].Width, 24);
  EXPECT_DOUBLE_EQ(g[1].Width, 24);
  EXPECT_DOUBLE_EQ(g[2].Width, 12);
  EXPECT_EQ(g[0].Style, 0);
  EXPECT_EQ(g[1].Style, gsBold);
  EXPECT_EQ(g[2].Style, 0);
}

// A parameter the printer does not take is marked with its bytes; the text
// around it prints whole.
TEST(PreviewMakerModes, UnfitParametersAreMarkedNotEaten) {
  struct Case {
    TCommandSet set;
    std::string bytes;
    std::string mark;
  };
  const Case cases[] = {
      // Daruma's ESC 4 n without its n: the next letter stays text.
      {TCommandSet::Daruma, "\x1b\x34"s, "parâmetro inválido: 1B 34 64"},
      {TCommandSet::Bematech, "\x1d\xf9\x20\x02"s, "parâmetro inválido: 1D F9 20 02"},
      {TCommandSet::Bematech, "\x1d\xf9\x35\x32"s, "parâmetro inválido: 1D F9 35 32"},
      {TCommandSet::Bematech, "\x1d\xf9\x1f\x30"s, "parâmetro inválido: 1D F9 1F 30"},
      // ESC/Bema's ESC W n takes 0/1 or '0'/'1' only.
      {TCommandSet::Bematech, "\x1bW"s, "parâmetro inválido: 1B 57 64"},
      // ESC/Bema's ESC * has the 24-dot double density (m = 33) only.
      {TCommandSet::Bematech, "\x1b*\x00\x00\x00"s, "parâmetro inválido: 1B 2A 00 00 00"},
  };
  for (const Case& c : cases) ExpectOneProblemMark(c.set, c.bytes, c.mark);
}

}  // namespace
}  // namespace tillvox::preview::test
