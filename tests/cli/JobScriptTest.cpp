// The job-script reader: what each line becomes, what is refused and with
// which message, and running a script against a capture of the writes.
#include "cli/JobScript.h"

#include <gtest/gtest.h>

#include "support/CaptureStream.h"
#include "support/JobScriptRefusals.h"

namespace tillvox::cli {
namespace {

using namespace std::string_literals;
using test::Hex;

std::string Describe(const TJobOperation& op) {
  std::string s = std::to_string(op.Line) + ":" + std::to_string(static_cast<int>(op.Op));
  s += " text=" + Hex(op.Text) + " count=" + std::to_string(op.Count);
  s += " width=" + std::to_string(op.Width) + " styles=" + std::to_string(op.Styles.Bits());
  s += " align=" + std::to_string(op.Alignment) + " subset=" + std::to_string(op.Subset);
  s += " hr=" + std::to_string(op.HumanReadable);
  return s;
}

TJobOperation Op(TJobOp kind, int line) {
  TJobOperation op;
  op.Op = kind;
  op.Line = line;
  return op;
}

TEST(JobScriptParse, EveryOperationWithItsArguments) {
  const std::string script =
      "\xEF\xBB\xBF# a comment line\r\n"
      "Initialize\r\n"
      "\n"
      "   \t\n"
      "  # indented comment\n"
      "newline\n"
      "LineFeed 3\n"
      "CUTPAPER\n"
      "OpenDrawer\n"
      "SetFontWidth fwCondensed\n"
      "SetFontStyles\n"
      "SetFontStyles fsBold\tfsUnderline  fsStrikeOut fsItalic\n"
      "SetAlignment taCenter\n"
      "Print \"Olá \\\"mundo\\\"\" 2\n"
      "PrintCode128 \"0123\" csC false\n"
      "PrintQRCode \"https://example.com/?a=1&b=2\"\n"
      "SendText \"\\x1b@\\0\\xFF\\r\\n\\t\\\\\"\n"
      "SendBytes \" 27, 64 ,300\"\n"
      "  Print \"\" 0   \n"
      "Print \"# not a comment\" 255";
  std::vector<TJobOperation> expected;
  expected.push_back(Op(TJobOp::Initialize, 2));
  expected.push_back(Op(TJobOp::NewLine, 6));
  expected.push_back(Op(TJobOp::LineFeed, 7));
  expected.back().Count = 3;
  expected.push_back(Op(TJobOp::CutPaper, 8));
  expected.push_back(Op(TJobOp::OpenDrawer, 9));
  expected.push_back(Op(TJobOp::SetFontWidth, 10));
  expected.back().Width = fwCondensed;
  expected.push_back(Op(TJobOp::SetFontStyles, 11));
  expected.push_back(Op(TJobOp::SetFontStyles, 12));
  expected.back().Styles = TFontStyles::FromBits(fsBold | fsUnderline | fsStrikeOut | fsItalic);
  expected.push_back(Op(TJobOp::SetAlignment, 13));
  expected.back().Alignment = taCenter;
  expected.push_back(Op(TJobOp::Print, 14));
  expected.back().Text = "Olá \"mundo\"";
  expected.back().Count = 2;
  expected.push_back(Op(TJobOp::PrintCode128, 15));
  expected.back().Text = "0123";
  expected.back().Subset = csC;
  expected.push_back(Op(TJobOp::PrintQRCode, 16));
  expected.back().Text = "https://example.com/?a=1&b=2";
  expected.push_back(Op(TJobOp::SendText, 17));
  expected.back().Text = "\x1b@\x00\xff\r\n\t\\"s;
  expected.push_back(Op(TJobOp::SendBytes, 18));
  expected.back().Text = " 27, 64 ,300";
  expected.push_back(Op(TJobOp::Print, 19));
  expected.push_back(Op(TJobOp::Print, 20));
  expected.back().Text = "# not a comment";
  expected.back().Count = 255;

  const TJobScript parsed = TJobScript::Parse(script);
  ASSERT_EQ(parsed.Operations.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(Describe(parsed.Operations[i]), Describe(expected[i]));
  }
}

TEST(JobScriptParse, BadLinesAreRefusedWithTheirNumberAndReason) {
  const std::pair<std::string, std::string> cases[] = {
      {"Imprimir \"x\" 1", "operação desconhecida: Imprimir"},
      {"\"Print\" 1", "operação desconhecida: Print"},
      {"Print \"x\"", "faltam argumentos; a forma é: Print \"texto\" n"},
      {"Initialize now", "argumento a mais: now; a forma é: Initialize"},
      {"Print \"x\" 1 2", "argumento a mais: 2; a forma é: Print \"texto\" n"},
      {"Print x 1", "esperado um texto entre aspas em vez de: x"},
      {"Print \"x 1", "texto sem as aspas finais"},
      {"Print \"x\\", "texto sem as aspas finais"},
      {"Print \"x\"1 1", "falta um espaço depois das aspas finais: 1"},
      {"Print \"a\\qb\" 1",
       "sequência de escape inválida: \\q (use \\\\ \\\" \\r \\n \\t \\0 ou \\xHH)"},
      {"Print \"\\x4\" 1",
       "sequência de escape inválida: \\x4\" (use \\\\ \\\" \\r \\n \\t \\0 "
       "ou \\xHH)"},
      {"Print \"\\xG0\" 1",
       "sequência de escape inválida: \\xG0 (use \\\\ \\\" \\r \\n \\t \\0 "
       "ou \\xHH)"},
      {"LineFeed 256", "quantidade inválida: 256 (use um número de 0 a 255)"},
      {"LineFeed -1", "quantidade inválida: -1 (use um número de 0 a 255)"},
      {"LineFeed $0A", "quantidade inválida: $0A (use um número de 0 a 255)"},
      {"LineFeed \"3\"", "quantidade inválida: 3 (use um número de 0 a 255)"},
      {"SetFontWidth fwDouble", "valor inválido: fwDouble (use fwNormal, fwCondensed, fwExpanded)"},
      {"SetFontStyles fsBold fsShadow",
       "valor inválido: fsShadow (use fsBold, fsItalic, fsUnderline, fsStrikeOut)"},
      {"SetAlignment center",
       "valor inválido: center (use taLeftJustify, taRightJustify, taCenter)"},
      {"PrintCode128 \"12\" csD true", "valor inválido: csD (use csA, csB, csC)"},
      {"PrintCode128 \"12\" csC yes", "valor inválido: yes (use true, false)"},
      {"SendBytes \"27,,64\"", "\"\" is an invalid integer"},
      {"SendBytes \"27,x\"", "\"x\" is an invalid integer"},
      {"Print \"caf\xe9\" 1", "a linha não é texto UTF-8 (use \\xHH para bytes)"},
      // Echoed tokens are cut to 60 bytes, never inside a UTF-8 character.
      {std::string(5000, 'A'), "operação desconhecida: " + std::string(60, 'A') + "\u2026"},
      {"LineFeed " + std::string(1000, '9'),
       "quantidade inválida: " + std::string(60, '9') + "\u2026 (use um número de 0 a 255)"},
      {[] {
         std::string word = "x";
         for (int i = 0; i < 40; ++i) word += "ã";
         return word;
       }(),
       [] {
         std::string shown = "operação desconhecida: x";
         for (int i = 0; i < 29; ++i) shown += "ã";
         return shown + "\u2026";
       }()},
  };
  test::ExpectRefusedLines(cases, "Initialize\n# fine so far\n");
}

TEST(JobScriptParse, TheReferenceReceiptParses) {
  const TJobScript script = TJobScript::Load(TILLVOX_SOURCE_DIR "/bench/reference-receipt.job");
  ASSERT_EQ(script.Operations.size(), 22u);
  EXPECT_EQ(script.Operations.front().Op, TJobOp::Initialize);
  EXPECT_EQ(script.Operations[20].Op, TJobOp::CutPaper);
  EXPECT_EQ(script.Operations[19].Text.size(), 422u);
}

TEST(JobScriptParse, UnreadableFileIsTheFileOpenError) {
  EXPECT_THROW(TJobScript::Load("/nonexistent/job.txt"), EFOpenError);
}

TEST(JobScriptRun, OperationsReachThePrinterInOrder) {
  const TJobScript script = TJobScript::Parse(
      "Initialize\n"
      "Print \"Olá\" 1\n"
      "SendText \"Olá\"\n"
      "SendBytes \"27,64,300\"\n"
      "LineFeed 2\n"
      "PrintCode128 \"123\" csC true\n"
      "PrintQRCode \"qr\"\n"
      "NewLine\n"
      "SendText \"\\x00\\xff\"\n");
  TTillvox printer;  // the generic 48-column model: plain text only
  const auto log = test::Capture(printer);
  script.Run(printer);
  EXPECT_EQ(test::HexWrites(log->writes),
            (std::vector<std::string>{"4f 6c e1", "0d 0a", "4f 6c c3 a1", "1b 40", "0d 0a 0d 0a",
                                      "31 32 33", "71 72", "0d 0a", "00 ff"}));
}

// A device that takes a fixed number of bytes and then no more.
class FullDevice : public TStream {
 public:
  FullDevice(std::string* taken, size_t room) : taken_(taken), room_(room) {}
  int64_t Write(const void* buffer, int64_t count) override {
    const size_t n = std::min(room_ - taken_->size(), static_cast<size_t>(count));
    taken_->append(static_cast<const char*>(buffer), n);
    return static_cast<int64_t>(n);
  }
  int64_t Read(void*, int64_t) override { return 0; }
  std::string DeviceName() const override { return "cheio"; }

 private:
  std::string* taken_;
  size_t room_;
};

TEST(JobScriptRun, FailingOperationNamesItsLineAndKeepsWhatWentBefore) {
  const TJobScript script =
      TJobScript::Parse("Print \"um\" 0\n\n# x\nPrint \"dois\" 0\nPrint \"três\" 0\nCutPaper\n");
  TTillvox printer;
  std::string taken;
  printer.OpenStream(std::make_unique<FullDevice>(&taken, 7));
  try {
    script.Run(printer);
    ADD_FAILURE() << "no error";
  } catch (const EJobScriptError& e) {
    EXPECT_EQ(e.Line, 5);
    EXPECT_EQ(std::string(e.what()),
              "linha 5: Falha ao enviar para \"cheio\": 1 de 4 bytes foram aceitos.");
  }
  EXPECT_EQ(Hex(taken), "75 6d 64 6f 69 73 74");
}

}  // namespace
}  // namespace tillvox::cli
