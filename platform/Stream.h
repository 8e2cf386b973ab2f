/// \file
/// Output streams: an object with Write and Read whose destructor closes the
/// device. Drivers own one from Open to Close.
#pragma once

#include <cstdint>
#include <string>

namespace tillvox {

/// An output: the device a driver writes to (port, file or spooler job).
class TStream {
 public:
  virtual ~TStream() = default;  ///< Releases the device.
  /// Writes up to count bytes; returns how many the device took.
  virtual int64_t Write(const void* buffer, int64_t count) = 0;
  /// Reads up to count bytes; returns how many were read.
  virtual int64_t Read(void* buffer, int64_t count) = 0;
  /// Completes the output (hands a spooler job over to the spooler); raises
  /// when that fails, so a job that never reaches the printer is not taken
  /// for printed. Destroying a stream releases the device without raising,
  /// whether or not Finish was called.
  virtual void Finish() {}
  /// Whether the device answers (a serial port, a network printer): only
  /// then can ReadWithin be asked. Files and spooler jobs do not.
  virtual bool CanAnswer() const { return false; }
  /// Reads up to count bytes that arrive within timeoutMs (0: only what is
  /// there already); returns how many came. Raises on a device that does not
  /// answer.
  virtual int64_t ReadWithin(void* buffer, int64_t count, uint32_t timeoutMs);
  /// Why the last Write took fewer bytes than given, in words for the user;
  /// empty when unknown.
  virtual std::string FailureReason() const { return {}; }
  /// What the stream writes to, for messages ("COM1", a file path, a queue).
  virtual std::string DeviceName() const = 0;
};

}  // namespace tillvox
