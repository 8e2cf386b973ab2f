#include "cli/ServeSocket.h"

#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "cli/Usage.h"
#include "platform/Errors.h"
#include "platform/Format.h"
#include "platform/Text.h"

namespace tillvox::cli {

TListener::TListener(const std::string& hostPort) {
  const size_t colon = hostPort.rfind(':');
  if (colon == std::string::npos || colon + 1 == hostPort.size()) {
    throw EUsageError(
        FormatMessage("--listen: endereço inválido \"%s\" (use HOST:PORTA).", hostPort));
  }
  std::string host = hostPort.substr(0, colon);
  const std::string port = hostPort.substr(colon + 1);
  int32_t number = 0;
  if (!TryStrToInt(port, number) || number < 0 || number > 65535) {
    throw EUsageError(FormatMessage(
        "--listen: porta inválida \"%s\" em \"%s\" (use um número de 0 a 65535).", port, hostPort));
  }
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);
  }
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  const int rc = getaddrinfo(host.empty() ? nullptr : host.c_str(), port.c_str(), &hints, &found);
  if (rc != 0) {
    throw EUsageError(FormatMessage("--listen: endereço inválido \"%s\" (%s).", hostPort,
                                    std::string(gai_strerror(rc))));
  }
  int error = 0;
  for (addrinfo* a = found; a && fd_ < 0; a = a->ai_next) {
    const int fd = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) {
      error = errno;
      continue;
    }
    const int yes = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    if (bind(fd, a->ai_addr, a->ai_addrlen) == 0 && listen(fd, 8) == 0) {
      fd_ = fd;
    } else {
      error = errno;
      close(fd);
    }
  }
  freeaddrinfo(found);
  if (fd_ < 0) {
    throw Exception(FormatMessage("Não foi possível escutar em %s: %s", hostPort,
                                  std::string(std::strerror(error))));
  }
  sockaddr_storage bound{};
  socklen_t length = sizeof bound;
  getsockname(fd_, reinterpret_cast<sockaddr*>(&bound), &length);
  port_ = bound.ss_family == AF_INET6
              ? ntohs(reinterpret_cast<const sockaddr_in6*>(&bound)->sin6_port)
              : ntohs(reinterpret_cast<const sockaddr_in*>(&bound)->sin_port);
}

TListener::~TListener() { close(fd_); }

int TListener::Accept(int timeoutMs) {
  pollfd p{fd_, POLLIN, 0};
  if (poll(&p, 1, timeoutMs) <= 0) return -1;
  return accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
}

TReadResult ReadSome(int fd, int timeoutMs, std::string& into, size_t maxBytes) {
  pollfd p{fd, POLLIN, 0};
  const int ready = poll(&p, 1, timeoutMs);
  if (ready <= 0) return TReadResult::Timeout;
  char buffer[65536];
  const ssize_t n = recv(fd, buffer, std::min(sizeof buffer, maxBytes), 0);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return TReadResult::Timeout;
  if (n <= 0) return TReadResult::Closed;
  into.append(buffer, static_cast<size_t>(n));
  return TReadResult::Data;
}

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n <= 0) {
      if (n < 0 && errno == EINTR) continue;
      return;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

void CloseSocket(int fd) { close(fd); }

}  // namespace tillvox::cli
