// Windows backend of the serial-port interface: CreateFileW without sharing,
// the port-state record as the DCB (GetCommState / SetCommState, mapped in
// SerialPortStateWindows.cpp), the time-out record as COMMTIMEOUTS, WriteFile
// and ReadFile. Names are UTF-8 and go to the system as wide characters.
#include "platform/SerialPort.h"

#include <windows.h>

#include <chrono>
#include <climits>
#include <string>
#include <thread>

#include "platform/SerialPortStateWindows.h"
#include "platform/Text.h"
#include "platform/Win32Text.h"

namespace tillvox::serialport {

std::string SystemPortPath(const std::string& name) {
  const int n = ComPortNumber(name);
  return n != 0 ? "\\\\.\\COM" + std::to_string(n) : name;
}

bool IsDeviceName(const std::string& name) {
  return IsPortName(name) || name.rfind("\\\\.\\", 0) == 0;
}

// Windows grants ports to every user; a port is refused because another
// program holds it.
std::string DeviceAccessGroup(const std::string& /*name*/) { return {}; }

namespace {

HANDLE Handle(void* h) { return static_cast<HANDLE>(h); }

}  // namespace

TSerialPort::~TSerialPort() { Close(); }

bool TSerialPort::Open(const std::string& name) {
  Close();
  path_ = SystemPortPath(name);
  // A device is never created; a file is created or emptied. Without
  // sharing, a second opener fails before anything is emptied.
  const bool device = path_.rfind("\\\\.\\", 0) == 0;
  const HANDLE h =
      CreateFileW(win32::Wide(path_).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                  device ? OPEN_EXISTING : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    last_error_ = static_cast<int>(GetLastError());
    return false;
  }
  handle_ = h;
  timeouts_ = TCommTimeouts{};
  stalled_ = false;
  last_error_ = 0;
  return true;
}

void TSerialPort::Close() {
  if (handle_ == nullptr) return;
  // Bytes a stalled port did not take would keep the close waiting; the
  // failed write has been reported already.
  if (stalled_) PurgeComm(Handle(handle_), PURGE_TXABORT | PURGE_TXCLEAR);
  CloseHandle(Handle(handle_));
  handle_ = nullptr;
}

bool TSerialPort::IsOpen() const { return handle_ != nullptr; }

bool TSerialPort::GetTimeouts(TCommTimeouts& timeouts) {
  COMMTIMEOUTS t{};
  if (!GetCommTimeouts(Handle(handle_), &t)) {
    last_error_ = static_cast<int>(GetLastError());
    return false;
  }
  timeouts.ReadIntervalTimeout = t.ReadIntervalTimeout;
  timeouts.ReadTotalTimeoutMultiplier = t.ReadTotalTimeoutMultiplier;
  timeouts.ReadTotalTimeoutConstant = t.ReadTotalTimeoutConstant;
  timeouts.WriteTotalTimeoutMultiplier = t.WriteTotalTimeoutMultiplier;
  timeouts.WriteTotalTimeoutConstant = t.WriteTotalTimeoutConstant;
  return true;
}

bool TSerialPort::SetTimeouts(const TCommTimeouts& timeouts) {
  COMMTIMEOUTS t{timeouts.ReadIntervalTimeout, timeouts.ReadTotalTimeoutMultiplier,
                 timeouts.ReadTotalTimeoutConstant, timeouts.WriteTotalTimeoutMultiplier,
                 timeouts.WriteTotalTimeoutConstant};
  if (!SetCommTimeouts(Handle(handle_), &t)) {
    last_error_ = static_cast<int>(GetLastError());
    return false;
  }
  timeouts_ = timeouts;
  return true;
}

bool TSerialPort::GetState(TPortState& state) {
  DCB dcb{};
  dcb.DCBlength = sizeof dcb;
  if (!GetCommState(Handle(handle_), &dcb)) {
    last_error_ = static_cast<int>(GetLastError());
    return false;
  }
  state = PortStateFromDcb(dcb);
  return true;
}

bool TSerialPort::SetState(const TPortState& state) {
  // Read, change the record's fields, write back: what the record does not
  // carry (XON/XOFF limits and characters, error replacement) stays.
  DCB dcb{};
  dcb.DCBlength = sizeof dcb;
  if (!GetCommState(Handle(handle_), &dcb)) {
    last_error_ = static_cast<int>(GetLastError());
    return false;
  }
  PortStateToDcb(state, dcb);
  if (!SetCommState(Handle(handle_), &dcb)) {
    last_error_ = static_cast<int>(GetLastError());
    return false;
  }
  return true;
}

int64_t TSerialPort::Write(const void* buffer, int64_t count) {
  if (handle_ == nullptr) {
    last_error_ = ERROR_INVALID_HANDLE;
    return 0;
  }
  const auto* p = static_cast<const char*>(buffer);
  int64_t done = 0;
  while (done < count) {
    const DWORD piece = static_cast<DWORD>(count - done > INT_MAX ? INT_MAX : count - done);
    DWORD written = 0;
    if (!WriteFile(Handle(handle_), p + done, piece, &written, nullptr)) {
      last_error_ = static_cast<int>(GetLastError());
      done += written;
      break;
    }
    done += written;
    if (written < piece) {
      // The write time-out passed with bytes left over.
      last_error_ = ERROR_TIMEOUT;
      stalled_ = true;
      break;
    }
  }
  return done;
}

int64_t TSerialPort::Queued() const {
  DWORD errors = 0;
  COMSTAT status{};
  if (handle_ == nullptr || !ClearCommError(Handle(handle_), &errors, &status)) return 0;
  return status.cbOutQue;
}

bool TSerialPort::Drain(int64_t& notSent) {
  notSent = 0;
  // The queue must empty within the write time-out for what it holds.
  const int64_t queued = Queued();
  if (queued == 0) return true;
  const TDeadline deadline =
      TTotalTimeout{timeouts_.WriteTotalTimeoutConstant, timeouts_.WriteTotalTimeoutMultiplier}.For(
          static_cast<uint64_t>(queued));
  while (Queued() > 0) {
    if (deadline.Passed()) {
      notSent = Queued();
      PurgeComm(Handle(handle_), PURGE_TXABORT | PURGE_TXCLEAR);
      last_error_ = ERROR_TIMEOUT;
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

int64_t TSerialPort::Read(void* buffer, int64_t count) {
  if (handle_ == nullptr) {
    last_error_ = ERROR_INVALID_HANDLE;
    return 0;
  }
  auto* p = static_cast<char*>(buffer);
  int64_t done = 0;
  while (done < count) {
    const DWORD piece = static_cast<DWORD>(count - done > INT_MAX ? INT_MAX : count - done);
    DWORD got = 0;
    if (!ReadFile(Handle(handle_), p + done, piece, &got, nullptr)) {
      last_error_ = static_cast<int>(GetLastError());
      break;
    }
    done += got;
    if (got < piece) break;  // the read time-out or the end of the file
  }
  return done;
}

}  // namespace tillvox::serialport
