// Elgin models: the Epson commands unchanged.
#pragma once

#include <string>

#include "drivers/TillvoxEpson.h"

namespace tillvox {

class TTillvoxElgin : public TTillvoxEpson {
 public:
  using TTillvoxEpson::TTillvoxEpson;
};

class TTillvoxElgin_i9 : public TTillvoxElgin {
 public:
  using TTillvoxElgin::TTillvoxElgin;
  static std::string GetName();
};

}  // namespace tillvox
