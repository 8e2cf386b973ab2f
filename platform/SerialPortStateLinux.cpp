// The Linux mapping of the port-state record onto a tty's termios2 settings
// (any baud rate through BOTHER) and its modem lines, and the system's error
// codes the interface names.
//
// What the Windows port-state record can say and Linux cannot, and what is
// done instead (the record read back always tells what is really in effect):
// - 4 data bits: no such character size; refused (EINVAL), as by UART drivers.
// - 1.5 stop bits: a UART sends 1.5 stop bits for 5-bit characters when asked
//   for two, so 1.5 is CSTOPB with 5 data bits and is refused with any other
//   size; 2 stop bits with 5 data bits is refused for the same reason.
// - CTS output flow and RTS handshake share one switch, CRTSCTS: either one
//   sets it, and with it set the record reads back both.
// - DTR handshake (input flow control on DTR): none on Linux. Input is never
//   read here, so DTR is simply raised, which is what a handshake line shows
//   while input is welcome; it reads back as on.
// - DSR handshake (output waits for DSR): none on Linux, and ignoring it
//   would overrun a printer that signals busy on DSR and lose the job
//   silently; refused (EOPNOTSUPP) so the port fails at open, before any byte.
// - DSR sensitivity (input ignored while DSR is low): none on Linux; it only
//   concerns input, which nothing reads, so it is not applied and reads back
//   as off.
// - Continue sending after XOFF was sent: Linux always does; reads back on.
#include "platform/SerialPortStateLinux.h"

#include <asm/termbits.h>

#include <array>
#include <cerrno>
#include <string>
#include <utility>

#include "platform/SystemErrors.h"

namespace tillvox::serialport {

namespace {

constexpr std::array<std::pair<uint32_t, uint32_t>, 31> kStandardRates = {{
    {B50, 50},
    {B75, 75},
    {B110, 110},
    {B134, 134},
    {B150, 150},
    {B200, 200},
    {B300, 300},
    {B600, 600},
    {B1200, 1200},
    {B1800, 1800},
    {B2400, 2400},
    {B4800, 4800},
    {B9600, 9600},
    {B19200, 19200},
    {B38400, 38400},
    {B57600, 57600},
    {B115200, 115200},
    {B230400, 230400},
    {B460800, 460800},
    {B500000, 500000},
    {B576000, 576000},
    {B921600, 921600},
    {B1000000, 1000000},
    {B1152000, 1152000},
    {B1500000, 1500000},
    {B2000000, 2000000},
    {B2500000, 2500000},
    {B3000000, 3000000},
    {B3500000, 3500000},
    {B4000000, 4000000},
    {B0, 0},
}};

uint32_t CodeOfRate(uint32_t rate) {
  for (const auto& [code, value] : kStandardRates) {
    if (value == rate) return code;
  }
  return BOTHER;
}

uint32_t RateOfCode(uint32_t code, uint32_t otherRate) {
  for (const auto& [c, value] : kStandardRates) {
    if (c == code) return value;
  }
  return otherRate;  // BOTHER: the rate itself is in c_ospeed
}

void SetBit(uint32_t& word, uint32_t bit, bool on) { word = on ? (word | bit) : (word & ~bit); }

}  // namespace

TPortState PortStateFromLinux(const TLinuxPortSettings& s) {
  TPortState state;
  state.BaudRate = RateOfCode(s.cflag & CBAUD, s.baud);
  switch (s.cflag & CSIZE) {
    case CS5:
      state.ByteSize = 5;
      break;
    case CS6:
      state.ByteSize = 6;
      break;
    case CS7:
      state.ByteSize = 7;
      break;
    default:
      state.ByteSize = 8;
  }
  if (!(s.cflag & PARENB)) {
    state.Parity = kNoParity;
  } else if (s.cflag & CMSPAR) {
    state.Parity = (s.cflag & PARODD) ? kMarkParity : kSpaceParity;
  } else {
    state.Parity = (s.cflag & PARODD) ? kOddParity : kEvenParity;
  }
  if (s.cflag & CSTOPB) {
    state.StopBits = state.ByteSize == 5 ? kOne5StopBits : kTwoStopBits;
  } else {
    state.StopBits = kOneStopBit;
  }
  const bool crtscts = (s.cflag & CRTSCTS) != 0;
  state.OutxCtsFlow = crtscts;
  state.OutxDsrFlow = false;
  state.DsrSensitivity = false;
  state.TXContinueOnXoff = true;
  state.OutX = (s.iflag & IXON) != 0;
  state.InX = (s.iflag & IXOFF) != 0;
  if (s.modem_lines) {
    state.DtrControl = s.dtr ? kDtrControlEnable : kDtrControlDisable;
  } else {
    state.DtrControl = s.kept_dtr_control;
  }
  if (s.rs485_rts_on_send) {
    state.RtsControl = kRtsControlToggle;
  } else if (crtscts) {
    state.RtsControl = kRtsControlHandshake;
  } else if (s.modem_lines) {
    state.RtsControl = s.rts ? kRtsControlEnable : kRtsControlDisable;
  } else {
    state.RtsControl = s.kept_rts_control;
  }
  return state;
}

int PortStateToLinux(const TPortState& state, TLinuxPortSettings& s) {
  if (state.Parity > kSpaceParity || state.StopBits > kTwoStopBits ||
      state.DtrControl > kDtrControlHandshake || state.RtsControl > kRtsControlToggle) {
    return EINVAL;
  }
  uint32_t size = 0;
  switch (state.ByteSize) {
    case 5:
      size = CS5;
      break;
    case 6:
      size = CS6;
      break;
    case 7:
      size = CS7;
      break;
    case 8:
      size = CS8;
      break;
    default:
      return EINVAL;
  }
  if (state.StopBits == kOne5StopBits && state.ByteSize != 5) return EINVAL;
  if (state.StopBits == kTwoStopBits && state.ByteSize == 5) return EINVAL;
  if (state.OutxDsrFlow) return EOPNOTSUPP;

  // Only what the record changes is touched, so bits that mean nothing in
  // the current setting (PARODD without PARENB) stay as they were.
  const TPortState now = PortStateFromLinux(s);
  TLinuxPortSettings out = s;
  if (state.BaudRate != now.BaudRate) {
    // Input speed follows the output speed (CIBAUD cleared).
    out.cflag = (out.cflag & ~(CBAUD | CIBAUD)) | CodeOfRate(state.BaudRate);
    out.baud = state.BaudRate;
  }
  if (state.ByteSize != now.ByteSize) out.cflag = (out.cflag & ~CSIZE) | size;
  if (state.StopBits != now.StopBits) SetBit(out.cflag, CSTOPB, state.StopBits != kOneStopBit);
  if (state.Parity != now.Parity) {
    SetBit(out.cflag, PARENB, state.Parity != kNoParity);
    SetBit(out.cflag, PARODD, state.Parity == kOddParity || state.Parity == kMarkParity);
    SetBit(out.cflag, CMSPAR, state.Parity == kMarkParity || state.Parity == kSpaceParity);
  }
  SetBit(out.cflag, CRTSCTS, state.OutxCtsFlow || state.RtsControl == kRtsControlHandshake);
  SetBit(out.iflag, IXON, state.OutX);
  SetBit(out.iflag, IXOFF, state.InX);
  const bool toggle = state.RtsControl == kRtsControlToggle;
  if (out.modem_lines) {
    out.dtr = state.DtrControl != kDtrControlDisable;
    out.rts = state.RtsControl != kRtsControlDisable;
    out.rs485_rts_on_send = toggle;
  } else {
    out.kept_dtr_control =
        state.DtrControl == kDtrControlHandshake ? uint8_t{kDtrControlEnable} : state.DtrControl;
    out.kept_rts_control = state.RtsControl;
  }
  s = out;
  return 0;
}

const int kInvalidParameter = EINVAL;
const int kTimedOut = ETIMEDOUT;

std::string SysErrorMessage(int code) { return SystemErrorText(code); }

}  // namespace tillvox::serialport
