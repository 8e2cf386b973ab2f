// Winsock 2 backend of the printer connection: a non-blocking socket,
// select against deadlines (WSAPoll misses a refused connect on older
// Windows), and the stack's own count of acknowledged bytes (SIO_TCP_INFO,
// Windows 10 1703 and later) for what the printer really took. Where the
// stack has no such count, what send() accepted stands in for it.
// SIO_TCP_INFO's declarations come with Windows 10 1703 (NTDDI_WIN10_RS2);
// the program still runs on older systems, where the call fails.
#define NTDDI_VERSION 0x0A000003
#include <winsock2.h>
#include <ws2tcpip.h>
// After winsock2.h, which it needs.
#include <mstcpip.h>

#include <chrono>
#include <climits>

#include "platform/Socket.h"
#include "platform/Win32Text.h"

namespace tillvox::net {

namespace {

using Clock = std::chrono::steady_clock;

// Winsock is started once per process and left running until it ends.
bool WinsockStarted() {
  static const int code = [] {
    WSADATA data{};
    return WSAStartup(MAKEWORD(2, 2), &data);
  }();
  return code == 0;
}

SOCKET Handle(intptr_t fd) { return static_cast<SOCKET>(fd); }

Clock::time_point DeadlineIn(uint32_t ms) { return Clock::now() + std::chrono::milliseconds(ms); }

long MillisecondsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
  if (left <= 0) return 0;
  return left > LONG_MAX / 1000 ? LONG_MAX / 1000 : static_cast<long>(left);
}

// Waits until the socket can be written (or has failed, which select
// reports among the exceptions) or read, until the deadline; false when the
// time is up.
bool WaitFor(SOCKET s, bool write, Clock::time_point deadline) {
  for (;;) {
    fd_set ready;
    fd_set failed;
    FD_ZERO(&ready);
    FD_ZERO(&failed);
    FD_SET(s, &ready);
    FD_SET(s, &failed);
    const long ms = MillisecondsLeft(deadline);
    timeval tv{ms / 1000, (ms % 1000) * 1000};
    const int n = select(0, write ? nullptr : &ready, write ? &ready : nullptr, &failed, &tv);
    if (n != 0) return true;  // ready, or an error the next call reports
    if (MillisecondsLeft(deadline) == 0) return false;
  }
}

// Bytes the peer has acknowledged so far, or -1 where the stack cannot say.
int64_t BytesAcked(SOCKET s) {
  DWORD version = 0;
  TCP_INFO_v0 info{};
  DWORD size = 0;
  if (WSAIoctl(s, SIO_TCP_INFO, &version, sizeof version, &info, sizeof info, &size, nullptr,
               nullptr) != 0 ||
      size < sizeof info) {
    return -1;
  }
  const auto out = static_cast<int64_t>(info.BytesOut);
  return out > static_cast<int64_t>(info.BytesInFlight) ? out - info.BytesInFlight : 0;
}

TNetError KindOf(int code) {
  switch (code) {
    case WSAECONNREFUSED:
      return TNetError::Refused;
    case WSAETIMEDOUT:
      return TNetError::TimedOut;
    case WSAECONNRESET:
    case WSAECONNABORTED:
    case WSAENETRESET:
    case WSAENOTCONN:
    case WSAESHUTDOWN:
      return TNetError::Lost;
    default:
      return TNetError::Other;
  }
}

}  // namespace

TTcpConnection::~TTcpConnection() { Close(); }

void TTcpConnection::Fail(TNetError kind, int code) {
  error_ = kind;
  code_ = code;
  resolver_code_ = false;
}

// Resolver and socket codes share the system's message table.
std::string TTcpConnection::ErrorText() const {
  return win32::ErrorMessage(static_cast<unsigned long>(code_));
}

bool TTcpConnection::Connect(const std::string& host, uint16_t port, uint32_t timeoutMs) {
  Close();
  sent_ = 0;
  acknowledged_ = 0;
  if (!WinsockStarted()) {
    Fail(TNetError::Other, WSASYSNOTREADY);
    return false;
  }
  const auto deadline = DeadlineIn(timeoutMs);
  ADDRINFOW hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  ADDRINFOW* list = nullptr;
  const int rc =
      GetAddrInfoW(win32::Wide(host).c_str(), std::to_wstring(port).c_str(), &hints, &list);
  if (rc != 0) {
    Fail(TNetError::Resolve, rc);
    return false;
  }
  Fail(TNetError::TimedOut, WSAETIMEDOUT);
  for (ADDRINFOW* a = list; a != nullptr; a = a->ai_next) {
    const SOCKET s = WSASocketW(a->ai_family, a->ai_socktype, a->ai_protocol, nullptr, 0,
                                WSA_FLAG_NO_HANDLE_INHERIT);
    if (s == INVALID_SOCKET) {
      const int error = WSAGetLastError();
      Fail(KindOf(error), error);
      continue;
    }
    u_long nonBlocking = 1;
    ioctlsocket(s, FIONBIO, &nonBlocking);
    // A printer's buffer is small: a modest send buffer keeps what sits
    // unacknowledged in this machine small too, so a stalled printer shows
    // within the write time-out.
    const int sndbuf = 64 * 1024;
    setsockopt(s, SOL_SOCKET, SO_SNDBUF, reinterpret_cast<const char*>(&sndbuf), sizeof sndbuf);
    const BOOL one = TRUE;
    setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&one), sizeof one);
    int error = 0;
    if (connect(s, a->ai_addr, static_cast<int>(a->ai_addrlen)) != 0) {
      error = WSAGetLastError();
      if (error == WSAEWOULDBLOCK) {
        if (!WaitFor(s, true, deadline)) {
          error = WSAETIMEDOUT;
        } else {
          int size = sizeof error;
          if (getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &size) != 0) {
            error = WSAGetLastError();
          }
        }
      }
    }
    if (error == 0) {
      fd_ = static_cast<intptr_t>(s);
      const int64_t acked = BytesAcked(s);
      baseline_ = acked > 0 ? static_cast<uint64_t>(acked) : 0;
      error_ = TNetError::None;
      code_ = 0;
      break;
    }
    closesocket(s);
    Fail(KindOf(error), error);
    if (MillisecondsLeft(deadline) == 0) break;
  }
  FreeAddrInfoW(list);
  return fd_ != -1;
}

void TTcpConnection::NoteAcknowledged() {
  if (fd_ == -1) return;
  const int64_t acked = BytesAcked(Handle(fd_));
  int64_t count = sent_;  // no count from the stack: what it took
  if (acked >= 0) {
    count = static_cast<uint64_t>(acked) > baseline_
                ? static_cast<int64_t>(static_cast<uint64_t>(acked) - baseline_)
                : 0;
    if (count > sent_) count = sent_;
  }
  if (count > acknowledged_) acknowledged_ = count;
}

int64_t TTcpConnection::Acknowledged() {
  NoteAcknowledged();
  return acknowledged_;
}

int64_t TTcpConnection::Write(const void* buffer, int64_t count, uint32_t timeoutMs) {
  if (fd_ == -1) {
    Fail(TNetError::Other, WSAENOTSOCK);
    return 0;
  }
  const SOCKET s = Handle(fd_);
  const auto deadline = DeadlineIn(timeoutMs);
  const auto* p = static_cast<const char*>(buffer);
  int64_t done = 0;
  while (done < count) {
    const int64_t left = count - done;
    const int n = send(s, p + done, left > INT_MAX ? INT_MAX : static_cast<int>(left), 0);
    if (n > 0) {
      done += n;
      sent_ += n;
      continue;
    }
    const int error = WSAGetLastError();
    if (n < 0 && error != WSAEWOULDBLOCK) {
      Fail(KindOf(error), error);
      break;
    }
    NoteAcknowledged();
    if (!WaitFor(s, true, deadline)) {
      Fail(TNetError::TimedOut, WSAETIMEDOUT);
      break;
    }
  }
  NoteAcknowledged();
  return done;
}

int64_t TTcpConnection::Read(void* buffer, int64_t count, uint32_t timeoutMs) {
  if (fd_ == -1) {
    Fail(TNetError::Other, WSAENOTSOCK);
    return 0;
  }
  const SOCKET s = Handle(fd_);
  const auto deadline = DeadlineIn(timeoutMs);
  auto* p = static_cast<char*>(buffer);
  int64_t done = 0;
  while (done < count) {
    const int64_t left = count - done;
    const int n = recv(s, p + done, left > INT_MAX ? INT_MAX : static_cast<int>(left), 0);
    if (n > 0) {
      done += n;
      continue;
    }
    if (n == 0) {
      Fail(TNetError::Lost, WSAECONNRESET);
      break;
    }
    const int error = WSAGetLastError();
    if (error != WSAEWOULDBLOCK) {
      Fail(KindOf(error), error);
      break;
    }
    if (timeoutMs == 0 || !WaitFor(s, false, deadline)) break;
  }
  return done;
}

bool TTcpConnection::ShutdownAndWait(uint32_t timeoutMs) {
  if (fd_ == -1) {
    Fail(TNetError::Other, WSAENOTSOCK);
    return false;
  }
  const SOCKET s = Handle(fd_);
  NoteAcknowledged();
  if (shutdown(s, SD_SEND) != 0) {
    const int error = WSAGetLastError();
    Fail(KindOf(error), error);
    return false;
  }
  const auto deadline = DeadlineIn(timeoutMs);
  char discard[512];
  for (;;) {
    const int n = recv(s, discard, sizeof discard, 0);
    if (n == 0) {
      NoteAcknowledged();
      return true;  // the printer closed its side: it has everything
    }
    if (n > 0) continue;  // late answers nobody asked for
    const int error = WSAGetLastError();
    if (error != WSAEWOULDBLOCK) {
      Fail(KindOf(error), error);
      return false;
    }
    NoteAcknowledged();
    if (!WaitFor(s, false, deadline)) {
      NoteAcknowledged();
      Fail(TNetError::TimedOut, WSAETIMEDOUT);
      return false;
    }
  }
}

void TTcpConnection::Close() {
  if (fd_ == -1) return;
  closesocket(Handle(fd_));
  fd_ = -1;
}

TTcpListener::~TTcpListener() { Close(); }

void TTcpListener::Close() {
  if (fd_ == -1) return;
  closesocket(Handle(fd_));
  fd_ = -1;
}

std::string TTcpListener::ErrorText() const {
  return win32::ErrorMessage(static_cast<unsigned long>(code_));
}

bool TTcpListener::Listen(const std::string& host, uint16_t port) {
  Close();
  error_ = TNetError::Other;
  if (!WinsockStarted()) {
    code_ = WSASYSNOTREADY;
    return false;
  }
  ADDRINFOW hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  hints.ai_flags = AI_PASSIVE;
  ADDRINFOW* list = nullptr;
  const std::wstring name = win32::Wide(host);
  const int rc = GetAddrInfoW(host.empty() ? nullptr : name.c_str(), std::to_wstring(port).c_str(),
                              &hints, &list);
  if (rc != 0) {
    error_ = TNetError::Resolve;
    code_ = rc;
    return false;
  }
  code_ = WSAEADDRNOTAVAIL;
  for (ADDRINFOW* a = list; a != nullptr && fd_ == -1; a = a->ai_next) {
    const SOCKET s = WSASocketW(a->ai_family, a->ai_socktype, a->ai_protocol, nullptr, 0,
                                WSA_FLAG_NO_HANDLE_INHERIT);
    if (s == INVALID_SOCKET) {
      code_ = WSAGetLastError();
      continue;
    }
    // No SO_REUSEADDR: on Windows it would let another program bind the
    // same port while it is ours.
    u_long nonBlocking = 1;
    if (ioctlsocket(s, FIONBIO, &nonBlocking) == 0 &&
        bind(s, a->ai_addr, static_cast<int>(a->ai_addrlen)) == 0 && listen(s, 8) == 0) {
      fd_ = static_cast<intptr_t>(s);
    } else {
      code_ = WSAGetLastError();
      closesocket(s);
    }
  }
  FreeAddrInfoW(list);
  if (fd_ == -1) return false;
  error_ = TNetError::None;
  code_ = 0;
  sockaddr_storage bound{};
  int size = sizeof bound;
  getsockname(Handle(fd_), reinterpret_cast<sockaddr*>(&bound), &size);
  port_ =
      ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<const sockaddr_in6*>(&bound)->sin6_port
                                        : reinterpret_cast<const sockaddr_in*>(&bound)->sin_port);
  return true;
}

bool TTcpListener::Accept(TTcpConnection& connection, uint32_t timeoutMs) {
  connection.Close();
  if (fd_ == -1) {
    error_ = TNetError::Other;
    code_ = WSAENOTSOCK;
    return false;
  }
  if (!WaitFor(Handle(fd_), false, DeadlineIn(timeoutMs))) return false;
  const SOCKET s = accept(Handle(fd_), nullptr, nullptr);
  if (s == INVALID_SOCKET) return false;  // the client gave up meanwhile
  // An accepted socket inherits the listener's non-blocking mode.
  connection.fd_ = static_cast<intptr_t>(s);
  connection.sent_ = 0;
  connection.acknowledged_ = 0;
  const int64_t acked = BytesAcked(s);
  connection.baseline_ = acked > 0 ? static_cast<uint64_t>(acked) : 0;
  connection.error_ = TNetError::None;
  connection.code_ = 0;
  return true;
}

}  // namespace tillvox::net
