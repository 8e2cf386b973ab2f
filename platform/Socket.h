// A TCP connection to a network printer, as the socket stream sees it:
// resolve and connect within a time, write and read against deadlines, and
// end by half-closing and waiting for the printer to close; and the port a
// stand-in printer listens on (TTcpListener). One backend file per system
// (SocketPosix.cpp: BSD sockets and poll; SocketWindows.cpp: Winsock 2 and
// select).
#pragma once

#include <cstdint>
#include <string>

namespace tillvox::net {

// What went wrong, so the stream can say it in the user's words.
enum class TNetError : uint8_t {
  None,
  Resolve,   // the host name has no address
  Refused,   // nothing listens on the port
  TimedOut,  // no progress before the deadline
  Lost,      // the printer reset or closed the connection
  Other      // any other system error (see Code)
};

class TTcpConnection {
 public:
  TTcpConnection() = default;
  ~TTcpConnection();
  TTcpConnection(const TTcpConnection&) = delete;
  TTcpConnection& operator=(const TTcpConnection&) = delete;

  // Resolves the host (a name, an IPv4 address or an IPv6 address without
  // brackets) and connects to its addresses in turn until one answers, all
  // within timeoutMs.
  bool Connect(const std::string& host, uint16_t port, uint32_t timeoutMs);
  // Sends the bytes, giving up at the deadline; returns how many the system
  // took (not yet how many the printer acknowledged: see Acknowledged).
  int64_t Write(const void* buffer, int64_t count, uint32_t timeoutMs);
  // Reads what arrives until count bytes came or timeoutMs passed; a time of
  // 0 takes only what is there already.
  int64_t Read(void* buffer, int64_t count, uint32_t timeoutMs);
  // Ends the sending side and waits up to timeoutMs for the printer to close
  // its side. False on a time-out or failure; the printer may still have
  // taken every byte (see Acknowledged).
  bool ShutdownAndWait(uint32_t timeoutMs);
  void Close();

  // Bytes the printer has acknowledged since the connection was made.
  int64_t Acknowledged();

  TNetError Error() const { return error_; }
  // The system's text for the last error (resolver or socket).
  std::string ErrorText() const;

 private:
  friend class TTcpListener;  // hands over the connections it accepts

  void Fail(TNetError kind, int code);
  void NoteAcknowledged();

  // A descriptor, or a Winsock SOCKET (pointer-sized); -1 when closed.
  intptr_t fd_ = -1;
  int64_t sent_ = 0;
  int64_t acknowledged_ = 0;
  // What the kernel counted as acknowledged before the first data byte (the
  // SYN), taken once the connection is made.
  uint64_t baseline_ = 0;
  TNetError error_ = TNetError::None;
  int code_ = 0;
  bool resolver_code_ = false;
};

// The other end: a TCP port this machine listens on, for a program that
// stands in for a network printer.
class TTcpListener {
 public:
  TTcpListener() = default;
  ~TTcpListener();
  TTcpListener(const TTcpListener&) = delete;
  TTcpListener& operator=(const TTcpListener&) = delete;

  // Listens on the host's address (a name, an IPv4 address or an IPv6
  // address without brackets; empty for every address of the machine) and
  // port; port 0 lets the system choose one (see Port).
  bool Listen(const std::string& host, uint16_t port);
  uint16_t Port() const { return port_; }
  // Waits up to timeoutMs for a client; true when one came, connected
  // through `connection` (whose Read and Write then talk to it). False on a
  // time-out or when a signal arrived.
  bool Accept(TTcpConnection& connection, uint32_t timeoutMs);
  void Close();

  TNetError Error() const { return error_; }
  std::string ErrorText() const;

 private:
  intptr_t fd_ = -1;  // as TTcpConnection's
  uint16_t port_ = 0;
  TNetError error_ = TNetError::None;
  int code_ = 0;
  bool resolver_code_ = false;
};

}  // namespace tillvox::net
