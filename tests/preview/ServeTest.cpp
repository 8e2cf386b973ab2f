// tillvox serve, the real program on loopback TCP: status answers, one job
// per connection, clients that misbehave, a clean stop, and a job printed
// through a private cupsd's raw queue with the socket backend.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "PreviewSupport.h"
#include "demo/jobs/TillvoxDemoJobs.h"
#include "support/DemoReceipt.h"
#include "support/Devices.h"
#include "support/PrivateCups.h"
#include "support/RunTillvox.h"

namespace tillvox::preview::test {
namespace {

using namespace std::string_literals;
using tillvox::test::ReadFile;
using tillvox::test::WaitFor;

// The server, on a port the system chooses, writing into a folder.
class Server {
 public:
  explicit Server(std::vector<std::string> options = {}) {
    std::vector<std::string> args{std::string(TILLVOX_BINARY_DIR) + "/bin/tillvox",
                                  "serve",
                                  "--model",
                                  "Epson TM-T20",
                                  "--listen",
                                  "127.0.0.1:0",
                                  "--out",
                                  Out()};
    args.insert(args.end(), options.begin(), options.end());
    pid_ = tillvox::test::Spawn(args, log_);
    const bool up = WaitFor([&] { return Log().find(" na porta ") != std::string::npos; });
    if (up) port_ = std::stoi(Log().substr(Log().find(" na porta ") + 10));
  }
  ~Server() { Stop(); }
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  int Port() const { return port_; }
  std::string Out() const { return dir_ / "out"; }
  std::string Log() const { return ReadFile(log_); }
  // The job lines so far (after the first line).
  std::vector<std::string> Jobs() const {
    std::vector<std::string> lines;
    const std::string log = Log();
    size_t start = log.find('\n');
    while (start != std::string::npos && start + 1 < log.size()) {
      const size_t end = log.find('\n', start + 1);
      if (end == std::string::npos) break;
      lines.push_back(log.substr(start + 1, end - start - 1));
      start = end;
    }
    return lines;
  }
  bool WaitForJobs(size_t n) const {
    return WaitFor([&] { return Jobs().size() >= n; }, std::chrono::seconds(20));
  }
  // Stops with SIGTERM; the exit status.
  int Stop() {
    if (pid_ <= 0) return -1;
    ::kill(pid_, SIGTERM);
    int status = -1;
    const bool ended =
        WaitFor([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; }, std::chrono::seconds(5));
    if (!ended) tillvox::test::StopProcess(pid_);
    pid_ = -1;
    return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  tillvox::test::TempDir dir_;
  std::string log_ = dir_ / "serve.log";
  pid_t pid_ = -1;
  int port_ = 0;
};

int Connect(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

void Send(int fd, const std::string& bytes) {
  ASSERT_EQ(::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL),
            static_cast<ssize_t>(bytes.size()));
}

std::string Receive(int fd, size_t n) {
  std::string got;
  timeval timeout{5, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  char buffer[64];
  while (got.size() < n) {
    const ssize_t r = ::recv(fd, buffer, std::min(sizeof buffer, n - got.size()), 0);
    if (r <= 0) break;
    got.append(buffer, static_cast<size_t>(r));
  }
  return got;
}

// DLE EOT 1-4 and GS r 1/2 answer as an ESC/POS printer in the state the
// options describe.
TEST(PreviewServe, StatusAnswers) {
  struct Case {
    std::vector<std::string> options;
    std::string answers;  // DLE EOT 1, 2, 3, 4, GS r 1, GS r 2
    int status;           // what tillvox status then says: 0 ready, 3 not
    std::string shows;
  };
  const Case cases[] = {
      {{}, "\x16\x12\x12\x12\x00\x01"s, 0, "gaveta aberta: não"},
      {{"--paper-near-end"}, "\x16\x12\x12\x1e\x03\x01"s, 0, "papel perto do fim: sim"},
      {{"--paper-out"}, "\x1e\x32\x12\x7e\x0f\x01"s, 3, "sem papel: sim"},
      {{"--cover-open"}, "\x1e\x16\x12\x12\x00\x01"s, 3, "tampa aberta: sim"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.options));
    Server server(c.options);
    ASSERT_GT(server.Port(), 0) << server.Log();
    const int fd = Connect(server.Port());
    ASSERT_GE(fd, 0);
    // Split inside a request: the answer waits for its last byte.
    Send(fd, "antes\n\x10\x04\x01\x10\x04\x02\x10\x04\x03\x10"s);
    Send(fd, "\x04\x04\x1dr\x01\x1dr\x32"s);
    EXPECT_EQ(Receive(fd, 6), c.answers);
    ::close(fd);
    ASSERT_TRUE(server.WaitForJobs(1)) << server.Log();
    EXPECT_EQ(server.Jobs()[0], "0001: 24 bytes, 672x126 px, 0 problemas");
    // Our own status reader agrees with what the answers mean.
    std::string err, shown;
    EXPECT_EQ(tillvox::test::RunTillvox({"status", "--model", "Epson TM-T20", "--device",
                                         "socket://127.0.0.1:" + std::to_string(server.Port())},
                                        server.Out() + ".status.err", err, &shown),
              c.status)
        << err;
    EXPECT_NE(shown.find(c.shows), std::string::npos) << shown;
    EXPECT_EQ(server.Stop(), 0);
  }
}

// A client that never sends, one that sends too much and one that leaves
// inside a command each get their job cut and reported; the server goes on.
TEST(PreviewServe, MisbehavingClientsAreCutAndTheServerGoesOn) {
  Server server({"--max-job-bytes", "1000", "--idle-timeout", "0.5"});
  ASSERT_GT(server.Port(), 0) << server.Log();
  const int silent = Connect(server.Port());
  ASSERT_TRUE(server.WaitForJobs(1)) << server.Log();
  ::close(silent);

  const int flood = Connect(server.Port());
  std::string lots(4096, 'A');
  ::send(flood, lots.data(), lots.size(), MSG_NOSIGNAL);
  ASSERT_TRUE(server.WaitForJobs(2)) << server.Log();
  ::close(flood);

  const int half = Connect(server.Port());
  Send(half, "linha\n\x1d(k\x10\x00\x31P0abc"s);
  ::close(half);
  ASSERT_TRUE(server.WaitForJobs(3)) << server.Log();

  const int good = Connect(server.Port());
  Send(good, "fim\n"s);
  ::close(good);
  ASSERT_TRUE(server.WaitForJobs(4)) << server.Log();

  const std::vector<std::string> expected{
      "0001: 0 bytes, 672x96 px, 0 problemas, cortado: sem dados por 0.5 s",
      "0002: 1000 bytes, 672x720 px, 0 problemas, cortado: mais de 1000 bytes",
      "0003: 17 bytes, 672x148 px, 1 problema",
      "0004: 4 bytes, 672x126 px, 0 problemas",
  };
  EXPECT_EQ(server.Jobs(), expected);
  EXPECT_EQ(ReadFile(server.Out() + "/0002.bin"), std::string(1000, 'A'));
  EXPECT_EQ(ReadFile(server.Out() + "/0003.bin"), "linha\n\x1d(k\x10\x00\x31P0abc"s);
  for (const char* name : {"0001.png", "0002.png", "0003.png", "0004.png"}) {
    EXPECT_EQ(ReadFile(server.Out() + "/" + name).substr(1, 3), "PNG") << name;
  }
  EXPECT_EQ(server.Stop(), 0) << "SIGTERM ends it cleanly";
}

// The way a shop would use it: a CUPS raw queue whose device is the
// server's socket://, a job sent with lp -o raw, the picture read by zbarimg.
TEST(PreviewServe, CupsRawQueueThroughTheSocketBackend) {
  Server server;
  ASSERT_GT(server.Port(), 0) << server.Log();
  tillvox::test::PrivateCups cups;
  std::string output;
  ASSERT_EQ(
      tillvox::test::Shell(
          "lpadmin -p virtual -E -v socket://127.0.0.1:" + std::to_string(server.Port()), &output),
      0)
      << output << "(the socket backend comes from scripts/install-socket-backend.sh)";
  tillvox::test::TempDir work;
  const std::string job = work / "receipt.bin";
  const std::string bytes = tillvox::test::FullReceiptBytes("Epson TM-T20");
  tillvox::test::WriteFile(job, bytes);
  ASSERT_EQ(tillvox::test::Shell("lp -d virtual -o raw '" + job + "'", &output), 0) << output;
  ASSERT_TRUE(server.WaitForJobs(1)) << server.Log();
  EXPECT_EQ(ReadFile(server.Out() + "/0001.bin"), bytes);
  EXPECT_EQ(SortedSymbols(ReadFile(server.Out() + "/0001.png"), "serve_cups"),
            Sorted({demo::utillvoxdemo::SQRCodeExemplo.Value(), "KORVADYNE", "Korvadyne",
                    demo::DigitString(20), demo::DigitString(44)}));
}

}  // namespace
}  // namespace tillvox::preview::test
