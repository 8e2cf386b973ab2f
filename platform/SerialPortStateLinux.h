// How the Linux backend maps the port-state record onto a tty, as pure
// functions so the mapping is testable without serial hardware (a
// pseudo-terminal forces 8 data bits and no parity, and has no modem lines).
// The port (SerialPortLinux.cpp) reads and writes the tty around them.
#pragma once

#include <cstdint>

#include "platform/SerialPort.h"

namespace tillvox::serialport {

// The parts of a Linux tty that the record maps to. The flag words hold
// termios bits (CBAUD, CSIZE, CSTOPB, PARENB, PARODD, CMSPAR, CRTSCTS in
// cflag; IXON, IXOFF in iflag); every other bit is passed through untouched.
struct TLinuxPortSettings {
  uint32_t cflag = 0;
  uint32_t iflag = 0;
  uint32_t baud = 0;  // the output speed (c_ospeed); input follows it
  // A device without modem lines (a pseudo-terminal, some adaptors) has no
  // DTR or RTS; it keeps the control values it was given instead, as a
  // virtual port does.
  bool modem_lines = false;
  bool dtr = false;
  bool rts = false;
  uint8_t kept_dtr_control = kDtrControlEnable;
  uint8_t kept_rts_control = kRtsControlEnable;
  // RS-485 mode with RTS raised while sending (the driver toggles RTS).
  bool rs485_rts_on_send = false;
};

// The record as the tty stands.
TPortState PortStateFromLinux(const TLinuxPortSettings& settings);
// Changes the settings to give the record; returns 0, or the error code when
// the record asks for something Linux cannot do (see the .cpp).
int PortStateToLinux(const TPortState& state, TLinuxPortSettings& settings);

}  // namespace tillvox::serialport
