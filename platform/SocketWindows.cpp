// Windows stand-in for the printer connection: network printers
// (socket://) are not carried over Winsock yet, so every connection fails
// at once with a message that says so, before any byte is written.
#include "platform/Socket.h"

namespace tillvox::net {

TTcpConnection::~TTcpConnection() = default;

bool TTcpConnection::Connect(const std::string&, uint16_t, uint32_t) {
  error_ = TNetError::Other;
  return false;
}

int64_t TTcpConnection::Write(const void*, int64_t, uint32_t) {
  error_ = TNetError::Other;
  return 0;
}

int64_t TTcpConnection::Read(void*, int64_t, uint32_t) {
  error_ = TNetError::Other;
  return 0;
}

bool TTcpConnection::ShutdownAndWait(uint32_t) { return false; }

void TTcpConnection::Close() {}

int64_t TTcpConnection::Acknowledged() { return 0; }

std::string TTcpConnection::ErrorText() const {
  return "impressoras de rede (socket://) ainda não estão disponíveis no Windows";
}

TTcpListener::~TTcpListener() = default;

bool TTcpListener::Listen(const std::string&, uint16_t) {
  error_ = TNetError::Other;
  return false;
}

bool TTcpListener::Accept(TTcpConnection&, uint32_t) { return false; }

void TTcpListener::Close() {}

std::string TTcpListener::ErrorText() const {
  return "servidores de rede ainda não estão disponíveis no Windows";
}

}  // namespace tillvox::net
