// The current local date and time in the user's own short formats.
#pragma once

#include <string>

namespace tillvox {

std::string UserDateTimeText();

}  // namespace tillvox
