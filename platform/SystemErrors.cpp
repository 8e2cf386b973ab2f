#include "platform/SystemErrors.h"

#include <cerrno>
#include <cstring>
#include <utility>

namespace tillvox {

namespace syserrors {

TResourceString SNoEntry("syserrors.snoentry", "No such file or directory");
TResourceString SAccess("syserrors.saccess", "Permission denied");
TResourceString SNotPermitted("syserrors.snotpermitted", "Operation not permitted");
TResourceString SBusy("syserrors.sbusy", "Device or resource busy");
TResourceString SNoDeviceOrAddress("syserrors.snodeviceoraddress", "No such device or address");
TResourceString SNoDevice("syserrors.snodevice", "No such device");
TResourceString SHostDown("syserrors.shostdown", "Host is down");
TResourceString SRefused("syserrors.srefused", "Connection refused");
TResourceString SAddressInUse("syserrors.saddressinuse", "Address already in use");
TResourceString SAddressNotAvailable("syserrors.saddressnotavailable",
                                     "Cannot assign requested address");
TResourceString STimedOut("syserrors.stimedout", "Connection timed out");
TResourceString SHostUnreachable("syserrors.shostunreachable", "No route to host");
TResourceString SNetUnreachable("syserrors.snetunreachable", "Network is unreachable");
TResourceString SNetDown("syserrors.snetdown", "Network is down");
TResourceString SReset("syserrors.sreset", "Connection reset by peer");
TResourceString SAborted("syserrors.saborted", "Software caused connection abort");
TResourceString SPipe("syserrors.spipe", "Broken pipe");
TResourceString SIsDirectory("syserrors.sisdirectory", "Is a directory");
TResourceString SNotDirectory("syserrors.snotdirectory", "Not a directory");
TResourceString SNoSpace("syserrors.snospace", "No space left on device");
TResourceString SQuota("syserrors.squota", "Disk quota exceeded");
TResourceString SReadOnly("syserrors.sreadonly", "Read-only file system");
TResourceString SExists("syserrors.sexists", "File exists");
TResourceString SInputOutput("syserrors.sinputoutput", "Input/output error");
TResourceString SInvalid("syserrors.sinvalid", "Invalid argument");
TResourceString SNameTooLong("syserrors.snametoolong", "File name too long");
TResourceString SLoop("syserrors.sloop", "Too many levels of symbolic links");
TResourceString STooManyOpen("syserrors.stoomanyopen", "Too many open files");
TResourceString SNoMemory("syserrors.snomemory", "Cannot allocate memory");
TResourceString SAgain("syserrors.sagain", "Resource temporarily unavailable");
TResourceString SNotTty("syserrors.snottty", "Inappropriate ioctl for device");
TResourceString STooBig("syserrors.stoobig", "File too large");
TResourceString SNoName("syserrors.snoname", "Name or service not known");
TResourceString STryAgain("syserrors.stryagain", "Temporary failure in name resolution");
TResourceString SFailed("syserrors.sfailed", "Non-recoverable failure in name resolution");
TResourceString SNoData("syserrors.snodata", "No address associated with hostname");
TResourceString SNoAddressOfFamily("syserrors.snoaddressoffamily",
                                   "Address family for hostname not supported");
TResourceString SBadService("syserrors.sbadservice", "Servname not supported for ai_socktype");
TResourceString SNothingCame("syserrors.snothingcame",
                             "nothing came within %d s (a FIFO nobody writes to?)");

}  // namespace syserrors

namespace {

// The C library's codes; some have no POSIX code on Windows.
const std::pair<int, const TResourceString*> kErrnoTexts[] = {
    {ENOENT, &syserrors::SNoEntry},
    {EACCES, &syserrors::SAccess},
    {EPERM, &syserrors::SNotPermitted},
    {EBUSY, &syserrors::SBusy},
    {ENXIO, &syserrors::SNoDeviceOrAddress},
    {ENODEV, &syserrors::SNoDevice},
#ifdef EHOSTDOWN
    {EHOSTDOWN, &syserrors::SHostDown},
#endif
    {ECONNREFUSED, &syserrors::SRefused},
    {EADDRINUSE, &syserrors::SAddressInUse},
    {EADDRNOTAVAIL, &syserrors::SAddressNotAvailable},
    {ETIMEDOUT, &syserrors::STimedOut},
    {EHOSTUNREACH, &syserrors::SHostUnreachable},
    {ENETUNREACH, &syserrors::SNetUnreachable},
    {ENETDOWN, &syserrors::SNetDown},
    {ECONNRESET, &syserrors::SReset},
    {ECONNABORTED, &syserrors::SAborted},
    {EPIPE, &syserrors::SPipe},
    {EISDIR, &syserrors::SIsDirectory},
    {ENOTDIR, &syserrors::SNotDirectory},
    {ENOSPC, &syserrors::SNoSpace},
#ifdef EDQUOT
    {EDQUOT, &syserrors::SQuota},
#endif
    {EROFS, &syserrors::SReadOnly},
    {EEXIST, &syserrors::SExists},
    {EIO, &syserrors::SInputOutput},
    {EINVAL, &syserrors::SInvalid},
    {ENAMETOOLONG, &syserrors::SNameTooLong},
    {ELOOP, &syserrors::SLoop},
    {EMFILE, &syserrors::STooManyOpen},
    {ENOMEM, &syserrors::SNoMemory},
    {EAGAIN, &syserrors::SAgain},
    {ENOTTY, &syserrors::SNotTty},
    {EFBIG, &syserrors::STooBig},
};

}  // namespace

std::string ErrnoText(int code) {
  for (const auto& [c, text] : kErrnoTexts) {
    if (c == code) return text->Value();
  }
  return std::strerror(code);
}

}  // namespace tillvox
