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
  /// The command set this class's models speak, stored with each model at
  /// registration (the preview reads it there, not from the class).
  static constexpr TCommandFamily kCommandFamily = TCommandFamily::Bematech;
  using TTillvoxESCPOS48::TTillvoxESCPOS48;
  std::string GetCodePageCommand() const override;
  void Initialize() override;
  void SetFontStyles(TFontStyles styles) override;
  void SetFontWidth(TTillvoxFontWidth width) override;
  void PrintQRCode(const std::string& data) override;
  void CutPaper() override;
  void OpenDrawer() override;
  void PrintPDF417(const std::string& data, const TPDF417Options& options) override;
  /// ESC W: double width only, and not on top of the expanded width.
  TTextSizeLimits GetTextSizeLimits(TTillvoxFontWidth width) const override;
  void SetTextSize(uint8_t width, uint8_t height) override;
  bool HasInverted() const override { return false; }
  /// GS k Q module sizes 1 to 24 dots; 8 by default.
  TQRModuleRange GetQRModuleRange() const override;
  void PrintQRCodeWithOptions(const std::string& data, const TQRCodeOptions& options) override;
  /// ESC w (full) and ESC m (partial, the usual cut).
  void CutPaperAs(TCutKind kind) override;

 protected:
  bool HasEpsonCodeTables() const override { return false; }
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
  static std::string GetName();  ///< "Bematech MP-4200 TH".
  uint8_t GetCharsPerLine(TTillvoxFontWidth width) const override;
};

}  // namespace tillvox
