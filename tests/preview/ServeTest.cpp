// tillvox serve, the real program on loopback TCP: status answers, one job
// per connection, clients that misbehave, a clean stop, and a job printed
// through a private cupsd's raw queue with the socket backend.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "PreviewSupport.h"
#include "demo/jobs/TillvoxDemoJobs.h"
#include "support/CaptureStream.h"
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
  // launcher: a program the server is started through (prlimit, say).
  // files: written into the folder before the server starts.
  explicit Server(std::vector<std::string> options = {}, std::vector<std::string> launcher = {},
                  const std::vector<std::pair<std::string, std::string>>& files = {},
                  const std::string& model = "Epson TM-T20") {
    if (!files.empty()) ::mkdir(Out().c_str(), 0755);
    for (const auto& [name, bytes] : files) tillvox::test::WriteFile(Out() + "/" + name, bytes);
    std::vector<std::string> args = launcher;
    for (const std::string& a : {std::string(TILLVOX_BINARY_DIR) + "/bin/tillvox", "serve"s,
                                 "--model"s, model, "--listen"s, "127.0.0.1:0"s, "--out"s, Out()}) {
      args.push_back(a);
    }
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

// receiveBuffer: a small one makes a client that never reads fill up soon.
int Connect(int port, int receiveBuffer = 0) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (receiveBuffer > 0) {
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
  }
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
    EXPECT_EQ(server.Jobs()[0], "000001: 24 bytes, 672x126 px, 0 problemas");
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

// GS I names the model serve imitates, GS a sends the automatic status
// back at once and DLE EOT 7 the ink status of a printer with nothing
// wrong; a Star model answers ESC ACK SOH with its automatic status and
// ESC # * with its name. tillvox identify (GS I, then ESC # * when a Star
// serve leaves GS I unanswered, or ESC # * alone with a Star --model) and
// status then name the model, and the questions leave no job behind.
TEST(PreviewServe, TellsWhoItIs) {
  const std::string gsI =
      "\x1dI\x01\x1dI\x02\x1dI\x03\x1dI\x42\x1dI\x43\x1dI\x45\x1d\x61\x00\x1d\x61\x02"s
      "\x10\x04\x07"s;
  const auto gsIAnswers = [](const std::string& maker, const std::string& name,
                             const std::string& asb) {
    return "\x20\x02\x01\x5f"s + maker + "\0\x5f"s + name + "\0\x5f\0"s + asb + "\x12"s;
  };
  // ESC ACK SOH, ESC # * LF NUL split before its last byte, then GS I,
  // which a Star in Star Line Mode leaves unanswered.
  const std::string star = "\x1b\x06\x01\x1b#*\n"s;
  const auto starAnswers = [](const std::string& name, const std::string& asb) {
    return "\x23\x86"s + asb + "\0\0"s + "\x1b#*,"s + name + " Ver. 1.0\n\0"s;
  };
  const struct {
    std::string model;
    std::vector<std::string> options;
    std::string first, second;  // what the client sends, in two parts
    std::string answers;
    std::vector<std::string> identify;  // identify's options besides the device
    size_t identifyConnections;
  } cases[] = {
      {"Epson TM-T20III",
       {},
       gsI,
       "\x01\x1dI\x05"s,
       gsIAnswers("Epson", "TM-T20III", "\x14\x00\x00\x00"s),
       {},
       1},
      {"Citizen CT-S310II",
       {"--cover-open"},
       gsI,
       "\x01\x1dI\x05"s,
       gsIAnswers("Citizen", "CT-S310II", "\x3c\x00\x00\x00"s),
       {},
       1},
      {"ESC/POS 58 mm",
       {"--paper-out"},
       gsI,
       "\x01\x1dI\x05"s,
       gsIAnswers("", "ESC/POS 58 mm", "\x1c\x00\x0f\x00"s),
       {},
       1},
      {"Star TSP143",
       {},
       star,
       "\0\x1dI\x43"s,
       starAnswers("TSP143", "\x00\x00\x00\x00\x00\x00\x00"s),
       {"--timeout", "300"},
       2},
      {"Star mC-Print3",
       {"--paper-out"},
       star,
       "\0\x1dI\x43"s,
       starAnswers("mC-Print3", "\x08\x00\x00\x0c\x00\x00\x00"s),
       {"--model", "Star mC-Print3"},
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.model);
    Server server(c.options, {}, {}, c.model);
    ASSERT_GT(server.Port(), 0) << server.Log();
    const int fd = Connect(server.Port());
    ASSERT_GE(fd, 0);
    Send(fd, c.first);
    Send(fd, c.second);
    EXPECT_EQ(tillvox::test::Hex(Receive(fd, c.answers.size())), tillvox::test::Hex(c.answers));
    ::close(fd);
    const std::string device = "socket://127.0.0.1:" + std::to_string(server.Port());
    std::string err, out;
    std::vector<std::string> identify{"identify", "--device", device};
    identify.insert(identify.end(), c.identify.begin(), c.identify.end());
    EXPECT_EQ(tillvox::test::RunTillvox(identify, server.Out() + ".identify.err", err, &out), 0)
        << err;
    EXPECT_NE(out.find("\nmodelo registrado: " + c.model + "\nsemelhança: exata\n"),
              std::string::npos)
        << out;
    // status names the model only when the printer is online.
    EXPECT_EQ(tillvox::test::RunTillvox({"status", "--model", c.model, "--device", device},
                                        server.Out() + ".status.err", err, &out),
              c.options.empty() ? 0 : 3)
        << err;
    EXPECT_EQ(out.find("modelo identificado: ") != std::string::npos, c.options.empty()) << out;
    if (c.options.empty()) {
      EXPECT_TRUE(out.ends_with("pronta: sim\nmodelo identificado: " + c.model + "\n")) << out;
    } else {
      EXPECT_NE(out.find(c.options[0] == "--paper-out" ? "sem papel: sim" : "tampa aberta: sim"),
                std::string::npos)
          << out;
    }
    EXPECT_EQ(server.Stop(), 0);
    EXPECT_EQ(server.Jobs(), std::vector<std::string>(2 + c.identifyConnections,
                                                      "só pedidos de estado, nada gravado"));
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
      "conexão vazia, nada gravado, cortado: sem dados por 0.5 s",
      "000001: 1000 bytes, 672x720 px, 0 problemas, cortado: mais de 1000 bytes",
      "000002: 17 bytes, 672x148 px, 1 problema",
      "000003: 4 bytes, 672x126 px, 0 problemas",
  };
  EXPECT_EQ(server.Jobs(), expected);
  EXPECT_EQ(ReadFile(server.Out() + "/000001.bin"), std::string(1000, 'A'));
  EXPECT_EQ(ReadFile(server.Out() + "/000002.bin"), "linha\n\x1d(k\x10\x00\x31P0abc"s);
  for (const char* name : {"000001.png", "000002.png", "000003.png"}) {
    EXPECT_EQ(ReadFile(server.Out() + "/" + name).substr(1, 3), "PNG") << name;
  }
  EXPECT_EQ(server.Stop(), 0) << "SIGTERM ends it cleanly";
}

// A Star job sent to an ESC/POS model is kept and not drawn, and its line
// says whose it is; the server goes on.
TEST(PreviewServe, AStarJobIsKeptAndRefusedInOneLine) {
  Server server;
  ASSERT_GT(server.Port(), 0) << server.Log();
  const std::string star =
      tillvox::test::ReadFile(TILLVOX_SOURCE_DIR "/tests/preview/fixtures/star-line.bin");
  ASSERT_FALSE(star.empty());
  const int fd = Connect(server.Port());
  Send(fd, star);
  ::close(fd);
  ASSERT_TRUE(server.WaitForJobs(1)) << server.Log();
  const int good = Connect(server.Port());
  Send(good, "fim\n"s);
  ::close(good);
  ASSERT_TRUE(server.WaitForJobs(2)) << server.Log();
  EXPECT_EQ(server.Jobs(),
            (std::vector<std::string>{
                "000001: " + std::to_string(star.size()) +
                    " bytes, não desenhado: é um trabalho Star (StarPRNT/Star Line Mode); leia com "
                    "--model \"Star TSP143\"",
                "000002: 4 bytes, 672x126 px, 0 problemas"}));
  EXPECT_EQ(ReadFile(server.Out() + "/000001.bin"), star);
  EXPECT_FALSE(std::filesystem::exists(server.Out() + "/000001.png"));
  EXPECT_EQ(server.Stop(), 0);
}

// Every hostile client at once: a status flood that never reads its answers,
// a byte-a-second sender, 200 idle connections, links planted where the next
// files go, a job larger than the disk allows (a file-size limit) and a stop
// in the middle of a job. The honest clients are served meanwhile, nothing
// is written outside the folder, and the stop takes under a second.
TEST(PreviewServe, HostileClientsCostOnlyTheirOwnJobs) {
  tillvox::test::TempDir outside;
  tillvox::test::WriteFile(outside / "existing.png", "mine");
  Server server({"--idle-timeout", "1", "--job-timeout", "2.5"},
                {"prlimit", "--fsize=65536", "--"});
  ASSERT_GT(server.Port(), 0) << server.Log();
  // The first two job numbers are taken by links: one dangling out of the
  // folder, one onto a file that must not be replaced.
  ASSERT_EQ(::symlink((outside / "stolen.bin").c_str(), (server.Out() + "/000001.bin").c_str()), 0);
  ASSERT_EQ(::symlink((outside / "existing.png").c_str(), (server.Out() + "/000002.png").c_str()),
            0);

  std::thread flood([&] {
    const int fd = Connect(server.Port(), 4096);
    const timeval limit{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    std::string requests;
    for (int i = 0; i < 10000; ++i) requests += "\x10\x04\x01"s;
    while (::send(fd, requests.data(), requests.size(), MSG_NOSIGNAL) > 0) {
    }
    ::close(fd);
  });
  std::thread trickle([&] {
    const int fd = Connect(server.Port());
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < end && ::send(fd, "x", 1, MSG_NOSIGNAL) == 1) {
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    ::close(fd);
  });
  std::vector<int> idle;
  for (int i = 0; i < 200; ++i) idle.push_back(Connect(server.Port()));
  EXPECT_EQ(std::count(idle.begin(), idle.end(), -1), 0);

  // An honest job is served at once despite all that: the server closes its
  // side as soon as the job is taken.
  const auto served = [&](const std::string& bytes) {
    const int fd = Connect(server.Port());
    Send(fd, bytes);
    ::shutdown(fd, SHUT_WR);
    const auto start = std::chrono::steady_clock::now();
    const std::string rest = Receive(fd, 1);
    ::close(fd);
    return rest.empty() && std::chrono::steady_clock::now() - start < std::chrono::seconds(1);
  };
  EXPECT_TRUE(served("primeiro\n"));
  // Larger than the file-size limit: the partial file goes, the server stays.
  EXPECT_TRUE(served(std::string(100000, 'B')));
  EXPECT_TRUE(served("segundo\n"));
  flood.join();
  trickle.join();
  for (const int fd : idle) ::close(fd);
  ASSERT_NE(server.Log().find("mais de 2.5 s"), std::string::npos) << server.Log();

  const int half = Connect(server.Port());
  Send(half, "meio\n");
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(server.Stop(), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  ::close(half);

  const std::string log = server.Log();
  for (const char* line :
       {"\n000003: 9 bytes, ", "\nNão foi possível gravar ", "o arquivo foi removido\n",
        "\n000004: 8 bytes, ", "\nsó pedidos de estado, nada gravado, cortado: não lê as respostas",
        "cortado: mais de 2.5 s\n", "\n000006: 5 bytes, ", "cortado: servidor encerrado\n",
        "\nconexão vazia, nada gravado, cortado: sem dados por 1 s"}) {
    EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
  }
  EXPECT_EQ(ReadFile(server.Out() + "/000003.bin"), "primeiro\n");
  EXPECT_EQ(ReadFile(server.Out() + "/000004.bin"), "segundo\n");
  EXPECT_EQ(ReadFile(outside / "existing.png"), "mine");
  EXPECT_NE(::access((outside / "stolen.bin").c_str(), F_OK), 0);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(server.Out())) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"000001.bin", "000002.png", "000003.bin", "000003.png",
                                             "000004.bin", "000004.png", "000005.bin", "000005.png",
                                             "000006.bin", "000006.png"}));
}

// Jobs found in the folder (older four-digit names too) count: numbering
// goes on after them, and the oldest go first, said on the log, when
// --keep-mb or --keep-jobs is passed.
TEST(PreviewServe, KeepsTheNewestJobsWithinTheLimits) {
  Server server({"--keep-jobs", "3", "--keep-mb", "1"}, {},
                {{"0001.bin", std::string(2 << 20, '\0')}, {"0007.bin", "antigo\n"}});
  ASSERT_GT(server.Port(), 0) << server.Log();
  for (const char* job : {"um\n", "dois\n", "tres\n"}) {
    const int fd = Connect(server.Port());
    Send(fd, job);
    ::close(fd);
  }
  ASSERT_TRUE(WaitFor([&] { return server.Log().find("0007 removido") != std::string::npos; }))
      << server.Log();
  const std::string log = server.Log();
  EXPECT_NE(log.find("\n0001 removido: mais de 1 MB\n"), std::string::npos) << log;
  EXPECT_NE(log.find("\n0007 removido: mais de 3 trabalhos\n"), std::string::npos) << log;
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(server.Out())) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"000008.bin", "000008.png", "000009.bin", "000009.png",
                                             "000010.bin", "000010.png"}));
  EXPECT_EQ(ReadFile(server.Out() + "/000010.bin"), "tres\n");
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
  EXPECT_EQ(ReadFile(server.Out() + "/000001.bin"), bytes);
  EXPECT_EQ(SortedSymbols(ReadFile(server.Out() + "/000001.png"), "serve_cups"),
            Sorted({demo::utillvoxdemo::SQRCodeExemplo.Value(), "KORVADYNE", "Korvadyne",
                    demo::DigitString(20), demo::DigitString(44)}));
}

}  // namespace
}  // namespace tillvox::preview::test
