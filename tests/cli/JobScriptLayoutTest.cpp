// The job-script operations of receipt layout: each line does what the
// facade call does, the original forms keep their bytes, and bad lines are
// refused before printing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "cli/JobScript.h"
#include "support/CaptureStream.h"
#include "support/JobScriptRefusals.h"

namespace tillvox::cli {
namespace {

std::vector<std::string> Writes(const char* model, const std::function<void(TTillvox&)>& run) {
  TTillvox printer;
  printer.SetDriverName(model);
  const auto log = test::Capture(printer);
  run(printer);
  return test::HexWrites(log->writes);
}

TEST(JobScriptLayout, EachLineWritesWhatTheFacadeCallWrites) {
  const struct {
    const char* model;
    std::string script;
    std::function<void(TTillvox&)> call;
  } cases[] = {
      {"Xprinter XP-58",
       "SetColumns 0 left 5 right 10 right\nPrintRow \"Pão francês\" \"2\" \"1,60\"",
       [](TTillvox& p) {
         p.SetColumns({{0, taLeftJustify}, {5, taRightJustify}, {10, taRightJustify}});
         p.PrintRow({"Pão francês", "2", "1,60"});
       }},
      {"Epson TM-T20", "setcolumns 12 center 0 LEFT\nPrintRow \"a b c\" \"d\"",
       [](TTillvox& p) {
         p.SetColumns({{12, taCenter}, {0, taLeftJustify}});
         p.PrintRow({"a b c", "d"});
       }},
      {"Epson TM-T20", "PrintWrapped \"Observação longa demais para uma linha só do recibo.\" 2",
       [](TTillvox& p) {
         p.PrintWrapped("Observação longa demais para uma linha só do recibo.", 2);
       }},
      {"Genérica 40 colunas", "PrintRule\nPrintRule double\nPrintRule single",
       [](TTillvox& p) {
         p.PrintRule(rsSingle);
         p.PrintRule(rsDouble);
         p.PrintRule(rsSingle);
       }},
      {"Epson TM-T20", "SetTextSize 2 1\nSetTextSize 8 8",
       [](TTillvox& p) {
         p.SetTextSize(2, 1);
         p.SetTextSize(8, 8);
       }},
      {"Elgin i9", "SetInverted true\nSetInverted false",
       [](TTillvox& p) {
         p.SetInverted(true);
         p.SetInverted(false);
       }},
      {"Epson TM-T20", "PrintQRCode \"dados\" size 6 level M",
       [](TTillvox& p) {
         p.PrintQRCode("dados", {6, qlLevelM});
       }},
      {"Bematech MP-4200 TH", "PrintQRCode \"dados\" level H",
       [](TTillvox& p) {
         p.PrintQRCode("dados", {0, qlLevelH});
       }},
      // The original forms keep their bytes.
      {"Daruma DR700", "PrintQRCode \"dados\"", [](TTillvox& p) { p.PrintQRCode("dados"); }},
      {"Epson TM-T20", "CutPaper", [](TTillvox& p) { p.CutPaper(); }},
      {"Epson TM-T20", "CutPaper partial\nCutPaper full",
       [](TTillvox& p) {
         p.CutPaper(ckPartial);
         p.CutPaper(ckFull);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    const TJobScript script = TJobScript::Parse(c.script);
    EXPECT_EQ(Writes(c.model, [&](TTillvox& p) { script.Run(p); }), Writes(c.model, c.call));
  }
}

TEST(JobScriptLayout, BadLinesAreRefusedBeforePrinting) {
  const std::pair<std::string, std::string> cases[] = {
      {"SetColumns 0 left 5",
       "faltam argumentos; a forma é: SetColumns largura left|right|center [largura "
       "left|right|center ...]"},
      {"SetColumns 0 middle", "valor inválido: middle (use left, right, center)"},
      {"SetColumns 300 left", "quantidade inválida: 300 (use um número de 0 a 255)"},
      {"PrintRow", "faltam argumentos; a forma é: PrintRow \"célula\" [\"célula\" ...]"},
      {"PrintRow \"a\" b", "esperado um texto entre aspas em vez de: b"},
      {"PrintRule dotted", "valor inválido: dotted (use single, double)"},
      {"PrintRule single double", "argumento a mais: double; a forma é: PrintRule [single|double]"},
      {"SetTextSize 9 1", "Tamanho de texto inválido: 9 × 1; largura e altura vão de 1 a 8."},
      {"SetTextSize 0 1", "Tamanho de texto inválido: 0 × 1; largura e altura vão de 1 a 8."},
      {"SetTextSize 2", "faltam argumentos; a forma é: SetTextSize largura altura"},
      {"SetInverted sim", "valor inválido: sim (use true, false)"},
      {"PrintQRCode \"x\" size",
       "faltam argumentos; a forma é: PrintQRCode \"dados\" [size n] "
       "[level L|M|Q|H]"},
      {"PrintQRCode \"x\" level X", "valor inválido: X (use L, M, Q, H)"},
      {"PrintQRCode \"x\" module 3", "valor inválido: module (use size, level)"},
      {"CutPaper half", "valor inválido: half (use partial, full)"},
      {"PrintWrapped \"x\"", "faltam argumentos; a forma é: PrintWrapped \"texto\" n"},
  };
  test::ExpectRefusedLines(cases);
}

}  // namespace
}  // namespace tillvox::cli
