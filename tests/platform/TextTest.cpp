// Run-time helpers: integer conversion, encodings, case mapping, messages.
#include <gtest/gtest.h>

#include "platform/Errors.h"
#include "platform/Format.h"
#include "platform/ResourceString.h"
#include "platform/Text.h"
#include "support/CaptureStream.h"

namespace tillvox {
namespace {

using test::Hex;

TEST(StrToInt, AcceptsSignedDecimalAndHexadecimal) {
  const std::pair<const char*, int32_t> good[] = {
      {"0", 0},
      {"007", 7},
      {"+12", 12},
      {"-1", -1},
      {" 42", 42},
      {"$FF", 255},
      {"0x1b", 27},
      {"-$10", -16},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"$FFFFFFFF", -1},
  };
  for (const auto& [text, value] : good) EXPECT_EQ(StrToInt(text), value) << text;

  for (const char* bad : {"", " ", "+", "-", "12a", "1 2", "42 ", "2147483648", "-2147483649", "$",
                          "0x", "$1FFFFFFFF", "1.5", "\xd9\xa3"}) {
    int32_t v = 99;
    EXPECT_FALSE(TryStrToInt(bad, v)) << bad;
    EXPECT_EQ(v, 99);
  }
  try {
    StrToInt("abc");
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "\"abc\" is an invalid integer");
  }
}

TEST(Encoding, ValidUtf8PassesAndAnythingElseIsWindows1252) {
  EXPECT_EQ(EnsureUtf8("Olá"), "Olá");
  EXPECT_EQ(EnsureUtf8(""), "");
  EXPECT_EQ(EnsureUtf8("Ol\xe1"), "Olá");
  EXPECT_EQ(EnsureUtf8("\x80\x93\x94"), "€“”");
  EXPECT_EQ(EnsureUtf8("\xef\xbb\xbfOlá"), "Olá");                   // UTF-8 byte-order mark
  EXPECT_EQ(EnsureUtf8(std::string("\xff\xfeO\0\xe1\0", 6)), "Oá");  // UTF-16 LE
  EXPECT_EQ(EnsureUtf8(std::string("\xfe\xff\0O\0\xe1", 6)), "Oá");  // UTF-16 BE
  // Overlong and surrogate encodings are not valid UTF-8.
  EXPECT_FALSE(IsValidUtf8("\xc0\xaf"));
  EXPECT_FALSE(IsValidUtf8("\xed\xa0\x80"));
}

TEST(Encoding, EveryWindows1252ByteSurvivesTheRoundTrip) {
  for (int b = 0; b < 256; ++b) {
    const std::string byte(1, static_cast<char>(b));
    EXPECT_EQ(Hex(Utf8ToWin1252(Win1252ToUtf8(byte))), Hex(byte)) << b;
  }
}

TEST(Encoding, MissingCharactersBecomeTheClosestLatinLetter) {
  EXPECT_EQ(Hex(Utf8ToWin1252("ő Ő ă ẫ ļ")), Hex("o O a \xe2 l"));
  EXPECT_EQ(Utf8ToWin1252("漢 ☃ Ω"), "? ? ?");
  // Best-fit mappings of a system converter do not apply: only letters by
  // decomposition; one "?" for a character outside the 16-bit range.
  EXPECT_EQ(Hex(Utf8ToWin1252("€ → ﬁ ∞ 😀 Ç")), Hex("\x80 ? ? ? ? \xc7"));
}

TEST(Encoding, EachCodeTableHasItsLettersAndTheSameClosestLetterRule) {
  const struct {
    uint16_t page;
    std::string text;
    std::string bytes;
  } cases[] = {
      // ç ã Ã € ı ő ẫ é
      {437, "çãÃ€ıőẫé",
       "\x87"
       "aA??o\x83\x82"},
      {850, "çãÃ€ıőẫé", "\x87\xc6\xc7?\xd5o\x83\x82"},
      {858, "çãÃ€ıőẫé", "\x87\xc6\xc7\xd5?o\x83\x82"},
      {860, "çãÃ€ıőẫé", "\x87\x84\x8e??o\x83\x82"},
      {1252, "çãÃ€ıőẫé", "\xe7\xe3\xc3\x80?o\xe2\xe9"},
      {0, "çãÃ€ıőẫé", "\xe7\xe3\xc3\x80?o\xe2\xe9"},  // an unknown table: Windows-1252
      // A leading byte-order mark goes; text that is not UTF-8 is Windows-1252.
      {860,
       "\xef\xbb\xbf"
       "Ação",
       "A\x87\x84o"},
      {850, "S\xe3o Jos\xe9\r\n", "S\xc6o Jos\x82\r\n"},
      {437, "", ""},
  };
  std::string out = "storage left from before";
  for (const auto& c : cases) {
    Utf8ToCodePage(c.text, c.page, out);
    EXPECT_EQ(Hex(out), Hex(c.bytes)) << c.page << ' ' << c.text;
  }
}

TEST(CaseMapping, IsUnicodeAware) {
  EXPECT_EQ(Utf8UpperCase("ção"), "ÇÃO");
  EXPECT_EQ(Utf8LowerCase("ÁÉÍ abc"), "áéí abc");
  EXPECT_EQ(AsciiLowerCase("ÉA"), "Éa");
  // Only ASCII letters are folded; other bytes must match exactly.
  EXPECT_TRUE(AsciiSameText("Éa-Z", "ÉA-z"));
  EXPECT_FALSE(AsciiSameText("ÉA", "éa"));
  EXPECT_FALSE(AsciiSameText("a[", "A{"));  // '[' and '{' are 32 apart too
  EXPECT_FALSE(AsciiSameText("ab", "abc"));
}

TEST(Messages, FormatChecksEveryDirective) {
  EXPECT_EQ(FormatMessage("\"%s\" is %d", "x", 5), "\"x\" is 5");
  // Windows-1252 arguments and formats are converted first.
  EXPECT_EQ(FormatMessage("%s", std::string("Ol\xe1")), "Olá");
  EXPECT_EQ(FormatMessage("Impress\xe3o %d", 1), "Impressão 1");
  // A format asking for more arguments than given raises instead of reading on.
  EXPECT_THROW(FormatMessage("%s %s %s", "only one"), Exception);
}

TEST(ResourceStrings, TheWalkStoresNonEmptyAnswers) {
  TResourceString hello("testunit.shello", "Hello");
  TResourceString bye("TestUnit.SBye", "Bye");
  EXPECT_EQ(bye.Id(), "testunit.sbye");
  ForEachResourceString([](const std::string& id, const std::string& source) -> std::string {
    if (id == "testunit.shello") return source + "!";
    return "";
  });
  EXPECT_EQ(hello.Value(), "Hello!");
  EXPECT_EQ(bye.Value(), "Bye");
  EXPECT_EQ(FindResourceString("TESTUNIT.SHELLO"), &hello);
  ResetResourceStrings();
  EXPECT_EQ(hello.Value(), "Hello");
}

}  // namespace
}  // namespace tillvox
