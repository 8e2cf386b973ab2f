/// \file
/// Serial-port parameters, their Portuguese labels, and the serial stream that
/// also writes plain files.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/SerialParams.h"
#include "platform/Deadline.h"
#include "platform/ResourceString.h"
#include "platform/Stream.h"

namespace tillvox {

// The parameters themselves: core/SerialParams.h.

/// Baud rate of a speed index; 0 for index 0 (default) and out-of-range values.
uint32_t SpeedToBaudRate(uint8_t speed);
/// The label of each value, in the current language ("9600", "Padrão", "Ímpar").
std::string SpeedToStr(uint8_t speed);
std::string ParityToStr(uint8_t value);      ///< See SpeedToStr.
std::string DataBitsToStr(uint8_t value);    ///< See SpeedToStr.
std::string StopBitsToStr(uint8_t value);    ///< See SpeedToStr.
std::string FlagStateToStr(uint8_t value);   ///< See SpeedToStr.
std::string DTRControlToStr(uint8_t value);  ///< See SpeedToStr.
std::string RTSControlToStr(uint8_t value);  ///< See SpeedToStr.

/// The labels of the serial settings (translatable).
namespace vkserialcomm {
extern TResourceString SDefault;      ///< "Padrão": keep the port's own setting.
extern TResourceString SParityNone;   ///< No parity.
extern TResourceString SParityEven;   ///< Even parity.
extern TResourceString SParityOdd;    ///< Odd parity.
extern TResourceString SParityMark;   ///< Mark parity.
extern TResourceString SParitySpace;  ///< Space parity.
extern TResourceString SDisable;      ///< Off.
extern TResourceString SEnable;       ///< On.
extern TResourceString SHandshake;    ///< Driven by handshaking.
extern TResourceString SToggle;       ///< Raised while sending.
extern TResourceString SNoProgress;   ///< why a write gave up on its time-out
extern TResourceString SNotSent;      ///< bytes still queued when the job ended
}  // namespace vkserialcomm

class TFileReplacement;

namespace serialport {
class TSerialPort;
struct TPortState;
}  // namespace serialport

/// Per-byte part of the write time-out for a baud rate: twice the time of an
/// 11-bit character, rounded up to whole milliseconds (ceil(22000 / baud)).
/// The rule itself is the platform's (platform/Deadline.h).
uint32_t WriteTimeoutPerByte(uint32_t baud);
/// The fixed part of the write time-out, and the speed assumed for a port
/// that reports none.
inline constexpr uint32_t kWriteTimeoutConstant = kSerialWriteConstant;
inline constexpr uint32_t kFallbackBaudRate = kSerialFallbackBaud;  ///< See kWriteTimeoutConstant.
/// Changes the port-state record field by field, skipping every parameter
/// that is 0. A value outside its enumeration raises the operating-system
/// error for an invalid argument, as a port refuses it.
void ApplySerialParams(const TVkSerialCommParams& params, serialport::TPortState& state);

/// Output stream on a serial port or a file path. Opens the device without
/// sharing (a name under /dev/ is never created; on Linux COMn is
/// /dev/ttyS(n-1)); a regular file, or a path where there is none, is
/// written as a replacement that takes the path's place at Finish, so a job
/// that fails (a write falls short, or Finish is never reached) leaves the
/// file as it was. Sets the write
/// time-outs when Speed is not 0, then changes the port-state record field
/// by field, skipping every parameter that is 0; a device that is not a port
/// (a plain file) gets no settings. Raises the file-open error when the device
/// cannot be opened and the operating-system error when it refuses a setting.
/// Write returns how many bytes the device took before its write time-out
/// (500 ms + n x ceil(22000 / baud) ms for n bytes, n counting the bytes still
/// queued; the port's current speed when Speed is 0) or a failure.
/// Finish waits, by the same rule, until the queue has left, and raises
/// naming the bytes that did not (they are discarded, so closing never
/// waits).
class TVkSerialCommStream : public TStream {
 public:
  /// Opens the device with the settings (see the class).
  TVkSerialCommStream(const std::string& deviceName, const TVkSerialCommParams& params);
  ~TVkSerialCommStream() override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Read(void* buffer, int64_t count) override;
  /// A port answers; a plain file does not.
  bool CanAnswer() const override;
  int64_t ReadWithin(void* buffer, int64_t count, uint32_t timeoutMs) override;
  void Finish() override;
  std::string FailureReason() const override;
  std::string DeviceName() const override { return device_name_; }

 private:
  std::string device_name_;
  std::unique_ptr<serialport::TSerialPort> port_;  // a port or a device
  std::unique_ptr<TFileReplacement> file_;         // a regular file, until Finish
  bool file_failed_ = false;                       // a write to file_ fell short
  bool is_port_ = false;
};

}  // namespace tillvox
