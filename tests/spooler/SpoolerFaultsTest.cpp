// The spooler under real faults: a private cupsd stopped, frozen with
// SIGSTOP and killed in the middle of a job. Every row checks the exit code
// or error, the message, what reached a file or the printer, and a time bound.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "core/Tillvox.h"
#include "platform/Errors.h"
#include "platform/Printers.h"
#include "support/Devices.h"
#include "support/PrivateCups.h"
#include "support/RunTillvox.h"

namespace tillvox {
namespace {

using namespace std::chrono_literals;
using test::ErrorOf;
using test::PrivateCups;
using test::TempDir;

using Clock = std::chrono::steady_clock;

// The bound of one spooler call in these tests, for the library and, through
// the environment, for the program.
constexpr auto kTimeout = 1s;

class SpoolerFaults : public testing::Test {
 protected:
  void SetUp() override {
    ::setenv("TILLVOX_SPOOLER_TIMEOUT", "1", 1);
    spooler::SetTimeout(kTimeout);
    cups_ = std::make_unique<PrivateCups>();
    cups_->AddRawQueue("Fila");
    Printer().Refresh();
    Printer().SetPrinterIndex(-1);
    test::WriteFile(dir_ / "recibo.txt", "Print \"Recibo\" 1\n");
    // Names without a "/" are looked for in the working folder.
    char* cwd = ::getcwd(nullptr, 0);
    cwd_ = cwd;
    std::free(cwd);
    ASSERT_EQ(::chdir(dir_.Path().c_str()), 0);
  }
  void TearDown() override {
    EXPECT_EQ(::chdir(cwd_.c_str()), 0);
    cups_->Signal(SIGCONT);
    cups_.reset();
    spooler::SetTimeout(spooler::kDefaultTimeout);
    ::unsetenv("TILLVOX_SPOOLER_TIMEOUT");
    Printer().Refresh();
  }

  struct Outcome {
    int code;
    std::string err;
    std::chrono::milliseconds took;
  };
  Outcome Run(const std::vector<std::string>& args) {
    Outcome o{};
    const auto start = Clock::now();
    o.code = test::RunTillvox(args, dir_ / "err.txt", o.err);
    o.took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    return o;
  }

  TempDir dir_;
  std::string cwd_;
  std::unique_ptr<PrivateCups> cups_;
};

// A device name with its expected outcome: exit code, a part of the message
// ("" for none), and the file the bytes must (or must not) be in.
struct DeviceRow {
  std::string device;
  int code;
  std::string message;
  std::string file;  // relative to the test folder; "" when none is expected
};

void CheckRows(const std::vector<DeviceRow>& rows, std::chrono::milliseconds bound,
               const TempDir& dir) {
  for (const DeviceRow& row : rows) {
    SCOPED_TRACE(row.device);
    std::error_code ec;
    std::filesystem::remove(dir / "Balcao", ec);
    const auto start = Clock::now();
    std::string err;
    const int code =
        test::RunTillvox({"run", "--device", row.device, "recibo.txt"}, dir / "err.txt", err);
    const auto took = Clock::now() - start;
    EXPECT_EQ(code, row.code) << err;
    if (row.message.empty()) {
      EXPECT_EQ(err, "");
    } else {
      EXPECT_NE(err.find(row.message), std::string::npos) << err;
    }
    EXPECT_LT(took, bound);
    if (!row.file.empty()) {
      EXPECT_EQ(test::ReadFile(dir / row.file), "Recibo\r\n");
    }
  }
}

TEST_F(SpoolerFaults, StoppedSpoolerMakesNoFileOfAPrinterName) {
  test::WriteFile(dir_ / "existente", "");
  cups_->Stop();
  const std::string down = "O spooler não responde";
  // The message says how to write a file of that name instead.
  CheckRows({{"Balcao", 1,
              "nada foi gravado. Para gravar num arquivo com esse nome, escreva "
              "./Balcao.",
              ""},
             {"Balcao", 1, down, ""},
             {"COM0", 1, down, ""},
             {"LPT1", 1, down, ""},
             {"./Balcao", 0, "gravado no arquivo ./Balcao", "Balcao"},
             {dir_ / "novo.prn", 0, "gravado no arquivo " + dir_ / "novo.prn", "novo.prn"},
             {"existente", 0, "", "existente"}},
            3s, dir_);
  for (const char* name : {"COM0", "LPT1"}) EXPECT_FALSE(std::filesystem::exists(dir_ / name));

  // The library raises the same, in the program's language or not, once
  // its list is read while the spooler is down.
  Printer().Refresh();
  TTillvox printer;
  printer.DeviceName = "Balcao";
  const std::string message = ErrorOf<EPrinter>([&] { printer.Open(); });
  EXPECT_NE(message.find(cups_->Socket()), std::string::npos) << message;
  EXPECT_NE(message.find("\"Balcao\""), std::string::npos) << message;
  EXPECT_FALSE(std::filesystem::exists(dir_ / "Balcao"));
}

TEST_F(SpoolerFaults, FrozenSpoolerHoldsNothingLongerThanItsTimeOut) {
  cups_->Signal(SIGSTOP);
  // A path needs no printer list: no wait at all.
  CheckRows(
      {{dir_ / "arquivo.prn", 0, "gravado no arquivo " + dir_ / "arquivo.prn", "arquivo.prn"}},
      900ms, dir_);
  // A printer name waits for one bounded call, then fails naming the spooler.
  CheckRows({{"Fila", 1, "O spooler não responde (" + cups_->Socket(), ""}}, 4s, dir_);
  const Outcome devices = Run({"devices"});
  EXPECT_EQ(devices.code, 0) << devices.err;
  EXPECT_LT(devices.took, 4s);
}

// Jobs under way when the spooler freezes or dies fail once, with the cause,
// within the bound.
TEST_F(SpoolerFaults, SpoolerLostMidJobFailsOnceWithItsCause) {
  struct Row {
    int signal;
    std::string reason;  // the end of the message
  };
  const Row rows[] = {{SIGSTOP, "the spooler did not answer within 1 s"}, {SIGKILL, ""}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.signal);
    if (row.signal == SIGKILL) {
      cups_->Signal(SIGCONT);  // a frozen scheduler would hold up its own stop
      cups_ = std::make_unique<PrivateCups>();
      cups_->AddRawQueue("Fila");
      Printer().Refresh();
    }
    TTillvox printer;
    printer.DeviceName = "Fila";
    printer.Open();
    printer.SendText("começo");
    cups_->Signal(row.signal);
    const auto start = Clock::now();
    std::vector<std::string> errors;
    for (int i = 0; i < 3; ++i) {
      errors.push_back(ErrorOf<EPrinter>([&] { printer.SendText(std::string(4096, 'x')); }));
    }
    errors.push_back(ErrorOf<EPrinter>([&] { printer.Close(); }));
    EXPECT_LT(Clock::now() - start, 2 * kTimeout + 1s);
    // The first failure tells why; once reported, the rest of the job is
    // refused with the same words, and Close does not report it again.
    std::string first;
    for (const std::string& e : errors) {
      if (e != "(no error)" && first.empty()) first = e;
    }
    ASSERT_FALSE(first.empty()) << "a lost job passed for printed";
    EXPECT_EQ(first.rfind("The print job on \"Fila\" failed: ", 0), 0u) << first;
    EXPECT_EQ(first.find("Success"), std::string::npos) << first;
    if (!row.reason.empty()) {
      EXPECT_EQ(first.substr(first.size() - row.reason.size()), row.reason);
    }
    const bool writeFailed =
        errors[0] != "(no error)" || errors[1] != "(no error)" || errors[2] != "(no error)";
    EXPECT_EQ(errors.back(), writeFailed ? "(no error)" : first);
    EXPECT_FALSE(Printer().Printing());
  }
}

// With the spooler up: a name that becomes a new file is said, or refused
// with --require-printer; --wait follows the job to its end; a title the
// spooler would refuse or stall on is cleaned and said.
TEST_F(SpoolerFaults, WhereTheBytesWentAndHowTheJobEnded) {
  cups_->Admin("lpadmin -p Falha -E -v capture:/nonexistent");
  const std::string longTitle = std::string(100000, 'T') + "\x01";
  struct Row {
    const char* what;
    std::vector<std::string> args;
    int code;
    std::string message;
    bool fileLeft;
  };
  const Row rows[] = {
      {"a new file is said",
       {"run", "--device", "Balcao", "recibo.txt"},
       0,
       "\"Balcao\" não é uma impressora instalada; gravado no arquivo ./Balcao",
       true},
      {"demo says it too",
       {"demo", "initialize", "--device", "Balcao"},
       0,
       "gravado no arquivo ./Balcao",
       true},
      {"--require-printer refuses it",
       {"run", "--require-printer", "--device", "Balcao", "recibo.txt"},
       1,
       "\"Balcao\" não é uma impressora instalada (--require-printer); nada foi gravado.",
       false},
      {"--wait on a printed job",
       {"run", "--wait", "--device", "Fila", "recibo.txt"},
       0,
       "em \"Fila\": impresso",
       false},
      {"--wait on a failing backend",
       {"run", "--wait", "--device", "Falha", "recibo.txt"},
       1,
       "em \"Falha\": falhou (",
       false},
      {"--wait on a stopped queue",
       {"demo", "sendtext", "--wait", "--wait-timeout", "1,5", "--device", "Parada"},
       1,
       "em \"Parada\": retido (",
       false},
      {"a title the spooler cannot take",
       {"run", "--title", longTitle, "--device", "Fila", "recibo.txt"},
       0,
       "O título do trabalho foi ajustado para o spooler: \"TTT",
       false},
  };
  cups_->AddRawQueue("Parada");
  cups_->Admin("cupsdisable Parada");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    std::error_code ec;
    std::filesystem::remove(dir_ / "Balcao", ec);
    const Outcome o = Run(row.args);
    EXPECT_EQ(o.code, row.code) << o.err;
    EXPECT_NE(o.err.find(row.message), std::string::npos) << o.err;
    EXPECT_EQ(std::filesystem::exists(dir_ / "Balcao"), row.fileLeft);
    EXPECT_LT(o.took, 8s);
  }
  // The facade's call for applications, and the title the printer got.
  TTillvox printer;
  printer.DeviceName = "Fila";
  printer.Title = longTitle;
  printer.Open();
  printer.SendText("x");
  printer.Close();
  const spooler::TJobEnd end = printer.WaitForJob(5s);
  EXPECT_EQ(end.State, spooler::TJobState::Printed) << end.Reason;
  std::string bytes, title;
  ASSERT_TRUE(cups_->WaitForJob(Printer().JobId(), bytes, title));
  EXPECT_EQ(title, std::string(100000, 'T').substr(0, 255));
}

}  // namespace
}  // namespace tillvox
