// The job-script operations for pictures, bar codes, PDF417 and code tables:
// each line does what the facade call does, bad lines are refused before
// printing, and a relative picture name is found beside the script.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "cli/JobScript.h"
#include "support/CaptureStream.h"
#include "support/JobScriptRefusals.h"

namespace tillvox::cli {
namespace {

const std::string kLogo = TILLVOX_SOURCE_DIR "/docs/logo.png";

std::vector<std::string> Writes(const std::function<void(TTillvox&)>& run) {
  TTillvox printer;
  printer.SetDriverName("ESC/POS 48 colunas");
  const auto log = test::Capture(printer);
  run(printer);
  return test::HexWrites(log->writes);
}

TEST(JobScriptPictureBarcode, EachLineWritesWhatTheFacadeCallWrites) {
  const struct {
    std::string line;
    std::function<void(TTillvox&)> call;
  } cases[] = {
      {"PrintImage \"" + kLogo + "\"", [](TTillvox& p) { p.PrintImage(kLogo); }},
      {"printimage \"" + kLogo + "\" threshold",
       [](TTillvox& p) {
         p.PrintImage(kLogo, {dtThreshold, false});
       }},
      {"PrintBarcode ean13 \"789123456789\"",
       [](TTillvox& p) { p.PrintBarcode(bkEAN13, "789123456789"); }},
      {"PrintBarcode upce \"425261\" text none width 3 height 40",
       [](TTillvox& p) {
         p.PrintBarcode(bkUPCE, "425261", {3, 40, btNone});
       }},
      {"PrintBarcode CODABAR \"A40156B\" text above",
       [](TTillvox& p) {
         p.PrintBarcode(bkCodabar, "A40156B", {2, 80, btAbove});
       }},
      {"PrintBarcode itf \"0123\" text both",
       [](TTillvox& p) {
         p.PrintBarcode(bkITF, "0123", {2, 80, btBoth});
       }},
      {"PrintPDF417 \"Nota 123\"", [](TTillvox& p) { p.PrintPDF417("Nota 123"); }},
      {"PrintPDF417 \"x\" level 4 columns 3 module 2",
       [](TTillvox& p) {
         p.PrintPDF417("x", {3, 4, 2, 3});
       }},
      {"SetCodePage pc860\nPrint \"ã\" 1",
       [](TTillvox& p) {
         p.SetCodePage(cpPC860);
         p.Print("ã", 1);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const TJobScript script = TJobScript::Parse(c.line);
    EXPECT_EQ(Writes([&](TTillvox& p) { script.Run(p); }), Writes(c.call));
  }
}

TEST(JobScriptPictureBarcode, BadLinesAreRefusedBeforePrinting) {
  const std::pair<std::string, std::string> cases[] = {
      {"PrintImage", "faltam argumentos; a forma é: PrintImage \"arquivo\" [threshold|diffusion]"},
      {"PrintImage \"a.png\" dither", "valor inválido: dither (use threshold, diffusion)"},
      {"PrintImage \"a.png\" threshold x",
       "argumento a mais: x; a forma é: PrintImage \"arquivo\" [threshold|diffusion]"},
      {"PrintBarcode qr \"1\"",
       "valor inválido: qr (use ean13, ean8, upca, upce, code39, itf, codabar, code93)"},
      {"PrintBarcode ean13 \"789123456789\" depth 3",
       "valor inválido: depth (use height, width, text)"},
      {"PrintBarcode ean13 \"789123456789\" text middle",
       "valor inválido: middle (use above, below, both, none)"},
      {"PrintBarcode ean13 \"789123456789\" width 9",
       "largura do módulo fora do intervalo: 9 (use de 2 a 6)."},
      {"PrintBarcode ean13 \"7891234567890\"",
       "Código de barras EAN-13 inválido: dígito verificador errado: o último dígito deveria "
       "ser 5, não 0."},
      {"PrintBarcode code39 \"abc\" height",
       "faltam argumentos; a forma é: PrintBarcode "
       "ean13|ean8|upca|upce|code39|itf|codabar|code93 \"dados\" [height n] [width n] [text "
       "above|below|both|none]"},
      {"PrintPDF417 \"x\" level 9", "nível de correção fora do intervalo: 9 (use de 0 a 8)."},
      {"PrintPDF417 \"\"", "PDF417 inválido: não há dados."},
      {"SetCodePage cp1252",
       "valor inválido: cp1252 (use windows1252, pc437, pc850, pc858, pc860)"},
  };
  test::ExpectRefusedLines(cases);
}

TEST(JobScriptPictureBarcode, ARelativePictureIsTheOneBesideTheScript) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "tillvox-job-logo";
  std::filesystem::create_directories(dir);
  std::filesystem::copy_file(kLogo, dir / "logo.png",
                             std::filesystem::copy_options::overwrite_existing);
  std::ofstream(dir / "job.txt") << "PrintImage \"logo.png\"\n";
  const TJobScript script = TJobScript::Load((dir / "job.txt").string());
  EXPECT_EQ(Writes([&](TTillvox& p) { script.Run(p); }),
            Writes([](TTillvox& p) { p.PrintImage(kLogo); }));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tillvox::cli
