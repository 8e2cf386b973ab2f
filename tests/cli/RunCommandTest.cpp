// tillvox run and tillvox devices: the program itself for exit codes and
// messages, and RunJob in process for the serial options on a real pty.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <cerrno>
#include <cstring>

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

TEST(RunCommand, FailingOperationExitsOneAndTheDeviceKeepsWhatWentBefore) {
  TempDir dir;
  // The file may not grow past 1024 bytes: the second write is cut short.
  std::string job = "Print \"antes\" 1\nSendText \"";
  for (int i = 0; i < 1100; ++i) job += "x";
  job += "\"\nPrint \"depois\" 1\n";
  WriteFile(dir / "job.txt", job);
  const Outcome o = Tillvox("run --device " + dir / "out.prn" + " " + dir / "job.txt",
                            "trap '' XFSZ; prlimit --fsize=1024 ");
  EXPECT_EQ(o.code, 1);
  // The cause is named: a full disk, a file-size limit, a pulled cable.
  EXPECT_EQ(o.output, "linha 2: Falha ao enviar para \"" + dir / "out.prn" +
                          "\": 1017 de 1100 bytes foram aceitos (" + std::strerror(EFBIG) + ").\n");
  const std::string out = ReadFile(dir / "out.prn");
  EXPECT_EQ(out.size(), 1024u);
  EXPECT_EQ(out.substr(0, 7), "antes\r\n");
  // Closed: the lock is gone, so the file opens again.
  EXPECT_EQ(Tillvox("run --device " + dir / "out.prn" + " " + dir / "job.txt").code, 0);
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
      {"run" + device + dir / "missing.txt", "Não é possível abrir o arquivo \"" +
                                                 dir / "missing.txt" +
                                                 "\": No such file or directory\n"},
      // A folder reads as an empty script: it must not open (empty) the device.
      {"run" + device + dir.Path(),
       "Não é possível abrir o arquivo \"" + dir.Path() + "\": Is a directory\n"},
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
  EXPECT_EQ(o.output,
            "Não é possível abrir o arquivo \"/dev/tillvox-none\": No such file or directory\n");
}

TEST(DevicesCommand, FileEntryAndNinePortsComeFirst) {
  // No spooler reachable here: just the fixed entries.
  const Outcome o = Tillvox("devices --format tsv", "CUPS_SERVER=/nonexistent/cups.sock ");
  EXPECT_EQ(o.code, 0);
  EXPECT_EQ(o.output,
            "<Arquivo>\tfile\nCOM1\tserial\nCOM2\tserial\nCOM3\tserial\nCOM4\tserial\n"
            "COM5\tserial\nCOM6\tserial\nCOM7\tserial\nCOM8\tserial\nCOM9\tserial\n");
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
