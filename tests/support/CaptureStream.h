// A stream that records every write separately, for byte-exact tests that
// must also see how many writes an operation makes.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/Tillvox.h"
#include "platform/Stream.h"

namespace tillvox::test {

struct CaptureLog {
  std::vector<std::string> writes;
  bool closed = false;
  std::string All() const {
    std::string all;
    for (const auto& w : writes) all += w;
    return all;
  }
};

class CaptureStream : public TStream {
 public:
  explicit CaptureStream(std::shared_ptr<CaptureLog> log) : log_(std::move(log)) {}
  ~CaptureStream() override { log_->closed = true; }
  int64_t Write(const void* buffer, int64_t count) override {
    log_->writes.emplace_back(static_cast<const char*>(buffer), static_cast<size_t>(count));
    return count;
  }
  int64_t Read(void*, int64_t) override { return 0; }
  std::string DeviceName() const override { return "capture"; }

 private:
  std::shared_ptr<CaptureLog> log_;
};

// Opens the printer on a fresh capture stream and returns its log.
inline std::shared_ptr<CaptureLog> Capture(TTillvox& printer) {
  auto log = std::make_shared<CaptureLog>();
  printer.OpenStream(std::make_unique<CaptureStream>(log));
  return log;
}

// "1b 40 0a" for failure messages.
inline std::string Hex(const std::string& bytes) {
  std::string out;
  char buf[4];
  for (unsigned char c : bytes) {
    std::snprintf(buf, sizeof buf, "%02x ", c);
    out += buf;
  }
  if (!out.empty()) out.pop_back();
  return out;
}

inline std::vector<std::string> HexWrites(const std::vector<std::string>& writes) {
  std::vector<std::string> out;
  for (const auto& w : writes) out.push_back(Hex(w));
  return out;
}

}  // namespace tillvox::test
