// The output devices against the system's own tools on the same device:
// - the serial stream's throughput on a pseudo-terminal against a plain
//   write() loop on the same kind of pty, a reader draining the other end;
// - the latency of a raw spooler job through our stream against `lp -o raw`
//   with the same bytes and queue of a private cupsd, from the start of the
//   job until the printer (the queue's capture backend) has the last byte.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "core/Tillvox.h"
#include "devices/VkSerialComm.h"
#include "platform/Printers.h"
#include "support/PrivateCups.h"

namespace {

using namespace tillvox;

// A pty pair whose master is drained by a thread, as a printer that keeps up.
class DrainedPty {
 public:
  DrainedPty() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
    slave_ = ::ptsname(master_);
    reader_ = std::thread([this] {
      char buf[65536];
      while (!stop_) {
        pollfd pfd{master_, POLLIN, 0};
        if (::poll(&pfd, 1, 20) <= 0) continue;
        const ssize_t n = ::read(master_, buf, sizeof buf);
        if (n > 0) received_ += n;
      }
    });
  }
  ~DrainedPty() {
    stop_ = true;
    if (reader_.joinable()) reader_.join();
    if (master_ >= 0) ::close(master_);
  }
  bool Ok() const { return !slave_.empty(); }
  const std::string& Slave() const { return slave_; }

 private:
  int master_ = -1;
  std::string slave_;
  std::thread reader_;
  std::atomic<bool> stop_{false};
  std::atomic<int64_t> received_{0};
};

std::string Chunk(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 31 + 7) & 0xff);
  return bytes;
}

void BM_SerialStreamPty(benchmark::State& state) {
  DrainedPty pty;
  if (!pty.Ok()) return state.SkipWithError("no pseudo-terminal");
  TTillvox facade;  // the facade's serial defaults: 115200 baud, CTS/RTS, DTR on
  TVkSerialCommStream stream(pty.Slave(), facade.SerialParams);
  const std::string bytes = Chunk(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    if (stream.Write(bytes.data(), static_cast<int64_t>(bytes.size())) !=
        static_cast<int64_t>(bytes.size())) {
      return state.SkipWithError("short write");
    }
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SerialStreamPty)->Arg(48)->Arg(4096)->UseRealTime();

void BM_PlainWriteLoopPty(benchmark::State& state) {
  DrainedPty pty;
  if (!pty.Ok()) return state.SkipWithError("no pseudo-terminal");
  const int fd = ::open(pty.Slave().c_str(), O_WRONLY | O_NOCTTY);
  termios tio{};
  ::tcgetattr(fd, &tio);
  ::cfmakeraw(&tio);
  ::tcsetattr(fd, TCSANOW, &tio);
  const std::string bytes = Chunk(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
      if (n <= 0) return state.SkipWithError("write failed");
      done += static_cast<size_t>(n);
    }
  }
  ::close(fd);
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PlainWriteLoopPty)->Arg(48)->Arg(4096)->UseRealTime();

// ------------------------------------------------------------- spooler

// One private cupsd for the whole run, stopped at exit.
test::PrivateCups* Cups() {
  static std::unique_ptr<test::PrivateCups> cups = [] {
    try {
      auto c = std::make_unique<test::PrivateCups>();
      c->AddRawQueue("Bench");
      Printer().Refresh();
      return c;
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s\n", e.what());
      return std::unique_ptr<test::PrivateCups>();
    }
  }();
  return cups.get();
}

// The bytes of a receipt: the reference job on the generic model, about 1 KB.
const std::string& ReceiptBytes() {
  static const std::string bytes = [] {
    std::string out;
    for (int line = 0; line < 24; ++line) {
      out += "Linha " + std::to_string(line) + " do recibo de teste: R$ 12,34 \x1b\x45\x01ok\r\n";
    }
    out += "\x1d\x56\x41\x03";
    return out;
  }();
  return bytes;
}

bool WaitCaptured(test::PrivateCups& cups, int id) {
  std::string bytes, title;
  return cups.WaitForJob(id, bytes, title, std::chrono::seconds(30),
                         std::chrono::milliseconds(1)) &&
         bytes == ReceiptBytes();
}

void BM_SpoolerJobOurStream(benchmark::State& state) {
  test::PrivateCups* cups = Cups();
  if (cups == nullptr) return state.SkipWithError("cannot start cupsd");
  TTillvox printer;
  printer.DeviceName = "Bench";
  for (auto _ : state) {
    printer.Open();
    printer.SendText(ReceiptBytes());
    printer.Close();
    if (!WaitCaptured(*cups, Printer().JobId())) return state.SkipWithError("job lost");
  }
}
BENCHMARK(BM_SpoolerJobOurStream)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_SpoolerJobLpRaw(benchmark::State& state) {
  test::PrivateCups* cups = Cups();
  if (cups == nullptr) return state.SkipWithError("cannot start cupsd");
  test::TempDir dir;
  const std::string file = dir / "receipt.bin";
  test::WriteFile(file, ReceiptBytes());
  const std::string command = "lp -d Bench -o raw -t 'Impressão em bobina' " + file;
  for (auto _ : state) {
    std::string output;
    if (test::Shell(command, &output) != 0) return state.SkipWithError(output.c_str());
    int id = 0;
    if (std::sscanf(output.c_str(), "request id is Bench-%d", &id) != 1) {
      return state.SkipWithError(output.c_str());
    }
    if (!WaitCaptured(*cups, id)) return state.SkipWithError("job lost");
  }
}
BENCHMARK(BM_SpoolerJobLpRaw)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
