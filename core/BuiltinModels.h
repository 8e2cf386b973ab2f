/// \file
/// The built-in models of the driver layer. The registry declares what it
/// needs of them here, below the drivers, and the drivers define it
/// (drivers/TillvoxDrivers.cpp), so the core includes nothing above it.
#pragma once

#include <vector>

namespace tillvox {

struct TTillvoxPrinterClass;

/// Appends the drivers' built-in models, in the fixed order users see them
/// (after the two generic models of the core).
void AppendBuiltinDrivers(std::vector<const TTillvoxPrinterClass*>& registry);

}  // namespace tillvox
