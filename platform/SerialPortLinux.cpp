// Linux backend of the serial-port interface: a descriptor opened
// non-blocking, the record mapped onto termios2 (SerialPortStateLinux.cpp),
// TIOCMBIS/TIOCMBIC for DTR and RTS, TIOCSRS485 for RTS toggling, TIOCEXCL
// plus flock for the exclusive open, poll for the write time-outs.
//
// A Windows port has no line discipline, so a tty is put in raw mode when it
// is opened (no output processing, echo, line editing, signals or input
// translation; modem status ignored): the bytes pass unchanged. That is not
// part of the record, which keeps the port's own values.
#include "platform/SerialPort.h"

#include <asm/termbits.h>
#include <fcntl.h>
#include <grp.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/SerialPortStateLinux.h"
#include "platform/Text.h"

namespace tillvox::serialport {

std::string SystemPortPath(const std::string& given) {
  const int n = ComPortNumber(given);
  return n != 0 ? fmt::format("/dev/ttyS{}", n - 1) : given;
}

bool IsDeviceName(const std::string& name) {
  return IsPortName(name) || name.rfind("/dev/", 0) == 0;
}

std::string DeviceAccessGroup(const std::string& name) {
  const std::string path = SystemPortPath(name);
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISCHR(st.st_mode) || st.st_gid == 0) return {};
  if ((st.st_mode & (S_IRGRP | S_IWGRP)) != (S_IRGRP | S_IWGRP)) return {};
  if (::access(path.c_str(), R_OK | W_OK) == 0 || errno != EACCES) return {};
  group entry{};
  group* found = nullptr;
  std::array<char, 4096> buffer{};
  if (::getgrgid_r(st.st_gid, &entry, buffer.data(), buffer.size(), &found) != 0 || !found) {
    return {};
  }
  return found->gr_name;
}

// ------------------------------------------------------------ the port

namespace {

// A name whose folder is /dev (or below) is a device and is never created.
bool IsDevicePath(const std::string& path) {
  const size_t slash = path.rfind('/');
  std::string folder = slash == std::string::npos ? std::string(".")
                       : slash == 0               ? std::string("/")
                                                  : path.substr(0, slash);
  char resolved[PATH_MAX];
  if (::realpath(folder.c_str(), resolved) != nullptr) folder = resolved;
  return folder == "/dev" || folder.rfind("/dev/", 0) == 0;
}

bool ReadSettings(int fd, TLinuxPortSettings& s, termios2& tio) {
  if (::ioctl(fd, TCGETS2, &tio) != 0) return false;
  s.cflag = tio.c_cflag;
  s.iflag = tio.c_iflag;
  s.baud = tio.c_ospeed;
  int lines = 0;
  s.modem_lines = ::ioctl(fd, TIOCMGET, &lines) == 0;
  s.dtr = (lines & TIOCM_DTR) != 0;
  s.rts = (lines & TIOCM_RTS) != 0;
  serial_rs485 rs485{};
  s.rs485_rts_on_send = ::ioctl(fd, TIOCGRS485, &rs485) == 0 && (rs485.flags & SER_RS485_ENABLED) &&
                        (rs485.flags & SER_RS485_RTS_ON_SEND);
  return true;
}

// Raw mode, leaving alone what the record maps (speed, size, parity, stop
// bits, flow control) and the parity checking and XON/XOFF characters.
bool MakeRaw(int fd) {
  termios2 tio{};
  if (::ioctl(fd, TCGETS2, &tio) != 0) return false;
  tio.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IUCLC | IXANY);
  tio.c_oflag &= ~OPOST;
  tio.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  tio.c_cflag |= CLOCAL | CREAD;
  tio.c_cc[VMIN] = 1;
  tio.c_cc[VTIME] = 0;
  return ::ioctl(fd, TCSETS2, &tio) == 0;
}

constexpr uint64_t kPortQueueBytes = 4096;

bool IsFifo(int fd) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 && S_ISFIFO(st.st_mode);
}

// A FIFO has no line that empties at a speed: its reader takes bytes when
// it will. What bounds a write or a drain is the reader taking nothing for
// as long as a port's queue would take to leave, restarted whenever it
// takes some.
TDeadline ReaderDeadline(const TTotalTimeout& rule, int64_t outstanding) {
  return rule.For(std::min<uint64_t>(static_cast<uint64_t>(outstanding), kPortQueueBytes));
}

}  // namespace

TSerialPort::~TSerialPort() { Close(); }

bool TSerialPort::Open(const std::string& name) {
  Close();
  path_ = SystemPortPath(name);
  int flags = O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
  if (!IsDevicePath(path_)) flags |= O_CREAT;
  fd_ = ::open(path_.c_str(), flags, 0666);
  if (fd_ < 0) {
    last_error_ = errno;
    return false;
  }
  // Without sharing: the lock holds against every other opener, root
  // included (TIOCEXCL alone lets root through). Taken before emptying a
  // file, so a file in use is never truncated by a second opener.
  if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    last_error_ = errno == EWOULDBLOCK ? EBUSY : errno;
    ::close(fd_);
    fd_ = -1;
    return false;
  }
  struct stat st {};
  if (::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode) && ::ftruncate(fd_, 0) != 0) {
    last_error_ = errno;
    Close();
    return false;
  }
  if (::isatty(fd_)) {
    // Programs that do not take the lock are kept out by the tty itself.
    exclusive_tty_ = ::ioctl(fd_, TIOCEXCL) == 0;
    if (!MakeRaw(fd_)) {
      last_error_ = errno;
      Close();
      return false;
    }
  }
  timeouts_ = TCommTimeouts{};
  sent_by_ = {};
  kept_dtr_ = kDtrControlEnable;
  kept_rts_ = kRtsControlEnable;
  stalled_ = false;
  last_error_ = 0;
  return true;
}

void TSerialPort::Close() {
  if (fd_ < 0) return;
  if (exclusive_tty_) ::ioctl(fd_, TIOCNXCL);
  // close() would wait for a queue that does not move (up to the driver's
  // closing wait, 30 s on a UART) and then drop it anyway: the queue gets
  // its bounded time here, and what is left is dropped before closing.
  int64_t notSent = 0;
  if (!stalled_) Drain(notSent);
  if (Queued() > 0) ::ioctl(fd_, TCFLSH, TCOFLUSH);
  ::close(fd_);
  fd_ = -1;
  exclusive_tty_ = false;
}

bool TSerialPort::IsOpen() const { return fd_ >= 0; }

bool TSerialPort::GetTimeouts(TCommTimeouts& timeouts) {
  if (!::isatty(fd_)) {
    last_error_ = ENOTTY;
    return false;
  }
  timeouts = timeouts_;
  return true;
}

bool TSerialPort::SetTimeouts(const TCommTimeouts& timeouts) {
  if (!::isatty(fd_)) {
    last_error_ = ENOTTY;
    return false;
  }
  // termios has no write time-outs: the record is kept here and Write
  // applies it with poll.
  timeouts_ = timeouts;
  return true;
}

bool TSerialPort::GetState(TPortState& state) {
  TLinuxPortSettings s;
  termios2 tio{};
  if (!ReadSettings(fd_, s, tio)) {
    last_error_ = errno;
    return false;
  }
  s.kept_dtr_control = kept_dtr_;
  s.kept_rts_control = kept_rts_;
  state = PortStateFromLinux(s);
  return true;
}

bool TSerialPort::SetState(const TPortState& state) {
  TLinuxPortSettings now;
  termios2 tio{};
  if (!ReadSettings(fd_, now, tio)) {
    last_error_ = errno;
    return false;
  }
  now.kept_dtr_control = kept_dtr_;
  now.kept_rts_control = kept_rts_;
  TLinuxPortSettings want = now;
  if (const int error = PortStateToLinux(state, want); error != 0) {
    last_error_ = error;
    return false;
  }
  tio.c_cflag = want.cflag;
  tio.c_iflag = want.iflag;
  tio.c_ospeed = want.baud;
  tio.c_ispeed = want.baud;
  if (::ioctl(fd_, TCSETS2, &tio) != 0) {
    last_error_ = errno;
    return false;
  }
  if (want.modem_lines) {
    if (want.rs485_rts_on_send != now.rs485_rts_on_send) {
      serial_rs485 rs485{};
      if (::ioctl(fd_, TIOCGRS485, &rs485) != 0) rs485 = serial_rs485{};
      rs485.flags &= ~(SER_RS485_ENABLED | SER_RS485_RTS_ON_SEND | SER_RS485_RTS_AFTER_SEND);
      if (want.rs485_rts_on_send) rs485.flags |= SER_RS485_ENABLED | SER_RS485_RTS_ON_SEND;
      if (::ioctl(fd_, TIOCSRS485, &rs485) != 0) {
        last_error_ = errno;
        return false;
      }
    }
    int dtr = TIOCM_DTR;
    if (::ioctl(fd_, want.dtr ? TIOCMBIS : TIOCMBIC, &dtr) != 0) {
      last_error_ = errno;
      return false;
    }
    // With hardware flow control or RS-485 the driver drives RTS itself.
    if (!(want.cflag & CRTSCTS) && !want.rs485_rts_on_send) {
      int rts = TIOCM_RTS;
      if (::ioctl(fd_, want.rts ? TIOCMBIS : TIOCMBIC, &rts) != 0) {
        last_error_ = errno;
        return false;
      }
    }
  } else {
    kept_dtr_ = want.kept_dtr_control;
    kept_rts_ = want.kept_rts_control;
  }
  return true;
}

TTotalTimeout TSerialPort::WriteRule() const {
  if (timeouts_.WriteTotalTimeoutMultiplier != 0 || timeouts_.WriteTotalTimeoutConstant != 0) {
    return {timeouts_.WriteTotalTimeoutConstant, timeouts_.WriteTotalTimeoutMultiplier};
  }
  // No record says otherwise: the rule for the port's own speed, as for a
  // speed the caller chose.
  termios2 tio{};
  return SerialWriteTimeout(::ioctl(fd_, TCGETS2, &tio) == 0 ? tio.c_ospeed : 0);
}

int64_t TSerialPort::Queued() const {
  if (fd_ < 0) return 0;
  int n = 0;
  struct stat st {};
  if (::isatty(fd_)) {
    if (::ioctl(fd_, TIOCOUTQ, &n) != 0) return 0;
  } else if (::fstat(fd_, &st) == 0 && S_ISFIFO(st.st_mode)) {
    if (::ioctl(fd_, FIONREAD, &n) != 0) return 0;
  }
  return n < 0 ? 0 : n;
}

bool TSerialPort::Drain(int64_t& notSent) {
  notSent = 0;
  int64_t queued = Queued();
  if (queued == 0) return true;
  const TTotalTimeout rule = WriteRule();
  const bool fifo = IsFifo(fd_);
  // A FIFO's reader that already let a write time out has had its time.
  TDeadline deadline = fifo && stalled_ ? TDeadline::In(0)
                       : fifo           ? ReaderDeadline(rule, queued)
                                        : rule.For(static_cast<uint64_t>(queued));
  // No event says "queue empty" with a time-out (tcdrain has none).
  for (int64_t before = queued; (queued = Queued()) > 0; before = queued) {
    if (fifo && queued < before) deadline = ReaderDeadline(rule, queued);
    const int64_t left = deadline.MillisecondsLeft();
    if (left == 0) {
      notSent = queued;
      if (::isatty(fd_)) {
        ::ioctl(fd_, TCFLSH, TCOFLUSH);
      } else {
        // A FIFO is open for reading too: what nobody read is taken back,
        // so no reader gets half a job later.
        char sink[4096];
        while (::read(fd_, sink, sizeof sink) > 0) {
        }
      }
      stalled_ = true;
      last_error_ = ETIMEDOUT;
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(left < 10 ? left : 10));
  }
  return true;
}

int64_t TSerialPort::Write(const void* buffer, int64_t count) {
  if (fd_ < 0) {
    last_error_ = EBADF;
    return 0;
  }
  const auto* p = static_cast<const char*>(buffer);
  const TTotalTimeout rule = WriteRule();
  // How long bytes take to leave at the per-byte rate, with no margin.
  const TTotalTimeout line{0, rule.PerByte};
  // The time-out starts when the bytes queued ahead will have left: those
  // the system reports, or, where it reports none, those written lately.
  const auto start = std::chrono::steady_clock::now();
  auto lineFree = line.For(static_cast<uint64_t>(Queued()), start).When();
  // A port queues about 4 KB (the kernel's transmit buffer); a model of
  // what it holds never counts more than that.
  const auto modelled = std::min(sent_by_, line.For(kPortQueueBytes, start).When());
  if (modelled > lineFree) lineFree = modelled;
  const bool fifo = IsFifo(fd_);
  TDeadline deadline = fifo ? ReaderDeadline(rule, count)
                            : rule.For(static_cast<uint64_t>(count < 0 ? 0 : count), lineFree);
  int64_t done = 0;
  while (done < count) {
    const ssize_t n = ::write(fd_, p + done, static_cast<size_t>(count - done));
    if (n > 0) {
      done += n;
      if (fifo) deadline = ReaderDeadline(rule, count - done);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) {
      last_error_ = errno;
      break;
    }
    if (n == 0) {
      last_error_ = EIO;
      break;
    }
    // The device takes nothing now: wait until it does or the time is up.
    const int left = deadline.PollTimeout();
    if (left == 0) {
      last_error_ = ETIMEDOUT;
      stalled_ = true;
      break;
    }
    pollfd pfd{fd_, POLLOUT, 0};
    if (::poll(&pfd, 1, left) < 0 && errno != EINTR) {
      last_error_ = errno;
      break;
    }
  }
  sent_by_ = line.For(static_cast<uint64_t>(done), std::max(sent_by_, start)).When();
  return done;
}

int64_t TSerialPort::Read(void* buffer, int64_t count) {
  if (fd_ < 0) {
    last_error_ = EBADF;
    return 0;
  }
  auto* p = static_cast<char*>(buffer);
  const bool atOnce = timeouts_.ReadIntervalTimeout == kMaxTimeout &&
                      timeouts_.ReadTotalTimeoutMultiplier == 0 &&
                      timeouts_.ReadTotalTimeoutConstant == 0;
  const bool limited =
      timeouts_.ReadTotalTimeoutMultiplier != 0 || timeouts_.ReadTotalTimeoutConstant != 0;
  const TDeadline deadline =
      TTotalTimeout{timeouts_.ReadTotalTimeoutConstant, timeouts_.ReadTotalTimeoutMultiplier}.For(
          static_cast<uint64_t>(count < 0 ? 0 : count));
  int64_t done = 0;
  while (done < count) {
    const ssize_t n = ::read(fd_, p + done, static_cast<size_t>(count - done));
    if (n > 0) {
      done += n;
      continue;
    }
    if (n == 0) break;  // end of file, or the other side went away
    if (errno == EINTR) continue;
    if (errno != EAGAIN) {
      last_error_ = errno;
      break;
    }
    if (atOnce) break;
    int wait = -1;
    if (limited) {
      wait = deadline.PollTimeout();
      if (wait == 0) break;
    }
    pollfd pfd{fd_, POLLIN, 0};
    if (::poll(&pfd, 1, wait) < 0 && errno != EINTR) {
      last_error_ = errno;
      break;
    }
  }
  return done;
}

}  // namespace tillvox::serialport
