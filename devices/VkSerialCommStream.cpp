// Placeholder serial stream: opens the name as a file and writes to it. The
// port set-up arrives with the serial-port work.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "devices/VkSerialComm.h"
#include "platform/Errors.h"
#include "platform/Format.h"
#include "platform/Messages.h"

namespace tillvox {

TVkSerialCommStream::TVkSerialCommStream(const std::string& deviceName,
                                         const TVkSerialCommParams& /*params*/)
    : device_name_(deviceName) {
  fd_ = ::open(deviceName.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd_ < 0) {
    throw EFOpenError(
        FormatMessage(rtlconsts::SFOpenErrorEx.Value(), deviceName, std::strerror(errno)));
  }
}

TVkSerialCommStream::~TVkSerialCommStream() {
  if (fd_ >= 0) ::close(fd_);
}

int64_t TVkSerialCommStream::Write(const void* buffer, int64_t count) {
  const auto* p = static_cast<const char*>(buffer);
  int64_t done = 0;
  while (done < count) {
    const ssize_t n = ::write(fd_, p + done, static_cast<size_t>(count - done));
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    done += n;
  }
  return done;
}

int64_t TVkSerialCommStream::Read(void* buffer, int64_t count) {
  const ssize_t n = ::read(fd_, buffer, static_cast<size_t>(count));
  return n < 0 ? 0 : n;
}

}  // namespace tillvox
