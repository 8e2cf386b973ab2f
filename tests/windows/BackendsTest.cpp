// The Windows backends under Wine: the port record as the DCB, COM port
// names, the exclusive open, UTF-8 file names, the spooler's errors. With
// TILLVOX_TEST_COM_PORT set (serial.sh links a pseudo-terminal as that port)
// also a real COM port.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "devices/VkSerialComm.h"
#include "platform/Errors.h"
#include "platform/FileVersion.h"
#include "platform/Printers.h"
#include "platform/SerialPortStateWindows.h"
#include "platform/Utf8Path.h"
#include "platform/Win32Text.h"

namespace tillvox {
namespace {

using namespace serialport;

TEST(PortStateDcb, EachRecordFieldIsItsDcbFieldAndNothingElseChanges) {
  // Our enumerations are the system's values.
  static_assert(kEvenParity == EVENPARITY && kSpaceParity == SPACEPARITY);
  static_assert(kOne5StopBits == ONE5STOPBITS && kTwoStopBits == TWOSTOPBITS);
  static_assert(kDtrControlHandshake == DTR_CONTROL_HANDSHAKE);
  static_assert(kRtsControlToggle == RTS_CONTROL_TOGGLE);

  TPortState a;
  a.BaudRate = 19200;
  a.Parity = kEvenParity;
  a.ByteSize = 7;
  a.StopBits = kTwoStopBits;
  a.OutxCtsFlow = a.OutX = a.DsrSensitivity = true;
  a.DtrControl = kDtrControlHandshake;
  a.RtsControl = kRtsControlToggle;
  TPortState b;
  b.BaudRate = 115200;
  b.Parity = kMarkParity;
  b.StopBits = kOne5StopBits;
  b.ByteSize = 5;
  b.OutxDsrFlow = b.TXContinueOnXoff = b.InX = true;
  b.DtrControl = kDtrControlDisable;
  b.RtsControl = kRtsControlHandshake;

  for (const TPortState& state : {a, b, TPortState{}}) {
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    dcb.XonLim = 100;
    dcb.XoffLim = 200;
    dcb.XonChar = 0x11;
    dcb.XoffChar = 0x13;
    dcb.ErrorChar = '?';
    dcb.EofChar = 0x1A;
    dcb.EvtChar = 0x7E;
    dcb.fParity = dcb.fErrorChar = dcb.fNull = dcb.fAbortOnError = TRUE;
    PortStateToDcb(state, dcb);
    EXPECT_EQ(PortStateFromDcb(dcb), state);
    EXPECT_EQ(dcb.BaudRate, state.BaudRate);
    EXPECT_EQ(dcb.ByteSize, state.ByteSize);
    EXPECT_EQ(dcb.Parity, state.Parity);
    EXPECT_EQ(dcb.StopBits, state.StopBits);
    EXPECT_EQ(dcb.fDtrControl, state.DtrControl);
    EXPECT_EQ(dcb.fRtsControl, state.RtsControl);
    EXPECT_EQ(dcb.fBinary, 1u);
    // What the record does not carry stays as the port had it.
    EXPECT_EQ(dcb.XonLim, 100);
    EXPECT_EQ(dcb.XoffLim, 200);
    EXPECT_EQ(dcb.XonChar, 0x11);
    EXPECT_EQ(dcb.XoffChar, 0x13);
    EXPECT_EQ(dcb.ErrorChar, '?');
    EXPECT_EQ(dcb.EofChar, 0x1A);
    EXPECT_EQ(dcb.EvtChar, 0x7E);
    EXPECT_TRUE(dcb.fParity && dcb.fErrorChar && dcb.fNull && dcb.fAbortOnError);
  }
}

TEST(PortNames, ComNamesInEveryWrittenFormAreTheDevice) {
  const std::pair<const char*, const char*> cases[] = {
      {"COM5", "\\\\.\\COM5"},
      {"com5", "\\\\.\\COM5"},
      {"COM5:", "\\\\.\\COM5"},
      {"\\\\.\\COM5", "\\\\.\\COM5"},
      {"//./com12", "\\\\.\\COM12"},
      {"COM256", "\\\\.\\COM256"},
      {"COM0", "COM0"},
      {"COM", "COM"},
      {"COM5x", "COM5x"},
      {"COM1234", "COM1234"},
      {"C:\\COM5", "C:\\COM5"},
      {"recibo.prn", "recibo.prn"},
  };
  for (const auto& [name, path] : cases) EXPECT_EQ(SystemPortPath(name), path) << name;
}

class FileDevice : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("tillvox-windows-" + std::to_string(GetCurrentProcessId()));
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::string Path(const std::string& name) {
    return win32::Narrow((folder_ / Utf8Path(name)).wstring());
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(Utf8Path(path), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  std::filesystem::path folder_;
};

// A non-ASCII name opens, and a file keeps its content until a job to it is
// whole: a second job does not empty the file another is writing, the one
// that finishes takes its place, one given up leaves no trace.
TEST_F(FileDevice, NonAsciiNamesOpenAndAFileKeepsItsContentUntilAJobIsWhole) {
  const std::string path = Path("Ação-Recibo ő.prn");
  {
    TVkSerialCommStream stream(path, TVkSerialCommParams{});
    EXPECT_EQ(stream.Write("\x1b@ok\0\xff", 6), 6);
    stream.Finish();
  }
  EXPECT_EQ(Read(path), std::string("\x1b@ok\0\xff", 6));
  {
    TVkSerialCommStream first(path, TVkSerialCommParams{});
    EXPECT_EQ(first.Write("abc", 3), 3);
    TVkSerialCommStream second(path, TVkSerialCommParams{});
    EXPECT_EQ(second.Write("xyz", 3), 3);
    EXPECT_EQ(Read(path), std::string("\x1b@ok\0\xff", 6));
    second.Finish();
    EXPECT_EQ(Read(path), "xyz");
  }
  EXPECT_EQ(Read(path), "xyz");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_),
                          std::filesystem::directory_iterator()),
            1);
}

TEST(ComPort, MissingPortGivesTheOpenErrorWithTheSystemsReason) {
  try {
    TVkSerialCommStream stream("COM42", TVkSerialCommParams{});
    FAIL() << "COM42 opened";
  } catch (const EFOpenError& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("\"COM42\""), std::string::npos) << what;
    EXPECT_NE(what.find("\\\\.\\COM42: "), std::string::npos) << what;
  }
}

// Wine lets a second handle open a COM port that is open already (it checks
// sharing on files only); Windows refuses it.
bool UnderWine() {
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

TEST(ComPort, EverySpellingOpensThePortExclusivelyWithItsSettings) {
  const char* port = std::getenv("TILLVOX_TEST_COM_PORT");  // "COM5"
  if (port == nullptr) GTEST_SKIP() << "no COM port linked (serial.sh links one)";
  const std::string name = port;
  for (const std::string& spelling : {name, name + ":", "\\\\.\\" + name}) {
    TVkSerialCommParams params;
    params.Speed = 9;  // 19200
    params.StopBits = sbTwo;
    TVkSerialCommStream stream(spelling, params);
    if (!UnderWine()) {
      try {
        TVkSerialCommStream second(name, TVkSerialCommParams{});
        FAIL() << "a second open of " << spelling << " succeeded";
      } catch (const EFOpenError& e) {
        EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
      }
    }
    EXPECT_EQ(stream.Write("ping", 4), 4) << spelling;
  }
  TSerialPort port5;
  ASSERT_TRUE(port5.Open(name));
  TPortState state;
  ASSERT_TRUE(port5.GetState(state));
  EXPECT_EQ(state.BaudRate, 19200u);
  EXPECT_EQ(state.StopBits, kTwoStopBits);
  TCommTimeouts timeouts;
  timeouts.WriteTotalTimeoutConstant = 500;
  timeouts.WriteTotalTimeoutMultiplier = 2;
  ASSERT_TRUE(port5.SetTimeouts(timeouts));
  TCommTimeouts back;
  ASSERT_TRUE(port5.GetTimeouts(back));
  EXPECT_EQ(back, timeouts);
}

TEST(VersionRecord, TheProgramsVersionInfoResourceIsReadBack) {
  const std::string self = GetExecutableFileName();
  EXPECT_EQ(FormatVersion(GetFileVersion(self), true), "1.0.1.0") << self;
  // The system's own programs carry other records; a text file and a
  // missing file none.
  EXPECT_NE(FormatVersion(GetFileVersion("C:\\windows\\system32\\kernel32.dll"), true), "0.0.0.0");
  EXPECT_EQ(FormatVersion(GetFileVersion(self + ".missing"), true), "0.0.0.0");
  EXPECT_EQ(FormatVersion(GetFileVersion(""), true), "0.0.0.0");
}

TEST(Spooler, APrinterThatIsNotInstalledIsNamedWithTheSystemsReason) {
  try {
    spooler::StartJob("Impressora não instalada", "Recibo", true);
    FAIL() << "the job started";
  } catch (const EPrinter& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("\"Impressora não instalada\" is not installed: "), std::string::npos)
        << what;
    EXPECT_GT(what.size(),
              std::string("Printer \"Impressora não instalada\" is not installed: ").size());
  }
}

}  // namespace
}  // namespace tillvox
