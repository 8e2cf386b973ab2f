// The command line as a user meets it: every subcommand with the common
// mistakes gives its exit code, one Portuguese line naming what was wrong
// and what is accepted, and writes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/Devices.h"
#include "support/RunTillvox.h"

namespace tillvox::test {
namespace {

namespace fs = std::filesystem;

// Wording of the parser library that must never reach the user.
const char* const kEnglish[] = {
    "Usage",      "required", "Run with",    "not expected", "Could not",   "not in",
    "Value",      "OPTIONS",  "Positionals", "arguments",    "expected",    "unknown",
    "Subcommand", "missing",  "invalid",     "line ",        "argument was"};

// Words of CLI11's own help layout (group names, type names, ranges).
const char* const kHelpEnglish[] = {"Usage", "Options", "Positionals", "Subcommands", "REQUIRED",
                                    "FLOAT", "TEXT:",   " in [",       "Print this",  "Display"};

std::vector<std::string> Listing(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& item : fs::recursive_directory_iterator(dir)) {
    names.push_back(item.path().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(CommandLine, EveryMistakeGivesItsExitCodeAndOnePortugueseLine) {
  TempDir dir;
  const std::string job = dir / "job.txt";
  const std::string bad = dir / "bad.txt";
  const std::string bytes = dir / "bytes.prn";
  WriteFile(job, "Initialize\nPrint \"a\" 1\n");
  WriteFile(bad, "Initialize\nPrint a 1\n");
  WriteFile(bytes, "a\r\n");
  const std::string dev = dir / "saida.prn";  // must never appear
  const std::string png = dir / "recibo.png";
  const std::string missing = dir / "nenhum.txt";
  const std::string unopenable = dir / "sem-pasta/saida.prn";

  struct Case {
    std::vector<std::string> args;
    int code;
    std::string says;  // the part naming what was wrong or what is accepted
  } const cases[] = {
      {{},
       2,
       "falta o subcomando; use um de: models, demo, render, serve, devices, run, danfe, status, "
       "identify, help"},
      {{"rn"}, 2, "subcomando desconhecido \"rn\"; quis dizer run?"},
      {{"--bogus"}, 2, "opção desconhecida \"--bogus\""},
      {{"models", "--format", "xml"}, 2, "\"xml\" não é aceito; use um de: human, tsv, json"},
      {{"models", "extra"}, 2, "argumento a mais \"extra\""},
      {{"devices", "--format"}, 2, "--format precisa de um valor"},
      {{"run"}, 2, "tillvox run: falta"},
      {{"run", "--device", dev}, 2, "falta ROTEIRO"},
      {{"run", job}, 2, "falta --device (Dispositivo"},
      {{"run", "--device", dev, "--model", "Epson", job},
       2,
       "--model: modelo de impressora desconhecido \"Epson\"; os registrados mais próximos: "
       "Epson TM-T20, Epson TM-T81"},
      {{"run", "--device", dev, "--model", "Bematech MP-4200", job}, 2, "Bematech MP-4200 TH"},
      {{"run", "--device", dev, "--repeat", "-1", job},
       2,
       "--repeat: \"-1\" não é um número inteiro de 0 a 10000"},
      {{"run", "--device", dev, "--repeat", "muitas", job}, 2, "\"muitas\" não é um número"},
      {{"run", "--device", dev, "--parity", "Impar", job}, 2, "3 (Ímpar)"},
      {{"run", "--device", dev, "--wait-timeout", "0", job},
       2,
       "--wait-timeout: \"0\" não é um número de 0,1 a 86400"},
      {{"run", "--device", dev, "--wait-timeout", "2,5s", job}, 2, "\"2,5s\" não é um número"},
      {{"run", "--device", dev, "--modle", "Elgin i9", job}, 2, "quis dizer --model?"},
      {{"run", "--device", dev, missing}, 2, "Não é possível abrir o arquivo"},
      {{"run", "--device", dev, bad}, 2, "linha 2: esperado um texto entre aspas"},
      {{"run", "--device", dev, job, "extra"}, 2, "argumento a mais \"extra\""},
      {{"run", "--device", unopenable, job}, 1, "Não é possível abrir o arquivo"},
      {{"demo"}, 2, "falta TRABALHO"},
      {{"demo", "ful", "--device", dev}, 2, "\"ful\" não é aceito; quis dizer full?"},
      {{"demo", "full"}, 2, "falta --device"},
      {{"demo", "full", "--device", dev, "--model", "Daruma"}, 2, "Daruma DR700, Daruma DR800"},
      {{"demo", "code128", "--device", dev, "--value", "999"}, 2, "--value: \"999\" não é"},
      {{"demo", "qrcode", "--device", dev, "--value", "x"}, 2, "\"x\" não é um número inteiro"},
      {{"demo", "full", "--device", dev, "--dtr", "talvez"}, 2, "--dtr: \"talvez\""},
      {{"render", bytes}, 2, "falta --model"},
      {{"render", "--model", "Epson TM-T20", bytes}, 2, "falta --output"},
      {{"render", "--model", "Epsom TM-T20", bytes, "-o", png}, 2, "Epson TM-T20"},
      {{"render", "--model", "Epson TM-T20", missing, "-o", png}, 2, "Não é possível abrir"},
      {{"render", "-m", "Elgin i9", "-m", "Epson TM-T20", bytes, "-o", png}, 2, "2 modelos, 1"},
      {{"serve", "--model", "Epson TM-T20"}, 2, "falta --out"},
      {{"identify"}, 2, "falta --device"},
      {{"identify", "--device", dev, "--timeout", "0"}, 2, "--timeout: \"0\" não é um número"},
      {{"serve", "--model", "Epsom", "--out", dev}, 2, "Epson TM-T20"},
      {{"serve", "-m", "Elgin i9", "-o", dev, "--listen", "9100"}, 2, "use HOST:PORTA"},
      {{"serve", "-m", "Elgin i9", "-o", dev, "--listen", "127.0.0.1:porta"}, 2, "0 a 65535"},
      {{"serve", "-m", "Elgin i9", "-o", dev, "--idle-timeout", "0,05"},
       2,
       "--idle-timeout: \"0,05\" não é um número de 0,1 a 3600"},
      {{"serve", "-m", "Elgin i9", "-o", dev, "--max-job-bytes", "0"}, 2, "de 1 a 1073741824"},
      {{"help", "rum"}, 2, "\"rum\" não é aceito; quis dizer run?"},
      {{"status", "--device", dev}, 2, "falta --model"},
      {{"status", "--model", "Xprinter", "--device", dev}, 2, "Xprinter XP-58"},
      {{"status", "--model", "Elgin i9", "--device", dev, "--timeout", "0"},
       2,
       "--timeout: \"0\" não é um número inteiro de 1 a 600000"},
      {{"devices", "--server", "a/b"}, 2, "Servidor de impressão inválido: \"a/b\""},
      {{"run", "--device", dev, "--server", "a/b", job}, 2, "Servidor de impressão inválido"},
  };
  const std::vector<std::string> before = Listing(dir.Path());
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& a : c.args) shown += a + " ";
    SCOPED_TRACE(shown);
    std::string err;
    EXPECT_EQ(RunTillvox(c.args, "/tmp/tvx-cli-" + std::to_string(::getpid()) + ".err", err),
              c.code);
    EXPECT_NE(err.find(c.says), std::string::npos) << err;
    // One line, no parser output stacked up.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    for (const char* word : kEnglish) EXPECT_EQ(err.find(word), std::string::npos) << word;
    EXPECT_EQ(Listing(dir.Path()), before) << "something was written";
  }
  fs::remove("/tmp/tvx-cli-" + std::to_string(::getpid()) + ".err");
}

TEST(CommandLine, HelpAndVersion) {
  const std::string errPath = "/tmp/tvx-cli-help-" + std::to_string(::getpid()) + ".err";
  std::string err, viaHelp, viaOption, version;
  EXPECT_EQ(RunTillvox({"help", "run"}, errPath, err, &viaHelp), 0);
  EXPECT_EQ(RunTillvox({"run", "--help"}, errPath, err, &viaOption), 0);
  EXPECT_EQ(viaHelp, viaOption);
  EXPECT_NE(viaHelp.find("Uso: tillvox run [OPÇÕES] ROTEIRO\n"), std::string::npos) << viaHelp;
  // Descriptions start in one column also after accented words.
  const size_t line = viaHelp.find("  --device TEXTO OBRIGATÓRIO");
  ASSERT_NE(line, std::string::npos) << viaHelp;
  EXPECT_EQ(viaHelp.substr(line, viaHelp.find('\n', line) - line),
            "  --device TEXTO OBRIGATÓRIO" + std::string(6, ' ') +
                "Dispositivo: impressora instalada, porta (COM1, /dev/ttyUSB0), impressora de rede "
                "(socket://HOST[:PORTA]) ou caminho de arquivo (./recibo.prn)");
  // The model used when none is given, and what it does with bar codes.
  EXPECT_NE(viaHelp.find("(padrão: \"Genérica 48 colunas\", genérico, que imprime códigos de "
                         "barras e QR como texto)"),
            std::string::npos)
      << viaHelp;
  // Every serial option says what it accepts.
  EXPECT_NE(viaHelp.find("--parity VALOR"), std::string::npos) << viaHelp;
  EXPECT_NE(viaHelp.find("3 (Ímpar)"), std::string::npos) << viaHelp;
  for (const char* sub : {"", "models", "demo", "render", "devices", "run", "danfe", "status"}) {
    std::string help;
    const std::vector<std::string> args =
        *sub ? std::vector<std::string>{"help", sub} : std::vector<std::string>{"--help"};
    EXPECT_EQ(RunTillvox(args, errPath, err, &help), 0) << sub;
    for (const char* word : kHelpEnglish) EXPECT_EQ(help.find(word), std::string::npos) << sub;
  }

  EXPECT_EQ(RunTillvox({"--version"}, errPath, err, &version), 0);
  // The version record holds the project's version; the build number is not shown.
  const std::string project = TILLVOX_VERSION;
  EXPECT_EQ(version, "tillvox " + project.substr(0, project.rfind('.')) + "\n");
  fs::remove(errPath);
  fs::remove(errPath + ".out");
}

}  // namespace
}  // namespace tillvox::test
