// The printer connection's loops, the same on every system: a bounded name
// lookup, connecting to each address in turn, writing and reading against
// deadlines, and counting what the printer acknowledged. The system calls
// are in SocketPosix.cpp and SocketWindows.cpp.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/Socket.h"
#include "platform/SocketSystem.h"

namespace tillvox::net {

using sys::kNoSocket;

namespace {

// The resolver has no time limit of its own (a silent one holds the lookup
// for its attempts times its time-out), so it runs on a thread of its own
// that is left behind when the deadline passes; what it finds then is
// dropped.
struct TLookup {
  std::mutex mutex;
  std::condition_variable done_cv;
  bool done = false;
  sys::TResolved found;
};

bool LookUp(const std::string& host, uint16_t port, TDeadline deadline, sys::TResolved& found) {
  auto lookup = std::make_shared<TLookup>();
  try {
    std::thread([lookup, host, port] {
      sys::TResolved result = sys::Resolve(host, port, false);
      std::lock_guard<std::mutex> lock(lookup->mutex);
      lookup->found = std::move(result);
      lookup->done = true;
      lookup->done_cv.notify_all();
    }).detach();
  } catch (const std::system_error&) {
    // No thread to be had: looked up here, unbounded, rather than not at all.
    found = sys::Resolve(host, port, false);
    return true;
  }
  std::unique_lock<std::mutex> lock(lookup->mutex);
  if (!lookup->done_cv.wait_until(lock, deadline.When(), [&] { return lookup->done; }))
    return false;
  found = std::move(lookup->found);
  return true;
}

}  // namespace

TTcpConnection::~TTcpConnection() { Close(); }

void TTcpConnection::Fail(TNetError kind, int code) {
  error_ = kind;
  code_ = code;
  resolver_code_ = false;
}

std::string TTcpConnection::ErrorText() const { return sys::ErrorText(code_, resolver_code_); }

bool TTcpConnection::Connect(const std::string& host, uint16_t port, uint32_t timeoutMs) {
  Close();
  sent_ = 0;
  acknowledged_ = 0;
  int code = 0;
  if (!sys::Started(code)) {
    Fail(TNetError::Other, code);
    return false;
  }
  const auto deadline = TDeadline::In(timeoutMs);
  sys::TResolved found;
  if (!LookUp(host, port, deadline, found)) {
    // The resolver did not answer in time: the connect time covers it too.
    found.code = sys::kLookupTimedOut;
    found.resolverCode = true;
  }
  if (found.code != 0) {
    error_ = TNetError::Resolve;
    code_ = found.code;
    resolver_code_ = found.resolverCode;
    return false;
  }
  Fail(TNetError::TimedOut, sys::kTimedOut);
  for (const sys::TAddress& address : found.addresses) {
    int error = 0;
    const intptr_t s = sys::Open(address, error);
    if (s == kNoSocket) {
      Fail(sys::KindOf(error), error);
      continue;
    }
    sys::TunePrinterSocket(s);
    error = sys::StartConnect(s, address);
    if (error == sys::kPending) {
      error = sys::WaitFor(s, true, deadline) ? sys::PendingError(s) : sys::kTimedOut;
    }
    if (error == 0) {
      fd_ = s;
      const int64_t acked = sys::BytesAcked(s);
      baseline_ = acked > 0 ? static_cast<uint64_t>(acked) : 0;
      error_ = TNetError::None;
      code_ = 0;
      break;
    }
    sys::CloseSocket(s);
    Fail(sys::KindOf(error), error);
    if (deadline.Passed()) break;
  }
  return fd_ != kNoSocket;
}

void TTcpConnection::NoteAcknowledged() {
  if (fd_ == kNoSocket) return;
  const int64_t acked = sys::BytesAcked(fd_);
  int64_t count = sent_;  // no count from the stack: what it took
  if (acked >= 0) {
    count = static_cast<uint64_t>(acked) > baseline_
                ? static_cast<int64_t>(static_cast<uint64_t>(acked) - baseline_)
                : 0;
    if (count > sent_) count = sent_;  // the FIN counts as one more
  }
  if (count > acknowledged_) acknowledged_ = count;
}

int64_t TTcpConnection::Acknowledged() {
  NoteAcknowledged();
  return acknowledged_;
}

int64_t TTcpConnection::Write(const void* buffer, int64_t count, uint32_t timeoutMs) {
  if (fd_ == kNoSocket) {
    Fail(TNetError::Other, sys::kBadSocket);
    return 0;
  }
  const auto deadline = TDeadline::In(timeoutMs);
  const auto* p = static_cast<const char*>(buffer);
  int64_t done = 0;
  while (done < count) {
    int error = 0;
    const int64_t n = sys::Send(fd_, p + done, count - done, error);
    if (n > 0) {
      done += n;
      sent_ += n;
      continue;
    }
    if (error != 0) {
      Fail(sys::KindOf(error), error);
      break;
    }
    NoteAcknowledged();
    if (!sys::WaitFor(fd_, true, deadline)) {
      Fail(TNetError::TimedOut, sys::kTimedOut);
      break;
    }
  }
  NoteAcknowledged();
  return done;
}

int64_t TTcpConnection::Read(void* buffer, int64_t count, uint32_t timeoutMs) {
  if (fd_ == kNoSocket) {
    Fail(TNetError::Other, sys::kBadSocket);
    return 0;
  }
  const auto deadline = TDeadline::In(timeoutMs);
  auto* p = static_cast<char*>(buffer);
  int64_t done = 0;
  while (done < count) {
    int error = 0;
    const int64_t n = sys::Recv(fd_, p + done, count - done, error);
    if (n > 0) {
      done += n;
      continue;
    }
    if (n == 0) {
      Fail(TNetError::Lost, sys::kReset);
      break;
    }
    if (error != 0) {
      Fail(sys::KindOf(error), error);
      break;
    }
    if (timeoutMs == 0 || !sys::WaitFor(fd_, false, deadline)) break;
  }
  return done;
}

bool TTcpConnection::ShutdownAndWait(uint32_t timeoutMs) {
  if (fd_ == kNoSocket) {
    Fail(TNetError::Other, sys::kBadSocket);
    return false;
  }
  NoteAcknowledged();
  if (const int error = sys::ShutdownSend(fd_); error != 0) {
    Fail(sys::KindOf(error), error);
    return false;
  }
  const auto deadline = TDeadline::In(timeoutMs);
  char discard[512];
  for (;;) {
    int error = 0;
    const int64_t n = sys::Recv(fd_, discard, sizeof discard, error);
    if (n == 0) {
      NoteAcknowledged();
      return true;  // the printer closed its side: it has everything
    }
    if (n > 0) continue;  // late answers nobody asked for
    if (error != 0) {
      Fail(sys::KindOf(error), error);
      return false;
    }
    NoteAcknowledged();
    if (!sys::WaitFor(fd_, false, deadline)) {
      NoteAcknowledged();
      Fail(TNetError::TimedOut, sys::kTimedOut);
      return false;
    }
  }
}

void TTcpConnection::Close() {
  if (fd_ == kNoSocket) return;
  sys::CloseSocket(fd_);
  fd_ = kNoSocket;
}

TTcpListener::~TTcpListener() { Close(); }

void TTcpListener::Close() {
  if (fd_ == kNoSocket) return;
  sys::CloseSocket(fd_);
  fd_ = kNoSocket;
}

std::string TTcpListener::ErrorText() const { return sys::ErrorText(code_, resolver_code_); }

bool TTcpListener::Listen(const std::string& host, uint16_t port) {
  Close();
  error_ = TNetError::Other;
  resolver_code_ = false;
  if (!sys::Started(code_)) return false;
  const sys::TResolved found = sys::Resolve(host, port, true);
  if (found.code != 0) {
    error_ = TNetError::Resolve;
    code_ = found.code;
    resolver_code_ = found.resolverCode;
    return false;
  }
  code_ = sys::kNoAddress;
  for (const sys::TAddress& address : found.addresses) {
    if (fd_ != kNoSocket) break;
    int error = 0;
    const intptr_t s = sys::Open(address, error);
    if (s == kNoSocket) {
      code_ = error;
      continue;
    }
    error = sys::BindAndListen(s, address);
    if (error == 0) {
      fd_ = s;
    } else {
      code_ = error;
      sys::CloseSocket(s);
    }
  }
  if (fd_ == kNoSocket) return false;
  error_ = TNetError::None;
  code_ = 0;
  port_ = sys::BoundPort(fd_);
  return true;
}

bool TTcpListener::Accept(TTcpConnection& connection, uint32_t timeoutMs) {
  connection.Close();
  if (fd_ == kNoSocket) {
    error_ = TNetError::Other;
    code_ = sys::kBadSocket;
    return false;
  }
  if (!sys::WaitForClient(fd_, timeoutMs)) return false;
  const intptr_t s = sys::AcceptOne(fd_);
  if (s == kNoSocket) return false;  // the client gave up meanwhile, or a signal came
  connection.fd_ = s;
  connection.sent_ = 0;
  connection.acknowledged_ = 0;
  const int64_t acked = sys::BytesAcked(s);
  connection.baseline_ = acked > 0 ? static_cast<uint64_t>(acked) : 0;
  connection.error_ = TNetError::None;
  connection.code_ = 0;
  return true;
}

}  // namespace tillvox::net
