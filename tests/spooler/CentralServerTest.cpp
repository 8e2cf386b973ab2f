// A central print server: two private schedulers on loopback, a "server"
// sharing a raw queue over IPP on a TCP port and a till's own scheduler
// forwarding to it; the till reaches the server through its scheduler, the
// --server option, CUPS_SERVER or client.conf.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/Tillvox.h"
#include "platform/Errors.h"
#include "platform/Printers.h"
#include "support/CaptureStream.h"
#include "support/PrivateCups.h"
#include "support/RunTillvox.h"

namespace tillvox {
namespace {

using test::AllByteValues;
using test::ErrorOf;
using test::Hex;
using test::PrivateCups;

// A loopback port that was free a moment ago.
int FreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof a;
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), size);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size);
  ::close(fd);
  return ntohs(a.sin_port);
}

class CentralServer : public testing::Test {
 protected:
  void SetUp() override {
    server_ = std::make_unique<PrivateCups>(FreePort());
    server_->AddRawQueue("Balcao");
    server_->Admin("lpadmin -p Balcao -o printer-is-shared=true");
    // The till's scheduler, started last, is this process's and its
    // children's default (CUPS_SERVER).
    till_ = std::make_unique<PrivateCups>();
    till_->Admin("lpadmin -p Remota -E -v ipp://" + server_->Server() + "/printers/Balcao");
  }

  // The bytes of the server's job id, once its backend has written them.
  std::string ServerJob(int id) {
    std::string bytes, title;
    EXPECT_TRUE(server_->WaitForJob(id, bytes, title)) << "job " << id << " never arrived";
    return bytes;
  }

  std::string Tillvox(const std::vector<std::string>& args, int expected) {
    std::string err, out;
    EXPECT_EQ(test::RunTillvox(args, testing::TempDir() + "/central-err.txt", err, &out), expected)
        << err;
    return out;
  }

  std::unique_ptr<PrivateCups> server_;
  std::unique_ptr<PrivateCups> till_;
};

TEST_F(CentralServer, TillsSchedulerForwardsTheJobUnchanged) {
  TTillvox printer;
  printer.DeviceName = "Remota";
  printer.Open();
  printer.SendText(AllByteValues());
  printer.Close();
  EXPECT_EQ(Hex(ServerJob(1)), Hex(AllByteValues()));
}

TEST_F(CentralServer, ServerOptionCupsServerAndClientConfReachTheServer) {
  const std::string script = testing::TempDir() + "/central-job.txt";
  test::WriteFile(script, "SendBytes \"0,27,64,255\"\nPrint \"Olá\" 1\n");
  // The human listing: a header line, then each device with its kind; the
  // ports between depend on the machine.
  const auto withoutPorts = [](const std::string& listing) {
    std::istringstream rows(listing);
    std::string row, kept;
    while (std::getline(rows, row)) {
      if (row.find("\tporta serial") == std::string::npos &&
          row.find("\timpressora USB") == std::string::npos) {
        kept += row + "\n";
      }
    }
    return kept;
  };
  const std::string devices = "Dispositivo\tTipo\n<Arquivo>\tarquivo\n";
  EXPECT_EQ(withoutPorts(Tillvox({"devices"}, 0)), devices + "Remota\timpressora\n");
  EXPECT_EQ(withoutPorts(Tillvox({"devices", "--server", server_->Server()}, 0)),
            devices + "Balcao\timpressora\n");
  Tillvox({"run", "--server", server_->Server(), "--device", "Balcao", script}, 0);
  EXPECT_EQ(Hex(ServerJob(1)), "00 1b 40 ff 4f 6c e1 0d 0a");

  // The system's own choice, which nothing in the program overrides.
  const std::string home = testing::TempDir() + "/central-home";
  test::Shell("mkdir -p " + home + "/.cups && echo 'ServerName " + server_->Server() + "' >" +
              home + "/.cups/client.conf");
  const std::string tillvox = TILLVOX_BINARY_DIR "/bin/tillvox devices";
  std::string out;
  EXPECT_EQ(test::Shell("CUPS_SERVER=" + server_->Server() + " " + tillvox, &out), 0);
  EXPECT_EQ(withoutPorts(out), devices + "Balcao\timpressora\n");
  EXPECT_EQ(test::Shell("env -u CUPS_SERVER HOME=" + home + " " + tillvox, &out), 0);
  EXPECT_EQ(withoutPorts(out), devices + "Balcao\timpressora\n");

  std::string err;
  EXPECT_EQ(test::RunTillvox({"devices", "--server", "host:port"},
                             testing::TempDir() + "/central-err.txt", err),
            2);  // a wrong command line: nothing was opened
  EXPECT_EQ(err,
            "Servidor de impressão inválido: \"host:port\". Use HOST, HOST:PORTA ou o caminho do "
            "soquete local do servidor.\n");
}

TEST_F(CentralServer, ServerGoingAwayMidJobFailsTheJob) {
  spooler::SetServer(server_->Server());
  Printer().Refresh();
  TTillvox printer;
  printer.DeviceName = "Balcao";
  printer.Open();
  printer.SendText("começo do recibo");
  server_->Stop();
  // Either the rest of the job or handing it over fails, as a job.
  std::string message = ErrorOf<EPrinter>([&] { printer.SendText(std::string(1 << 20, 'x')); });
  const std::string closing = ErrorOf<EPrinter>([&] { printer.Close(); });
  if (message == "(no error)") message = closing;
  EXPECT_EQ(message.rfind("The print job on \"Balcao\" failed: ", 0), 0u) << message;
  EXPECT_FALSE(Printer().Printing());
}

}  // namespace
}  // namespace tillvox
