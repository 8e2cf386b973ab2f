#include "platform/Stream.h"

#include "platform/Errors.h"
#include "platform/Format.h"
#include "platform/Messages.h"

namespace tillvox {

int64_t TStream::ReadWithin(void* /*buffer*/, int64_t /*count*/, uint32_t /*timeoutMs*/) {
  throw EStreamError(FormatMessage(rtlconsts::SStreamNoReading.Value(), DeviceName()));
}

}  // namespace tillvox
