// The far end of a printer's cable or network connection, played by the
// test: answers the real-time status requests (DLE EOT n) with the bytes it
// is given, and keeps everything else it receives.
#pragma once

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <array>
#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

namespace tillvox::test {

// What the printer answers to DLE EOT 1..4 (index n - 1); -1: stays silent.
using StatusAnswers = std::array<int, 4>;
inline constexpr StatusAnswers kReadyPrinter = {0x12, 0x12, 0x12, 0x12};

// Scans the bytes received so far for complete DLE EOT n requests and
// returns the answers; keeps an incomplete request for the next bytes.
class StatusResponder {
 public:
  explicit StatusResponder(StatusAnswers answers) : answers_(answers) {}
  std::string Feed(const std::string& bytes) {
    pending_ += bytes;
    std::string out;
    size_t i = 0;
    for (; i < pending_.size(); ++i) {
      if (pending_[i] != '\x10') continue;
      if (i + 2 >= pending_.size()) break;
      const int n = pending_[i + 1] == '\x04' ? pending_[i + 2] : 0;
      if (n >= 1 && n <= 4 && answers_[static_cast<size_t>(n - 1)] >= 0) {
        out.push_back(static_cast<char>(answers_[static_cast<size_t>(n - 1)]));
      }
      i += 2;
    }
    pending_.erase(0, i);
    return out;
  }

 private:
  StatusAnswers answers_;
  std::string pending_;
};

// Loopback sockets on BSD sockets and on Winsock alike.
#ifdef _WIN32
using SocketHandle = SOCKET;
inline constexpr SocketHandle kNoSocket = INVALID_SOCKET;
inline void CloseSocket(SocketHandle s) { ::closesocket(s); }
inline bool Readable(SocketHandle s, int ms) {
  WSAPOLLFD pfd{s, POLLRDNORM, 0};
  return ::WSAPoll(&pfd, 1, ms) > 0;
}
constexpr int kSendFlags = 0;
constexpr int kSocketFlags = 0;
inline SocketHandle Accept(SocketHandle listener) { return ::accept(listener, nullptr, nullptr); }
#else
using SocketHandle = int;
inline constexpr SocketHandle kNoSocket = -1;
inline void CloseSocket(SocketHandle s) { ::close(s); }
inline bool Readable(SocketHandle s, int ms) {
  pollfd pfd{s, POLLIN, 0};
  return ::poll(&pfd, 1, ms) > 0;
}
constexpr int kSendFlags = MSG_NOSIGNAL;
// Children the tests start must not hold the printer's connections open.
constexpr int kSocketFlags = SOCK_CLOEXEC;
inline SocketHandle Accept(SocketHandle listener) {
  return ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
}
#endif

// A socket listening on loopback, IPv4 or IPv6, on a port of its own; a
// receive buffer of receiveBuffer bytes (0: the system's) for what it
// accepts.
class LoopbackListener {
 public:
  LoopbackListener(bool ipv6, int backlog, int receiveBuffer = 0) {
#ifdef _WIN32
    static const bool started = [] {
      WSADATA data{};
      return ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    if (!started) throw std::runtime_error("WSAStartup failed");
#endif
    listener_ = ::socket(ipv6 ? AF_INET6 : AF_INET, SOCK_STREAM | kSocketFlags, 0);
    if (listener_ == kNoSocket) throw std::runtime_error("socket failed");
    if (receiveBuffer > 0) {
      ::setsockopt(listener_, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&receiveBuffer),
                   sizeof receiveBuffer);
    }
    sockaddr_storage addr{};
    socklen_t size = 0;
    if (ipv6) {
      auto* a = reinterpret_cast<sockaddr_in6*>(&addr);
      a->sin6_family = AF_INET6;
      a->sin6_addr = in6addr_loopback;
      size = sizeof *a;
    } else {
      auto* a = reinterpret_cast<sockaddr_in*>(&addr);
      a->sin_family = AF_INET;
      a->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      size = sizeof *a;
    }
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&addr), size) != 0 ||
        ::listen(listener_, backlog) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &size) != 0) {
      CloseSocket(listener_);
      throw std::runtime_error("cannot listen on loopback");
    }
    port_ = ntohs(ipv6 ? reinterpret_cast<sockaddr_in6*>(&addr)->sin6_port
                       : reinterpret_cast<sockaddr_in*>(&addr)->sin_port);
  }
  ~LoopbackListener() { CloseSocket(listener_); }
  LoopbackListener(const LoopbackListener&) = delete;
  LoopbackListener& operator=(const LoopbackListener&) = delete;

  SocketHandle Handle() const { return listener_; }
  uint16_t Port() const { return port_; }

 private:
  SocketHandle listener_ = kNoSocket;
  uint16_t port_ = 0;
};

// A blocking IPv4 connection to a loopback port, closed with the object.
class LoopbackClient {
 public:
  explicit LoopbackClient(uint16_t port) {
    socket_ = ::socket(AF_INET, SOCK_STREAM | kSocketFlags, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    if (socket_ == kNoSocket ||
        ::connect(socket_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
      if (socket_ != kNoSocket) CloseSocket(socket_);
      throw std::runtime_error("cannot connect on loopback");
    }
  }
  ~LoopbackClient() { CloseSocket(socket_); }
  LoopbackClient(const LoopbackClient&) = delete;
  LoopbackClient& operator=(const LoopbackClient&) = delete;

 private:
  SocketHandle socket_ = kNoSocket;
};

// A network printer on loopback (IPv4 or IPv6): accepts one connection at a
// time on a port of its own and, in turn, keeps the bytes, answers status
// requests and closes when the other side has closed. Stalled, it accepts
// and never reads (with a small receive window, so a sender fills it soon);
// with ResetAfter it drops the connection once that many bytes came.
class TcpPrinter {
 public:
  struct Options {
    bool ipv6 = false;
    bool stalled = false;
    size_t resetAfter = 0;  // 0: never
    StatusAnswers answers = kReadyPrinter;
  };

  // A small receive window when stalled, so a sender fills it soon.
  explicit TcpPrinter(Options options)
      : options_(options), listener_(options.ipv6, 4, options.stalled ? 4096 : 0) {
    thread_ = std::thread([this] { Serve(); });
  }
  ~TcpPrinter() {
    stop_ = true;
    thread_.join();
  }
  TcpPrinter(const TcpPrinter&) = delete;
  TcpPrinter& operator=(const TcpPrinter&) = delete;

  uint16_t Port() const { return listener_.Port(); }
  std::string Device() const {
    return std::string("socket://") + (options_.ipv6 ? "[::1]" : "127.0.0.1") + ":" +
           std::to_string(Port());
  }
  std::string Received() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return received_;
  }
  // Reads what a stalled printer left in its buffers, after the other side
  // has gone: how many bytes really reached it.
  size_t DrainStalled() {
    stalled_drain_ = true;
    WaitIdle();
    return Received().size();
  }

 private:
  // Until the connection that was made has been served to its end.
  void WaitIdle() {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while ((connections_ == 0 || busy_) && std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

  void Serve() {
    while (!stop_) {
      if (!Readable(listener_.Handle(), 20)) continue;
      const SocketHandle fd = Accept(listener_.Handle());
      if (fd == kNoSocket) continue;
      busy_ = true;
      ++connections_;
      Talk(fd);
      CloseSocket(fd);
      busy_ = false;
    }
  }

  void Talk(SocketHandle fd) {
    StatusResponder responder(options_.answers);
    size_t count = 0;
    char buf[65536];
    while (!stop_) {
      if (options_.stalled && !stalled_drain_) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        continue;
      }
      if (!Readable(fd, 20)) continue;
      const int n = ::recv(fd, buf, sizeof buf, 0);
      if (n <= 0) return;  // the other side closed: close too
      const std::string bytes(buf, static_cast<size_t>(n));
      {
        std::lock_guard<std::mutex> lock(mutex_);
        received_ += bytes;
      }
      count += bytes.size();
      if (options_.resetAfter != 0 && count >= options_.resetAfter) {
        const linger abort{1, 0};  // close with a reset
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&abort),
                     sizeof abort);
        return;
      }
      const std::string answer = responder.Feed(bytes);
      if (!answer.empty()) {
        ::send(fd, answer.data(), static_cast<int>(answer.size()), kSendFlags);
      }
    }
  }

  Options options_;
  LoopbackListener listener_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> busy_{false};
  std::atomic<bool> stalled_drain_{false};
  std::atomic<int> connections_{0};
  mutable std::mutex mutex_;
  std::string received_;
};

}  // namespace tillvox::test
