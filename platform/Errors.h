/// \file
/// Exception kinds of the run-time layer. Every failure the toolkit reports is
/// one of these, carrying a UTF-8 message ready to be shown to the user.
#pragma once

#include <stdexcept>
#include <string>

namespace tillvox {

/// General error: a formatted, translatable message.
class Exception : public std::runtime_error {
 public:
  /// An error with its message, ready for the user.
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
};

/// A text that is not a valid integer.
class EConvertError : public Exception {
 public:
  using Exception::Exception;
};

/// Stream-level failures (reading a write-only stream, a short write, ...).
class EStreamError : public Exception {
 public:
  using Exception::Exception;
};

/// A file or device that cannot be opened.
class EFOpenError : public EStreamError {
 public:
  using EStreamError::EStreamError;
};

/// A file that cannot be created.
class EFCreateError : public EStreamError {
 public:
  using EStreamError::EStreamError;
};

/// An operating-system call that failed, with the system's error code.
class EOSError : public Exception {
 public:
  /// The message and the system's error code.
  EOSError(const std::string& message, int code) : Exception(message), Code(code) {}
  int Code;  ///< The system's error code (errno).
};

/// Errors of the process-wide printer object (spooler).
class EPrinter : public Exception {
 public:
  using Exception::Exception;
};

}  // namespace tillvox
