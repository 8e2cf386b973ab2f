/// \file
/// Elgin models: the Epson commands unchanged.
#pragma once

#include <string>

#include "drivers/TillvoxEpson.h"

namespace tillvox {

/// Elgin's models: the Epson commands.
class TTillvoxElgin : public TTillvoxEpson {
 public:
  using TTillvoxEpson::TTillvoxEpson;
};

/// Elgin i9.
class TTillvoxElgin_i9 : public TTillvoxElgin {
 public:
  using TTillvoxElgin::TTillvoxElgin;
  static std::string GetName();  ///< "Elgin i9".
};

}  // namespace tillvox
