// What the printer connection needs from each system's sockets, one backend
// file per system (SocketPosix.cpp: BSD sockets and poll; SocketWindows.cpp:
// Winsock 2 and select); Socket.cpp holds the loops, deadlines and
// bookkeeping both share. Private to the platform layer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Deadline.h"
#include "platform/Socket.h"

namespace tillvox::net::sys {

inline constexpr intptr_t kNoSocket = -1;

// The system's codes for what the loops report themselves.
extern const int kTimedOut;        // no progress before the deadline
extern const int kReset;           // the printer closed or reset the connection
extern const int kBadSocket;       // a call on a closed connection
extern const int kNoAddress;       // nothing could be bound
extern const int kLookupTimedOut;  // the resolver did not answer in time (a resolver code)

// One address to try, as the resolver gave it.
struct TAddress {
  int family = 0;
  int socktype = 0;
  int protocol = 0;
  std::string sockaddr;  // the address record's bytes
};

struct TResolved {
  int code = 0;               // 0, or why there is no address
  bool resolverCode = false;  // code is the resolver's rather than the system's
  std::vector<TAddress> addresses;
};

// The TCP addresses of host and port; passive for listening, where an empty
// host means every address of the machine. Unbounded: Socket.cpp bounds it.
TResolved Resolve(const std::string& host, uint16_t port, bool passive);

// Starts the socket library where the system needs it; false with its code.
bool Started(int& code);
// A non-blocking socket for the address, not inherited by child programs.
intptr_t Open(const TAddress& address, int& error);
// A modest send buffer and no send delay, as a printer connection wants.
void TunePrinterSocket(intptr_t s);
// Starts connecting: 0 when connected, kPending while the connection is
// under way, or the error.
inline constexpr int kPending = -1;
int StartConnect(intptr_t s, const TAddress& address);
// The outcome of a connection that was under way.
int PendingError(intptr_t s);
// Waits until the socket can be written (write) or read, or has failed,
// until the deadline; false when the time is up.
bool WaitFor(intptr_t s, bool write, TDeadline deadline);
// Bytes sent or received (> 0); 0 from Recv when the peer closed; -1 with
// error 0 when the call would wait, or with the error.
int64_t Send(intptr_t s, const char* bytes, int64_t count, int& error);
int64_t Recv(intptr_t s, char* bytes, int64_t count, int& error);
// Ends the sending side; 0 or the error.
int ShutdownSend(intptr_t s);
void CloseSocket(intptr_t s);
// Bytes the peer has acknowledged since the socket was made (the SYN
// included), or -1 where the stack cannot say.
int64_t BytesAcked(intptr_t s);
TNetError KindOf(int code);
std::string ErrorText(int code, bool resolverCode);

// Binds and listens; 0 or the error.
int BindAndListen(intptr_t s, const TAddress& address);
// Waits up to timeoutMs for a client; false on a time-out or a signal.
bool WaitForClient(intptr_t listener, uint32_t timeoutMs);
// The client that came, non-blocking, or kNoSocket when it gave up.
intptr_t AcceptOne(intptr_t listener);
uint16_t BoundPort(intptr_t s);

}  // namespace tillvox::net::sys
