// The TCP side of tillvox serve: a listening socket and reads with a
// time-out, in POSIX sockets (serve and the preview are not built for
// Windows).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tillvox::cli {

class TListener {
 public:
  // Listens on HOST:PORT; raises an error in Portuguese when the address is
  // malformed or taken.
  explicit TListener(const std::string& hostPort);
  ~TListener();
  TListener(const TListener&) = delete;
  TListener& operator=(const TListener&) = delete;

  // The port listened on (the one the system chose for port 0).
  int Port() const { return port_; }
  // A connected socket, or -1 when none arrived within timeoutMs.
  int Accept(int timeoutMs);

 private:
  int fd_ = -1;
  int port_ = 0;
};

enum class TReadResult { Data, Closed, Timeout };

// Appends what arrives within timeoutMs, at most maxBytes; Closed on the end
// of the stream or a connection error, Timeout also when a signal came.
TReadResult ReadSome(int fd, int timeoutMs, std::string& into, size_t maxBytes);
// Best effort: a client that went away only loses its answer.
void WriteAll(int fd, std::string_view bytes);
void CloseSocket(int fd);

}  // namespace tillvox::cli
