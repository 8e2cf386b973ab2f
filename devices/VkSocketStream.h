/// \file
/// The network stream: a raw TCP connection to a printer's port (9100 unless
/// named), the device a name "socket://HOST[:PORT]" opens.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ResourceString.h"
#include "platform/Stream.h"

namespace tillvox {

namespace net {
class TTcpConnection;
}

/// The network device's translatable messages.
namespace vksocketstr {
extern TResourceString SBadAddress;      ///< A device name that is no address.
extern TResourceString SResolve;         ///< A host name that does not resolve.
extern TResourceString SRefused;         ///< The printer refused the connection.
extern TResourceString SConnectTimeout;  ///< The printer did not answer in time.
extern TResourceString SConnectFailed;   ///< Any other connection failure.
extern TResourceString SWriteTimeout;    ///< The printer stopped taking bytes.
extern TResourceString SLost;            ///< The connection was lost.
extern TResourceString SNotConfirmed;    ///< Bytes left unacknowledged at the end.
}  // namespace vksocketstr

/// A printer's address as a device name gives it.
struct TSocketAddress {
  std::string Host;      ///< without the brackets of an IPv6 address
  uint16_t Port = 9100;  ///< 9100 unless given
};

/// Whether the device name is a network printer's ("socket://", any letter
/// case).
bool IsSocketDeviceName(const std::string& deviceName);
/// The host and port of "socket://HOST", "socket://HOST:PORT",
/// "socket://[IPv6]" or "socket://[IPv6]:PORT" (a trailing "/" allowed).
/// Raises the invalid-address error on anything else.
TSocketAddress ParseSocketAddress(const std::string& deviceName);

/// How long the network device waits, in milliseconds.
struct TSocketTimeouts {
  uint32_t ConnectMs = 5000;  ///< For the connection.
  /// A write of n bytes gives up after WriteConstantMs + n x WritePerByteMs,
  /// the serial port's rule at the facade's default 115200 baud.
  uint32_t WriteConstantMs = 500;
  uint32_t WritePerByteMs = 1;  ///< See WriteConstantMs.
  /// Close waits this long, plus the write rule for the bytes the printer has
  /// not acknowledged yet, for the printer to close its side (only
  /// WriteConstantMs when it has acknowledged every byte).
  uint32_t CloseMs = 2000;
};

/// Connects in the constructor; raises a Portuguese error naming the host
/// when the name cannot be resolved, the printer refuses or does not answer.
/// Write raises, with how many bytes of the job the printer acknowledged,
/// when it stops taking bytes (time-out) or the connection is lost; Finish
/// half-closes and waits for the printer to close, and raises when bytes
/// are left unacknowledged.
class TVkSocketStream : public TStream {
 public:
  /// Connects to the printer of a "socket://" device name.
  explicit TVkSocketStream(const std::string& deviceName, const TSocketTimeouts& timeouts = {});
  ~TVkSocketStream() override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Read(void* buffer, int64_t count) override;
  void Finish() override;
  bool CanAnswer() const override { return true; }
  int64_t ReadWithin(void* buffer, int64_t count, uint32_t timeoutMs) override;
  std::string DeviceName() const override { return device_name_; }

 private:
  [[noreturn]] void RaiseTransferError(const TResourceString& text);

  std::string device_name_;
  TSocketAddress address_;
  TSocketTimeouts timeouts_;
  std::unique_ptr<net::TTcpConnection> connection_;
  int64_t attempted_ = 0;  ///< bytes of the job handed to Write
  bool failed_ = false;    ///< a transfer error was raised already
};

}  // namespace tillvox
