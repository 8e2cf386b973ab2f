// The serial stream: opens a port (or a file path), applies the serial
// parameters to it field by field, then passes bytes through unchanged.
#include <cstdint>
#include <optional>

#include "devices/VkSerialComm.h"
#include "platform/Errors.h"
#include "platform/FileReplace.h"
#include "platform/Format.h"
#include "platform/Messages.h"
#include "platform/SerialPort.h"

namespace tillvox {

using namespace serialport;

namespace {

// Port values of the parameter enumerations; nullopt for 0 ("keep the
// port's setting") and for values outside the enumeration.
std::optional<uint8_t> ParityPortValue(uint8_t v) {
  switch (v) {
    case pbNone:
      return kNoParity;
    case pbEven:
      return kEvenParity;
    case pbOdd:
      return kOddParity;
    case pbMark:
      return kMarkParity;
    case pbSpace:
      return kSpaceParity;
  }
  return std::nullopt;
}

std::optional<uint8_t> DataBitsPortValue(uint8_t v) {
  if (v >= dbFour && v <= dbEight) return static_cast<uint8_t>(v - dbFour + 4);
  return std::nullopt;
}

std::optional<uint8_t> StopBitsPortValue(uint8_t v) {
  if (v >= sbOne && v <= sbTwo) return static_cast<uint8_t>(v - sbOne);
  return std::nullopt;
}

std::optional<uint8_t> DTRPortValue(uint8_t v) {
  if (v >= dtrDisable && v <= dtrHandshake) return static_cast<uint8_t>(v - dtrDisable);
  return std::nullopt;
}

std::optional<uint8_t> RTSPortValue(uint8_t v) {
  if (v >= rtsDisable && v <= rtsToggle) return static_cast<uint8_t>(v - rtsDisable);
  return std::nullopt;
}

[[noreturn]] void RaiseOSError(int code) {
  throw EOSError(FormatMessage(sysconst::SOSError.Value(), code, SysErrorMessage(code)), code);
}

// Applies one parameter: 0 keeps the field; a value outside its
// enumeration is refused as the port would refuse it.
template <class T, class F>
void Apply(uint8_t param, F portValue, T& field) {
  if (param == 0) return;
  const std::optional<uint8_t> v = portValue(param);
  if (!v) RaiseOSError(kInvalidParameter);
  field = static_cast<T>(*v);
}

void ApplyFlag(uint8_t param, bool& field) {
  Apply(
      param,
      [](uint8_t v) -> std::optional<uint8_t> {
        if (v == fsDisable) return 0;
        if (v == fsEnable) return 1;
        return std::nullopt;
      },
      field);
}

}  // namespace

uint32_t WriteTimeoutPerByte(uint32_t baud) { return SerialWritePerByte(baud); }

void ApplySerialParams(const TVkSerialCommParams& params, TPortState& state) {
  if (params.Speed != 0) {
    state.BaudRate = SpeedToBaudRate(params.Speed);
    if (state.BaudRate == 0) RaiseOSError(kInvalidParameter);
  }
  Apply(params.Parity, ParityPortValue, state.Parity);
  Apply(params.DataBits, DataBitsPortValue, state.ByteSize);
  Apply(params.StopBits, StopBitsPortValue, state.StopBits);
  ApplyFlag(params.TxContinueOnXOff, state.TXContinueOnXoff);
  ApplyFlag(params.OutXOnXOff, state.OutX);
  ApplyFlag(params.InXOnXOff, state.InX);
  ApplyFlag(params.CTSHandshaking, state.OutxCtsFlow);
  ApplyFlag(params.DSRHandshaking, state.OutxDsrFlow);
  ApplyFlag(params.DSRSensitivity, state.DsrSensitivity);
  Apply(params.DTRControl, DTRPortValue, state.DtrControl);
  Apply(params.RTSControl, RTSPortValue, state.RtsControl);
}

TVkSerialCommStream::TVkSerialCommStream(const std::string& deviceName,
                                         const TVkSerialCommParams& params)
    : device_name_(deviceName) {
  // A file is written beside itself and takes its name only once the job is
  // complete: a job that fails leaves the file as it was, not a fragment.
  if (!IsPortName(deviceName) && TFileReplacement::Suits(deviceName)) {
    file_ = std::make_unique<TFileReplacement>(deviceName);
    if (!file_->Begin()) {
      throw EFOpenError(FormatMessage(rtlconsts::SFOpenErrorEx.Value(), deviceName,
                                      SysErrorMessage(file_->LastError())));
    }
    return;
  }
  port_ = std::make_unique<TSerialPort>();
  // Any error below leaves port_ to close the device again.
  if (!port_->Open(deviceName)) {
    std::string reason = SysErrorMessage(port_->LastError());
    if (port_->SystemPath() != deviceName) reason = port_->SystemPath() + ": " + reason;
    throw EFOpenError(FormatMessage(rtlconsts::SFOpenErrorEx.Value(), deviceName, reason));
  }

  // Always a write deadline: with the default speed, the port's own speed
  // gives the per-byte time, so a printer that stops reading cannot hold
  // the job forever.
  TCommTimeouts timeouts;
  TPortState state;
  const bool isPort = port_->GetState(state);
  if (port_->GetTimeouts(timeouts)) {
    const uint32_t baud = params.Speed != 0 ? SpeedToBaudRate(params.Speed) : state.BaudRate;
    if (params.Speed != 0 && baud == 0) RaiseOSError(kInvalidParameter);
    const TTotalTimeout rule = SerialWriteTimeout(baud);
    timeouts.WriteTotalTimeoutMultiplier = static_cast<uint32_t>(rule.PerByte);
    timeouts.WriteTotalTimeoutConstant = static_cast<uint32_t>(rule.Constant);
    if (!port_->SetTimeouts(timeouts)) RaiseOSError(port_->LastError());
  }

  if (!isPort) return;  // not a port: a file takes no settings
  is_port_ = true;

  ApplySerialParams(params, state);
  if (!port_->SetState(state)) RaiseOSError(port_->LastError());
}

TVkSerialCommStream::~TVkSerialCommStream() = default;

int64_t TVkSerialCommStream::Write(const void* buffer, int64_t count) {
  if (file_) {
    const int64_t written = file_->Write(buffer, count);
    if (written < count) file_failed_ = true;
    return written;
  }
  return port_->Write(buffer, count);
}

std::string TVkSerialCommStream::FailureReason() const {
  const int code = file_ ? file_->LastError() : port_->LastError();
  if (code == 0) return {};
  if (code == kTimedOut) return vkserialcomm::SNoProgress.Value();
  return SysErrorMessage(code);
}

void TVkSerialCommStream::Finish() {
  if (file_) {
    // After a failed write the file keeps its former content; the failure
    // was reported when it happened.
    std::unique_ptr<TFileReplacement> file = std::move(file_);
    if (!file_failed_) file->Commit();
    return;
  }
  // The last bytes must have left before the job counts as sent.
  int64_t notSent = 0;
  if (!port_->Drain(notSent)) {
    throw EStreamError(FormatMessage(vkserialcomm::SNotSent.Value(), device_name_,
                                     static_cast<long long>(notSent), FailureReason()));
  }
}

int64_t TVkSerialCommStream::Read(void* buffer, int64_t count) {
  if (!port_) return 0;
  return port_->Read(buffer, count);
}

bool TVkSerialCommStream::CanAnswer() const { return is_port_; }

int64_t TVkSerialCommStream::ReadWithin(void* buffer, int64_t count, uint32_t timeoutMs) {
  if (!is_port_) return TStream::ReadWithin(buffer, count, timeoutMs);
  // Only the read fields change: the write time-outs stay as they were set.
  TCommTimeouts timeouts;
  if (!port_->GetTimeouts(timeouts)) RaiseOSError(port_->LastError());
  timeouts.ReadIntervalTimeout = timeoutMs == 0 ? kMaxTimeout : 0;
  timeouts.ReadTotalTimeoutMultiplier = 0;
  timeouts.ReadTotalTimeoutConstant = timeoutMs;
  if (!port_->SetTimeouts(timeouts)) RaiseOSError(port_->LastError());
  return port_->Read(buffer, count);
}

}  // namespace tillvox
