#include <clocale>
#include <ctime>

#include "platform/DateTime.h"

namespace tillvox {

std::string UserDateTimeText() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  // The user's own date and time formats, without touching the process-wide
  // locale.
  locale_t loc = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(nullptr));
  if (loc == static_cast<locale_t>(nullptr)) {
    loc = newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(nullptr));
  }
  char buf[128];
  const size_t n = strftime_l(buf, sizeof buf, "%x %X", &tm, loc);
  freelocale(loc);
  return std::string(buf, n);
}

}  // namespace tillvox
