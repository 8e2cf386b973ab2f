// The Windows mapping of the port-state record onto the system's DCB, field
// for field, and the system's error codes the interface names.
#include "platform/SerialPortStateWindows.h"

#include <string>

#include "platform/SystemErrors.h"

namespace tillvox::serialport {

const int kInvalidParameter = ERROR_INVALID_PARAMETER;
const int kTimedOut = ERROR_TIMEOUT;

TPortState PortStateFromDcb(const DCB& dcb) {
  TPortState state;
  state.BaudRate = dcb.BaudRate;
  state.Parity = dcb.Parity;
  state.ByteSize = dcb.ByteSize;
  state.StopBits = dcb.StopBits;
  state.OutxCtsFlow = dcb.fOutxCtsFlow != 0;
  state.OutxDsrFlow = dcb.fOutxDsrFlow != 0;
  state.DsrSensitivity = dcb.fDsrSensitivity != 0;
  state.TXContinueOnXoff = dcb.fTXContinueOnXoff != 0;
  state.OutX = dcb.fOutX != 0;
  state.InX = dcb.fInX != 0;
  state.DtrControl = static_cast<uint8_t>(dcb.fDtrControl);
  state.RtsControl = static_cast<uint8_t>(dcb.fRtsControl);
  return state;
}

void PortStateToDcb(const TPortState& state, DCB& dcb) {
  dcb.BaudRate = state.BaudRate;
  dcb.Parity = state.Parity;
  dcb.ByteSize = state.ByteSize;
  dcb.StopBits = state.StopBits;
  dcb.fOutxCtsFlow = state.OutxCtsFlow;
  dcb.fOutxDsrFlow = state.OutxDsrFlow;
  dcb.fDsrSensitivity = state.DsrSensitivity;
  dcb.fTXContinueOnXoff = state.TXContinueOnXoff;
  dcb.fOutX = state.OutX;
  dcb.fInX = state.InX;
  dcb.fDtrControl = state.DtrControl & 3;
  dcb.fRtsControl = state.RtsControl & 3;
  dcb.fBinary = TRUE;  // the only mode Windows supports
}

std::string SysErrorMessage(int code) { return SystemErrorText(code); }

}  // namespace tillvox::serialport
