// tillvox identify, the real program: a serial printer on a pseudo-terminal
// that answers GS I in pieces, one that garbles it, a network printer that
// stays silent, devices that cannot answer, and how a printer's own name
// maps to a registered model.
#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <string>
#include <thread>

#include "cli/Commands.h"
#include "core/TillvoxStatus.h"
#include "support/CaptureStream.h"
#include "support/Devices.h"
#include "support/RunTillvox.h"
#include "support/SimulatedPrinter.h"

namespace tillvox::cli {
namespace {

using namespace std::string_literals;
using namespace std::chrono_literals;

// The printer's side of a socat pair: answers GS I n with answers[n], each
// in two writes a little apart, as a slow serial line delivers them.
class IdentifyingPrinter {
 public:
  IdentifyingPrinter(const std::string& tty, std::map<int, std::string> answers)
      : fd_(test::OpenRawTty(tty)), answers_(std::move(answers)), thread_([this] { Serve(); }) {}
  ~IdentifyingPrinter() {
    stop_ = true;
    thread_.join();
    ::close(fd_);
  }

 private:
  void Serve() {
    std::string pending;
    char buf[256];
    while (!stop_) {
      pollfd pfd{fd_, POLLIN, 0};
      if (::poll(&pfd, 1, 20) <= 0) continue;
      const ssize_t n = ::read(fd_, buf, sizeof buf);
      if (n <= 0) continue;
      pending.append(buf, static_cast<size_t>(n));
      while (pending.size() >= 3) {
        const auto found = answers_.find(static_cast<unsigned char>(pending[2]));
        if (pending.compare(0, 2, "\x1dI") == 0 && found != answers_.end()) {
          const std::string& answer = found->second;
          const size_t half = answer.size() / 2;
          if (::write(fd_, answer.data(), half) < 0) return;
          std::this_thread::sleep_for(30ms);
          if (::write(fd_, answer.data() + half, answer.size() - half) < 0) return;
        }
        pending.erase(0, 3);
      }
    }
  }

  int fd_;
  std::map<int, std::string> answers_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

TEST(IdentifyCommand, SerialPrinterAnswersOrGarbles) {
  test::TempDir dir;
  const struct {
    const char* name;
    std::map<int, std::string> answers;
    int code;
    std::string out;
    std::string err;
  } cases[] = {
      // An XOFF of the line's flow control inside an answer is not text.
      {"a model close to a registered one",
       {{67, "_TM-T20\x13II\0"s}, {66, "_EPSON\0"s}, {65, "_1.02 ESC/POS\0"s}},
       0,
       "resposta: sim\nfabricante: EPSON\nmodelo: TM-T20II\nfirmware: 1.02 ESC/POS\n"
       "modelo registrado: Epson TM-T20III\nsemelhança: aproximada\n",
       ""},
      // Only the model: a printer that names nothing else is still named.
      {"the model alone",
       {{67, "_Xprinter XP-80\0"s}},
       0,
       "resposta: sim\nfabricante: \nmodelo: Xprinter XP-80\nfirmware: \n"
       "modelo registrado: Xprinter XP-80\nsemelhança: exata\n",
       ""},
      {"noise",
       {{67, "\x12\x12"s}},
       1,
       "",
       "Resposta inválida de \"DEVICE\" ao pedido 1D 49 43: 12 12\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::SocatPair cable(dir.Path());
    IdentifyingPrinter printer(cable.B(), c.answers);
    std::string err, out;
    EXPECT_EQ(test::RunTillvox({"identify", "--device", cable.A(), "--timeout", "1000"},
                               dir / "err.txt", err, &out),
              c.code)
        << err;
    EXPECT_EQ(out, c.out);
    std::string expectedErr = c.err;
    if (const size_t at = expectedErr.find("DEVICE"); at != std::string::npos) {
      expectedErr.replace(at, 6, cable.A());
    }
    EXPECT_EQ(err, expectedErr);
  }
}

// A printer that does not know GS I is asked once, then asked Star's
// ESC # * on a connection of its own, and given up on after the second
// time-out; of the questions only ESC # *'s LF may feed a line on a
// printer that knows neither.
TEST(IdentifyCommand, SilenceEndsAtTheTimeout) {
  test::TempDir dir;
  test::TcpPrinter printer(test::TcpPrinter::Options{});
  std::string err, out;
  const auto begin = std::chrono::steady_clock::now();
  EXPECT_EQ(test::RunTillvox({"identify", "--device", printer.Device(), "--timeout", "300"},
                             dir / "err.txt", err, &out),
            3);
  const auto took = std::chrono::steady_clock::now() - begin;
  EXPECT_GE(took, 600ms);
  EXPECT_LT(took, 5s);
  EXPECT_EQ(out, "resposta: sem resposta\n");
  EXPECT_EQ(err, "\"" + printer.Device() +
                     "\" não respondeu em 300 ms ao pedido de identificação (GS I, ESC # *).\n");
  EXPECT_TRUE(test::WaitFor([&] { return printer.Received() == "\x1dI\x43\x1b#*\n\0"s; }))
      << test::Hex(printer.Received());
}

TEST(IdentifyCommand, DevicesThatCannotAnswerAreLeftAlone) {
  test::TempDir dir;
  test::WriteFile(dir / "keep.txt", "guardado");
  const std::string hint =
      ". A identificação vem de uma porta serial (COM1, /dev/ttyUSB0), de uma impressora de rede "
      "(socket://HOST[:PORTA]) ou, no Linux, de uma impressora USB (/dev/usb/lp0).\n";
  const std::pair<std::string, std::string> cases[] = {
      {dir / "keep.txt", "é um arquivo"},
      {dir / "f.prn", "não existe"},
      {dir.Path(), "é uma pasta"},
      {"/dev/usb/lp-tillvox-none", "não existe"},
  };
  for (const auto& [device, kind] : cases) {
    std::string err, out;
    EXPECT_EQ(test::RunTillvox({"identify", "--device", device}, dir / "err.txt", err, &out), 1);
    EXPECT_EQ(err,
              "Este dispositivo não diz qual é a impressora: \"" + device + "\" " + kind + hint);
    EXPECT_EQ(out, "");
  }
  EXPECT_EQ(test::ReadFile(dir / "keep.txt"), "guardado");
  EXPECT_NE(::access((dir / "f.prn").c_str(), F_OK), 0) << "identify created a file";
}

TEST(IdentifyCommand, NamesTheClosestRegisteredModel) {
  const struct {
    const char* maker;
    const char* model;
    TModelMatch expected;
  } cases[] = {
      {"EPSON", "TM-T20III", {"Epson TM-T20III", TModelMatch::Exact}},
      {"", "ESC/POS 58 mm", {"ESC/POS 58 mm", TModelMatch::Exact}},
      {"BIXOLON", "Bixolon SRP-350plusIII", {"Bixolon SRP-350plusIII", TModelMatch::Exact}},
      {"EPSON", "TM-T88VI", {"Epson TM-T88V", TModelMatch::Near}},
      {"EPSON", "TM-T20IIIL", {"Epson TM-T20III", TModelMatch::Near}},
      {"Bematech", "MP-4200 TH ADV", {"Bematech MP-4200 TH", TModelMatch::Near}},
      {"EPSON", "TM-U220", {"", TModelMatch::None}},
      {"Star", "TSP143", {"Star TSP143", TModelMatch::Exact}},
      {"Star", "TSP143IIILAN", {"Star TSP143", TModelMatch::Near}},
      {"Star", "MCP31L", {"Star mC-Print3", TModelMatch::Near}},
      {"Star", "TSP1000", {"", TModelMatch::None}},
      {"", "", {"", TModelMatch::None}},
  };
  for (const auto& c : cases) {
    const TModelMatch match = MatchRegisteredModel(c.maker, c.model);
    EXPECT_EQ(match.Name, c.expected.Name) << c.maker << " " << c.model;
    EXPECT_EQ(match.Kind, c.expected.Kind) << c.maker << " " << c.model;
  }
}

// What a Linux USB printer's driver gives for the device ID.
TEST(IdentifyCommand, ReadsMakerAndModelOfAnIeee1284DeviceId) {
  const struct {
    const char* id;
    TPrinterIdentity identity;
  } cases[] = {
      {"MFG:EPSON;CMD:ESC/POS;MDL:TM-T20III;CLS:PRINTER;DES:EPSON TM-T20III Receipt;",
       {true, "EPSON", "TM-T20III", ""}},
      {"manufacturer: Bematech ;model:MP-4200 TH;", {true, "Bematech", "MP-4200 TH", ""}},
      {"CMD:ESC/POS;MDL:XP-80\x1b[2J", {true, "", "XP-80?[2J", ""}},
      {"CLS:PRINTER;", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(IdentityFromDeviceId(c.id), c.identity) << c.id;
}

}  // namespace
}  // namespace tillvox::cli
