// POSIX backend of the printer connection: a non-blocking socket, poll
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
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include "platform/Socket.h"

namespace tillvox::net {

namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point DeadlineIn(uint32_t ms) { return Clock::now() + std::chrono::milliseconds(ms); }

int MillisecondsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
  if (left <= 0) return 0;
  return left > INT_MAX ? INT_MAX : static_cast<int>(left);
}

// Waits for the events until the deadline; false when the time is up.
bool WaitFor(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    pollfd pfd{fd, events, 0};
    const int n = ::poll(&pfd, 1, MillisecondsLeft(deadline));
    if (n > 0) return true;
    if (n == 0) return false;
    if (errno != EINTR) return true;  // let the next call report the error
  }
}

uint64_t BytesAcked(int fd) {
  tcp_info info{};
  socklen_t size = sizeof info;
  if (::getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &size) != 0) return 0;
  return info.tcpi_bytes_acked;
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

}  // namespace

TTcpConnection::~TTcpConnection() { Close(); }

void TTcpConnection::Fail(TNetError kind, int code) {
  error_ = kind;
  code_ = code;
  resolver_code_ = false;
}

std::string TTcpConnection::ErrorText() const {
  if (resolver_code_) return ::gai_strerror(code_);
  char buf[256];
  return ::strerror_r(code_, buf, sizeof buf);
}

namespace {

// getaddrinfo has no time limit of its own (a silent resolver holds it for
// its attempts times its time-out), so it runs on a thread of its own that
// is left behind, and cleans up after itself, when the deadline passes.
struct TLookup {
  std::mutex mutex;
  std::condition_variable done_cv;
  bool done = false;
  bool abandoned = false;
  int rc = 0;
  int error = 0;
  addrinfo* list = nullptr;
};

bool LookUp(const std::string& host, const std::string& service, const addrinfo& hints,
            Clock::time_point deadline, addrinfo*& list, int& rc) {
  auto lookup = std::make_shared<TLookup>();
  try {
    std::thread([lookup, host, service, hints] {
      addrinfo* found = nullptr;
      const int result = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found);
      const int error = errno;
      std::lock_guard<std::mutex> lock(lookup->mutex);
      if (lookup->abandoned) {
        if (found != nullptr) ::freeaddrinfo(found);
        return;
      }
      lookup->rc = result;
      lookup->error = error;
      lookup->list = found;
      lookup->done = true;
      lookup->done_cv.notify_all();
    }).detach();
  } catch (const std::system_error&) {
    // No thread to be had: looked up here, unbounded, rather than not at all.
    rc = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &list);
    return true;
  }
  std::unique_lock<std::mutex> lock(lookup->mutex);
  if (!lookup->done_cv.wait_until(lock, deadline, [&] { return lookup->done; })) {
    lookup->abandoned = true;
    return false;
  }
  rc = lookup->rc;
  errno = lookup->error;
  list = lookup->list;
  return true;
}

}  // namespace

bool TTcpConnection::Connect(const std::string& host, uint16_t port, uint32_t timeoutMs) {
  Close();
  sent_ = 0;
  acknowledged_ = 0;
  const auto deadline = DeadlineIn(timeoutMs);
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  addrinfo* list = nullptr;
  int rc = 0;
  if (!LookUp(host, std::to_string(port), hints, deadline, list, rc)) {
    // The resolver did not answer in time: the connect time covers it too.
    error_ = TNetError::Resolve;
    code_ = EAI_AGAIN;
    resolver_code_ = true;
    return false;
  }
  if (rc != 0) {
    error_ = TNetError::Resolve;
    code_ = rc == EAI_SYSTEM ? errno : rc;
    resolver_code_ = rc != EAI_SYSTEM;
    return false;
  }
  Fail(TNetError::TimedOut, ETIMEDOUT);
  for (addrinfo* a = list; a != nullptr; a = a->ai_next) {
    const int fd =
        ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) {
      Fail(KindOf(errno), errno);
      continue;
    }
    // A printer's buffer is small: a modest send buffer keeps what sits
    // unacknowledged in this machine small too, so a stalled printer shows
    // within the write time-out.
    const int sndbuf = 64 * 1024;
    ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &sndbuf, sizeof sndbuf);
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    int error = 0;
    if (::connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
      error = errno;
      if (error == EINPROGRESS || error == EINTR) {
        if (!WaitFor(fd, POLLOUT, deadline)) {
          error = ETIMEDOUT;
        } else {
          socklen_t size = sizeof error;
          if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) error = errno;
        }
      }
    }
    if (error == 0) {
      fd_ = fd;
      baseline_ = BytesAcked(fd);
      error_ = TNetError::None;
      code_ = 0;
      break;
    }
    ::close(fd);
    Fail(KindOf(error), error);
    if (MillisecondsLeft(deadline) == 0) break;
  }
  ::freeaddrinfo(list);
  return fd_ >= 0;
}

void TTcpConnection::NoteAcknowledged() {
  if (fd_ < 0) return;
  const uint64_t acked = BytesAcked(fd_);
  int64_t count = acked > baseline_ ? static_cast<int64_t>(acked - baseline_) : 0;
  if (count > sent_) count = sent_;  // the FIN counts as one more
  if (count > acknowledged_) acknowledged_ = count;
}

int64_t TTcpConnection::Acknowledged() {
  NoteAcknowledged();
  return acknowledged_;
}

int64_t TTcpConnection::Write(const void* buffer, int64_t count, uint32_t timeoutMs) {
  if (fd_ < 0) {
    Fail(TNetError::Other, EBADF);
    return 0;
  }
  const auto deadline = DeadlineIn(timeoutMs);
  const auto* p = static_cast<const char*>(buffer);
  int64_t done = 0;
  while (done < count) {
    const ssize_t n = ::send(fd_, p + done, static_cast<size_t>(count - done), MSG_NOSIGNAL);
    if (n > 0) {
      done += n;
      sent_ += n;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
      Fail(KindOf(errno), errno);
      break;
    }
    NoteAcknowledged();
    if (!WaitFor(fd_, POLLOUT, deadline)) {
      Fail(TNetError::TimedOut, ETIMEDOUT);
      break;
    }
  }
  NoteAcknowledged();
  return done;
}

int64_t TTcpConnection::Read(void* buffer, int64_t count, uint32_t timeoutMs) {
  if (fd_ < 0) {
    Fail(TNetError::Other, EBADF);
    return 0;
  }
  const auto deadline = DeadlineIn(timeoutMs);
  auto* p = static_cast<char*>(buffer);
  int64_t done = 0;
  while (done < count) {
    const ssize_t n = ::recv(fd_, p + done, static_cast<size_t>(count - done), 0);
    if (n > 0) {
      done += n;
      continue;
    }
    if (n == 0) {
      Fail(TNetError::Lost, ECONNRESET);
      break;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) {
      Fail(KindOf(errno), errno);
      break;
    }
    if (timeoutMs == 0 || !WaitFor(fd_, POLLIN, deadline)) break;
  }
  return done;
}

bool TTcpConnection::ShutdownAndWait(uint32_t timeoutMs) {
  if (fd_ < 0) {
    Fail(TNetError::Other, EBADF);
    return false;
  }
  NoteAcknowledged();
  if (::shutdown(fd_, SHUT_WR) != 0) {
    Fail(KindOf(errno), errno);
    return false;
  }
  const auto deadline = DeadlineIn(timeoutMs);
  char discard[512];
  for (;;) {
    const ssize_t n = ::recv(fd_, discard, sizeof discard, 0);
    if (n == 0) {
      NoteAcknowledged();
      return true;  // the printer closed its side: it has everything
    }
    if (n > 0) continue;  // late answers nobody asked for
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) {
      Fail(KindOf(errno), errno);
      return false;
    }
    NoteAcknowledged();
    if (!WaitFor(fd_, POLLIN, deadline)) {
      NoteAcknowledged();
      Fail(TNetError::TimedOut, ETIMEDOUT);
      return false;
    }
  }
}

void TTcpConnection::Close() {
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
}

TTcpListener::~TTcpListener() { Close(); }

void TTcpListener::Close() {
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
}

std::string TTcpListener::ErrorText() const {
  if (resolver_code_) return ::gai_strerror(code_);
  char buf[256];
  return ::strerror_r(code_, buf, sizeof buf);
}

bool TTcpListener::Listen(const std::string& host, uint16_t port) {
  Close();
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  hints.ai_flags = AI_PASSIVE;
  addrinfo* list = nullptr;
  const int rc = ::getaddrinfo(host.empty() ? nullptr : host.c_str(), std::to_string(port).c_str(),
                               &hints, &list);
  if (rc != 0) {
    error_ = TNetError::Resolve;
    code_ = rc == EAI_SYSTEM ? errno : rc;
    resolver_code_ = rc != EAI_SYSTEM;
    return false;
  }
  error_ = TNetError::Other;
  code_ = EADDRNOTAVAIL;
  resolver_code_ = false;
  for (addrinfo* a = list; a != nullptr && fd_ < 0; a = a->ai_next) {
    const int fd =
        ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) {
      code_ = errno;
      continue;
    }
    // A restarted server gets its port back at once.
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (::bind(fd, a->ai_addr, a->ai_addrlen) == 0 && ::listen(fd, 8) == 0) {
      fd_ = fd;
    } else {
      code_ = errno;
      ::close(fd);
    }
  }
  ::freeaddrinfo(list);
  if (fd_ < 0) return false;
  error_ = TNetError::None;
  code_ = 0;
  sockaddr_storage bound{};
  socklen_t size = sizeof bound;
  ::getsockname(fd_, reinterpret_cast<sockaddr*>(&bound), &size);
  port_ =
      ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<const sockaddr_in6*>(&bound)->sin6_port
                                        : reinterpret_cast<const sockaddr_in*>(&bound)->sin_port);
  return true;
}

bool TTcpListener::Accept(TTcpConnection& connection, uint32_t timeoutMs) {
  connection.Close();
  if (fd_ < 0) {
    error_ = TNetError::Other;
    code_ = EBADF;
    return false;
  }
  pollfd pfd{static_cast<int>(fd_), POLLIN, 0};
  if (::poll(&pfd, 1, static_cast<int>(std::min<uint32_t>(timeoutMs, INT_MAX))) <= 0) {
    return false;
  }
  const int fd = ::accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
  if (fd < 0) return false;  // the client gave up meanwhile, or a signal came
  connection.fd_ = fd;
  connection.sent_ = 0;
  connection.acknowledged_ = 0;
  connection.baseline_ = BytesAcked(fd);
  connection.error_ = TNetError::None;
  connection.code_ = 0;
  return true;
}

}  // namespace tillvox::net
