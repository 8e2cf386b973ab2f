/// \file
/// Xprinter models: ESC/POS 48 whose Code 128 announces its code set in the
/// data, as Epson's does; the cut is the plain ESC/POS one, with no feed.
#pragma once

#include <string>

#include "drivers/TillvoxESCPOS.h"

namespace tillvox {

/// Xprinter's variant of ESC/POS, parent of the Xprinter models.
class TTillvoxXprinter : public TTillvoxESCPOS48 {
 public:
  using TTillvoxESCPOS48::TTillvoxESCPOS48;
  void PrintCode128(const std::string& data, TCode128Subset subset, bool humanReadable) override;
};

/// Xprinter XP-58: a 58 mm printer of 32 columns.
class TTillvoxXprinter_XP58 : public TTillvoxXprinter {
 public:
  using TTillvoxXprinter::TTillvoxXprinter;
  static std::string GetName();                     ///< "Xprinter XP-58".
  static const TModelCapabilities& Capabilities();  ///< Its row of the model table.
};

}  // namespace tillvox
