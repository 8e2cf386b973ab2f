// Windows codes of the system's reasons: the Win32 and Winsock codes that
// stand for the same failures as their POSIX counterparts.
#include <windows.h>
#include <winsock2.h>

#include <utility>

#include "platform/SystemErrors.h"
#include "platform/Win32Text.h"

namespace tillvox {

namespace {

using Entry = std::pair<int, const TResourceString*>;

const Entry kErrors[] = {
    {ERROR_FILE_NOT_FOUND, &syserrors::SNoEntry},
    {ERROR_PATH_NOT_FOUND, &syserrors::SNoEntry},
    {ERROR_ACCESS_DENIED, &syserrors::SAccess},
    {ERROR_SHARING_VIOLATION, &syserrors::SBusy},
    {ERROR_BUSY, &syserrors::SBusy},
    {ERROR_DISK_FULL, &syserrors::SNoSpace},
    {ERROR_HANDLE_DISK_FULL, &syserrors::SNoSpace},
    {ERROR_WRITE_PROTECT, &syserrors::SReadOnly},
    {ERROR_FILE_EXISTS, &syserrors::SExists},
    {ERROR_ALREADY_EXISTS, &syserrors::SExists},
    {ERROR_BROKEN_PIPE, &syserrors::SPipe},
    {ERROR_NO_DATA, &syserrors::SPipe},
    {ERROR_SEM_TIMEOUT, &syserrors::STimedOut},
    {ERROR_INVALID_PARAMETER, &syserrors::SInvalid},
    {ERROR_FILENAME_EXCED_RANGE, &syserrors::SNameTooLong},
    {ERROR_NOT_ENOUGH_MEMORY, &syserrors::SNoMemory},
    {ERROR_DEVICE_NOT_CONNECTED, &syserrors::SNoDeviceOrAddress},
    {WSAECONNREFUSED, &syserrors::SRefused},
    {WSAEADDRINUSE, &syserrors::SAddressInUse},
    {WSAEADDRNOTAVAIL, &syserrors::SAddressNotAvailable},
    {WSAETIMEDOUT, &syserrors::STimedOut},
    {WSAEHOSTUNREACH, &syserrors::SHostUnreachable},
    {WSAEHOSTDOWN, &syserrors::SHostDown},
    {WSAENETUNREACH, &syserrors::SNetUnreachable},
    {WSAENETDOWN, &syserrors::SNetDown},
    {WSAECONNRESET, &syserrors::SReset},
    {WSAECONNABORTED, &syserrors::SAborted},
    {WSAEACCES, &syserrors::SAccess},
    {WSAHOST_NOT_FOUND, &syserrors::SNoName},
    {WSATRY_AGAIN, &syserrors::STryAgain},
    {WSANO_RECOVERY, &syserrors::SFailed},
    {WSANO_DATA, &syserrors::SNoData},
};

}  // namespace

std::string SystemErrorText(int code) {
  for (const auto& [c, text] : kErrors) {
    if (c == code) return text->Value();
  }
  return win32::ErrorMessage(static_cast<unsigned long>(code));
}

// GetAddrInfoW's codes are Winsock codes.
std::string ResolverErrorText(int code) { return SystemErrorText(code); }

}  // namespace tillvox
