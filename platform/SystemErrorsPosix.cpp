// POSIX codes of the system's reasons: the system's codes are errno's.
#include <netdb.h>

#include <utility>

#include "platform/SystemErrors.h"

namespace tillvox {

namespace {

const std::pair<int, const TResourceString*> kResolverTexts[] = {
    {EAI_NONAME, &syserrors::SNoName},
    {EAI_AGAIN, &syserrors::STryAgain},
    {EAI_FAIL, &syserrors::SFailed},
    {EAI_NODATA, &syserrors::SNoData},
    {EAI_ADDRFAMILY, &syserrors::SNoAddressOfFamily},
    {EAI_SERVICE, &syserrors::SBadService},
};

}  // namespace

std::string SystemErrorText(int code) { return ErrnoText(code); }

std::string ResolverErrorText(int code) {
  for (const auto& [c, text] : kResolverTexts) {
    if (c == code) return text->Value();
  }
  return ::gai_strerror(code);
}

}  // namespace tillvox
