#include "drivers/TillvoxElgin.h"

namespace tillvox {

std::string TTillvoxElgin_i9::GetName() { return "Elgin i9"; }

}  // namespace tillvox
