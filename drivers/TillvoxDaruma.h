/// \file
/// Daruma models: ESC/POS 48 initialization with Daruma's own styles, widths,
/// alignment, Code 128, QR code, cut and drawer commands.
#pragma once

#include <string>

#include "drivers/TillvoxESCPOS.h"

namespace tillvox {

/// Daruma's ESC/POS variant, parent of the Daruma models.
class TTillvoxDaruma : public TTillvoxESCPOS48 {
 public:
  /// The Daruma DR700 row of the model table.
  static const TModelCapabilities& Capabilities();
  using TTillvoxESCPOS48::TTillvoxESCPOS48;
  void SetFontStyles(TFontStyles styles) override;
  void SetFontWidth(TTillvoxFontWidth width) override;
  void SetAlignment(TAlignment alignment) override;
  void PrintCode128(const std::string& data, TCode128Subset subset, bool humanReadable) override;
  void PrintQRCode(const std::string& data) override;
  void CutPaper() override;
  void OpenDrawer() override;
  // ESC b kind width height text data NUL, the command of its Code 128.
  void PrintBarcode(TBarcodeKind kind, const std::string& data,
                    const TBarcodeOptions& options) override;
  void PrintPDF417(const std::string& data, const TPDF417Options& options) override;
  /// ESC W: double width only, and not on top of the expanded width.
  void SetTextSize(uint8_t width, uint8_t height) override;
  /// ESC 0x81, module sizes 1 to 16 dots.
  void PrintQRCodeWithOptions(const std::string& data, const TQRCodeOptions& options) override;
  /// ESC m, a partial cut, is the only one.
  void CutPaperAs(TCutKind kind) override;
};

/// Daruma DR700, whose cut feeds first.
class TTillvoxDaruma_DR700 : public TTillvoxDaruma {
 public:
  using TTillvoxDaruma::TTillvoxDaruma;
  static std::string GetName();  ///< "Daruma DR700".
  void CutPaper() override;
  void CutPaperAs(TCutKind kind) override;
};

/// Daruma DR800: the DR700's commands.
class TTillvoxDaruma_DR800 : public TTillvoxDaruma_DR700 {
 public:
  using TTillvoxDaruma_DR700::TTillvoxDaruma_DR700;
  static std::string GetName();  ///< "Daruma DR800".
};

}  // namespace tillvox
