// The serial stream on real pseudo-terminals (socat pairs and posix_openpt
// pairs) and plain files, and the port-state record's mapping onto a tty.
#include <gtest/gtest.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <thread>

#include "core/Tillvox.h"
#include "devices/VkSerialComm.h"
#include "platform/Errors.h"
#include "platform/SerialPort.h"
#include "platform/SerialPortStateLinux.h"
#include "support/CaptureStream.h"
#include "support/Devices.h"

namespace tillvox::test {
uint32_t TtyOutputBaud(int fd);
}

namespace tillvox {
namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;
using namespace serialport;
using test::AllByteValues;
using test::ErrorOf;
using test::Hex;
using test::ReadBytes;
using test::SocatPair;
using test::TempDir;

// The kernel's "other rate" speed code (termios2), which <termios.h> lacks.
constexpr uint32_t kBother = 0010000;

// The write rule's table: tests/platform/DeadlineTest.cpp.

// ------------------------------------ parameters onto the record, by field

struct RecordCase {
  const char* name;
  TVkSerialCommParams params;
  TPortState before;
  TPortState after;
};

TPortState Record(uint32_t baud, uint8_t parity, uint8_t size, uint8_t stop, uint8_t dtr,
                  uint8_t rts) {
  TPortState s;
  s.BaudRate = baud;
  s.Parity = parity;
  s.ByteSize = size;
  s.StopBits = stop;
  s.DtrControl = dtr;
  s.RtsControl = rts;
  return s;
}

TVkSerialCommParams Params(
    std::initializer_list<std::pair<uint8_t TVkSerialCommParams::*, uint8_t>> fields) {
  TVkSerialCommParams p;
  for (const auto& [field, value] : fields) p.*field = value;
  return p;
}

TEST(SerialParamsOntoRecord, ChangesOnlyTheFieldsWhoseParameterIsNotZero) {
  using P = TVkSerialCommParams;
  const TPortState base =
      Record(9600, kEvenParity, 7, kTwoStopBits, kDtrControlHandshake, kRtsControlEnable);
  TPortState flagsSet = base;
  flagsSet.OutxCtsFlow = flagsSet.OutxDsrFlow = flagsSet.DsrSensitivity = true;
  flagsSet.TXContinueOnXoff = flagsSet.OutX = flagsSet.InX = true;

  const RecordCase cases[] = {
      {"all zero keeps everything", P{}, flagsSet, flagsSet},
      {"speed 12 alone", Params({{&P::Speed, 12}}), base,
       Record(115200, kEvenParity, 7, kTwoStopBits, kDtrControlHandshake, kRtsControlEnable)},
      {"pbOdd is port value 1", Params({{&P::Parity, pbOdd}}), base,
       Record(9600, 1, 7, kTwoStopBits, kDtrControlHandshake, kRtsControlEnable)},
      {"pbEven is port value 2", Params({{&P::Parity, pbEven}}),
       Record(9600, kNoParity, 7, kTwoStopBits, kDtrControlHandshake, kRtsControlEnable),
       Record(9600, 2, 7, kTwoStopBits, kDtrControlHandshake, kRtsControlEnable)},
      {"pbMark 3, pbSpace 4", Params({{&P::Parity, pbSpace}}), base,
       Record(9600, 4, 7, kTwoStopBits, kDtrControlHandshake, kRtsControlEnable)},
      {"data bits and stop bits", Params({{&P::DataBits, dbFive}, {&P::StopBits, sbOnePtFive}}),
       base, Record(9600, kEvenParity, 5, 1, kDtrControlHandshake, kRtsControlEnable)},
      {"rtsHandshake on RTS on gives 2, not toggle", Params({{&P::RTSControl, rtsHandshake}}), base,
       Record(9600, kEvenParity, 7, kTwoStopBits, kDtrControlHandshake, 2)},
      {"rtsToggle gives 3", Params({{&P::RTSControl, rtsToggle}}), base,
       Record(9600, kEvenParity, 7, kTwoStopBits, kDtrControlHandshake, 3)},
      {"dtrEnable on DTR handshake gives 1", Params({{&P::DTRControl, dtrEnable}}), base,
       Record(9600, kEvenParity, 7, kTwoStopBits, 1, kRtsControlEnable)},
      {"dtrDisable gives 0", Params({{&P::DTRControl, dtrDisable}}), base,
       Record(9600, kEvenParity, 7, kTwoStopBits, 0, kRtsControlEnable)},
  };
  for (const RecordCase& c : cases) {
    SCOPED_TRACE(c.name);
    TPortState state = c.before;
    ApplySerialParams(c.params, state);
    EXPECT_EQ(state, c.after);
  }

  // The six flags: fsDisable clears, fsEnable sets, each alone.
  uint8_t P::*const flagParams[] = {&P::TxContinueOnXOff, &P::OutXOnXOff,     &P::InXOnXOff,
                                    &P::CTSHandshaking,   &P::DSRHandshaking, &P::DSRSensitivity};
  bool TPortState::*const flagFields[] = {
      &TPortState::TXContinueOnXoff, &TPortState::OutX,        &TPortState::InX,
      &TPortState::OutxCtsFlow,      &TPortState::OutxDsrFlow, &TPortState::DsrSensitivity};
  for (size_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    TPortState cleared = flagsSet;
    ApplySerialParams(Params({{flagParams[i], fsDisable}}), cleared);
    TPortState expected = flagsSet;
    expected.*flagFields[i] = false;
    EXPECT_EQ(cleared, expected);
    TPortState set = base;
    ApplySerialParams(Params({{flagParams[i], fsEnable}}), set);
    expected = base;
    expected.*flagFields[i] = true;
    EXPECT_EQ(set, expected);
  }
}

TEST(SerialParamsOntoRecord, ValueOutsideItsEnumerationIsRefusedAsInvalidArgument) {
  using P = TVkSerialCommParams;
  for (const TVkSerialCommParams& p :
       {Params({{&P::Speed, 15}}), Params({{&P::Parity, 6}}), Params({{&P::StopBits, 4}}),
        Params({{&P::OutXOnXOff, 3}}), Params({{&P::RTSControl, 5}})}) {
    TPortState state;
    try {
      ApplySerialParams(p, state);
      ADD_FAILURE() << "no error";
    } catch (const EOSError& e) {
      EXPECT_EQ(e.Code, EINVAL);
      EXPECT_STREQ(e.what(), "System error, (OS Code 22):\r\nInvalid argument\r\n");
    }
  }
}

// ---------------------------------------- the record onto a Linux tty

struct MappingCase {
  const char* name;
  TPortState record;
  bool modemLines;
  uint32_t cflagSet;    // bits that must be set
  uint32_t cflagClear;  // bits that must be clear
  TPortState readBack;  // what the record reads back as
};

TPortState With(TPortState s, void (*change)(TPortState&)) {
  change(s);
  return s;
}

TEST(LinuxPortMapping, RecordBecomesTermiosAndReadsBackWhatIsInEffect) {
  const TPortState p8n1 =
      Record(9600, kNoParity, 8, kOneStopBit, kDtrControlEnable, kRtsControlEnable);
  const auto cont = [](TPortState& s) { s.TXContinueOnXoff = true; };
  const TPortState p8n1Back = With(p8n1, cont);
  const MappingCase cases[] = {
      {"8N1 9600", p8n1, true, B9600 | CS8, PARENB | CSTOPB | CRTSCTS | CMSPAR, p8n1Back},
      {"7E1", Record(19200, kEvenParity, 7, kOneStopBit, 1, 1), true, B19200 | CS7 | PARENB,
       PARODD | CMSPAR, With(Record(19200, kEvenParity, 7, kOneStopBit, 1, 1), cont)},
      {"odd", Record(9600, kOddParity, 8, kOneStopBit, 1, 1), true, PARENB | PARODD, CMSPAR,
       With(Record(9600, kOddParity, 8, kOneStopBit, 1, 1), cont)},
      {"mark", Record(9600, kMarkParity, 8, kOneStopBit, 1, 1), true, PARENB | PARODD | CMSPAR, 0,
       With(Record(9600, kMarkParity, 8, kOneStopBit, 1, 1), cont)},
      {"space", Record(9600, kSpaceParity, 8, kOneStopBit, 1, 1), true, PARENB | CMSPAR, PARODD,
       With(Record(9600, kSpaceParity, 8, kOneStopBit, 1, 1), cont)},
      {"two stop bits", Record(9600, kNoParity, 8, kTwoStopBits, 1, 1), true, CSTOPB, 0,
       With(Record(9600, kNoParity, 8, kTwoStopBits, 1, 1), cont)},
      {"1.5 stop bits are CSTOPB with 5 bits", Record(300, kNoParity, 5, kOne5StopBits, 1, 1), true,
       B300 | CS5 | CSTOPB, 0, With(Record(300, kNoParity, 5, kOne5StopBits, 1, 1), cont)},
      {"14400 has no constant", Record(14400, kNoParity, 8, kOneStopBit, 1, 1), true, kBother | CS8,
       0, With(Record(14400, kNoParity, 8, kOneStopBit, 1, 1), cont)},
      {"CTS flow sets CRTSCTS, RTS reads as handshake",
       With(p8n1, [](TPortState& s) { s.OutxCtsFlow = true; }), true, CRTSCTS, 0,
       With(p8n1Back,
            [](TPortState& s) {
              s.OutxCtsFlow = true;
              s.RtsControl = kRtsControlHandshake;
            })},
      {"RTS handshake sets CRTSCTS", With(p8n1, [](TPortState& s) { s.RtsControl = 2; }), true,
       CRTSCTS, 0,
       With(p8n1Back,
            [](TPortState& s) {
              s.OutxCtsFlow = true;
              s.RtsControl = kRtsControlHandshake;
            })},
      {"RTS toggle is RS-485 RTS on send", With(p8n1, [](TPortState& s) { s.RtsControl = 3; }),
       true, 0, CRTSCTS, With(p8n1Back, [](TPortState& s) { s.RtsControl = 3; })},
      {"DTR handshake raises DTR", With(p8n1, [](TPortState& s) { s.DtrControl = 2; }), true, 0, 0,
       p8n1Back},
      {"DTR and RTS off", Record(9600, kNoParity, 8, kOneStopBit, 0, 0), true, 0, CRTSCTS,
       With(Record(9600, kNoParity, 8, kOneStopBit, 0, 0), cont)},
      {"DSR sensitivity is not applied", With(p8n1, [](TPortState& s) { s.DsrSensitivity = true; }),
       true, 0, 0, p8n1Back},
      {"XON/XOFF both ways",
       With(p8n1,
            [](TPortState& s) {
              s.OutX = true;
              s.InX = true;
            }),
       true, 0, 0, With(p8n1Back, [](TPortState& s) { s.OutX = s.InX = true; })},
      {"no modem lines keeps DTR and RTS values",
       Record(9600, kNoParity, 8, kOneStopBit, 0, kRtsControlToggle), false, 0, CRTSCTS,
       With(Record(9600, kNoParity, 8, kOneStopBit, 0, kRtsControlToggle), cont)},
  };
  for (const MappingCase& c : cases) {
    SCOPED_TRACE(c.name);
    TLinuxPortSettings s;
    s.cflag = B2400 | CS6 | PARENB | PARODD | CSTOPB | HUPCL;  // something else before
    s.iflag = c.record.OutX ? 0 : (IXON | IXOFF);
    s.modem_lines = c.modemLines;
    ASSERT_EQ(PortStateToLinux(c.record, s), 0);
    EXPECT_EQ(s.cflag & c.cflagSet, c.cflagSet);
    EXPECT_EQ(s.cflag & c.cflagClear, 0u);
    EXPECT_EQ(s.cflag & HUPCL, static_cast<uint32_t>(HUPCL)) << "other bits pass through";
    EXPECT_EQ(s.baud, c.record.BaudRate);
    if (c.modemLines) {
      EXPECT_EQ(s.dtr, c.record.DtrControl != kDtrControlDisable);
      EXPECT_EQ(s.rs485_rts_on_send, c.record.RtsControl == kRtsControlToggle);
    }
    EXPECT_EQ(PortStateFromLinux(s), c.readBack);
  }
}

TEST(LinuxPortMapping, WhatLinuxCannotDoIsRefused) {
  const std::pair<const char*, TPortState> cases[] = {
      {"4 data bits", Record(9600, kNoParity, 4, kOneStopBit, 1, 1)},
      {"1.5 stop bits with 8 data bits", Record(9600, kNoParity, 8, kOne5StopBits, 1, 1)},
      {"2 stop bits with 5 data bits", Record(9600, kNoParity, 5, kTwoStopBits, 1, 1)},
      {"parity 5", Record(9600, 5, 8, kOneStopBit, 1, 1)},
  };
  for (const auto& [name, record] : cases) {
    TLinuxPortSettings s;
    EXPECT_EQ(PortStateToLinux(record, s), EINVAL) << name;
  }
  TPortState dsr = Record(9600, kNoParity, 8, kOneStopBit, 1, 1);
  dsr.OutxDsrFlow = true;
  TLinuxPortSettings s;
  EXPECT_EQ(PortStateToLinux(dsr, s), EOPNOTSUPP);
}

TEST(PortNames, ComNIsTtySNMinusOne) {
  const std::pair<std::string, std::string> cases[] = {{"COM1", "/dev/ttyS0"},
                                                       {"com10", "/dev/ttyS9"},
                                                       {"Com256", "/dev/ttyS255"},
                                                       {"COM0", "COM0"},
                                                       {"COM01", "COM01"},
                                                       {"COM1x", "COM1x"},
                                                       {"COM", "COM"},
                                                       {"/tmp/COM1", "/tmp/COM1"},
                                                       {"COM-1", "COM-1"},
                                                       // The spellings Windows users bring along.
                                                       {"COM3:", "/dev/ttyS2"},
                                                       {"COM3 \t", "/dev/ttyS2"},
                                                       {"\\\\.\\COM5", "/dev/ttyS4"},
                                                       {"//./com12", "/dev/ttyS11"},
                                                       {"COM1234", "COM1234"},
                                                       {"", ""}};
  for (const auto& [name, path] : cases) EXPECT_EQ(SystemPortPath(name), path) << name;
}

// ------------------------------------------------------------ plain files

TEST(SerialStreamFile, PathIsCreatedOrEmptiedAndTakesTheJobInOrder) {
  TempDir dir;
  const std::string path = dir / "recibo.prn";
  for (const bool exists : {false, true}) {
    SCOPED_TRACE(exists);
    if (exists) test::WriteFile(path, "conteudo antigo que deve sumir");
    TTillvox printer;  // the facade's serial defaults, none of which apply to a file
    printer.DeviceName = path;
    printer.Open();
    printer.Print("Olá", 1);
    printer.SendText("\x1b@\x00\xff"s);
    printer.LineFeed(2);
    printer.Close();
    EXPECT_EQ(Hex(test::ReadFile(path)), "4f 6c e1 0d 0a 1b 40 00 ff 0d 0a 0d 0a");
  }
}

// A file keeps its content until a job to it is whole: an opener empties
// nothing, a finished job replaces the file, one given up leaves no trace.
TEST(SerialStreamFile, AFileKeepsItsContentUntilAJobIsWhole) {
  TempDir dir;
  const std::string path = dir / "saida.bin";
  test::WriteFile(path, "antes");
  {
    TVkSerialCommStream first(path, TVkSerialCommParams{});
    first.Write("abc", 3);
    TVkSerialCommStream second(path, TVkSerialCommParams{});
    second.Write("xyz", 3);
    EXPECT_EQ(test::ReadFile(path), "antes");
    second.Finish();
    EXPECT_EQ(test::ReadFile(path), "xyz");
  }
  EXPECT_EQ(test::ReadFile(path), "xyz");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                          std::filesystem::directory_iterator()),
            1);
}

TEST(SerialStreamFile, UnopenableNamesFailWithTheFileOpenError) {
  TempDir dir;
  const std::string missingDev = "/dev/tillvox-" + dir.Path().substr(9);
  const std::pair<std::string, std::string> cases[] = {
      {missingDev, "No such file or directory"},
      {"", "No such file or directory"},
      {dir / "no/such/folder/x.prn", "No such file or directory"},
      {"COM250", "/dev/ttyS249: No such file or directory"},
  };
  for (const auto& [name, reason] : cases) {
    TTillvox printer;
    printer.DeviceName = name;
    EXPECT_EQ(ErrorOf<EFOpenError>([&] { printer.Open(); }),
              "Unable to open file \"" + name + "\": " + reason);
    EXPECT_FALSE(printer.Driver().IsOpen());
    printer.Close();  // releases nothing
  }
  EXPECT_NE(::access(missingDev.c_str(), F_OK), 0) << "a name under /dev/ was created";
}

TEST(SerialStreamFile, OpenOfAnOpenDriverClosesThePreviousOutputFirst) {
  TempDir dir;
  TTillvox printer;
  printer.DeviceName = dir / "primeiro.prn";
  printer.Open();
  printer.SendText("um");
  printer.DeviceName = dir / "segundo.prn";
  printer.Open();
  // The first file is closed with its bytes, and unlocked.
  EXPECT_EQ(test::ReadFile(dir / "primeiro.prn"), "um");
  TVkSerialCommStream reopened(dir / "primeiro.prn", TVkSerialCommParams{});
  printer.SendText("dois");
  printer.Close();
  EXPECT_EQ(test::ReadFile(dir / "segundo.prn"), "dois");
}

// ------------------------------------------- settings on a pty (openpt)

// A single pseudo-terminal pair: the stream opens the slave, the test reads
// the slave's settings through the master.
class OpenPty {
 public:
  OpenPty() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
      throw std::runtime_error("posix_openpt failed");
    }
    slave_ = ::ptsname(master_);
  }
  ~OpenPty() { ::close(master_); }
  int Master() const { return master_; }
  const std::string& Slave() const { return slave_; }
  termios Settings() const {
    termios t{};
    ::tcgetattr(master_, &t);
    return t;
  }

 private:
  int master_ = -1;
  std::string slave_;
};

struct PtySettingsCase {
  const char* name;
  TVkSerialCommParams params;
  uint32_t baud;
  tcflag_t cflagSet, cflagClear, iflagSet, iflagClear;
};

TEST(SerialStreamPty, KeepsTheSettingsAPtyStores) {
  using P = TVkSerialCommParams;
  const PtySettingsCase cases[] = {
      {"19200 odd, two stop bits, CTS and XON/XOFF",
       Params({{&P::Speed, 9},
               {&P::Parity, pbOdd},
               {&P::StopBits, sbTwo},
               {&P::CTSHandshaking, fsEnable},
               {&P::OutXOnXOff, fsEnable},
               {&P::InXOnXOff, fsEnable}}),
       19200, PARODD | CSTOPB | CRTSCTS, CMSPAR, IXON | IXOFF, 0},
      {"1200 none, one stop bit, no flow control",
       Params({{&P::Speed, 4},
               {&P::Parity, pbNone},
               {&P::StopBits, sbOne},
               {&P::CTSHandshaking, fsDisable},
               {&P::RTSControl, rtsDisable},
               {&P::OutXOnXOff, fsDisable},
               {&P::InXOnXOff, fsDisable}}),
       1200, 0, PARODD | CSTOPB | CRTSCTS, 0, IXON | IXOFF},
      {"mark parity keeps PARODD and CMSPAR", Params({{&P::Parity, pbMark}}), 0, PARODD | CMSPAR, 0,
       0, 0},
      {"14400, which termios has no constant for", Params({{&P::Speed, 8}}), 14400, 0, 0, 0, 0},
      {"256000", Params({{&P::Speed, 14}}), 256000, 0, 0, 0, 0},
      {"RTS handshake is CRTSCTS",
       Params({{&P::CTSHandshaking, fsDisable}, {&P::RTSControl, rtsHandshake}}), 0, CRTSCTS, 0, 0,
       0},
  };
  for (const PtySettingsCase& c : cases) {
    SCOPED_TRACE(c.name);
    OpenPty pty;
    TVkSerialCommStream stream(pty.Slave(), c.params);
    const termios t = pty.Settings();
    if (c.baud != 0) {
      EXPECT_EQ(test::TtyOutputBaud(pty.Master()), c.baud);
    }
    EXPECT_EQ(t.c_cflag & c.cflagSet, c.cflagSet);
    EXPECT_EQ(t.c_cflag & c.cflagClear, 0u);
    EXPECT_EQ(t.c_iflag & c.iflagSet, c.iflagSet);
    EXPECT_EQ(t.c_iflag & c.iflagClear, 0u);
    // Raw: no output processing, no echo, no line editing.
    EXPECT_EQ(t.c_oflag & OPOST, 0u);
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG), 0u);
  }
}

TEST(SerialStreamPty, AllZeroParametersChangeNoSetting) {
  OpenPty pty;
  termios before = pty.Settings();
  ::cfsetospeed(&before, B2400);
  ::cfsetispeed(&before, B2400);
  before.c_cflag |= PARODD | CSTOPB | CRTSCTS;
  before.c_iflag |= IXON;
  before.c_iflag &= ~IXOFF;
  ASSERT_EQ(::tcsetattr(pty.Master(), TCSANOW, &before), 0);
  before = pty.Settings();
  TVkSerialCommStream stream(pty.Slave(), TVkSerialCommParams{});
  const termios after = pty.Settings();
  const tcflag_t record = CBAUD | CSIZE | CSTOPB | PARENB | PARODD | CMSPAR | CRTSCTS;
  EXPECT_EQ(after.c_cflag & record, before.c_cflag & record);
  EXPECT_EQ(after.c_iflag & (IXON | IXOFF), before.c_iflag & (IXON | IXOFF));
}

TEST(SerialStreamPty, RefusedSettingIsTheSystemErrorAndThePortIsClosedAgain) {
  using P = TVkSerialCommParams;
  OpenPty pty;
  const std::pair<TVkSerialCommParams, std::string> cases[] = {
      {Params({{&P::DSRHandshaking, fsEnable}}),
       "System error, (OS Code 95):\r\nOperation not supported\r\n"},
      {Params({{&P::DataBits, dbFour}}), "System error, (OS Code 22):\r\nInvalid argument\r\n"},
      // A pty always has 8 data bits, so 1.5 stop bits cannot go with them.
      {Params({{&P::StopBits, sbOnePtFive}}),
       "System error, (OS Code 22):\r\nInvalid argument\r\n"},
  };
  for (const auto& c : cases) {
    const TVkSerialCommParams& params = c.first;  // Clang 14 cannot capture a structured binding
    EXPECT_EQ(ErrorOf<EOSError>([&] { TVkSerialCommStream s(pty.Slave(), params); }), c.second);
    TVkSerialCommStream again(pty.Slave(), TVkSerialCommParams{});  // not left locked
  }
}

// ------------------------------------------------- a cable with socat

TEST(SerialCable, BytesArriveUnchangedAndInOrder) {
  TempDir dir;
  SocatPair cable(dir.Path());
  const int printer = test::OpenRawTty(cable.B());
  // More than the ~36 KiB the cable holds, so writes wait for the reader.
  std::string job = AllByteValues();
  for (int i = 0; job.size() < 100000; ++i)
    job.push_back(static_cast<char>((i * 7 + i / 251) & 0xff));
  std::string received;
  std::thread reader([&] { received = ReadBytes(printer, job.size(), 30s); });
  {
    TTillvox tv;  // 115200 baud, CTS/RTS handshake, DTR on: the facade's defaults
    tv.DeviceName = cable.A();
    tv.Open();
    tv.SendText(job.substr(0, 256));
    tv.SendText(job.substr(256));
    tv.Close();
  }
  reader.join();
  ::close(printer);
  ASSERT_EQ(received.size(), job.size());
  EXPECT_TRUE(received == job) << "first difference at "
                               << std::mismatch(job.begin(), job.end(), received.begin()).first -
                                      job.begin();
}

TEST(SerialCable, SecondOpenIsRefusedEvenForRoot) {
  TempDir dir;
  SocatPair cable(dir.Path());
  {
    TVkSerialCommStream first(cable.A(), TVkSerialCommParams{});
    EXPECT_EQ(ErrorOf<EFOpenError>([&] { TVkSerialCommStream second(cable.A(), {}); }),
              "Unable to open file \"" + cable.A() + "\": Device or resource busy");
    // The tty itself also keeps out programs that take no lock (root aside).
    const int other = ::open(cable.A().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (other >= 0) {
      int exclusive = 0;
      EXPECT_EQ(::ioctl(other, TIOCGEXCL, &exclusive), 0);
      EXPECT_EQ(exclusive, 1);
      ::close(other);
    }
  }
  const int other = ::open(cable.A().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(other, 0);
  int exclusive = 1;
  EXPECT_EQ(::ioctl(other, TIOCGEXCL, &exclusive), 0);
  EXPECT_EQ(exclusive, 0) << "the exclusive mode outlived the stream";
  ::close(other);
  TVkSerialCommStream again(cable.A(), TVkSerialCommParams{});
}

// The printer stops the flow with XOFF: the write gives up after
// 500 + n x per-byte ms and the job fails with a message naming the port
// and the counts; what went before was delivered, and XON resumes.
TEST(SerialCable, StalledWriteGivesUpWithinItsTimeOutAndRaises) {
  TempDir dir;
  SocatPair cable(dir.Path());
  const int printer = test::OpenRawTty(cable.B());
  TTillvox tv;
  tv.DeviceName = cable.A();
  tv.SerialParams.Speed = 7;  // 9600 baud: 3 ms per byte
  tv.SerialParams.OutXOnXOff = fsEnable;
  tv.Open();
  tv.SendText("antes|");
  EXPECT_EQ(ReadBytes(printer, 6), "antes|");

  ASSERT_EQ(::write(printer, "\x13", 1), 1);  // XOFF
  std::this_thread::sleep_for(200ms);         // across socat
  const std::string payload(100, 'x');
  const auto start = std::chrono::steady_clock::now();
  const std::string message = ErrorOf<EStreamError>([&] { tv.SendText(payload); });
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_GE(elapsed, 790ms);
  EXPECT_LE(elapsed, 800ms + 400ms);
  int taken = -1;
  const std::string prefix = "Falha ao enviar para \"" + cable.A() + "\": ";
  ASSERT_EQ(message.rfind(prefix, 0), 0u) << message;
  ASSERT_EQ(std::sscanf(message.c_str() + prefix.size(), "%d de 100 bytes foram aceitos.", &taken),
            1)
      << message;
  EXPECT_LT(taken, 100);

  ASSERT_EQ(::write(printer, "\x11", 1), 1);  // XON
  tv.SendText("|depois");
  EXPECT_EQ(ReadBytes(printer, static_cast<size_t>(taken) + 7),
            payload.substr(0, static_cast<size_t>(taken)) + "|depois");
  tv.Close();
  ::close(printer);
}

TEST(SerialCable, UnpluggedPrinterFailsTheNextWriteAtOnce) {
  TempDir dir;
  SocatPair cable(dir.Path());
  const int printer = test::OpenRawTty(cable.B());
  TTillvox tv;
  tv.DeviceName = cable.A();
  tv.Open();
  tv.Print("primeira linha", 1);
  EXPECT_EQ(ReadBytes(printer, 16), "primeira linha\r\n");
  ::close(printer);
  cable.Stop();
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(ErrorOf<EStreamError>([&] { tv.SendText("0123456789"); }),
            "Falha ao enviar para \"" + cable.A() + "\": 0 de 10 bytes foram aceitos (" +
                std::strerror(EIO) + ").");
  tv.Close();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
}

}  // namespace
}  // namespace tillvox
