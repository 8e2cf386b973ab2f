// tillvox status: the record in Portuguese and the exit code that tells a
// ready printer from one that is not, against a network printer on loopback.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <string>

#include "support/Devices.h"
#include "support/RunTillvox.h"
#include "support/SimulatedPrinter.h"

namespace tillvox::cli {
namespace {

using test::TcpPrinter;

TEST(StatusCommand, PrintsTheRecordAndExitsByReadiness) {
  test::TempDir dir;
  const struct {
    test::StatusAnswers answers;
    int code;
    const char* output;
    const char* model = "Epson TM-T20";
  } cases[] = {
      {{0x16, 0x12, 0x12, 0x12},
       0,
       "resposta: sim\nem linha: sim\ntampa aberta: não\npapel perto do fim: não\n"
       "sem papel: não\ngaveta aberta: não\nerro recuperável: não\nerro irrecuperável: não\n"
       "erro da guilhotina: não\npronta: sim\n"},
      {{0x1E, 0x16, 0x12, 0x1E},
       3,
       "resposta: sim\nem linha: não\ntampa aberta: sim\npapel perto do fim: sim\n"
       "sem papel: não\ngaveta aberta: não\nerro recuperável: não\nerro irrecuperável: não\n"
       "erro da guilhotina: não\npronta: não\n"},
      {{-1, -1, -1, -1}, 3, "resposta: sem resposta\npronta: não\n"},
      // A Star model asks ESC ACK SOH, which an ESC/POS printer leaves
      // unanswered: no answer within the time-out, as from a silent printer.
      {{0x16, 0x12, 0x12, 0x12}, 3, "resposta: sem resposta\npronta: não\n", "Star TSP143"},
  };
  for (const auto& c : cases) {
    TcpPrinter printer(TcpPrinter::Options{.answers = c.answers});
    std::string err, out;
    EXPECT_EQ(test::RunTillvox(
                  {"status", "--model", c.model, "--device", printer.Device(), "--timeout", "300"},
                  dir / "err.txt", err, &out),
              c.code)
        << err;
    EXPECT_EQ(out, c.output);
    EXPECT_EQ(err, "");
  }
}

// A printer that answers its status but not GS I costs status only the
// short wait for the model, not the --timeout of each answer.
TEST(StatusCommand, APrinterSilentToGsIIsWaitedForBriefly) {
  test::TempDir dir;
  TcpPrinter printer(TcpPrinter::Options{});
  std::string err, out;
  const auto begin = std::chrono::steady_clock::now();
  EXPECT_EQ(test::RunTillvox({"status", "--model", "Epson TM-T20", "--device", printer.Device(),
                              "--timeout", "8000"},
                             dir / "err.txt", err, &out),
            0)
      << err;
  EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(4));
  EXPECT_TRUE(out.ends_with("pronta: sim\n")) << out;
  EXPECT_TRUE(test::WaitFor([&] { return printer.Received().ends_with("\x1dI\x43"); }));
}

TEST(StatusCommand, ErrorsExitOne) {
  test::TempDir dir;
  std::string err, out;
  // A status query only reads: a file keeps its bytes, a missing path is
  // not created, a folder is left alone.
  test::WriteFile(dir / "keep.txt", "guardado");
  const std::string hint =
      ". O estado vem de uma porta serial (COM1, /dev/ttyUSB0) ou de uma impressora de rede "
      "(socket://HOST[:PORTA]).\n";
  const std::pair<std::string, std::string> cases[] = {
      {dir / "keep.txt", "é um arquivo"},
      {dir / "f.prn", "não existe"},
      {dir.Path(), "é uma pasta"},
  };
  for (const auto& [device, kind] : cases) {
    EXPECT_EQ(test::RunTillvox({"status", "--model", "Epson TM-T20", "--device", device},
                               dir / "err.txt", err, &out),
              1);
    EXPECT_EQ(err, "Este dispositivo não informa o estado da impressora: \"" + device + "\" " +
                       kind + hint);
    EXPECT_EQ(out, "");
  }
  EXPECT_EQ(test::ReadFile(dir / "keep.txt"), "guardado");
  EXPECT_NE(::access((dir / "f.prn").c_str(), F_OK), 0) << "a status query created a file";
  EXPECT_EQ(test::RunTillvox({"status", "--model", "Epson TM-T20", "--device", "socket://a b"},
                             dir / "err.txt", err, &out),
            1);
  EXPECT_EQ(err,
            "Endereço de impressora de rede inválido: \"socket://a b\". Use socket://HOST ou "
            "socket://HOST:PORTA.\n");
}

}  // namespace
}  // namespace tillvox::cli
