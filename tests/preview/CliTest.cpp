// tillvox render and tillvox demo --preview, run as the real program, with
// their pictures read back by zbarimg.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "PreviewSupport.h"
#include "demo/jobs/TillvoxDemoJobs.h"
#include "demo_jobs/DemoHost.h"
#include "support/Devices.h"
#include "support/RunTillvox.h"

namespace tillvox::preview::test {
namespace {

class PreviewCli : public tillvox::test::TempDirTest {
 protected:
  int Tillvox(const std::vector<std::string>& args) {
    return tillvox::test::RunTillvox(args, PathOf("stderr.txt"), err_);
  }
  std::vector<std::string> Decode(const std::string& png, const std::string& name) {
    return SortedSymbols(ReadFile(png), name);
  }
  std::string err_;
};

TEST_F(PreviewCli, DemoPreviewShowsWhatTheJobSent) {
  const std::string png = PathOf("qr.png");
  ASSERT_EQ(Tillvox({"demo", "qrcode", "--value", "30", "--model", "Daruma DR800", "--device",
                     PathOf("qr.bin"), "--preview", png}),
            0)
      << err_;
  const std::string data = demo::utillvoxdemo::SQRCodeExemplo.Value().substr(0, 30);
  EXPECT_EQ(Decode(png, "cli_demo_qrcode"), std::vector<std::string>{data});

  // The same bytes drawn again from the file by tillvox render.
  const std::string again = PathOf("again.png");
  ASSERT_EQ(Tillvox({"render", "--model", "Daruma DR800", PathOf("qr.bin"), "-o", again}), 0)
      << err_;
  EXPECT_EQ(ReadFile(again), ReadFile(png));
}

// tillvox run --preview draws what the script sent; a script that could not
// run whole is refused before the device or the picture is written.
TEST_F(PreviewCli, RunPreviewShowsWhatTheScriptSent) {
  WriteFile(PathOf("ok.job"),
            "Initialize\nPrintCode128 \"0123456789\" csC false\nPrintQRCode \"Korvadyne\"\n"
            "CutPaper\n");
  const std::string png = PathOf("run.png");
  ASSERT_EQ(Tillvox({"run", "--model", "Epson TM-T20", "--device", PathOf("run.bin"), "--preview",
                     png, PathOf("ok.job")}),
            0)
      << err_;
  EXPECT_EQ(Decode(png, "cli_run"), (std::vector<std::string>{"0123456789", "Korvadyne"}));
  const std::string again = PathOf("again.png");
  ASSERT_EQ(Tillvox({"render", "--model", "Epson TM-T20", PathOf("run.bin"), "-o", again}), 0)
      << err_;
  EXPECT_EQ(ReadFile(again), ReadFile(png));

  // The second operation cannot be sent (Code 128 data over the model's
  // maximum).
  WriteFile(PathOf("bad.job"), "PrintQRCode \"Korvadyne\"\nPrintCode128 \"" +
                                   std::string(300, '7') + "\" csB false\n");
  const std::string half = PathOf("half.png");
  EXPECT_EQ(Tillvox({"run", "--model", "Epson TM-T20", "--device", PathOf("half.bin"), "--preview",
                     half, PathOf("bad.job")}),
            2);
  EXPECT_EQ(err_.rfind("linha 2: Código 128 inválido: longo demais: 300 caracteres", 0), 0u)
      << err_;
  EXPECT_FALSE(std::filesystem::exists(half));
  EXPECT_FALSE(std::filesystem::exists(PathOf("half.bin")));
}

// The job fails halfway (the file-size limit stops the device) and the
// picture cannot be written either: the job's error is said first.
TEST_F(PreviewCli, JobErrorComesBeforeThePicturesError) {
  std::string out;
  const std::string png = PathOf("no/dir/full.png");
  EXPECT_EQ(tillvox::test::Shell("trap '' XFSZ; ulimit -f 1; exec '" TILLVOX_BINARY_DIR
                                 "/bin/tillvox' demo full --model 'Epson TM-T20' --device '" +
                                     PathOf("full.bin") + "' --preview '" + png + "'",
                                 &out),
            1)
      << out;
  const size_t job = out.find("Falha ao enviar para \"" + PathOf("full.bin") + "\"");
  const size_t picture = out.find("Não é possível criar o arquivo \"" + png + "\"");
  ASSERT_NE(job, std::string::npos) << out;
  ASSERT_NE(picture, std::string::npos) << out;
  EXPECT_LT(job, picture) << out;
}

TEST_F(PreviewCli, RenderSideBySide) {
  for (const char* model : {"Epson TM-T20", "Xprinter XP-58"}) {
    ASSERT_EQ(Tillvox({"demo", "barcode", "--model", model, "--device", PathOf(model)}), 0) << err_;
  }
  const std::string png = PathOf("both.png");
  ASSERT_EQ(Tillvox({"render", "--model", "Epson TM-T20", PathOf("Epson TM-T20"), "--model",
                     "Xprinter XP-58", PathOf("Xprinter XP-58"), "-o", png}),
            0)
      << err_;
  // zbarimg reports a symbol once however often it appears; the two models
  // differ in their longest Code 128.
  std::vector<std::string> expected{"KORVADYNE", "Korvadyne", demo::DigitString(20),
                                    demo::DigitString(44), demo::DigitString(28)};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Decode(png, "cli_side_by_side"), expected);
}

// Standard input, one line per problem on standard error, and --check's
// exit code for builds that test their receipts.
TEST_F(PreviewCli, RenderFromStandardInputReportsProblems) {
  const std::string png = PathOf("stdin.png");
  struct Case {
    std::string bytes;
    std::vector<std::string> options;
    int exitCode;
    std::string err;
  };
  const Case cases[] = {
      {"ok\n", {}, 0, ""},
      {"ok\n", {"--check"}, 0, "entrada padrão: 3 bytes, 0 problemas\n"},
      {"a\n\x1bZb\n\x01",
       {},
       0,
       "entrada padrão: byte 2: comando desconhecido: 1B 5A\n"
       "entrada padrão: byte 6: comando desconhecido: 01\n"
       "entrada padrão: 7 bytes, 2 problemas\n"},
      {"a\n\x1bZb\n",
       {"--check"},
       1,
       "entrada padrão: byte 2: comando desconhecido: 1B 5A\n"
       "entrada padrão: 6 bytes, 1 problema\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    WriteFile(PathOf("in.bin"), c.bytes);
    std::string command = std::string(TILLVOX_BINARY_DIR) +
                          "/bin/tillvox render -m 'Epson TM-T20' - -o '" + png + "'";
    for (const std::string& o : c.options) command += " " + o;
    const int status = std::system(
        (command + " <'" + PathOf("in.bin") + "' 2>'" + PathOf("err.txt") + "'").c_str());
    EXPECT_EQ(WEXITSTATUS(status), c.exitCode);
    EXPECT_EQ(ReadFile(PathOf("err.txt")), c.err);
    EXPECT_EQ(ReadFile(png).substr(1, 3), "PNG");
  }
}

// Mistakes get a Portuguese message and leave an existing picture alone.
TEST_F(PreviewCli, ErrorsInPortugueseKeepTheOldPicture) {
  const std::string png = PathOf("keep.png");
  WriteFile(png, "old picture");
  WriteFile(PathOf("job.bin"), "abc\n");
  // A wrong command line or input exits 2; a picture that cannot be made, 1.
  const struct {
    std::vector<std::string> args;
    int code;
    std::string message;
  } cases[] = {
      {{"render", "--model", "Epson TM-T20", PathOf("missing.bin"), "-o", png},
       2,
       "Não é possível abrir o arquivo \"" + PathOf("missing.bin") + "\""},
      {{"render", "--model", "Impressora X", PathOf("job.bin"), "-o", png},
       2,
       "modelo de impressora desconhecido \"Impressora X\""},
      {{"render", "--model", "Epson TM-T20", "--model", "Elgin i9", PathOf("job.bin"), "-o", png},
       2,
       "Informe um modelo (--model) para cada arquivo de entrada: 2 modelos, 1 arquivos."},
      {{"render", "--model", "Epson TM-T20", PathOf("job.bin"), "-o", PathOf("no/such/dir.png")},
       1,
       "Não é possível criar o arquivo \"" + PathOf("no/such/dir.png") + "\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(Tillvox(c.args), c.code);
    EXPECT_NE(err_.find(c.message), std::string::npos) << err_;
    EXPECT_EQ(ReadFile(png), "old picture");
  }
}

}  // namespace
}  // namespace tillvox::preview::test
