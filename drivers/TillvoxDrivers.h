// The built-in models of the driver units, in the fixed order in which the
// units register them (after the two generic models of the core). The
// declaration is the core's (core/BuiltinModels.h); this header stays for
// the code that includes it.
#pragma once

#include "core/BuiltinModels.h"
#include "core/Tillvox.h"
