// Deadlines and the serial write rule: rounding, saturation, a start in the
// past, and the rule's per-byte time at each speed.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "devices/VkSerialComm.h"
#include "platform/Deadline.h"

namespace tillvox {
namespace {

using namespace std::chrono_literals;
using Clock = TDeadline::Clock;

// Any fixed reading: the cases below count from it, not from the real clock.
const Clock::time_point t0 = Clock::time_point{} + 1h;
constexpr int64_t kForever = -1;  // more than a century left

struct DeadlineCase {
  const char* name;
  TDeadline deadline;
  Clock::duration at;  // when it is looked at, after t0
  int64_t left;        // MillisecondsLeft then
  bool passed;
};

const DeadlineCase kDeadlines[] = {
    {"whole milliseconds", TDeadline::After(t0, 10), 0ns, 10, false},
    {"a nanosecond gone rounds up", TDeadline::After(t0, 10), 1ns, 10, false},
    {"half a millisecond left is one", TDeadline::After(t0, 10), 9500us, 1, false},
    {"its last nanosecond", TDeadline::After(t0, 10), 10ms - 1ns, 1, false},
    {"on time", TDeadline::After(t0, 10), 10ms, 0, true},
    {"long past is 0, not negative", TDeadline::After(t0, 10), 1h, 0, true},
    {"no time at all", TDeadline::After(t0, 0), 0ns, 0, true},
    {"from a start in the past", TDeadline::After(t0 - 400ms, 1000), 0ns, 600, false},
    {"spent before it was made", TDeadline::After(t0 - 2s, 1000), 0ns, 0, true},
    {"write rule", TTotalTimeout{500, 3}.For(4096, t0), 0ns, 12788, false},
    {"write rule from the past", TTotalTimeout{500, 3}.For(100, t0 - 1s), 0ns, 0, true},
    // Absurd times wait forever instead of wrapping to a deadline passed.
    {"largest count", TDeadline::After(t0, UINT64_MAX), 0ns, kForever, false},
    {"beyond the clock", TDeadline::After(t0, INT64_MAX), 0ns, kForever, false},
    {"from the clock's end", TDeadline::After(Clock::time_point::max(), 1), 0ns, kForever, false},
    {"per-byte product overflows", TTotalTimeout{500, UINT64_MAX}.For(2, t0), 0ns, kForever, false},
    {"constant plus product overflows", TTotalTimeout{UINT64_MAX, 1}.For(1, t0), 0ns, kForever,
     false},
    {"record's largest values", TTotalTimeout{UINT32_MAX, UINT32_MAX}.For(INT64_MAX, t0), 0ns,
     kForever, false},
};

TEST(Deadline, LeftRoundsUpNeverNegativeAndSaturates) {
  for (const DeadlineCase& c : kDeadlines) {
    const Clock::time_point now = t0 + c.at;
    if (c.left == kForever) {
      EXPECT_EQ(c.deadline.When(), Clock::time_point::max()) << c.name;
      EXPECT_GT(c.deadline.MillisecondsLeft(now), int64_t{100 * 366 * 24} * 3600 * 1000) << c.name;
    } else {
      EXPECT_EQ(c.deadline.MillisecondsLeft(now), c.left) << c.name;
    }
    EXPECT_EQ(c.deadline.Passed(now), c.passed) << c.name;
  }
}

TEST(Deadline, TimeOutsForSystemCallsStayInRange) {
  // poll() reads a negative time-out as "wait forever".
  EXPECT_EQ(TDeadline::In(std::chrono::milliseconds(-5)).PollTimeout(), 0);
  EXPECT_TRUE(TDeadline::In(std::chrono::milliseconds(-5)).Passed());
  EXPECT_EQ(TDeadline::In(UINT64_MAX).PollTimeout(), INT_MAX);
  EXPECT_EQ(TDeadline::In(UINT64_MAX).MillisecondsLeftUpTo(2147483), 2147483);
  const int64_t left = TDeadline::In(uint64_t{5000}).MillisecondsLeftUpTo(INT64_MAX);
  EXPECT_GT(left, 4000);
  EXPECT_LE(left, 5000);
}

// The devices layer's names for the rule stay those of the installed API.
static_assert(kWriteTimeoutConstant == 500 && kFallbackBaudRate == 9600);

TEST(SerialWriteTimeout, PerByteIsTwiceAnElevenBitCharacterRoundedUp) {
  const std::pair<uint32_t, uint32_t> cases[] = {
      {110, 200},  {300, 74},   {600, 37},  {1200, 19}, {2400, 10}, {4800, 5},
      {9600, 3},   {14400, 2},  {19200, 2}, {38400, 1}, {57600, 1}, {115200, 1},
      {128000, 1}, {256000, 1}, {22000, 1}, {21999, 2}, {1, 22000}, {UINT32_MAX, 1}};
  for (const auto& [baud, ms] : cases) {
    EXPECT_EQ(WriteTimeoutPerByte(baud), ms) << baud;
    EXPECT_EQ(SerialWriteTimeout(baud), (TTotalTimeout{500, ms})) << baud;
  }
  // A port that reports no speed is written to as at 9600 baud.
  EXPECT_EQ(WriteTimeoutPerByte(0), 0u);
  EXPECT_EQ(SerialWriteTimeout(0), (TTotalTimeout{500, 3}));
}

}  // namespace
}  // namespace tillvox
