// ReadStatus: the answers to DLE EOT 1..4 decoded into the status record,
// read from a simulated printer at the far end of a real pseudo-terminal
// pair and of a TCP connection on loopback; and Star's automatic status,
// asked by ESC ACK SOH.
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "core/Tillvox.h"
#include "drivers/TillvoxESCPOS.h"
#include "drivers/TillvoxStar.h"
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

namespace tillvox {
namespace {

// Star's automatic status, one condition at a time (Star's Line Mode
// command manual for line thermal printers, 5.2.3): header 1 0F (7 bytes) as a
// serial port gives it, or 23 86 (9 bytes, then two of length) as a
// network interface does.
TEST(StarStatusDecode, EveryConditionAndBothForms) {
  const struct {
    const char* name;
    std::string bytes;
    std::optional<TPrinterStatus> status;
  } cases[] = {
      {"ready", "\x0f\x02\x00\x00\x00\x00\x00"s, Status([](auto&) {})},
      {"network form", "\x23\x86\x00\x00\x00\x00\x00\x00\x00\x00\x00"s, Status([](auto&) {})},
      {"cover open, offline", "\x0f\x02\x28\x00\x00\x00\x00"s, Status([](auto& s) {
         s.CoverOpen = true;
         s.Online = false;
       })},
      {"compulsion switch closed: drawer open", "\x0f\x02\x04\x00\x00\x00\x00"s,
       Status([](auto& s) { s.DrawerOpen = true; })},
      {"head too hot", "\x0f\x02\x00\x40\x00\x00\x00"s,
       Status([](auto& s) { s.RecoverableError = true; })},
      {"mechanical error", "\x0f\x02\x00\x04\x00\x00\x00"s,
       Status([](auto& s) { s.RecoverableError = true; })},
      {"cutter", "\x0f\x02\x00\x08\x00\x00\x00"s, Status([](auto& s) { s.CutterError = true; })},
      {"non-recoverable", "\x0f\x02\x00\x20\x00\x00\x00"s,
       Status([](auto& s) { s.UnrecoverableError = true; })},
      {"near end, inner sensor", "\x0f\x02\x00\x00\x00\x04\x00"s,
       Status([](auto& s) { s.PaperNearEnd = true; })},
      {"near end, outer sensor", "\x0f\x02\x00\x00\x00\x02\x00"s,
       Status([](auto& s) { s.PaperNearEnd = true; })},
      {"paper end", "\x23\x86\x08\x00\x00\x08\x00\x00\x00\x00\x00"s, Status([](auto& s) {
         s.PaperOut = true;
         s.Online = false;
       })},
      {"network form without its length", "\x23\x86\x00\x00\x00\x00\x00\x00\x00"s, std::nullopt},
      {"shorter than header 1 says", "\x23\x06\x00\x00\x00\x00\x00"s, std::nullopt},
      {"six bytes: no version has so few", "\x0d\x02\x00\x00\x00\x00"s, std::nullopt},
      {"bit 0 of a status byte", "\x0f\x02\x00\x00\x01\x00\x00"s, std::nullopt},
      {"bit 4 of header 1 (XON)", "\x11\x02\x00\x00\x00\x00\x00"s, std::nullopt},
      {"an ESC/POS answer", "\x16\x12\x12\x12"s, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TTillvoxStarLine::DecodeAutomaticStatus(c.bytes), c.status)
        << c.name << ": " << test::Hex(c.bytes);
  }
}

TEST(StarStatusDecode, VersionAnswerAndProductCodes) {
  const struct {
    std::string bytes;
    TPrinterIdentity identity;
  } versions[] = {
      {"\x1b#*,HSP7000 Ver. 1.0\n\0"s, {true, "Star", "HSP7000", "1.0"}},
      {"\x1b#*,TSP143IIIU Ver3.4\n\0"s, {true, "Star", "TSP143IIIU", "3.4"}},
      {"\x1b#*,MCP31L\x1b[2J\n\0"s, {true, "Star", "MCP31L?[2J", ""}},
      {"\x1b#*,\n\0"s, {}},
      {"\x1dI\x43\n\0"s, {}},
  };
  for (const auto& v : versions) {
    EXPECT_EQ(TTillvoxStarLine::DecodeVersion(v.bytes), v.identity) << test::Hex(v.bytes);
  }
  const std::pair<const char*, const char*> codes[] = {
      {"TSP143IIIU", "Star TSP143"},
      {"tsp100", "Star TSP143"},
      {"TSP654II", "Star TSP650II"},
      {"MCP31LB", "Star mC-Print3"},
      {"TSP1000", ""},
      {"TSP6540", ""},
      {"SP742", ""},
  };
  for (const auto& [reported, model] : codes) {
    EXPECT_EQ(TTillvoxStarLine::RegisteredModelOf(reported), model) << reported;
  }
}

// A Star printer on the far end of a pseudo-terminal: each ESC ACK SOH or
// ESC # * gets the reply, or the reply again and again for ever.
class PtyStarPrinter {
 public:
  PtyStarPrinter(const std::string& tty, std::string reply, bool endless)
      : fd_(test::OpenRawTty(tty)),
        reply_(std::move(reply)),
        endless_(endless),
        thread_([this] { Serve(); }) {}
  ~PtyStarPrinter() {
    stop_ = true;
    thread_.join();
    ::close(fd_);
  }

 private:
  void Serve() {
    std::string got;
    bool asked = false;
    char buf[256];
    while (!stop_) {
      if (asked && endless_) {
        pollfd out{fd_, POLLOUT, 0};
        if (::poll(&out, 1, 20) > 0 && ::write(fd_, reply_.data(), reply_.size()) < 0) return;
        continue;
      }
      pollfd pfd{fd_, POLLIN, 0};
      if (::poll(&pfd, 1, 20) <= 0) continue;
      const ssize_t n = ::read(fd_, buf, sizeof buf);
      if (n <= 0) continue;
      got.append(buf, static_cast<size_t>(n));
      if (got.find("\x1b\x06\x01") == std::string::npos &&
          got.find("\x1b#*") == std::string::npos) {
        continue;
      }
      got.clear();
      asked = true;
      if (!reply_.empty() && ::write(fd_, reply_.data(), reply_.size()) < 0) return;
    }
  }

  int fd_;
  std::string reply_;
  bool endless_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Over a serial line every reply ends within the time-out: a whole one is
// read (XON inside it dropped), silence is no answer, and a garbled, cut or
// endless reply is an error naming its bytes (the first 32 of them).
TEST(ReadStatus, StarPrinterOnAPseudoTerminal) {
  const struct {
    const char* name;
    std::string reply;
    bool endless;
    bool answered, ready;
    const char* error;      // the message, DEVICE for the port, or nullptr
    bool identity = false;  // ReadIdentity rather than ReadStatus
    // An endless answer must end at its length bound, long before a long
    // time-out.
    uint32_t timeoutMs = 300;
  } cases[] = {
      {"ready", "\x0f\x02\x00\x00\x00\x00\x00"s, false, true, true, nullptr},
      {"network form, paper out, XON inside", "\x23\x86\x08\x00\x11\x00\x08\x00\x00\x00\x00\x00"s,
       false, true, false, nullptr},
      {"silent", "", false, false, false, nullptr},
      {"cut short", "\x0f\x02\x00"s, false, false, false,
       "Resposta inválida de \"DEVICE\" ao pedido 1B 06 01: 0F 02 00"},
      {"a status byte out of shape", "\x0f\x02\x80\x00\x00\x00\x00"s, false, false, false,
       "Resposta inválida de \"DEVICE\" ao pedido de estado: 0F 02 80 00 00 00 00"},
      {"endless garbage", "\xff\xff\xff\xff"s, true, false, false,
       "Resposta inválida de \"DEVICE\" ao pedido 1B 06 01: FF"},
      {"endless XON", "\x11\x11\x11\x11"s, true, false, false,
       "Resposta inválida de \"DEVICE\" ao pedido 1B 06 01: "},
      {"version", "\x1b#*,TSP654II Ver. 2.1\n\0"s, false, true, false, nullptr, true},
      {"endless version", "\x1b#*,TSP654II"s, true, false, false,
       "Resposta inválida de \"DEVICE\" ao pedido 1B 23 2A 0A 00: 1B 23 2A 2C 54 53 50 36 35 34 49 "
       "49 "
       "1B 23 2A 2C 54 53 50 36 35 34 49 49 1B 23 2A 2C 54 53 50 36",
       true, 5000},
  };
  test::TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::SocatPair cable(dir.Path());
    PtyStarPrinter printer(cable.B(), c.reply, c.endless);
    TTillvox tillvox;
    tillvox.SetDriverName("Star TSP650II");
    tillvox.DeviceName = cable.A();
    tillvox.StatusTimeoutMs = c.timeoutMs;
    tillvox.Open();
    const auto begin = std::chrono::steady_clock::now();
    if (c.error != nullptr) {
      std::string expected = c.error;
      expected.replace(expected.find("DEVICE"), 6, cable.A());
      EXPECT_EQ(ErrorOf<Exception>([&] {
                  if (c.identity) {
                    tillvox.ReadIdentity();
                  } else {
                    tillvox.ReadStatus();
                  }
                }),
                expected);
    } else if (c.identity) {
      EXPECT_EQ(tillvox.ReadIdentity(), (TPrinterIdentity{true, "Star", "TSP654II", "2.1"}));
    } else {
      const TPrinterStatus s = tillvox.ReadStatus();
      EXPECT_EQ(s.Answered, c.answered);
      EXPECT_EQ(s.Ready(), c.ready);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 1s);
    tillvox.Close();
  }
}

}  // namespace
}  // namespace tillvox
