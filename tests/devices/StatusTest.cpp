// ReadStatus: the answers to DLE EOT 1..4 decoded into the status record,
// read from a simulated printer at the far end of a real pseudo-terminal
// pair and of a TCP connection on loopback.
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "core/Tillvox.h"
#include "drivers/TillvoxESCPOS.h"
#include "platform/Errors.h"
#include "support/CaptureStream.h"
#include "support/Devices.h"
#include "support/SimulatedPrinter.h"

namespace tillvox {
namespace {

using namespace std::chrono_literals;
using test::ErrorOf;
using test::StatusAnswers;
using namespace std::string_literals;

TPrinterStatus Status(std::function<void(TPrinterStatus&)> set) {
  TPrinterStatus s;
  s.Answered = true;
  s.Online = true;
  set(s);
  return s;
}

// The bytes of DLE EOT 1, 2, 3, 4 in the makers' manuals, one condition at
// a time, and what the record says of them.
struct DecodeCase {
  const char* name;
  StatusAnswers answers;
  TPrinterStatus status;
  bool ready;
};

const DecodeCase kDecodeCases[] = {
    {"ready, drawer closed", {0x16, 0x12, 0x12, 0x12}, Status([](auto&) {}), true},
    {"drawer open", {0x12, 0x12, 0x12, 0x12}, Status([](auto& s) { s.DrawerOpen = true; }), true},
    {"cover open",
     {0x1E, 0x16, 0x12, 0x12},
     Status([](auto& s) {
       s.Online = false;
       s.CoverOpen = true;
     }),
     false},
    {"paper near end",
     {0x16, 0x12, 0x12, 0x1E},
     Status([](auto& s) { s.PaperNearEnd = true; }),
     true},
    {"paper out",
     {0x1E, 0x32, 0x12, 0x7E},
     Status([](auto& s) {
       s.Online = false;
       s.PaperNearEnd = true;
       s.PaperOut = true;
     }),
     false},
    {"stopped at paper end, roll sensor not fitted",
     {0x1E, 0x32, 0x12, 0x12},
     Status([](auto& s) {
       s.Online = false;
       s.PaperOut = true;
     }),
     false},
    {"cutter jammed",
     {0x1E, 0x52, 0x1A, 0x12},
     Status([](auto& s) {
       s.Online = false;
       s.CutterError = true;
     }),
     false},
    {"head overheated",
     {0x1E, 0x52, 0x52, 0x12},
     Status([](auto& s) {
       s.Online = false;
       s.RecoverableError = true;
     }),
     false},
    {"mechanical error",
     {0x1E, 0x52, 0x16, 0x12},
     Status([](auto& s) {
       s.Online = false;
       s.RecoverableError = true;
     }),
     false},
    {"unrecoverable error",
     {0x1E, 0x52, 0x32, 0x12},
     Status([](auto& s) {
       s.Online = false;
       s.UnrecoverableError = true;
     }),
     false},
};

std::string Bytes(const StatusAnswers& a) {
  std::string s;
  for (int b : a) s.push_back(static_cast<char>(b));
  return s;
}

TEST(StatusDecode, EveryConditionOfTheFourAnswers) {
  for (const DecodeCase& c : kDecodeCases) {
    const std::optional<TPrinterStatus> s = TTillvoxESCPOS::DecodeRealTimeStatus(Bytes(c.answers));
    ASSERT_TRUE(s) << c.name;
    EXPECT_EQ(*s, c.status) << c.name;
    EXPECT_EQ(s->Ready(), c.ready) << c.name;
  }
  // Noise: a fixed bit wrong in any answer, or the wrong number of answers.
  for (const std::string& noise : {"\x00\x12\x12\x12"s, "\x12\x12\x13\x12"s, "\x12\x12\x12\x92"s,
                                   "\x12\x12\x12\x02"s, "\x12\x12\x12"s, "\xff\xff\xff\xff"s}) {
    EXPECT_FALSE(TTillvoxESCPOS::DecodeRealTimeStatus(noise)) << test::Hex(noise);
  }
}

// The printer's side of a socat pair: answers requests until stopped.
class PtyPrinter {
 public:
  PtyPrinter(const std::string& tty, StatusAnswers answers)
      : fd_(test::OpenRawTty(tty)), responder_(answers), thread_([this] { Serve(); }) {}
  ~PtyPrinter() {
    stop_ = true;
    thread_.join();
    ::close(fd_);
  }

 private:
  void Serve() {
    char buf[256];
    while (!stop_) {
      pollfd pfd{fd_, POLLIN, 0};
      if (::poll(&pfd, 1, 20) <= 0) continue;
      const ssize_t n = ::read(fd_, buf, sizeof buf);
      if (n <= 0) continue;
      const std::string answer = responder_.Feed(std::string(buf, static_cast<size_t>(n)));
      if (!answer.empty() && ::write(fd_, answer.data(), answer.size()) < 0) return;
    }
  }

  int fd_;
  test::StatusResponder responder_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// What a status read gives: the record, or the error's message.
struct ReadCase {
  const char* name;
  StatusAnswers answers;
  bool answered;
  bool ready;
  const char* error;  // the start of the message, or nullptr
};

const ReadCase kReadCases[] = {
    {"ready", {0x16, 0x12, 0x12, 0x12}, true, true, nullptr},
    {"paper out", {0x1E, 0x32, 0x12, 0x7E}, true, false, nullptr},
    {"silent", {-1, -1, -1, -1}, false, false, nullptr},
    {"stops answering midway", {0x16, 0x12, -1, -1}, false, false, nullptr},
    {"garbage", {0x00, 0xFF, 0x41, 0x12}, false, false, "Resposta inválida de \""},
};

template <class StartPrinter>
void CheckReadCases(const char* model, StartPrinter start) {
  for (const ReadCase& c : kReadCases) {
    SCOPED_TRACE(c.name);
    auto [printer, device] = start(c.answers);
    TTillvox tillvox;
    tillvox.SetDriverName(model);
    tillvox.DeviceName = device;
    tillvox.StatusTimeoutMs = 300;
    tillvox.Open();
    if (c.error != nullptr) {
      const std::string error = ErrorOf<Exception>([&] { tillvox.ReadStatus(); });
      EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
      EXPECT_NE(error.find("00 FF 41 12"), std::string::npos) << error;
    } else {
      const auto begin = std::chrono::steady_clock::now();
      const TPrinterStatus s = tillvox.ReadStatus();
      EXPECT_EQ(s.Answered, c.answered);
      EXPECT_EQ(s.Ready(), c.ready);
      // One time-out, not one per request.
      EXPECT_LT(std::chrono::steady_clock::now() - begin, 1s);
    }
    tillvox.Close();
  }
}

TEST(ReadStatus, SerialPrinterOnAPseudoTerminal) {
  test::TempDir dir;
  test::SocatPair cable(dir.Path());
  CheckReadCases("Epson TM-T20", [&](StatusAnswers answers) {
    return std::make_pair(std::make_unique<PtyPrinter>(cable.B(), answers), cable.A());
  });
}

TEST(ReadStatus, NetworkPrinterGetsExactlyTheFourRequests) {
  CheckReadCases("Bematech MP-4200 TH", [](StatusAnswers answers) {
    auto printer =
        std::make_unique<test::TcpPrinter>(test::TcpPrinter::Options{.answers = answers});
    std::string device = printer->Device();
    return std::make_pair(std::move(printer), device);
  });
  test::TcpPrinter printer(test::TcpPrinter::Options{});
  TTillvox tillvox;
  tillvox.SetDriverName("Elgin i9");
  tillvox.DeviceName = printer.Device();
  tillvox.Open();
  EXPECT_TRUE(tillvox.ReadStatus().Ready());
  tillvox.Close();
  EXPECT_EQ(test::Hex(printer.Received()), "10 04 01 10 04 02 10 04 03 10 04 04");
}

TEST(ReadStatus, DevicesAndModelsThatCannotTell) {
  test::TempDir dir;
  TTillvox tillvox;
  tillvox.SetDriverName("Epson TM-T20");
  tillvox.DeviceName = dir / "recibo.bin";
  tillvox.Open();
  EXPECT_EQ(
      ErrorOf<Exception>([&] { tillvox.ReadStatus(); }),
      "Este dispositivo não informa o estado da impressora: \"" + (dir / "recibo.bin") + "\".");
  tillvox.Close();
  EXPECT_EQ(test::ReadFile(dir / "recibo.bin"), "");  // nothing was written to ask

  test::TcpPrinter printer(test::TcpPrinter::Options{});
  for (const char* model : {"Genérica 48 colunas", "ESC/P 40 colunas"}) {
    tillvox.SetDriverName(model);
    tillvox.DeviceName = printer.Device();
    tillvox.Open();
    EXPECT_EQ(ErrorOf<Exception>([&] { tillvox.ReadStatus(); }),
              std::string("O modelo \"") + model + "\" não informa o estado da impressora.");
    tillvox.Close();
  }
  EXPECT_EQ(printer.Received(), "");
}

}  // namespace
}  // namespace tillvox
