// POSIX sockets for the printer connection: non-blocking sockets, poll
// against deadlines, send with MSG_NOSIGNAL (a printer that goes away must
// not end the program), and the kernel's count of acknowledged bytes
// (TCP_INFO) for what the printer really took.
#include <fcntl.h>
#include <linux/tcp.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <string>

#include "platform/SocketSystem.h"
#include "platform/SystemErrors.h"

namespace tillvox::net::sys {

const int kTimedOut = ETIMEDOUT;
const int kReset = ECONNRESET;
const int kBadSocket = EBADF;
const int kNoAddress = EADDRNOTAVAIL;
const int kLookupTimedOut = EAI_AGAIN;

namespace {

int Fd(intptr_t s) { return static_cast<int>(s); }

}  // namespace

TResolved Resolve(const std::string& host, uint16_t port, bool passive) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  hints.ai_flags = passive ? AI_PASSIVE : 0;
  addrinfo* list = nullptr;
  const char* name = passive && host.empty() ? nullptr : host.c_str();
  const int rc = ::getaddrinfo(name, std::to_string(port).c_str(), &hints, &list);
  TResolved found;
  if (rc != 0) {
    found.code = rc == EAI_SYSTEM ? errno : rc;
    found.resolverCode = rc != EAI_SYSTEM;
    return found;
  }
  for (const addrinfo* a = list; a != nullptr; a = a->ai_next) {
    found.addresses.push_back({a->ai_family, a->ai_socktype, a->ai_protocol,
                               std::string(reinterpret_cast<const char*>(a->ai_addr),
                                           static_cast<size_t>(a->ai_addrlen))});
  }
  ::freeaddrinfo(list);
  return found;
}

bool Started(int& /*code*/) { return true; }

intptr_t Open(const TAddress& address, int& error) {
  const int fd =
      ::socket(address.family, address.socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, address.protocol);
  if (fd < 0) error = errno;
  return fd < 0 ? kNoSocket : fd;
}

void TunePrinterSocket(intptr_t s) {
  // A printer's buffer is small: a modest send buffer keeps what sits
  // unacknowledged in this machine small too, so a stalled printer shows
  // within the write time-out.
  const int sndbuf = 64 * 1024;
  ::setsockopt(Fd(s), SOL_SOCKET, SO_SNDBUF, &sndbuf, sizeof sndbuf);
  const int one = 1;
  ::setsockopt(Fd(s), IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

int StartConnect(intptr_t s, const TAddress& address) {
  if (::connect(Fd(s), reinterpret_cast<const sockaddr*>(address.sockaddr.data()),
                static_cast<socklen_t>(address.sockaddr.size())) == 0) {
    return 0;
  }
  return errno == EINPROGRESS || errno == EINTR ? kPending : errno;
}

int PendingError(intptr_t s) {
  int error = 0;
  socklen_t size = sizeof error;
  if (::getsockopt(Fd(s), SOL_SOCKET, SO_ERROR, &error, &size) != 0) error = errno;
  return error;
}

bool WaitFor(intptr_t s, bool write, TDeadline deadline) {
  for (;;) {
    pollfd pfd{Fd(s), static_cast<short>(write ? POLLOUT : POLLIN), 0};
    const int n = ::poll(&pfd, 1, deadline.PollTimeout());
    if (n > 0) return true;
    if (n == 0) return false;
    if (errno != EINTR) return true;  // let the next call report the error
  }
}

int64_t Send(intptr_t s, const char* bytes, int64_t count, int& error) {
  for (;;) {
    const ssize_t n = ::send(Fd(s), bytes, static_cast<size_t>(count), MSG_NOSIGNAL);
    if (n > 0) return n;
    if (n < 0 && errno == EINTR) continue;
    error = n < 0 && errno != EAGAIN && errno != EWOULDBLOCK ? errno : 0;
    return -1;
  }
}

int64_t Recv(intptr_t s, char* bytes, int64_t count, int& error) {
  for (;;) {
    const ssize_t n = ::recv(Fd(s), bytes, static_cast<size_t>(count), 0);
    if (n >= 0) return n;
    if (errno == EINTR) continue;
    error = errno != EAGAIN && errno != EWOULDBLOCK ? errno : 0;
    return -1;
  }
}

int ShutdownSend(intptr_t s) { return ::shutdown(Fd(s), SHUT_WR) == 0 ? 0 : errno; }

void CloseSocket(intptr_t s) { ::close(Fd(s)); }

int64_t BytesAcked(intptr_t s) {
  tcp_info info{};
  socklen_t size = sizeof info;
  // Without the kernel's count nothing counts as acknowledged.
  if (::getsockopt(Fd(s), IPPROTO_TCP, TCP_INFO, &info, &size) != 0) return 0;
  return static_cast<int64_t>(info.tcpi_bytes_acked);
}

TNetError KindOf(int code) {
  switch (code) {
    case ECONNREFUSED:
      return TNetError::Refused;
    case ETIMEDOUT:
      return TNetError::TimedOut;
    case EPIPE:
    case ECONNRESET:
    case ECONNABORTED:
    case ENOTCONN:
      return TNetError::Lost;
    default:
      return TNetError::Other;
  }
}

std::string ErrorText(int code, bool resolverCode) {
  return resolverCode ? ResolverErrorText(code) : SystemErrorText(code);
}

int BindAndListen(intptr_t s, const TAddress& address) {
  // A restarted server gets its port back at once.
  const int one = 1;
  ::setsockopt(Fd(s), SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  if (::bind(Fd(s), reinterpret_cast<const sockaddr*>(address.sockaddr.data()),
             static_cast<socklen_t>(address.sockaddr.size())) != 0 ||
      ::listen(Fd(s), 8) != 0) {
    return errno;
  }
  return 0;
}

bool WaitForClient(intptr_t listener, uint32_t timeoutMs) {
  // One poll: a signal ends the wait, so a server can be stopped.
  pollfd pfd{Fd(listener), POLLIN, 0};
  return ::poll(&pfd, 1, static_cast<int>(std::min<uint32_t>(timeoutMs, INT_MAX))) > 0;
}

intptr_t AcceptOne(intptr_t listener) {
  const int fd = ::accept4(Fd(listener), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
  return fd < 0 ? kNoSocket : fd;
}

uint16_t BoundPort(intptr_t s) {
  sockaddr_storage bound{};
  socklen_t size = sizeof bound;
  ::getsockname(Fd(s), reinterpret_cast<sockaddr*>(&bound), &size);
  return ntohs(bound.ss_family == AF_INET6
                   ? reinterpret_cast<const sockaddr_in6*>(&bound)->sin6_port
                   : reinterpret_cast<const sockaddr_in*>(&bound)->sin_port);
}

}  // namespace tillvox::net::sys
