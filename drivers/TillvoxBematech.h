// Bematech models: ESC/POS 48 with Bematech's own styles, widths, QR code,
// cut and drawer commands.
#pragma once

#include <string>

#include "drivers/TillvoxESCPOS.h"

namespace tillvox {

class TTillvoxBematech : public TTillvoxESCPOS48 {
 public:
  using TTillvoxESCPOS48::TTillvoxESCPOS48;
  std::string GetCodePageCommand() const override;
  void Initialize() override;
  void SetFontStyles(TFontStyles styles) override;
  void SetFontWidth(TTillvoxFontWidth width) override;
  void PrintQRCode(const std::string& data) override;
  void CutPaper() override;
  void OpenDrawer() override;
};

class TTillvoxBematech_MP2500TH : public TTillvoxBematech {
 public:
  using TTillvoxBematech::TTillvoxBematech;
  static std::string GetName();
};

class TTillvoxBematech_MP4200TH : public TTillvoxBematech {
 public:
  using TTillvoxBematech::TTillvoxBematech;
  static std::string GetName();
  uint8_t GetCharsPerLine(TTillvoxFontWidth width) const override;
};

}  // namespace tillvox
