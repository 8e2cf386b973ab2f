// The network stream against real TCP listeners on loopback: addresses,
// bytes unchanged over IPv4 and IPv6, Close waiting for the printer, and the
// errors that name the host and count what the printer really took.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "core/Tillvox.h"
#include "devices/VkSocketStream.h"
#include "platform/Errors.h"
#include "platform/Socket.h"
#include "support/Checks.h"
#include "support/SimulatedPrinter.h"

namespace tillvox {
namespace {

using namespace std::chrono_literals;
using test::AllByteValues;
using test::ErrorOf;
using test::TcpPrinter;

TEST(SocketAddress, HostAndPortOfTheDeviceName) {
  const struct {
    const char* name;
    const char* host;
    uint16_t port;
  } good[] = {
      {"socket://192.168.0.50", "192.168.0.50", 9100},
      {"SOCKET://impressora-caixa:9101/", "impressora-caixa", 9101},
      {"socket://[fe80::1]:65535", "fe80::1", 65535},
      {"socket://[::1]", "::1", 9100},
      {"socket://::1", "::1", 9100},
  };
  for (const auto& c : good) {
    const TSocketAddress a = ParseSocketAddress(c.name);
    EXPECT_EQ(a.Host, c.host) << c.name;
    EXPECT_EQ(a.Port, c.port) << c.name;
  }
  for (const char* bad : {"socket://", "socket://:9100", "socket://host:", "socket://host:0",
                          "socket://host:65536", "socket://host:91a0", "socket://[::1",
                          "socket://[::1]9100", "socket://host/path", "socket://a b"}) {
    EXPECT_EQ(ErrorOf<Exception>([&] { ParseSocketAddress(bad); }),
              std::string("Endereço de impressora de rede inválido: \"") + bad +
                  "\". Use socket://HOST ou socket://HOST:PORTA.");
  }
}

// Every byte value arrives unchanged, and Close returns only once the
// printer has read everything and closed its side.
TEST(SocketStream, FacadeSendsEveryByteOverIPv4AndIPv6) {
  for (const bool ipv6 : {false, true}) {
    std::unique_ptr<TcpPrinter> printer;
    try {
      printer = std::make_unique<TcpPrinter>(TcpPrinter::Options{.ipv6 = ipv6});
    } catch (const std::exception&) {
      if (ipv6) GTEST_SKIP() << "no IPv6 loopback here";
      throw;
    }
    TTillvox tillvox;
    tillvox.DeviceName = printer->Device();
    const std::string job = AllByteValues() + std::string(200000, 'x');
    tillvox.Open();
    tillvox.SendText(job);
    tillvox.Close();
    EXPECT_EQ(printer->Received(), job) << printer->Device();
  }
}

TEST(SocketStream, OpenErrorsNameTheHost) {
  // A port that was just free: nothing listens on it.
  uint16_t closedPort = 0;
  {
    TcpPrinter gone(TcpPrinter::Options{});
    closedPort = gone.Port();
  }
  const std::string refused = "socket://127.0.0.1:" + std::to_string(closedPort);
  EXPECT_EQ(ErrorOf<EFOpenError>([&] { TVkSocketStream s(refused); }),
            "A impressora de rede 127.0.0.1:" + std::to_string(closedPort) +
                " recusou a conexão (nada escuta nessa porta).");
  // A printer whose queue of connections is full does not answer the
  // handshake: the kernel drops it, as it drops an unplugged printer's.
  {
    const test::LoopbackListener listener(false, 0);
    const test::LoopbackClient filler(listener.Port());
    const std::string busy = "127.0.0.1:" + std::to_string(listener.Port());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ErrorOf<EFOpenError>([&] {
                TVkSocketStream s("socket://" + busy, TSocketTimeouts{.ConnectMs = 300});
              }),
              "A impressora de rede " + busy + " não respondeu em 300 ms.");
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
  }
  // A name that does not resolve is tried where no query can leave the
  // machine: the devices.silent_resolver test.
}

// A printer that accepts and stops reading: the write gives up on its
// time-out and says how many bytes the printer acknowledged, which it has
// really received.
TEST(SocketStream, StalledPrinterTimesOutWithTheAcceptedCount) {
  TcpPrinter printer(TcpPrinter::Options{.stalled = true});
  auto stream = std::make_unique<TVkSocketStream>(printer.Device());
  const std::string chunk(1000, 'z');
  std::string error = "(no error)";
  int64_t total = 0;
  std::chrono::steady_clock::duration lastWrite{};
  for (int i = 0; i < 10000 && error == "(no error)"; ++i) {
    total += static_cast<int64_t>(chunk.size());
    const auto start = std::chrono::steady_clock::now();
    error = ErrorOf<EStreamError>([&] { stream->Write(chunk.data(), 1000); });
    lastWrite = std::chrono::steady_clock::now() - start;
  }
  ASSERT_NE(error, "(no error)");
  // 500 ms + 1 ms per byte for the write that stalled.
  EXPECT_GE(lastWrite, 1400ms);
  EXPECT_LT(lastWrite, 5s);
  const std::string prefix =
      "A impressora de rede " + printer.Device().substr(9) + " parou de receber (tempo esgotado): ";
  ASSERT_EQ(error.rfind(prefix, 0), 0u) << error;
  long long accepted = -1, attempted = -1;
  ASSERT_EQ(std::sscanf(error.c_str() + prefix.size(), "%lld de %lld", &accepted, &attempted), 2)
      << error;
  EXPECT_EQ(attempted, total);
  EXPECT_GT(accepted, 0);
  EXPECT_LT(accepted, attempted);
  stream.reset();
  EXPECT_GE(static_cast<long long>(printer.DrainStalled()), accepted);
}

// A printer that has taken every byte but keeps the connection open has
// printed: Close does not fail, and does not wait long for it.
TEST(SocketStream, PrinterKeepingTheConnectionOpenHasPrinted) {
  TcpPrinter printer(TcpPrinter::Options{.stalled = true});
  TTillvox tillvox;
  tillvox.DeviceName = printer.Device();
  tillvox.Open();
  tillvox.SendText("recibo");
  const auto start = std::chrono::steady_clock::now();
  tillvox.Close();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
  EXPECT_EQ(printer.DrainStalled(), 6u);
}

// A printer that drops the connection mid-job: the next writes fail as a
// lost connection, never as printed.
TEST(SocketStream, LostConnectionIsReportedWithTheAcceptedCount) {
  TcpPrinter printer(TcpPrinter::Options{.resetAfter = 3000});
  TVkSocketStream stream(printer.Device());
  const std::string chunk(1000, 'q');
  std::string error = "(no error)";
  for (int i = 0; i < 200 && error == "(no error)"; ++i) {
    error = ErrorOf<EStreamError>([&] { stream.Write(chunk.data(), 1000); });
    if (error == "(no error)") std::this_thread::sleep_for(5ms);
  }
  const std::string prefix =
      "A conexão com a impressora de rede " + printer.Device().substr(9) + " foi perdida: ";
  ASSERT_EQ(error.rfind(prefix, 0), 0u) << error;
  long long accepted = -1, attempted = -1;
  ASSERT_EQ(std::sscanf(error.c_str() + prefix.size(), "%lld de %lld", &accepted, &attempted), 2);
  EXPECT_GE(accepted, 0);
  EXPECT_LT(accepted, attempted);
}

// A printer that resets the connection once it has every byte (the kernel
// acknowledged them all) may have thrown them away: a failure with the count.
TEST(SocketStream, ResetAfterTheLastByteIsAFailure) {
#ifdef _WIN32
  // Under Wine the stand-in's reset (linger 0) reaches the client as an
  // orderly close, so the case cannot be staged there.
  GTEST_SKIP() << "the stand-in printer cannot reset the connection under Wine";
#endif
  TcpPrinter printer(TcpPrinter::Options{.resetAfter = 6});
  TTillvox tillvox;
  tillvox.DeviceName = printer.Device();
  tillvox.Open();
  tillvox.SendText("recibo");
  const std::string error = ErrorOf<EStreamError>([&] { tillvox.Close(); });
  EXPECT_EQ(error, "A conexão com a impressora de rede " + printer.Device().substr(9) +
                       " foi perdida: 6 de 6 bytes foram aceitos.");
}

// The listening side a stand-in printer uses: a port of the system's
// choosing that nobody else may take, and the client's bytes read through
// the accepted connection.
TEST(SocketListener, AcceptsAClientAndReadsItsBytes) {
  net::TTcpListener listener;
  ASSERT_TRUE(listener.Listen("127.0.0.1", 0)) << listener.ErrorText();
  ASSERT_NE(listener.Port(), 0);
  net::TTcpListener second;
  EXPECT_FALSE(second.Listen("127.0.0.1", listener.Port()));
  TVkSocketStream client("socket://127.0.0.1:" + std::to_string(listener.Port()));
  net::TTcpConnection server;
  ASSERT_TRUE(listener.Accept(server, 5000)) << listener.ErrorText();
  client.Write("recibo", 6);
  char buffer[6] = {};
  EXPECT_EQ(server.Read(buffer, 6, 5000), 6);
  EXPECT_EQ(std::string(buffer, 6), "recibo");
  net::TTcpConnection none;
  EXPECT_FALSE(listener.Accept(none, 50));
}

}  // namespace
}  // namespace tillvox
