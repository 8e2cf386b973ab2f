/// \file
/// Diebold Procomp models: ESC/POS 48 with their own cut and drawer commands.
#pragma once

#include <string>

#include "drivers/TillvoxESCPOS.h"

namespace tillvox {

/// Diebold Procomp IM4X3T_A.
class TTillvoxDieboldProcompIM4X3T_A : public TTillvoxESCPOS48 {
 public:
  /// Its row of the model table.
  static const TModelCapabilities& Capabilities();
  using TTillvoxESCPOS48::TTillvoxESCPOS48;
  static std::string GetName();  ///< "Diebold Procomp IM4X3T_A".
  void CutPaper() override;
  void OpenDrawer() override;
  void PrintPDF417(const std::string& data, const TPDF417Options& options) override;
  /// DC1, a full cut, is the only one.
  void CutPaperAs(TCutKind kind) override;
};

}  // namespace tillvox
