// tillvox demo, run as the real program.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "demo/jobs/TillvoxDemoJobs.h"
#include "demo_jobs/DemoHost.h"
#include "support/CaptureStream.h"
#include "support/RunTillvox.h"

namespace tillvox::test {
namespace {

class DemoCommandTest : public TempDirTest {
 protected:
  // Runs tillvox with the arguments; returns the exit code, stderr in err_.
  int Tillvox(const std::vector<std::string>& args) {
    return RunTillvox(args, PathOf("stderr.txt"), err_);
  }
  std::string err_;
};

TEST_F(DemoCommandTest, FullReceiptWithAFixedDateMatchesTheWindowsJob) {
  const std::string out = PathOf("cli.bin");
  ASSERT_EQ(Tillvox({"demo", "full", "--model", "Genérica 40 colunas", "--device", out,
                     "--date-time", "01/02/2026 03:04:05"}),
            0)
      << err_;
  TScriptedHost host;
  host.Model = "Genérica 40 colunas";
  host.Device = out;
  host.DateTime = "01/02/2026 03:04:05";
  const std::string fromCli = ReadFile(out);
  demo::RunDemoJob(demo::TDemoJob::FullExample, host);
  EXPECT_EQ(Hex(fromCli), Hex(ReadFile(out)));
}

TEST_F(DemoCommandTest, AnswersDefaultToTheDialogsInitialValues) {
  const struct {
    std::vector<std::string> args;
    std::string expected;
  } cases[] = {
      {{"sendtext"}, "Texto para teste\r\n"},
      {{"sendtext", "--text", "Olá"}, "Ol\xe1\r\n"},
      {{"textwithbreak"}, "Primeira linha\r\nSegunda linha\r\nTerceira linha\r\n"},
      {{"textwithbreak", "--line", "um", "--line", "dois"}, "um\r\ndois\r\n"},
      {{"qrcode", "--value", "10"}, "QRCode 10 bytes\r\n3526121234\r\n"},
      {{"code128"}, "CODE128 - 44 d\xedgitos\r\n" + demo::DigitString(44) + "\r\n\r\n\r\n"},
      {{"sendbytes", "--text", "65,66"}, "AB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0]);
    const std::string out = PathOf("out.bin");
    std::vector<std::string> args = {"demo", "--device", out};
    args.insert(args.end(), c.args.begin(), c.args.end());
    ASSERT_EQ(Tillvox(args), 0) << err_;
    EXPECT_EQ(Hex(ReadFile(out)), Hex(c.expected));
    std::filesystem::remove(out);
  }
}

TEST_F(DemoCommandTest, BadAnswersAreRefusedBeforeTheDeviceIsOpened) {
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"code128", "--value", "256"}, "--value: \"256\" não é um número inteiro de 0 a 255"},
      {{"qrcode", "--value", "-1"}, "--value: \"-1\" não é um número inteiro de 0 a 65535"},
      {{"qrcode", "--value", "dez"}, "--value: \"dez\" não é um número"},
      {{"sendbytes"}, "sendbytes: nada a enviar; dê os códigos dos bytes em --text"},
      {{"sendtext", "--text", ""}, "sendtext: nada a enviar; dê o texto em --text"},
      {{"drawer", "--parity", "talvez"}, "Valor inválido para --parity: \"talvez\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + (c.args.size() > 2 ? c.args[2] : ""));
    const std::string out = PathOf("never.bin");
    std::vector<std::string> args = {"demo", "--device", out};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const int code = Tillvox(args);
    EXPECT_EQ(code, 2);  // a wrong answer is a wrong command line
    EXPECT_EQ(err_.substr(0, c.message.size()), c.message);
    EXPECT_FALSE(std::filesystem::exists(out));
  }
}

TEST_F(DemoCommandTest, SerialOptionsTakeOrdinalsLabelsAndNames) {
  // A plain file takes no port settings, so each spelling just has to parse.
  for (const char* parity : {"3", "Odd", "pbOdd", "PBODD"}) {
    EXPECT_EQ(Tillvox({"demo", "linefeed", "--device", PathOf("out.bin"), "--parity", parity,
                       "--speed", "9600", "--rts", "Alternar"}),
              0)
        << parity << ": " << err_;
  }
}

}  // namespace
}  // namespace tillvox::test
