// The operating system's serial-port and file interface, as the serial stream
// sees it: open a device without sharing, read and write its time-out record
// and its port-state record, write with the write time-outs, read, close.
// The records carry the fields of the Windows port interface, so the stream's
// logic is the same on every system. Per system, a pure mapping of the
// port-state record (SerialPortStateLinux.cpp: termios; SerialPortStateWindows.cpp:
// the DCB) and the port around it (SerialPortLinux.cpp: modem-line ioctls and
// poll; SerialPortWindows.cpp: COMMTIMEOUTS); the port names are read alike
// on both (SerialPortName.cpp).
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "platform/Deadline.h"

namespace tillvox::serialport {

// Port values of the state record.
enum : uint8_t {
  kNoParity = 0,
  kOddParity = 1,
  kEvenParity = 2,
  kMarkParity = 3,
  kSpaceParity = 4
};
enum : uint8_t { kOneStopBit = 0, kOne5StopBits = 1, kTwoStopBits = 2 };
enum : uint8_t { kDtrControlDisable = 0, kDtrControlEnable = 1, kDtrControlHandshake = 2 };
enum : uint8_t {
  kRtsControlDisable = 0,
  kRtsControlEnable = 1,
  kRtsControlHandshake = 2,
  kRtsControlToggle = 3
};

// The port-state record: the fields of the Windows DCB that the serial
// parameters control. Every other property of the port is left as it is.
struct TPortState {
  uint32_t BaudRate = 0;
  uint8_t Parity = kNoParity;
  uint8_t ByteSize = 8;
  uint8_t StopBits = kOneStopBit;
  bool OutxCtsFlow = false;       // output waits for CTS
  bool OutxDsrFlow = false;       // output waits for DSR
  bool DsrSensitivity = false;    // input ignored while DSR is low
  bool TXContinueOnXoff = false;  // keep sending after XOFF was sent
  bool OutX = false;              // XON/XOFF on output
  bool InX = false;               // XON/XOFF on input
  uint8_t DtrControl = kDtrControlEnable;
  uint8_t RtsControl = kRtsControlEnable;
  bool operator==(const TPortState&) const = default;
};

// The time-out record, in milliseconds. A write of n bytes gives up after
// WriteTotalTimeoutConstant + n x WriteTotalTimeoutMultiplier; both 0 means
// no limit. Reads: all 0 waits for the full count; ReadIntervalTimeout
// kMaxTimeout with both totals 0 returns at once with what is there;
// otherwise a read gives up after ReadTotalTimeoutConstant + n x
// ReadTotalTimeoutMultiplier.
inline constexpr uint32_t kMaxTimeout = 0xFFFFFFFF;
struct TCommTimeouts {
  uint32_t ReadIntervalTimeout = 0;
  uint32_t ReadTotalTimeoutMultiplier = 0;
  uint32_t ReadTotalTimeoutConstant = 0;
  uint32_t WriteTotalTimeoutMultiplier = 0;
  uint32_t WriteTotalTimeoutConstant = 0;
  bool operator==(const TCommTimeouts&) const = default;
};

// An open device. Calls that fail return false (Write and Read a short
// count) and leave the system's error code in LastError().
class TSerialPort {
 public:
  TSerialPort() = default;
  ~TSerialPort();
  TSerialPort(const TSerialPort&) = delete;
  TSerialPort& operator=(const TSerialPort&) = delete;

  // Opens the name for reading and writing, exclusively: a second open of the
  // same device or file fails while this one is open. A plain file is
  // created or emptied; a device is never created.
  bool Open(const std::string& name);
  void Close();
  bool IsOpen() const;

  // Both fail on anything that is not a communications device.
  bool GetTimeouts(TCommTimeouts& timeouts);
  bool SetTimeouts(const TCommTimeouts& timeouts);
  bool GetState(TPortState& state);
  bool SetState(const TPortState& state);

  // Returns how many bytes the device took; fewer than count when the write
  // time-out passed or the device failed. The time-out counts the bytes
  // still queued ahead of these, so a full queue does not eat it up; a
  // device without a time-out record (a FIFO, a socket) or with none set
  // still gets one: 500 ms + n x the per-byte time of its speed (9600 baud
  // when it has none).
  int64_t Write(const void* buffer, int64_t count);
  // Bytes written but not sent yet (the output queue of a port, what a FIFO
  // holds unread); 0 for a file or when the system cannot tell.
  int64_t Queued() const;
  // Waits until the queue is empty, within the write time-out for the bytes
  // queued. On time-out, discards them where the device allows, leaves
  // kTimedOut in LastError(), sets notSent to how many never left and
  // returns false.
  bool Drain(int64_t& notSent);
  int64_t Read(void* buffer, int64_t count);

  int LastError() const { return last_error_; }
  // What the system calls the opened object ("/dev/ttyS0" for "COM1").
  const std::string& SystemPath() const { return path_; }

 private:
  // The write time-out in force: the record's, or the default rule.
  TTotalTimeout WriteRule() const;

#ifdef _WIN32
  void* handle_ = nullptr;  // the port's HANDLE
#endif
  int fd_ = -1;
  int last_error_ = 0;
  std::string path_;
  bool exclusive_tty_ = false;
  bool stalled_ = false;  // a write gave up on its time-out
  TCommTimeouts timeouts_;
  // When the bytes accepted so far will have left at the per-byte rate: a
  // queue the system does not report (a pseudo-terminal's) still counts.
  std::chrono::steady_clock::time_point sent_by_{};
  // Modem-line control values kept for a device that has no modem lines.
  uint8_t kept_dtr_ = kDtrControlEnable;
  uint8_t kept_rts_ = kRtsControlEnable;
};

// The system's message for an error code.
std::string SysErrorMessage(int code);
// The system's error code for a value the port cannot take (EINVAL,
// ERROR_INVALID_PARAMETER).
extern const int kInvalidParameter;
// The code a write or a drain leaves when it gave up on its time-out
// (ETIMEDOUT, ERROR_TIMEOUT).
extern const int kTimedOut;

// The number n of a port named "COMn" (1 to 999; trailing blanks, a colon
// as in "COM1:" and the device prefix "\\.\" are allowed), 0 for any other
// name, which is a path.
int ComPortNumber(const std::string& name);
// Whether the name is a serial port name rather than a path.
bool IsPortName(const std::string& name);
// What the system opens for a name: a port name is the device (/dev/ttyS(n-1)
// on Linux, \\.\COMn on Windows); any other name is a path, unchanged.
std::string SystemPortPath(const std::string& name);

// Whether the name is a port or another device of the system (a port name,
// "/dev/ttyUSB0", "/dev/usb/lp0", "\\.\COM10") rather than a file.
bool IsDeviceName(const std::string& name);

// For a device that exists but that this user may not open: the group whose
// members may ("dialout", "lp"), read from the device itself; empty
// otherwise, and on systems that grant devices by other means.
std::string DeviceAccessGroup(const std::string& name);

}  // namespace tillvox::serialport
