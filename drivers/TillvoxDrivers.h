// The built-in models of the driver units, in the fixed order in which the
// units register them (after the two generic models of the core).
#pragma once

#include <vector>

#include "core/Tillvox.h"

namespace tillvox {

void AppendBuiltinDrivers(std::vector<const TTillvoxPrinterClass*>& registry);

}  // namespace tillvox
