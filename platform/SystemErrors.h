/// \file
/// The system's reasons for a failure in the catalogue's words: the error
/// codes of file, port and socket calls and those of the name resolver.
/// A code without a text here keeps the system's own wording. One backend
/// file per system maps its codes (SystemErrorsPosix.cpp,
/// SystemErrorsWindows.cpp).
#pragma once

#include <string>

#include "platform/ResourceString.h"

namespace tillvox {

/// The reason for a system error code: errno; on Windows, GetLastError's or
/// WSAGetLastError's code.
std::string SystemErrorText(int code);

/// The reason for a C library's errno code (the same as the system's on
/// POSIX systems, not on Windows).
std::string ErrnoText(int code);

/// The reason for a name resolver's code: getaddrinfo's EAI_ codes; on
/// Windows, GetAddrInfoW's WSA codes.
std::string ResolverErrorText(int code);

/// The texts, named after the POSIX codes they stand for.
namespace syserrors {
extern TResourceString SNoEntry;              // ENOENT
extern TResourceString SAccess;               // EACCES
extern TResourceString SNotPermitted;         // EPERM
extern TResourceString SBusy;                 // EBUSY
extern TResourceString SNoDeviceOrAddress;    // ENXIO
extern TResourceString SNoDevice;             // ENODEV
extern TResourceString SHostDown;             // EHOSTDOWN
extern TResourceString SRefused;              // ECONNREFUSED
extern TResourceString SAddressInUse;         // EADDRINUSE
extern TResourceString SAddressNotAvailable;  // EADDRNOTAVAIL
extern TResourceString STimedOut;             // ETIMEDOUT
extern TResourceString SHostUnreachable;      // EHOSTUNREACH
extern TResourceString SNetUnreachable;       // ENETUNREACH
extern TResourceString SNetDown;              // ENETDOWN
extern TResourceString SReset;                // ECONNRESET
extern TResourceString SAborted;              // ECONNABORTED
extern TResourceString SPipe;                 // EPIPE
extern TResourceString SIsDirectory;          // EISDIR
extern TResourceString SNotDirectory;         // ENOTDIR
extern TResourceString SNoSpace;              // ENOSPC
extern TResourceString SQuota;                // EDQUOT
extern TResourceString SReadOnly;             // EROFS
extern TResourceString SExists;               // EEXIST
extern TResourceString SInputOutput;          // EIO
extern TResourceString SInvalid;              // EINVAL
extern TResourceString SNameTooLong;          // ENAMETOOLONG
extern TResourceString SLoop;                 // ELOOP
extern TResourceString STooManyOpen;          // EMFILE
extern TResourceString SNoMemory;             // ENOMEM
extern TResourceString SAgain;                // EAGAIN
extern TResourceString SNotTty;               // ENOTTY
extern TResourceString STooBig;               // EFBIG
extern TResourceString SNoName;               // EAI_NONAME
extern TResourceString STryAgain;             // EAI_AGAIN
extern TResourceString SFailed;               // EAI_FAIL
extern TResourceString SNoData;               // EAI_NODATA
extern TResourceString SNoAddressOfFamily;    // EAI_ADDRFAMILY
extern TResourceString SBadService;           // EAI_SERVICE
extern TResourceString SNothingCame;          // a FIFO read that timed out, with its seconds
}  // namespace syserrors

}  // namespace tillvox
