// The printer's answers: status, identity and the requests they are read
// by, each within the status time-out and a bound on its length.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/StreamWrite.h"
#include "core/Tillvox.h"
#include "platform/Deadline.h"
#include "platform/Errors.h"
#include "platform/Format.h"

namespace tillvox {

using namespace tillvoxstr;

namespace {

// Whatever arrived unasked (an earlier late answer) would pass for the
// answer to this request; a device that keeps talking is not drained for
// ever.
void DrainThenWrite(TStream& stream, const std::string& request) {
  char stale[256];
  for (int i = 0; i < 256 && stream.ReadWithin(stale, sizeof stale, 0) > 0; ++i) {
  }
  detail::WriteAll(stream, request);
}

}  // namespace

TPrinterStatus TTillvoxGeneric::ReadStatus() {
  CheckCanAnswer();
  throw Exception(FormatMessage(SNoStatusModel.Value(), Owner.GetDriverName()));
}

TPrinterIdentity TTillvoxGeneric::ReadIdentity() {
  CheckCanAnswer();
  throw Exception(FormatMessage(SNoStatusModel.Value(), Owner.GetDriverName()));
}

void TTillvoxGeneric::CheckCanAnswer() const {
  if (!Stream) throw Exception(SPrinterNotOpen.Value());
  if (!Stream->CanAnswer()) {
    throw Exception(FormatMessage(SNoStatusDevice.Value(), Stream->DeviceName()));
  }
}

std::string TTillvoxGeneric::Ask(const std::string& request, size_t length) {
  CheckCanAnswer();
  DrainThenWrite(*Stream, request);
  std::string answer(length, '\0');
  const int64_t got =
      Stream->ReadWithin(answer.data(), static_cast<int64_t>(length), Owner.StatusTimeoutMs);
  if (got < static_cast<int64_t>(length)) return {};
  return answer;
}

std::string TTillvoxGeneric::AskBlock(const std::string& request, char first, char last,
                                      size_t maxLength) {
  CheckCanAnswer();
  DrainThenWrite(*Stream, request);
  // One byte at a time, so the read ends with the block, not at the time
  // limit; the whole answer has StatusTimeoutMs, however it trickles in.
  const TDeadline deadline = TDeadline::In(uint64_t{Owner.StatusTimeoutMs});
  std::string got, block;
  while (block.empty() || block.back() != last || block.size() < 2) {
    const int64_t left = deadline.MillisecondsLeft();
    char c = 0;
    if (left <= 0 || got.size() >= maxLength + 16 ||
        Stream->ReadWithin(&c, 1, static_cast<uint32_t>(left)) < 1) {
      if (got.empty()) return {};
      throw Exception(FormatMessage(SInvalidAnswer.Value(), Stream->DeviceName(), HexBytes(request),
                                    HexBytes(std::string_view(got).substr(0, 32))));
    }
    got.push_back(c);
    if (!block.empty() || c == first) block.push_back(c);
    if (block.size() > maxLength) block.clear();
  }
  return block;
}

std::string TTillvoxGeneric::AskMeasured(const std::string& request,
                                         size_t (*measure)(std::string_view got),
                                         size_t maxLength) {
  CheckCanAnswer();
  DrainThenWrite(*Stream, request);
  // As AskBlock: one byte at a time within one deadline for the whole
  // answer, and never more than maxLength bytes kept.
  const TDeadline deadline = TDeadline::In(uint64_t{Owner.StatusTimeoutMs});
  std::string got;
  bool any = false;
  size_t length = 0;
  while (length == 0 || got.size() < length) {
    const int64_t left = deadline.MillisecondsLeft();
    char c = 0;
    // An answer that has not told its length within maxLength bytes never
    // will: it is not let grow until the deadline.
    const bool tooLong = length == 0 ? got.size() >= maxLength : length > maxLength;
    if (length == kNotAnAnswer || tooLong || left <= 0 ||
        Stream->ReadWithin(&c, 1, static_cast<uint32_t>(left)) < 1) {
      if (!any) return {};
      throw Exception(FormatMessage(SInvalidAnswer.Value(), Stream->DeviceName(), HexBytes(request),
                                    HexBytes(std::string_view(got).substr(0, 32))));
    }
    any = true;
    if (c == '\x11' || c == '\x13') continue;
    got.push_back(c);
    if (length == 0) length = measure(got);
  }
  return got;
}

}  // namespace tillvox
