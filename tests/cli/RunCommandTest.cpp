// tillvox run and tillvox devices: the program itself for exit codes and
// messages, and RunJob in process for the serial options on a real pty.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include <sstream>

#include "cli/Commands.h"
#include "support/CaptureStream.h"
#include "support/Devices.h"

namespace tillvox::cli {
namespace {

using test::Hex;
using test::ReadFile;
using test::Shell;
using test::TempDir;
using test::WriteFile;

const std::string kTillvox = TILLVOX_BINARY_DIR "/bin/tillvox";

struct Outcome {
  int code;
  std::string output;
};

Outcome Tillvox(const std::string& arguments, const std::string& prefix = "") {
  Outcome o;
  o.code = Shell(prefix + kTillvox + " " + arguments, &o.output);
  return o;
}

TEST(RunCommand, SyntaxErrorExitsTwoWithNothingOpened) {
  TempDir dir;
  WriteFile(dir / "job.txt", "Print \"a\" 1\n\nSetFontWidth fwHuge\nCutPaper\n");
  const Outcome o = Tillvox("run --device " + dir / "out.prn" + " " + dir / "job.txt");
  EXPECT_EQ(o.code, 2);
  EXPECT_EQ(o.output, "linha 3: valor inválido: fwHuge (use fwNormal, fwCondensed, fwExpanded)\n");
  EXPECT_NE(::access((dir / "out.prn").c_str(), F_OK), 0) << "the device was opened";
}

TEST(RunCommand, DeviceFailureLeavesAnExistingFileAsItWas) {
  TempDir dir;
  // The file may not grow past 1024 bytes: the second write is cut short.
  std::string job = "Print \"antes\" 1\nSendText \"";
  for (int i = 0; i < 1100; ++i) job += "x";
  job += "\"\nPrint \"depois\" 1\n";
  WriteFile(dir / "job.txt", job);
  WriteFile(dir / "out.prn", "recibo anterior");
  const Outcome o = Tillvox("run --device " + dir / "out.prn" + " " + dir / "job.txt",
                            "trap '' XFSZ; prlimit --fsize=1024 ");
  EXPECT_EQ(o.code, 1);
  // The cause is named: a full disk, a file-size limit, a pulled cable.
  EXPECT_EQ(o.output, "linha 2: Falha ao enviar para \"" + dir / "out.prn" +
                          "\": 1017 de 1100 bytes foram aceitos (arquivo grande demais).\n");
  // Not a fragment of the new job: the file as it was, and no temporary.
  EXPECT_EQ(ReadFile(dir / "out.prn"), "recibo anterior");
  std::string listing;
  Shell("ls " + dir.Path(), &listing);
  EXPECT_EQ(listing, "job.txt\nout.prn\n");
  // A job that completes replaces it.
  EXPECT_EQ(Tillvox("run --device " + dir / "out.prn" + " " + dir / "job.txt").code, 0);
  EXPECT_EQ(ReadFile(dir / "out.prn").substr(0, 7), "antes\r\n");
}

// A script that could not run whole is refused before the device is opened:
// exit 2, one line naming the line and the reason, no byte anywhere, an
// existing output file unchanged and no new one made.
TEST(RunCommand, HalfJobsAreRefusedBeforeTheDeviceIsOpened) {
  TempDir dir;
  // A PNG header claiming 9000 x 9000 pixels.
  const auto be32 = [](uint32_t v) {
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 8), static_cast<char>(v)};
  };
  WriteFile(dir / "big.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16) + be32(9000) +
                                 be32(9000) + std::string("\x08\x06\0\0\0\0\0\0\0", 9));
  const std::string qr(100000, '7');
  struct Case {
    const char* what;
    std::string model, line, extra, message;
  };
  const Case cases[] = {
      {"a model without PDF417", "Bematech MP-4200 TH", "PrintPDF417 \"abc\"", "",
       "linha 3: O modelo \"Bematech MP-4200 TH\" não imprime códigos PDF417; imprime os "
       "códigos QR, EAN-13, EAN-8, UPC-A, UPC-E, Code 39, ITF, Codabar, Code 93, Code 128."},
      {"a QR code on an ESC/POS model without it", "Epson TM-T88III", "PrintQRCode \"abc\"", "",
       "linha 3: O modelo \"Epson TM-T88III\" não imprime códigos QR; imprime os códigos "
       "EAN-13, EAN-8, UPC-A, UPC-E, Code 39, ITF, Codabar, Code 93, Code 128."},
      {"a QR module size on a model of one size", "Epson TM-T90", "PrintQRCode \"abc\" size 4", "",
       "linha 3: O modelo \"Epson TM-T90\" não imprime módulos QR de 4 pontos: imprime o "
       "tamanho de módulo dele; use o tamanho 0, com o nível de correção que quiser."},
      {"a model without pictures", "Genérica 48 colunas", "PrintImage \"big.png\"", "",
       "linha 3: O modelo \"Genérica 48 colunas\" não imprime imagens."},
      {"a missing picture", "Epson TM-T20", "PrintImage \"nada.png\"", "",
       "linha 3: Não é possível abrir o arquivo \"" + dir / "nada.png" + "\": não existe"},
      {"a picture over the size limit", "Epson TM-T20", "PrintImage \"big.png\"", "",
       "linha 3: A imagem \"" + dir / "big.png" +
           "\" é grande demais: 9000 × 9000 pontos; o limite é 8192 por lado e 16777216 pontos "
           "ao todo."},
      {"a picture that is a folder", "Epson TM-T20", "PrintImage \".\"", "",
       "linha 3: Não é possível ler a imagem \"" + dir / "." +
           "\": não é um arquivo comum (uma pasta, um FIFO ou um dispositivo)."},
      {"a QR code over a symbol's capacity", "Epson TM-T20", "PrintQRCode \"" + qr + "\"", "",
       "linha 3: Código QR longo demais: 100000 dígitos; um símbolo QR com a correção de erros "
       "usada (nível L) comporta no máximo 7089."},
      {"Code 128 over the model's maximum", "Epson TM-T20",
       "PrintCode128 \"" + std::string(50, '1') + "\" csC true", "",
       "linha 3: Código 128 inválido: longo demais: 50 caracteres no conjunto C; o modelo "
       "\"Epson TM-T20\" imprime no máximo 44."},
      {"Code 128 with an accent in code set B", "Epson TM-T20", "PrintCode128 \"Ação\" csB true",
       "",
       "linha 3: Código 128 inválido: o caractere \"ç\" não existe no conjunto B (use letras, "
       "dígitos e pontuação ASCII, sem acentos)."},
      {"Code 128 lower case in code set A", "Xprinter XP-58", "PrintCode128 \"abc\" csA false", "",
       "linha 3: Código 128 inválido: o caractere \"a\" não existe no conjunto A (use letras "
       "maiúsculas, dígitos, pontuação e controles ASCII)."},
      {"Code 128 of odd length in code set C", "Epson TM-T20", "PrintCode128 \"123\" csC true", "",
       "linha 3: Código 128 inválido: o conjunto C codifica pares de dígitos e recebeu 3 dígitos, "
       "um número ímpar."},
      {"Code 128 with a letter in code set C", "ESC/POS 48 colunas",
       "PrintCode128 \"12A4\" csC true", "",
       "linha 3: Código 128 inválido: o caractere \"A\" não existe no conjunto C (use apenas "
       "dígitos de 0 a 9)."},
      // The layout operations: what the model lacks, and a line that the
      // job itself narrowed under its columns.
      {"a text size on a model without it", "Genérica 48 colunas", "SetTextSize 2 2", "",
       "linha 3: O modelo \"Genérica 48 colunas\" não imprime texto no tamanho 2 × 2: nesta "
       "largura de fonte, a largura vai de 1 a 1 e a altura de 1 a 1."},
      {"a text size the expanded font cannot carry", "Epson TM-T20",
       "SetFontWidth fwExpanded\nSetTextSize 8 8", "",
       "linha 4: O modelo \"Epson TM-T20\" não imprime texto no tamanho 8 × 8: nesta largura de "
       "fonte, a largura vai de 1 a 4 e a altura de 1 a 8."},
      {"inverted text on a model without it", "Bematech MP-4200 TH", "SetInverted true", "",
       "linha 3: O modelo \"Bematech MP-4200 TH\" não imprime texto invertido (branco sobre "
       "preto)."},
      {"a partial cut on a model with a full one", "Diebold Procomp IM4X3T_A", "CutPaper partial",
       "",
       "linha 3: O modelo \"Diebold Procomp IM4X3T_A\" não faz o corte parcial; ele tem: corte "
       "total."},
      {"a QR module size out of range", "Epson TM-T20", "PrintQRCode \"x\" size 99", "",
       "linha 3: O modelo \"Epson TM-T20\" não imprime módulos QR de 99 pontos: o tamanho vai de "
       "1 a 16 pontos, de 1 em 1."},
      {"QR options on a model without them", "Genérica 48 colunas",
       "PrintQRCode \"x\" size 4 level M", "",
       "linha 3: O modelo \"Genérica 48 colunas\" não tem tamanho de módulo nem nível de "
       "correção no código QR; use PrintQRCode sem opções."},
      {"a row before any columns", "Epson TM-T20", "PrintRow \"a\" \"b\"", "",
       "linha 3: Não há colunas definidas: chame SetColumns antes de PrintRow."},
      {"columns wider than the line", "Epson TM-T20", "SetColumns 40 left 20 right", "",
       "linha 3: As colunas de larguras 40, 20 não cabem na linha de 48 caracteres do modelo "
       "\"Epson TM-T20\": com um espaço entre colunas (e ao menos 1 caractere em cada coluna de "
       "largura 0) elas precisam de 61."},
      {"a row after a text size narrowed the line", "Epson TM-T20",
       "SetColumns 20 left 20 right\nSetTextSize 2 1\nPrintRow \"a\" \"b\"", "",
       "linha 5: As colunas de larguras 20, 20 não cabem na linha de 24 caracteres do modelo "
       "\"Epson TM-T20\": com um espaço entre colunas (e ao menos 1 caractere em cada coluna de "
       "largura 0) elas precisam de 41."},
      {"a preview that cannot be written", "Epson TM-T20", "CutPaper",
       " --preview " + dir / "nenhuma/recibo.png",
       "Não é possível criar o arquivo \"" + dir / "nenhuma/recibo.png" + "\": não existe"},
  };
  WriteFile(dir / "out.prn", "recibo anterior");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(dir / "job.txt", "Initialize\nPrint \"Olá\" 1\n" + c.line + "\nCutPaper\n");
    for (const std::string& device : {dir / "out.prn", dir / "new.prn"}) {
      const Outcome o = Tillvox("run --model '" + c.model + "'" + c.extra + " --device " + device +
                                " " + dir / "job.txt");
      EXPECT_EQ(o.code, 2);
      EXPECT_EQ(o.output, c.message + "\n");
    }
    EXPECT_EQ(ReadFile(dir / "out.prn"), "recibo anterior");
    std::string listing;
    Shell("ls " + dir.Path(), &listing);
    EXPECT_EQ(listing, "big.png\njob.txt\nout.prn\n");
  }
  // The same data within the limits prints.
  WriteFile(dir / "job.txt", "PrintCode128 \"" + std::string(44, '1') + "\" csC true\n");
  EXPECT_EQ(
      Tillvox("run --model 'Epson TM-T20' --device " + dir / "out.prn" + " " + dir / "job.txt")
          .code,
      0);
}

// A script that never ends (a device, a FIFO left open) stops at the size
// limit with a clear message instead of filling the memory.
TEST(RunCommand, EndlessScriptStopsAtTheSizeLimit) {
  TempDir dir;
  for (const std::string& source : {std::string("/dev/zero"), std::string("-")}) {
    const Outcome o = Tillvox("run --device " + dir / "out.prn" + " " + source,
                              source == "-" ? "</dev/zero " : "");
    EXPECT_EQ(o.code, 2) << source;
    EXPECT_EQ(o.output, (source == "-" ? std::string("A entrada padrão") : "\"/dev/zero\"") +
                            " tem mais de 16 MB: não é um roteiro de impressão.\n");
  }
  EXPECT_NE(::access((dir / "out.prn").c_str(), F_OK), 0) << "the device was opened";
}

TEST(RunCommand, ScriptFromStandardInputRepeated) {
  TempDir dir;
  const Outcome o = Tillvox("run --repeat 3 --title Teste --device " + dir / "out.prn" + " - ",
                            "printf 'Print \"Olá\" 1\\nSendBytes \"27,64\"\\n' | ");
  EXPECT_EQ(o.code, 0) << o.output;
  // A new file is said, so a mistyped printer name cannot pass unseen.
  EXPECT_EQ(o.output, "\"" + dir / "out.prn" +
                          "\" não é uma impressora instalada; gravado no arquivo " +
                          dir / "out.prn" + "\n");
  EXPECT_EQ(Hex(ReadFile(dir / "out.prn")),
            "4f 6c e1 0d 0a 1b 40 4f 6c e1 0d 0a 1b 40 4f 6c e1 0d 0a 1b 40");
}

TEST(RunCommand, BadInputBeforeOpeningExitsTwo) {
  TempDir dir;
  WriteFile(dir / "job.txt", "NewLine\n");
  const std::string device = " --device " + dir / "out.prn" + " ";
  const std::pair<std::string, std::string> cases[] = {
      {"run" + device + dir / "missing.txt",
       "Não é possível abrir o arquivo \"" + dir / "missing.txt" + "\": não existe\n"},
      // A folder reads as an empty script: it must not open (empty) the device.
      {"run" + device + dir.Path(),
       "Não é possível abrir o arquivo \"" + dir.Path() + "\": é um diretório\n"},
      {"run --model Nenhuma" + device + dir / "job.txt",
       "tillvox run: --model: modelo de impressora desconhecido \"Nenhuma\"; tillvox models "
       "lista os registrados\n"},
      {"run --parity 9" + device + dir / "job.txt",
       "Valor inválido para --parity: \"9\" (use 0 (Padrão), 1 (Nenhuma), 2 (Par), 3 (Ímpar), "
       "4 (Marca), 5 (Espaço))\n"},
      {"run --data-bits 5" + device + dir / "job.txt",
       "Valor ambíguo para --data-bits: \"5\" é a posição de dbEight (8) e o rótulo de dbFive "
       "(5); use o nome do valor\n"},
      {"run --stop-bits 2" + device + dir / "job.txt",
       "Valor ambíguo para --stop-bits: \"2\" é a posição de sbOnePtFive (1.5) e o rótulo de "
       "sbTwo (2); use o nome do valor\n"},
  };
  for (const auto& [arguments, message] : cases) {
    const Outcome o = Tillvox(arguments);
    EXPECT_EQ(o.code, 2) << arguments;
    EXPECT_EQ(o.output, message);
  }
  EXPECT_NE(::access((dir / "out.prn").c_str(), F_OK), 0) << "the device was opened";
}

TEST(RunCommand, DeviceThatCannotBeOpenedExitsOne) {
  TempDir dir;
  WriteFile(dir / "job.txt", "NewLine\n");
  const Outcome o = Tillvox("run --device /dev/tillvox-none " + dir / "job.txt");
  EXPECT_EQ(o.code, 1);
  // A device, not a file: called a port.
  EXPECT_EQ(o.output, "Não é possível abrir a porta \"/dev/tillvox-none\": não existe\n");
}

// A port this user may not open names the group that may. Run as another
// user, since root opens anything.
TEST(RunCommand, PortWithoutPermissionNamesItsGroup) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to give the port to dialout and run as nobody";
  if (Shell("command -v setpriv") != 0) GTEST_SKIP() << "no setpriv (util-linux) here";
  const group* dialout = ::getgrnam("dialout");
  if (dialout == nullptr) GTEST_SKIP() << "no dialout group here";
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  const std::string port = ::ptsname(master);
  ASSERT_EQ(::chown(port.c_str(), 0, dialout->gr_gid), 0);
  ASSERT_EQ(::chmod(port.c_str(), 0660), 0);
  const Outcome o = Tillvox("run --device " + port + " -",
                            "echo 'Print \"x\" 1' | setpriv --reuid=65534 --regid=65534 "
                            "--clear-groups ");
  ::close(master);
  EXPECT_EQ(o.code, 1);
  EXPECT_EQ(o.output, "Não é possível abrir a porta \"" + port +
                          "\": sem permissão; acrescente o usuário ao grupo dialout (sudo "
                          "usermod -aG dialout $USER) e entre de novo na sessão\n");
}

// FIFOs wait for nobody forever: a script's FIFO that no one writes to is
// refused after its 10 s, one that gets a script runs it; an output FIFO
// whose reader takes nothing fails within the port's time-out, not after
// the minutes its whole queue would take at the fallback speed.
TEST(RunCommand, FifosAreBounded) {
  using Clock = std::chrono::steady_clock;
  TempDir dir;
  const std::string script = dir / "roteiro";
  ASSERT_EQ(::mkfifo(script.c_str(), 0600), 0);
  auto start = Clock::now();
  Outcome o = Tillvox("run --device " + dir / "out.prn" + " " + script);
  auto took = Clock::now() - start;
  EXPECT_EQ(o.code, 2);
  EXPECT_EQ(o.output, "Não é possível abrir o arquivo \"" + script +
                          "\": nada chegou em 10 s (um FIFO em que ninguém escreve?)\n");
  EXPECT_GE(took, std::chrono::milliseconds(9500));
  EXPECT_LT(took, std::chrono::seconds(14));
  EXPECT_FALSE(std::filesystem::exists(dir / "out.prn"));

  std::thread writer([&] { WriteFile(script, "Print \"Recibo\" 1\n"); });
  o = Tillvox("run --device " + dir / "out.prn" + " " + script);
  writer.join();
  EXPECT_EQ(o.code, 0) << o.output;
  EXPECT_EQ(ReadFile(dir / "out.prn"), "Recibo\r\n");

  const std::string output = dir / "saida";
  ASSERT_EQ(::mkfifo(output.c_str(), 0600), 0);
  const int reader = ::open(output.c_str(), O_RDONLY | O_NONBLOCK);  // and never reads
  ASSERT_GE(reader, 0);
  std::string job;
  for (int i = 0; i < 2000; ++i) job += "Print \"" + std::string(100, 'x') + "\" 1\n";
  WriteFile(dir / "grande.txt", job);
  start = Clock::now();
  o = Tillvox("run --speed 115200 --device " + output + " " + dir / "grande.txt");
  took = Clock::now() - start;
  ::close(reader);
  EXPECT_EQ(o.code, 1);
  EXPECT_NE(o.output.find("o dispositivo parou de receber"), std::string::npos) << o.output;
  EXPECT_LT(took, std::chrono::seconds(10));
}

TEST(DevicesCommand, WithoutASpoolerListsTheRestAndSaysSo) {
  const std::string none = "/nonexistent/cups.sock";
  std::string err;
  const int code = Shell(
      "{ CUPS_SERVER=" + none + " " + kTillvox + " devices --format tsv 2>/dev/null; }", &err);
  EXPECT_EQ(code, 0);
  // The file entry first, then only ports that exist, each as its kind.
  std::istringstream rows(err);
  std::string row;
  ASSERT_TRUE(std::getline(rows, row));
  EXPECT_EQ(row, "<Arquivo>\tfile");
  while (std::getline(rows, row)) {
    const std::string name = row.substr(0, row.find('\t'));
    const std::string kind = row.substr(row.find('\t') + 1);
    EXPECT_TRUE(kind == "serial" || kind == "usb") << row;
    const std::string path = name.rfind("COM", 0) == 0
                                 ? "/dev/ttyS" + std::to_string(std::stoi(name.substr(3)) - 1)
                                 : name;
    EXPECT_EQ(::access(path.c_str(), F_OK), 0) << row;
  }
  // Standard error says the printers are missing from the list, and why.
  Outcome o;
  o.code = Shell("{ CUPS_SERVER=" + none + " " + kTillvox + " devices --format tsv >/dev/null; }",
                 &o.output);
  EXPECT_EQ(o.code, 0);
  EXPECT_EQ(o.output.rfind("O spooler não responde (", 0), 0u) << o.output;
  EXPECT_NE(o.output.find("): as impressoras instaladas não estão na lista.\n"), std::string::npos)
      << o.output;
}

// The serial options by ordinal, label and name reach a real pty.
TEST(RunCommand, SerialOptionsReachThePort) {
  struct Case {
    std::vector<std::pair<size_t, std::string>> options;  // field index, text
    speed_t speed;
    tcflag_t set, clear, iset, iclear;
  };
  const Case cases[] = {
      {{{0, "9"}, {1, "3"}, {3, "3"}, {7, "2"}}, B19200, PARODD | CSTOPB | CRTSCTS, 0, 0, 0},
      {{{0, "9600"}, {1, "Odd"}, {3, "sbTwo"}, {5, "Habilitar"}, {6, "fsEnable"}},
       B9600,
       PARODD | CSTOPB,
       0,
       IXON | IXOFF,
       0},
      {{{0, "1200"}, {1, "pbnone"}, {3, "1"}, {7, "desabilitar"}, {11, "rtsDisable"}},
       B1200,
       0,
       PARODD | CSTOPB | CRTSCTS,
       0,
       IXON | IXOFF},
  };
  for (const Case& c : cases) {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    RunOptions options;
    options.device = ::ptsname(master);
    options.script = "-";
    for (const auto& [field, text] : c.options) options.serial.values[field] = text;
    std::istringstream in("SendText \"ok\"\n");
    std::ostringstream err;
    EXPECT_EQ(RunJob(options, in, err), 0) << err.str();
    termios t{};
    ::tcgetattr(master, &t);
    EXPECT_EQ(::cfgetospeed(&t), c.speed);
    EXPECT_EQ(t.c_cflag & c.set, c.set);
    EXPECT_EQ(t.c_cflag & c.clear, 0u);
    EXPECT_EQ(t.c_iflag & c.iset, c.iset);
    EXPECT_EQ(t.c_iflag & c.iclear, 0u);
    EXPECT_EQ(test::ReadBytes(master, 2), "ok");
    ::close(master);
  }
}

}  // namespace
}  // namespace tillvox::cli
