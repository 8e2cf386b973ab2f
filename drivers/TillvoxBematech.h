/// \file
/// Bematech models: ESC/POS 48 with Bematech's own styles, widths, QR code,
/// cut and drawer commands.
#pragma once

#include <string>

#include "drivers/TillvoxESCPOS.h"

namespace tillvox {

/// Bematech's ESC/POS variant, parent of the Bematech models.
class TTillvoxBematech : public TTillvoxESCPOS48 {
 public:
  /// The Bematech MP-2500 TH row of the model table.
  static const TModelCapabilities& Capabilities();
  using TTillvoxESCPOS48::TTillvoxESCPOS48;
  void Initialize() override;
  void SetFontStyles(TFontStyles styles) override;
  void SetFontWidth(TTillvoxFontWidth width) override;
  void PrintQRCode(const std::string& data) override;
  void CutPaper() override;
  void OpenDrawer() override;
  void PrintPDF417(const std::string& data, const TPDF417Options& options) override;
  /// ESC W: double width only, and not on top of the expanded width.
  void SetTextSize(uint8_t width, uint8_t height) override;
  /// GS k Q, module sizes 1 to 24 dots.
  void PrintQRCodeWithOptions(const std::string& data, const TQRCodeOptions& options) override;
  /// ESC w (full) and ESC m (partial, the usual cut).
  void CutPaperAs(TCutKind kind) override;
};

/// Bematech MP-2500 TH: 48 columns.
class TTillvoxBematech_MP2500TH : public TTillvoxBematech {
 public:
  using TTillvoxBematech::TTillvoxBematech;
  static std::string GetName();  ///< "Bematech MP-2500 TH".
};

/// Bematech MP-4200 TH: 50 columns.
class TTillvoxBematech_MP4200TH : public TTillvoxBematech {
 public:
  using TTillvoxBematech::TTillvoxBematech;
  static std::string GetName();                     ///< "Bematech MP-4200 TH".
  static const TModelCapabilities& Capabilities();  ///< Its row of the model table.
};

}  // namespace tillvox
