/// \file
/// Datecs models: the Epson commands with LF line ends, Datecs's code page
/// (ESC u, by the family: core/CommandValues.h), line spacing and QR code.
#pragma once

#include <string>

#include "drivers/TillvoxEpson.h"

namespace tillvox {

/// Datecs's variant of the Epson commands, parent of the Datecs models.
class TTillvoxDatecs : public TTillvoxEpson {
 public:
  /// The Datecs DPP-350 row of the model table.
  static const TModelCapabilities& Capabilities();
  using TTillvoxEpson::TTillvoxEpson;
  std::string GetLineBreak() const override;
  void Initialize() override;
  void PrintQRCode(const std::string& data) override;
  void PrintPDF417(const std::string& data, const TPDF417Options& options) override;
  /// GS Q sizes 1 to 4, each 4 dots: modules of 4, 8, 12 or 16 dots.
  void PrintQRCodeWithOptions(const std::string& data, const TQRCodeOptions& options) override;
};

/// Datecs DPP-250: a 58 mm printer of 32 columns.
class TTillvoxDatecs_DPP250 : public TTillvoxDatecs {
 public:
  using TTillvoxDatecs::TTillvoxDatecs;
  static std::string GetName();                     ///< "Datecs DPP-250".
  static const TModelCapabilities& Capabilities();  ///< Its row of the model table.
};

/// Same columns and Code 128 limits as ESC/POS 48, which it inherits.
class TTillvoxDatecs_DPP350 : public TTillvoxDatecs {
 public:
  using TTillvoxDatecs::TTillvoxDatecs;
  static std::string GetName();  ///< "Datecs DPP-350".
};

}  // namespace tillvox
