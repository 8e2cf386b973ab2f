#include "drivers/TillvoxDrivers.h"

namespace tillvox {

void AppendBuiltinDrivers(std::vector<const TTillvoxPrinterClass*>& /*registry*/) {}

}  // namespace tillvox
