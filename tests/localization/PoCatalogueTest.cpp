#include "localization/PoCatalogue.h"

#include <gtest/gtest.h>

#include <string>

namespace tillvox {
namespace {

using namespace std::string_literals;

// Two catalogues joined, as the start-up step feeds them: each has a header.
const char* const kJoined =
    "msgid \"\"\n"
    "msgstr \"\"\n"
    "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
    "\"Language: pt_BR\\n\"\n"
    "\n"
    "# translator's note, ignored\n"
    "#. extracted comment, ignored\n"
    "#: unita.sfirst\n"
    "#, fuzzy, c-format\n"
    "msgid \"First %s\"\n"
    "msgstr \"Primeiro %s\"\n"
    "\n"
    "#: UnitA.SSecond unita.salias\n"
    "msgctxt \"unita.ssecond\"\n"
    "msgid \"\"\n"
    "\"Two lines:\\r\\n\"\n"
    "\"%s\\r\\n\"\n"
    "msgstr \"\"\n"
    "\"Duas linhas:\\r\\n\"\n"
    "  \"%s\\r\\n\"  \n"
    "\n"
    "#~ msgid \"Obsolete\"\n"
    "#~ msgstr \"Obsoleto\"\n"
    "#| msgid \"Previous wording\"\n"
    "#: unita.sfirst\n"
    "msgid \"Duplicate\"\n"
    "msgstr \"Duplicado\"\n"
    "msgid \"\"\n"
    "msgstr \"Language: de\\n\"\n"
    "#: unitb.sfirst\n"
    "msgid \"No blank line before me\"\n"
    "msgstr \"Sem linha em branco antes\"\n";

std::string WithCrLf(std::string text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

class PoCatalogueLineEnds : public testing::TestWithParam<bool> {};

TEST_P(PoCatalogueLineEnds, ReadsEveryPartOfAnEntry) {
  const TPoCatalogue po(GetParam() ? WithCrLf(kJoined) : std::string(kJoined));
  const auto& entries = po.Entries();
  ASSERT_EQ(entries.size(), 6u);

  EXPECT_TRUE(entries[0].IsHeader());
  EXPECT_EQ(po.HeaderField("content-type"), "text/plain; charset=UTF-8");
  EXPECT_EQ(po.HeaderField("Language"), "pt_BR");  // the first header holds
  EXPECT_EQ(po.HeaderField("Plural-Forms"), "");

  const TPoEntry& first = entries[1];
  EXPECT_EQ(first.References, std::vector<std::string>{"unita.sfirst"});
  EXPECT_EQ(first.Flags, (std::vector<std::string>{"fuzzy", "c-format"}));
  EXPECT_TRUE(first.HasFlag("fuzzy"));
  EXPECT_FALSE(first.HasFlag("badformat"));
  EXPECT_FALSE(first.Context.has_value());
  EXPECT_EQ(first.Original, "First %s");
  EXPECT_EQ(first.Translation, "Primeiro %s");
  EXPECT_EQ(first.Line, 10);

  const TPoEntry& second = entries[2];
  EXPECT_EQ(second.References, (std::vector<std::string>{"UnitA.SSecond", "unita.salias"}));
  EXPECT_EQ(second.Context, "unita.ssecond");
  EXPECT_EQ(second.Original, "Two lines:\r\n%s\r\n");
  EXPECT_EQ(second.Translation, "Duas linhas:\r\n%s\r\n");
  EXPECT_FALSE(second.IsHeader());

  // The obsolete entry is not one; its "#|" line neither.
  EXPECT_EQ(entries[3].Original, "Duplicate");
  EXPECT_TRUE(entries[4].IsHeader());
  EXPECT_EQ(entries[5].Translation, "Sem linha em branco antes");
}

TEST_P(PoCatalogueLineEnds, FindsByIdentifierOnly) {
  const TPoCatalogue po(GetParam() ? WithCrLf(kJoined) : std::string(kJoined));
  struct Case {
    const char* identifier;
    const char* translation;  // null: not found
  } const cases[] = {
      {"unita.sfirst", "Primeiro %s"},  // the first of two entries naming it
      {"UNITA.SFIRST", "Primeiro %s"},
      {"unita.ssecond", "Duas linhas:\r\n%s\r\n"},  // reference written in mixed case
      {"unita.salias", "Duas linhas:\r\n%s\r\n"},   // second reference of the same line
      {"unitb.sfirst", "Sem linha em branco antes"},
      {"", nullptr},  // headers are never found
      {"First %s", nullptr},
      {"unita", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.identifier);
    const TPoEntry* entry = po.FindByIdentifier(c.identifier);
    if (!c.translation) {
      EXPECT_EQ(entry, nullptr);
    } else {
      ASSERT_NE(entry, nullptr);
      EXPECT_EQ(entry->Translation, c.translation);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(CrLfAndLf, PoCatalogueLineEnds, testing::Bool(),
                         [](const auto& param) { return param.param ? "CrLf" : "Lf"; });

TEST(PoCatalogue, DecodesCEscapes) {
  struct Case {
    const char* quoted;
    std::string decoded;
  } const cases[] = {
      {R"("\"\\\'\?")", "\"\\'?"},
      {R"("\n\t\r\a\b\f\v")", "\n\t\r\a\b\f\v"},
      {R"("\101\60\0x")", "A0\0x"s},
      {R"("\1234")", "S4"},  // at most three octal digits
      {R"("\x41\x4a\x4Bz\x7")", "AJKz\x07"},
      {R"("\x414")", "A4"},  // at most two hexadecimal digits
      {R"("\xff\377")", "\xff\xff"},
      {"\"raw \xc3\xa7 \x01 bytes\"", "raw \xc3\xa7 \x01 bytes"},
      {R"("")", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.quoted);
    const TPoCatalogue po("#: u.s\nmsgid \"x\"\nmsgstr " + std::string(c.quoted) + "\n");
    ASSERT_EQ(po.Entries().size(), 1u);
    EXPECT_EQ(po.Entries()[0].Translation, c.decoded);
  }
}

TEST(PoCatalogue, EmptyOrCommentOnlyTextHasNoEntries) {
  for (const char* text : {"", "\r\n\n", "# only a comment\n#: u.s\n#, fuzzy"}) {
    EXPECT_TRUE(TPoCatalogue(text).Entries().empty()) << text;
  }
}

TEST(PoCatalogue, MalformedTextNamesTheLineAndTheFault) {
  struct Case {
    std::string text;
    std::string message;
  } const cases[] = {
      {"msgid \"abc\n", "linha 1: falta a aspa que fecha o texto"},
      {"msgid \"abc\\\"\n", "linha 1: falta a aspa que fecha o texto"},
      {"msgid \"abc\\", "linha 1: falta a aspa que fecha o texto"},
      {"msgid \"a\"\r\nmsgstr \"b\" x\r\n", "linha 2: há caracteres depois da aspa que fecha"},
      {"msgid \"a\" \"b\"\n", "linha 1: há caracteres depois da aspa que fecha"},
      {"msgid \"\\q\"\n", "linha 1: sequência de escape inválida \"\\q\""},
      {"msgid \"\\x\"\n", "linha 1: sequência de escape inválida \"\\x\""},
      {"msgid \"\\777\"\n", "linha 1: sequência de escape inválida \"\\777\""},
      {"\n\nmsgstr \"b\"\n", "linha 3: msgstr fora de lugar"},
      {"msgid \"a\"\nmsgid \"b\"\n", "linha 2: msgid fora de lugar"},
      {"msgid \"a\"\nmsgctxt \"c\"\nmsgstr \"\"\n", "linha 2: msgctxt fora de lugar"},
      {"msgctxt \"c\"\nmsgctxt \"c\"\n", "linha 2: msgctxt fora de lugar"},
      {"msgid \"a\"\nmsgstr \"b\"\nmsgstr \"c\"\n", "linha 3: msgstr fora de lugar"},
      {"\"stray\"\n", "linha 1: texto entre aspas sem msgctxt, msgid ou msgstr antes"},
      {"msgid\n", "linha 1: falta o texto entre aspas depois de msgid"},
      {"msgstr", "linha 1: msgstr fora de lugar"},
      {"msgid \"a\"\nmsgstr x\n", "linha 2: falta o texto entre aspas depois de msgstr"},
      {"msgid \"a\"\nmsgid_plural \"as\"\n",
       "linha 2: palavra-chave desconhecida \"msgid_plural\""},
      {"msgid \"a\"\nmsgstr[0] \"b\"\n", "linha 2: palavra-chave desconhecida \"msgstr[0]\""},
      {"Msgid \"a\"\n", "linha 1: palavra-chave desconhecida \"Msgid\""},
      {"msgid \"a\"\n#: u.s\nmsgstr \"b\"\n", "linha 2: comentário no meio de uma entrada"},
      {"#: u.s\nmsgid \"a\"\n", "linha 2: entrada sem msgstr"},
      {"msgctxt \"c\"\n\n", "linha 2: entrada sem msgstr"},
      {"msgid \"a\"\nmsgstr \"b\"\n\0\n"s, "linha 3: palavra-chave desconhecida \"?\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      TPoCatalogue po(c.text);
      ADD_FAILURE() << "no error";
    } catch (const EPoError& e) {
      EXPECT_EQ(e.what(), "Catálogo de tradução inválido, " + c.message);
    }
  }
}

}  // namespace
}  // namespace tillvox
