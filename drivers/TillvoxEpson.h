/// \file
/// Epson models: ESC/POS 48 whose Code 128 announces its code set in the data
/// and whose cut feeds three lines first.
#pragma once

#include <string>

#include "drivers/TillvoxESCPOS.h"

namespace tillvox {

/// Epson's variant of ESC/POS, parent of the Epson models.
class TTillvoxEpson : public TTillvoxESCPOS48 {
 public:
  using TTillvoxESCPOS48::TTillvoxESCPOS48;
  void PrintCode128(const std::string& data, TCode128Subset subset, bool humanReadable) override;
  void CutPaper() override;
  void CutPaperAs(TCutKind kind) override;
};

/// Epson TM-T20.
class TTillvoxEpson_TMT20 : public TTillvoxEpson {
 public:
  using TTillvoxEpson::TTillvoxEpson;
  static std::string GetName();  ///< "Epson TM-T20".
};

/// Epson TM-T81: 42 columns.
class TTillvoxEpson_TMT81 : public TTillvoxEpson {
 public:
  using TTillvoxEpson::TTillvoxEpson;
  static std::string GetName();                     ///< "Epson TM-T81".
  static const TModelCapabilities& Capabilities();  ///< Its row of the model table.
};

}  // namespace tillvox
