// Deadlines on the steady clock, and the total time-out rule many are made
// from (a constant plus a time per byte, as a port's time-out record has
// it). Every wait on a socket, a serial port, the spooler or a printer's
// answer counts its time with these, so each rounds and clamps alike: the
// time left is rounded up (a wait never ends early by a fraction of a
// millisecond) and never negative, and an absurd time-out saturates at a
// deadline that never comes instead of wrapping into the past.
#pragma once

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>

namespace tillvox {

class TDeadline {
 public:
  using Clock = std::chrono::steady_clock;

  // ms milliseconds from now; a negative time has already passed.
  static TDeadline In(uint64_t ms) { return After(Clock::now(), ms); }
  static TDeadline In(std::chrono::milliseconds ms) {
    return After(Clock::now(), ms.count() > 0 ? static_cast<uint64_t>(ms.count()) : 0);
  }
  // ms milliseconds after start, which may be in the past.
  static TDeadline After(Clock::time_point start, uint64_t ms) {
    // The steady clock never reads below its epoch.
    const auto room = std::chrono::duration_cast<std::chrono::milliseconds>(
        Clock::time_point::max() - std::max(start, Clock::time_point{}));
    if (ms >= static_cast<uint64_t>(room.count())) return TDeadline(Clock::time_point::max());
    return TDeadline(start + std::chrono::milliseconds(static_cast<int64_t>(ms)));
  }

  Clock::time_point When() const { return when_; }
  bool Passed(Clock::time_point now = Clock::now()) const { return now >= when_; }
  // Whole milliseconds left, rounded up; 0 once passed.
  int64_t MillisecondsLeft(Clock::time_point now = Clock::now()) const {
    if (now >= when_) return 0;
    return std::chrono::ceil<std::chrono::milliseconds>(when_ - now).count();
  }
  // The same, at most `most`: the time-out of a call that takes a narrower
  // type (select's timeval, WaitForSingleObject's DWORD below INFINITE).
  int64_t MillisecondsLeftUpTo(int64_t most) const { return std::min(MillisecondsLeft(), most); }
  // For poll(), which would read -1 as "no limit".
  int PollTimeout() const { return static_cast<int>(MillisecondsLeftUpTo(INT_MAX)); }

 private:
  explicit TDeadline(Clock::time_point when) : when_(when) {}
  Clock::time_point when_;
};

// A total time-out: Constant milliseconds, plus PerByte for each byte.
struct TTotalTimeout {
  uint64_t Constant = 0;
  uint64_t PerByte = 0;

  // The time for `bytes` bytes; an overflow saturates.
  constexpr uint64_t Milliseconds(uint64_t bytes) const {
    if (bytes != 0 && PerByte > (UINT64_MAX - Constant) / bytes) return UINT64_MAX;
    return Constant + PerByte * bytes;
  }
  TDeadline For(uint64_t bytes,
                TDeadline::Clock::time_point start = TDeadline::Clock::now()) const {
    return TDeadline::After(start, Milliseconds(bytes));
  }
  bool operator==(const TTotalTimeout&) const = default;
};

// The write rule of a serial port that has no time-out of its own: 500 ms,
// plus twice an 11-bit character's time per byte rounded up to whole
// milliseconds (ceil(22000 / baud)), at 9600 baud for a port that reports
// no speed.
inline constexpr uint32_t kSerialWriteConstant = 500;
inline constexpr uint32_t kSerialFallbackBaud = 9600;
// 0 for baud 0.
constexpr uint32_t SerialWritePerByte(uint32_t baud) {
  return baud == 0 ? 0 : 22000 / baud + (22000 % baud != 0 ? 1 : 0);
}
constexpr TTotalTimeout SerialWriteTimeout(uint32_t baud) {
  return {kSerialWriteConstant, SerialWritePerByte(baud != 0 ? baud : kSerialFallbackBaud)};
}

}  // namespace tillvox
