#include "platform/DebugLog.h"

#include <iostream>

namespace tillvox {

void DebugLn(std::string_view line) { std::cerr << line << std::endl; }

}  // namespace tillvox
