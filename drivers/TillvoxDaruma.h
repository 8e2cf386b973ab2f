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
  static constexpr TCommandFamily kCommandFamily = TCommandFamily::Daruma;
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

 protected:
  bool HasEpsonCodeTables() const override { return false; }
};

/// Daruma DR700, whose cut feeds first.
class TTillvoxDaruma_DR700 : public TTillvoxDaruma {
 public:
  using TTillvoxDaruma::TTillvoxDaruma;
  static std::string GetName();  ///< "Daruma DR700".
  uint8_t GetCharsPerLine(TTillvoxFontWidth width) const override;
  void CutPaper() override;
};

/// Daruma DR800: the DR700's commands.
class TTillvoxDaruma_DR800 : public TTillvoxDaruma_DR700 {
 public:
  using TTillvoxDaruma_DR700::TTillvoxDaruma_DR700;
  static std::string GetName();  ///< "Daruma DR800".
};

}  // namespace tillvox
