// Diebold Procomp models: ESC/POS 48 with their own cut and drawer commands.
#pragma once

#include <string>

#include "drivers/TillvoxESCPOS.h"

namespace tillvox {

class TTillvoxDieboldProcompIM4X3T_A : public TTillvoxESCPOS48 {
 public:
  using TTillvoxESCPOS48::TTillvoxESCPOS48;
  static std::string GetName();
  void CutPaper() override;
  void OpenDrawer() override;
};

}  // namespace tillvox
