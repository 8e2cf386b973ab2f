#include <windows.h>

#include "platform/DateTime.h"
#include "platform/Win32Text.h"

namespace tillvox {

// The user's short date and long time formats, as the system shows them.
std::string UserDateTimeText() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  wchar_t date[128] = L"", time[128] = L"";
  GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, &now, nullptr, date, 128, nullptr);
  GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, 0, &now, nullptr, time, 128);
  return win32::Narrow(date) + " " + win32::Narrow(time);
}

}  // namespace tillvox
