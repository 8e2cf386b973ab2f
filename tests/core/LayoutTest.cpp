// Receipts laid out by the facade on a plain-text model, an ESC/POS model and
// a 32-column model: columns, word wrap, rules, text size, and the memory
// output.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/Tillvox.h"
#include "platform/Errors.h"
#include "platform/Text.h"
#include "support/CaptureStream.h"
#include "support/ModelNames.h"

namespace tillvox {
namespace {

using test::Capture;

// A plain-text model, an ESC/POS model, a 32-column model: 48, 48, 32.
const char* const kModels[] = {test::kG48, test::kT20, test::kXP};

// The printed lines, back in UTF-8: text operations alone write only the
// characters and CR LF on these models.
std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    const size_t end = bytes.find("\r\n", start);
    lines.push_back(Win1252ToUtf8(bytes.substr(start, end - start)));
    if (end == std::string::npos) break;
    start = end + 2;
  }
  return lines;
}

// Characters, not bytes.
size_t Chars(const std::string& utf8) {
  size_t n = 0;
  for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
  return n;
}

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

const std::vector<TColumn> kItemColumns = {
    {0, taLeftJustify}, {5, taRightJustify}, {10, taRightJustify}};

TEST(Layout, RowsLineUpToTheLastColumnWhateverTheAccents) {
  const std::vector<std::vector<std::string>> rows = {{"Pão francês", "2", "1,60"},
                                                      {"Café com leite", "1", "6,50"},
                                                      {"Água", "12", "36,00"},
                                                      {"Pão de queijo", "1", "4,90"}};
  for (const char* model : kModels) {
    SCOPED_TRACE(model);
    TTillvox printer;
    printer.SetDriverName(model);
    const auto log = Capture(printer);
    printer.SetColumns(kItemColumns);
    for (const auto& row : rows) printer.PrintRow(row);
    const std::vector<std::string> lines = Lines(log->All());
    ASSERT_EQ(lines.size(), rows.size());
    const size_t width = printer.Columns();
    for (size_t i = 0; i < rows.size(); ++i) {
      SCOPED_TRACE(lines[i]);
      EXPECT_EQ(Chars(lines[i]), width);
      // The first cell at the left edge, the others ending at their column's end.
      EXPECT_EQ(lines[i].rfind(rows[i][0], 0), 0u);
      const std::string last = rows[i][2];
      EXPECT_EQ(lines[i].substr(lines[i].size() - last.size()), last);
      const std::string tail = rows[i][1] + " " + std::string(10 - last.size(), ' ') + last;
      EXPECT_EQ(lines[i].substr(lines[i].size() - tail.size()), tail);
    }
  }
  // One row spelt out on the 32-column model.
  TTillvox printer;
  printer.SetDriverName(test::kXP);
  const auto log = Capture(printer);
  printer.SetColumns(kItemColumns);
  printer.PrintRow({"Pão francês", "2", "1,60"});
  EXPECT_EQ(Lines(log->All()), std::vector<std::string>{"Pão francês         2       1,60"});
}

TEST(Layout, ALongCellWrapsInsideItsColumnAndTheOthersStayBlank) {
  TTillvox printer;
  printer.SetDriverName(test::kXP);
  const auto log = Capture(printer);
  printer.SetColumns({{12, taLeftJustify}, {0, taCenter}, {6, taRightJustify}});
  printer.PrintRow({"Bolo de cenoura com cobertura", "1 un", "12,00"});
  EXPECT_EQ(Lines(log->All()), (std::vector<std::string>{"Bolo de          1 un      12,00",
                                                         "cenoura com                     ",
                                                         "cobertura                       "}));
}

TEST(Layout, WrappedTextLosesAndCutsNoWord) {
  const std::string text =
      "Observação: a entrega será feita até às 18h de amanhã, no endereço informado; troca "
      "somente com a nota fiscal e a embalagem original, em até sete dias corridos.";
  for (const char* model : kModels) {
    for (uint8_t size : {1, 2}) {
      SCOPED_TRACE(std::string(model) + " width " + std::to_string(size));
      TTillvox printer;
      printer.SetDriverName(model);
      if (size == 2 && printer.Driver().GetTextSizeLimits(fwNormal).Width < 2) continue;
      const auto log = Capture(printer);
      printer.SetTextSize(size, 1);
      log->writes.clear();
      printer.SetAlignment(taCenter);
      log->writes.clear();
      printer.PrintWrapped(text, 1);
      const std::vector<std::string> lines = Lines(log->All());
      std::string joined;
      for (const std::string& line : lines) {
        EXPECT_LE(Chars(line), printer.Columns()) << line;
        EXPECT_FALSE(line.empty());
        joined += line + " ";
      }
      EXPECT_EQ(Words(joined), Words(text));
      // Each break falls where the next word would not have fitted.
      for (size_t i = 0; i + 1 < lines.size(); ++i) {
        EXPECT_GT(Chars(lines[i]) + 1 + Chars(Words(lines[i + 1]).front()), printer.Columns());
      }
    }
  }
}

TEST(Layout, AWordLongerThanTheLineIsCutAtTheLineEnd) {
  TTillvox printer;
  printer.SetDriverName(test::kXP);
  const auto log = Capture(printer);
  const std::string word(40, 'x');
  printer.PrintWrapped("ab " + word + " fim\nnovo parágrafo", 2);
  EXPECT_EQ(Lines(log->All()),
            (std::vector<std::string>{"ab", std::string(32, 'x'), std::string(8, 'x') + " fim",
                                      "novo parágrafo", ""}));
}

TEST(Layout, RulesSpanTheLineAndDoubleWidthHalvesIt) {
  for (const char* model : kModels) {
    SCOPED_TRACE(model);
    TTillvox printer;
    printer.SetDriverName(model);
    const auto log = Capture(printer);
    const uint8_t full = printer.GetCharsPerLine(fwNormal);
    EXPECT_EQ(printer.Columns(), full);
    printer.PrintRule();
    printer.PrintRule(rsDouble);
    EXPECT_EQ(Lines(log->All()),
              (std::vector<std::string>{std::string(full, '-'), std::string(full, '=')}));
    if (printer.Driver().GetTextSizeLimits(fwNormal).Width < 2) continue;
    printer.SetTextSize(2, 1);
    EXPECT_EQ(printer.Columns(), full / 2);
    log->writes.clear();
    printer.PrintRule();
    printer.SetColumns({{0, taLeftJustify}, {6, taRightJustify}});
    printer.PrintRow({"Pão", "1,00"});
    const std::vector<std::string> lines = Lines(log->All());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], std::string(full / 2, '-'));
    EXPECT_EQ(Chars(lines[1]), full / 2u);
    // Condensed has more columns, expanded fewer; Initialize goes back.
    printer.SetTextSize(1, 1);
    printer.SetFontWidth(fwCondensed);
    EXPECT_EQ(printer.Columns(), printer.GetCharsPerLine(fwCondensed));
    printer.SetFontWidth(fwExpanded);
    EXPECT_EQ(printer.Columns(), printer.GetCharsPerLine(fwExpanded));
    printer.Initialize();
    EXPECT_EQ(printer.Columns(), full);
  }
}

TEST(Layout, RulesUseBoxDrawingWhereTheCodeTableHasThem) {
  TTillvox printer;
  printer.SetDriverName(test::kT20);
  const auto log = Capture(printer);
  printer.SetCodePage(cpPC850);
  log->writes.clear();
  printer.PrintRule();
  printer.PrintRule(rsDouble);
  EXPECT_EQ(log->All(), std::string(48, '\xc4') + "\r\n" + std::string(48, '\xcd') + "\r\n");
}

// Bad layouts are refused with one message, naming what the model has,
// before anything is written.
TEST(Layout, BadLayoutIsRefusedBeforeWriting) {
  struct Case {
    const char* model;
    void (*run)(TTillvox&);
    const char* message;
  };
  const Case cases[] = {
      {test::kXP,
       [](TTillvox& p) {
         p.SetColumns({{20, taLeftJustify}, {5, taRightJustify}, {10, taRightJustify}});
       },
       "As colunas de larguras 20, 5, 10 não cabem na linha de 32 caracteres do modelo "
       "\"Xprinter XP-58\": com um espaço entre colunas (e ao menos 1 caractere em cada coluna "
       "de largura 0) elas precisam de 37."},
      {test::kT20,
       [](TTillvox& p) {
         p.SetColumns({{0, taLeftJustify}, {23, taRightJustify}});
         p.SetTextSize(2, 1);
         p.PrintRow({"a", "b"});
       },
       "As colunas de larguras 0, 23 não cabem na linha de 24 caracteres do modelo \"Epson "
       "TM-T20\": com um espaço entre colunas (e ao menos 1 caractere em cada coluna de largura "
       "0) elas precisam de 25."},
      {test::kG48, [](TTillvox& p) { p.PrintRow({"a"}); },
       "Não há colunas definidas: chame SetColumns antes de PrintRow."},
      {test::kG48,
       [](TTillvox& p) {
         p.SetColumns(kItemColumns);
         p.PrintRow({"a", "b"});
       },
       "A linha tem 2 células, mas há 3 colunas definidas em SetColumns."},
      {test::kT20, [](TTillvox& p) { p.SetTextSize(9, 1); },
       "Tamanho de texto inválido: 9 × 1; largura e altura vão de 1 a 8."},
      {test::kT20, [](TTillvox& p) { p.SetTextSize(1, 0); },
       "Tamanho de texto inválido: 1 × 0; largura e altura vão de 1 a 8."},
      {test::kG48, [](TTillvox& p) { p.SetTextSize(2, 2); },
       "O modelo \"Genérica 48 colunas\" não imprime texto no tamanho 2 × 2: nesta largura de "
       "fonte, a largura vai de 1 a 1 e a altura de 1 a 1."},
      {test::kT20,
       [](TTillvox& p) {
         p.SetTextSize(5, 1);
         p.SetFontWidth(fwExpanded);
       },
       "O modelo \"Epson TM-T20\" não imprime texto no tamanho 5 × 1: nesta largura de fonte, a "
       "largura vai de 1 a 4 e a altura de 1 a 8."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    TTillvox printer;
    printer.SetDriverName(c.model);
    const auto log = Capture(printer);
    try {
      c.run(printer);
      ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
    // At most the setting of a step before the bad one (GS ! 2 1), and no
    // text of a row.
    EXPECT_EQ(log->All().find_first_of("ab\r\n"), std::string::npos) << test::Hex(log->All());
    EXPECT_LE(log->All().size(), 3u);
  }
}

TEST(Layout, MemoryOutputGivesTheBytesOfTheJob) {
  TTillvox printer;
  printer.SetDriverName(test::kT20);
  EXPECT_EQ(printer.GetMemoryBytes(), "");
  printer.OpenMemory();
  printer.Initialize();
  printer.SetColumns(kItemColumns);
  printer.PrintRow({"Pão", "1", "1,00"});
  printer.CutPaper(ckPartial);
  printer.Close();
  const std::string bytes = printer.GetMemoryBytes();
  EXPECT_EQ(test::Hex(bytes.substr(0, 9)), "1b 40 1b 74 10 1b 21 00 50");
  EXPECT_EQ(bytes.substr(8, 48),
            "P\xe3o" + std::string(33, ' ') + "1" + std::string(7, ' ') + "1,00");
  EXPECT_EQ(test::Hex(bytes.substr(bytes.size() - 3)), "1d 56 01");
  // A new memory output starts empty; the old bytes were kept until then.
  printer.OpenMemory();
  EXPECT_EQ(printer.GetMemoryBytes(), "");
  printer.Print("x", 0);
  EXPECT_EQ(printer.GetMemoryBytes(), "x");
}

}  // namespace
}  // namespace tillvox
