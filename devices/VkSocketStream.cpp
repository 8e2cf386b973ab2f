#include "devices/VkSocketStream.h"

#include "platform/Errors.h"
#include "platform/Format.h"
#include "platform/Socket.h"
#include "platform/Text.h"

namespace tillvox {

namespace vksocketstr {
TResourceString SBadAddress(
    "vksocket.sbadaddress",
    "Endereço de impressora de rede inválido: \"%s\". Use socket://HOST ou socket://HOST:PORTA.");
TResourceString SResolve("vksocket.sresolve",
                         "Não foi possível encontrar o endereço da impressora de rede \"%s\": %s");
TResourceString SRefused("vksocket.srefused",
                         "A impressora de rede %s recusou a conexão (nada escuta nessa porta).");
TResourceString SConnectTimeout("vksocket.sconnecttimeout",
                                "A impressora de rede %s não respondeu em %d ms.");
TResourceString SConnectFailed("vksocket.sconnectfailed",
                               "Não foi possível conectar à impressora de rede %s: %s");
TResourceString SWriteTimeout(
    "vksocket.swritetimeout",
    "A impressora de rede %s parou de receber (tempo esgotado): %d de %d bytes foram aceitos.");
TResourceString SLost("vksocket.slost",
                      "A conexão com a impressora de rede %s foi perdida: %d de %d bytes foram "
                      "aceitos.");
TResourceString SNotConfirmed(
    "vksocket.snotconfirmed",
    "A impressora de rede %s não confirmou o recebimento: %d de %d bytes foram aceitos.");
}  // namespace vksocketstr

using namespace vksocketstr;

namespace {

constexpr std::string_view kScheme = "socket://";

// "host:port" as a user types it, IPv6 in brackets.
std::string Display(const TSocketAddress& a) {
  const bool v6 = a.Host.find(':') != std::string::npos;
  return (v6 ? "[" + a.Host + "]" : a.Host) + ":" + std::to_string(a.Port);
}

}  // namespace

bool IsSocketDeviceName(const std::string& deviceName) {
  return deviceName.size() >= kScheme.size() &&
         AsciiSameText(deviceName.substr(0, kScheme.size()), std::string(kScheme));
}

TSocketAddress ParseSocketAddress(const std::string& deviceName) {
  const auto bad = [&] { return Exception(FormatMessage(SBadAddress.Value(), deviceName)); };
  if (!IsSocketDeviceName(deviceName)) throw bad();
  std::string rest = deviceName.substr(kScheme.size());
  if (!rest.empty() && rest.back() == '/') rest.pop_back();
  TSocketAddress address;
  std::string port;
  if (!rest.empty() && rest.front() == '[') {
    const size_t close = rest.find(']');
    if (close == std::string::npos) throw bad();
    address.Host = rest.substr(1, close - 1);
    const std::string after = rest.substr(close + 1);
    if (!after.empty()) {
      if (after.front() != ':') throw bad();
      port = after.substr(1);
      if (port.empty()) throw bad();
    }
  } else if (const size_t colon = rest.find(':'); colon != std::string::npos) {
    // One colon separates the port; more make a bare IPv6 address.
    if (rest.find(':', colon + 1) == std::string::npos) {
      address.Host = rest.substr(0, colon);
      port = rest.substr(colon + 1);
      if (port.empty()) throw bad();
    } else {
      address.Host = rest;
    }
  } else {
    address.Host = rest;
  }
  if (address.Host.empty() || address.Host.find_first_of("/?#@ \t\r\n") != std::string::npos) {
    throw bad();
  }
  if (!port.empty()) {
    if (port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos) throw bad();
    const int value = std::stoi(port);
    if (value < 1 || value > 65535) throw bad();
    address.Port = static_cast<uint16_t>(value);
  }
  return address;
}

TVkSocketStream::TVkSocketStream(const std::string& deviceName, const TSocketTimeouts& timeouts)
    : device_name_(deviceName),
      address_(ParseSocketAddress(deviceName)),
      timeouts_(timeouts),
      connection_(std::make_unique<net::TTcpConnection>()) {
  if (connection_->Connect(address_.Host, address_.Port, timeouts_.ConnectMs)) return;
  const std::string where = Display(address_);
  switch (connection_->Error()) {
    case net::TNetError::Resolve:
      throw EFOpenError(FormatMessage(SResolve.Value(), address_.Host, connection_->ErrorText()));
    case net::TNetError::Refused:
      throw EFOpenError(FormatMessage(SRefused.Value(), where));
    case net::TNetError::TimedOut:
      throw EFOpenError(FormatMessage(SConnectTimeout.Value(), where,
                                      static_cast<long long>(timeouts_.ConnectMs)));
    default:
      throw EFOpenError(FormatMessage(SConnectFailed.Value(), where, connection_->ErrorText()));
  }
}

TVkSocketStream::~TVkSocketStream() = default;

void TVkSocketStream::RaiseTransferError(const TResourceString& text) {
  failed_ = true;
  throw EStreamError(FormatMessage(text.Value(), Display(address_),
                                   static_cast<long long>(connection_->Acknowledged()),
                                   static_cast<long long>(attempted_)));
}

int64_t TVkSocketStream::Write(const void* buffer, int64_t count) {
  if (count <= 0) return 0;
  attempted_ += count;
  const uint64_t ms = uint64_t{timeouts_.WriteConstantMs} +
                      uint64_t{timeouts_.WritePerByteMs} * static_cast<uint64_t>(count);
  const int64_t written =
      connection_->Write(buffer, count, ms > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(ms));
  if (written == count) return written;
  RaiseTransferError(connection_->Error() == net::TNetError::TimedOut ? SWriteTimeout : SLost);
}

int64_t TVkSocketStream::Read(void* buffer, int64_t count) {
  return ReadWithin(buffer, count, timeouts_.ConnectMs);
}

int64_t TVkSocketStream::ReadWithin(void* buffer, int64_t count, uint32_t timeoutMs) {
  const int64_t n = connection_->Read(buffer, count, timeoutMs);
  if (n < count && connection_->Error() == net::TNetError::Lost) RaiseTransferError(SLost);
  return n;
}

void TVkSocketStream::Finish() {
  // The job has failed and said so; closing adds nothing to report.
  if (failed_) {
    connection_->Close();
    return;
  }
  const int64_t pending = attempted_ - connection_->Acknowledged();
  // With every byte acknowledged the printer has them: its close is only
  // waited for briefly, as some printers keep the connection open.
  const uint64_t ms = pending <= 0
                          ? uint64_t{timeouts_.WriteConstantMs}
                          : uint64_t{timeouts_.CloseMs} +
                                uint64_t{timeouts_.WritePerByteMs} * static_cast<uint64_t>(pending);
  const bool closed =
      connection_->ShutdownAndWait(ms > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(ms));
  // A printer that keeps the connection open after taking every byte has
  // printed all the same; one that left bytes unacknowledged has not, nor
  // one that reset the connection: a reset throws away what its buffer
  // held, acknowledged or not.
  const bool reset = !closed && connection_->Error() == net::TNetError::Lost;
  if (!closed && (reset || connection_->Acknowledged() < attempted_)) {
    RaiseTransferError(connection_->Error() == net::TNetError::TimedOut ? SNotConfirmed : SLost);
  }
  connection_->Close();
}

}  // namespace tillvox
