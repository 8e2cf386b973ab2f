// Winsock 2 for the printer connection: non-blocking sockets, select
// against deadlines (WSAPoll misses a refused connect on older Windows),
// and the stack's own count of acknowledged bytes (SIO_TCP_INFO, Windows 10
// 1703 and later) for what the printer really took. Where the stack has no
// such count, what send() accepted stands in for it.
// SIO_TCP_INFO's declarations come with Windows 10 1703 (NTDDI_WIN10_RS2);
// the program still runs on older systems, where the call fails.
#define NTDDI_VERSION 0x0A000003
#include <winsock2.h>
#include <ws2tcpip.h>
// After winsock2.h, which it needs.
#include <mstcpip.h>

#include <algorithm>
#include <climits>
#include <string>

#include "platform/SocketSystem.h"
#include "platform/SystemErrors.h"
#include "platform/Win32Text.h"

namespace tillvox::net::sys {

const int kTimedOut = WSAETIMEDOUT;
const int kReset = WSAECONNRESET;
const int kBadSocket = WSAENOTSOCK;
const int kNoAddress = WSAEADDRNOTAVAIL;
const int kLookupTimedOut = WSATRY_AGAIN;

namespace {

SOCKET Handle(intptr_t s) { return static_cast<SOCKET>(s); }

int Clamp(int64_t count) { return count > INT_MAX ? INT_MAX : static_cast<int>(count); }

}  // namespace

TResolved Resolve(const std::string& host, uint16_t port, bool passive) {
  ADDRINFOW hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  hints.ai_flags = passive ? AI_PASSIVE : 0;
  ADDRINFOW* list = nullptr;
  const std::wstring name = win32::Wide(host);
  const int rc = GetAddrInfoW(passive && host.empty() ? nullptr : name.c_str(),
                              std::to_wstring(port).c_str(), &hints, &list);
  TResolved found;
  if (rc != 0) {
    found.code = rc;
    found.resolverCode = true;
    return found;
  }
  for (const ADDRINFOW* a = list; a != nullptr; a = a->ai_next) {
    found.addresses.push_back({a->ai_family, a->ai_socktype, a->ai_protocol,
                               std::string(reinterpret_cast<const char*>(a->ai_addr),
                                           static_cast<size_t>(a->ai_addrlen))});
  }
  FreeAddrInfoW(list);
  return found;
}

// Winsock is started once per process and left running until it ends.
bool Started(int& code) {
  static const int started = [] {
    WSADATA data{};
    return WSAStartup(MAKEWORD(2, 2), &data);
  }();
  if (started != 0) code = WSASYSNOTREADY;
  return started == 0;
}

intptr_t Open(const TAddress& address, int& error) {
  const SOCKET s = WSASocketW(address.family, address.socktype, address.protocol, nullptr, 0,
                              WSA_FLAG_NO_HANDLE_INHERIT);
  if (s == INVALID_SOCKET) {
    error = WSAGetLastError();
    return kNoSocket;
  }
  u_long nonBlocking = 1;
  if (ioctlsocket(s, FIONBIO, &nonBlocking) != 0) {
    error = WSAGetLastError();
    closesocket(s);
    return kNoSocket;
  }
  return static_cast<intptr_t>(s);
}

void TunePrinterSocket(intptr_t s) {
  // A printer's buffer is small: a modest send buffer keeps what sits
  // unacknowledged in this machine small too, so a stalled printer shows
  // within the write time-out.
  const int sndbuf = 64 * 1024;
  setsockopt(Handle(s), SOL_SOCKET, SO_SNDBUF, reinterpret_cast<const char*>(&sndbuf),
             sizeof sndbuf);
  const BOOL one = TRUE;
  setsockopt(Handle(s), IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&one), sizeof one);
}

int StartConnect(intptr_t s, const TAddress& address) {
  if (connect(Handle(s), reinterpret_cast<const sockaddr*>(address.sockaddr.data()),
              static_cast<int>(address.sockaddr.size())) == 0) {
    return 0;
  }
  const int error = WSAGetLastError();
  return error == WSAEWOULDBLOCK ? kPending : error;
}

int PendingError(intptr_t s) {
  int error = 0;
  int size = sizeof error;
  if (getsockopt(Handle(s), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &size) != 0) {
    error = WSAGetLastError();
  }
  return error;
}

bool WaitFor(intptr_t s, bool write, TDeadline deadline) {
  for (;;) {
    fd_set ready;
    fd_set failed;
    FD_ZERO(&ready);
    FD_ZERO(&failed);
    FD_SET(Handle(s), &ready);
    FD_SET(Handle(s), &failed);
    const int64_t ms = deadline.MillisecondsLeftUpTo(LONG_MAX / 1000);
    timeval tv{static_cast<long>(ms / 1000), static_cast<long>((ms % 1000) * 1000)};
    const int n = select(0, write ? nullptr : &ready, write ? &ready : nullptr, &failed, &tv);
    if (n != 0) return true;  // ready, or an error the next call reports
    if (deadline.Passed()) return false;
  }
}

int64_t Send(intptr_t s, const char* bytes, int64_t count, int& error) {
  const int n = send(Handle(s), bytes, Clamp(count), 0);
  if (n > 0) return n;
  const int code = n < 0 ? WSAGetLastError() : 0;
  error = code != WSAEWOULDBLOCK ? code : 0;
  return -1;
}

int64_t Recv(intptr_t s, char* bytes, int64_t count, int& error) {
  const int n = recv(Handle(s), bytes, Clamp(count), 0);
  if (n >= 0) return n;
  const int code = WSAGetLastError();
  error = code != WSAEWOULDBLOCK ? code : 0;
  return -1;
}

int ShutdownSend(intptr_t s) { return shutdown(Handle(s), SD_SEND) == 0 ? 0 : WSAGetLastError(); }

void CloseSocket(intptr_t s) { closesocket(Handle(s)); }

int64_t BytesAcked(intptr_t s) {
  DWORD version = 0;
  TCP_INFO_v0 info{};
  DWORD size = 0;
  if (WSAIoctl(Handle(s), SIO_TCP_INFO, &version, sizeof version, &info, sizeof info, &size,
               nullptr, nullptr) != 0 ||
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

// Resolver and socket codes share the system's message table.
std::string ErrorText(int code, bool /*resolverCode*/) { return SystemErrorText(code); }

int BindAndListen(intptr_t s, const TAddress& address) {
  // No SO_REUSEADDR: on Windows it would let another program bind the same
  // port while it is ours.
  if (bind(Handle(s), reinterpret_cast<const sockaddr*>(address.sockaddr.data()),
           static_cast<int>(address.sockaddr.size())) != 0 ||
      listen(Handle(s), 8) != 0) {
    return WSAGetLastError();
  }
  return 0;
}

bool WaitForClient(intptr_t listener, uint32_t timeoutMs) {
  return WaitFor(listener, false, TDeadline::In(timeoutMs));
}

intptr_t AcceptOne(intptr_t listener) {
  const SOCKET s = accept(Handle(listener), nullptr, nullptr);
  // An accepted socket inherits the listener's non-blocking mode.
  return s == INVALID_SOCKET ? kNoSocket : static_cast<intptr_t>(s);
}

uint16_t BoundPort(intptr_t s) {
  sockaddr_storage bound{};
  int size = sizeof bound;
  getsockname(Handle(s), reinterpret_cast<sockaddr*>(&bound), &size);
  return ntohs(bound.ss_family == AF_INET6
                   ? reinterpret_cast<const sockaddr_in6*>(&bound)->sin6_port
                   : reinterpret_cast<const sockaddr_in*>(&bound)->sin_port);
}

}  // namespace tillvox::net::sys
