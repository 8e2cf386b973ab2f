// `tillvox run` on serial devices under real faults: a pseudo-terminal cable
// whose far end pauses, stops, sends XOFF or is pulled, and a FIFO. Each row
// checks the exit code, the message, what reached the far end and a time
// bound.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <thread>

#include "support/Devices.h"
#include "support/RunTillvox.h"

namespace tillvox {
namespace {

using namespace std::chrono_literals;
using test::TempDir;
using Clock = std::chrono::steady_clock;

// 800 lines of 51 characters and CR LF: more than the cable holds, in
// writes small enough that each one has a short time-out of its own.
std::string LinesScript(std::string& expected) {
  std::string script;
  for (int i = 0; i < 800; ++i) {
    std::string line = std::to_string(1000 + i) + std::string(47, 'x');
    script += "Print \"" + line + "\" 1\n";
    expected += line + "\r\n";
  }
  return script;
}

// What the printer end of the cable does while the job runs; returns what
// it read.
using Printer = std::function<std::string(int fd, test::SocatPair& cable)>;

struct SerialFault {
  const char* fault;
  std::vector<std::string> options;
  Printer printer;
  int code;
  std::string message;  // a part of the error output; "" for none
  bool everything;      // whether the whole job must have reached the printer
  std::chrono::milliseconds bound;
};

// Reads everything that comes until nothing came for a while.
std::string Drain(int fd, std::chrono::milliseconds quiet = 1500ms) {
  std::string out;
  for (;;) {
    const std::string chunk = test::ReadBytes(fd, 1 << 20, quiet);
    if (chunk.empty()) return out;
    out += chunk;
  }
}

TEST(SerialFaults, EveryStallEndsWithinItsBoundAndSaysWhy) {
  const std::string timedOut = "tempo esgotado";
  const SerialFault rows[] = {
      // The printer pauses 0.8 s with the cable full: the bytes queued ahead
      // count into each write's time, so the job goes through.
      {"reader pauses 0.8 s",
       {},
       [](int fd, test::SocatPair&) {
         std::this_thread::sleep_for(800ms);
         return Drain(fd);
       },
       0,
       "",
       true,
       20s},
      // The printer stops reading, on the default speed ("Padrão" takes the
      // port's own): the job fails instead of hanging. A write that waits
      // gives up after 500 ms + (4096 queued + n) x 1 ms at 38400 baud;
      // the cable may still trickle a few bytes through, each of which
      // starts a write's time again.
      {"reader stops, default speed",
       {"--speed", "0"},
       [](int, test::SocatPair&) { return std::string(); },
       1,
       timedOut,
       false,
       15s},
      // XOFF once the port is open and flow control set: the first line.
      {"reader sends XOFF, default speed",
       {"--speed", "0", "--out-xon-xoff", "fsEnable"},
       [](int fd, test::SocatPair&) {
         std::string got = test::ReadBytes(fd, 53);
         EXPECT_EQ(::write(fd, "\x13", 1), 1);
         return got + Drain(fd, 500ms);
       },
       1,
       timedOut,
       false,
       8s},
      // The cable is pulled after the first bytes: the cause is in the
      // message.
      {"cable pulled",
       {},
       [](int fd, test::SocatPair& cable) {
         std::string got = test::ReadBytes(fd, 1000);
         cable.Stop();
         return got;
       },
       1,
       "(erro de entrada e saída (dispositivo desconectado?))",
       false,
       5s},
  };
  for (const SerialFault& row : rows) {
    SCOPED_TRACE(row.fault);
    TempDir dir;
    test::SocatPair cable(dir.Path());
    std::string expected;
    test::WriteFile(dir / "job.txt", LinesScript(expected));
    const int fd = test::OpenRawTty(cable.B());
    std::string received;
    std::thread printer([&] { received = row.printer(fd, cable); });
    std::vector<std::string> args{"run", "--device", cable.A()};
    args.insert(args.end(), row.options.begin(), row.options.end());
    args.push_back(dir / "job.txt");
    std::string err;
    const auto start = Clock::now();
    const int code = test::RunTillvox(args, dir / "err.txt", err);
    const auto took = Clock::now() - start;
    printer.join();
    ::close(fd);
    EXPECT_EQ(code, row.code) << err;
    if (row.message.empty()) {
      EXPECT_EQ(err, "");
    } else {
      EXPECT_NE(err.find(row.message), std::string::npos) << err;
    }
    EXPECT_LT(took, row.bound);
    if (row.everything) {
      EXPECT_TRUE(received == expected) << received.size() << " of " << expected.size();
    } else {
      EXPECT_EQ(expected.compare(0, received.size(), received), 0) << "not a prefix of the job";
    }
  }
}

// A FIFO is a device too: with a reader the job arrives whole; without one
// the bytes would vanish with the pipe, so the run fails saying so.
TEST(SerialFaults, FifoWithoutAReaderFailsInsteadOfLosingTheJob) {
  TempDir dir;
  const std::string fifo = dir / "fila";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  test::WriteFile(dir / "job.txt", "Print \"Recibo\" 1\n");
  std::string err;

  std::string got;
  std::thread reader([&] { got = test::ReadFile(fifo); });
  EXPECT_EQ(test::RunTillvox({"run", "--device", fifo, dir / "job.txt"}, dir / "err.txt", err), 0)
      << err;
  reader.join();
  EXPECT_EQ(got, "Recibo\r\n");

  const auto start = Clock::now();
  EXPECT_EQ(test::RunTillvox({"run", "--device", fifo, dir / "job.txt"}, dir / "err.txt", err), 1);
  EXPECT_LT(Clock::now() - start, 3s);
  EXPECT_NE(err.find("8 bytes não saíram da porta"), std::string::npos) << err;
  // Nothing is left behind for a reader that comes later.
  const int late = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(late, 0);
  char c = 0;
  EXPECT_LE(::read(late, &c, 1), 0);
  ::close(late);
}

}  // namespace
}  // namespace tillvox
