// Datecs models: the Epson commands with LF line ends, Datecs's code page,
// line spacing and QR code.
#pragma once

#include <string>

#include "drivers/TillvoxEpson.h"

namespace tillvox {

class TTillvoxDatecs : public TTillvoxEpson {
 public:
  using TTillvoxEpson::TTillvoxEpson;
  std::string GetCodePageCommand() const override;
  std::string GetLineBreak() const override;
  void Initialize() override;
  void PrintQRCode(const std::string& data) override;
};

class TTillvoxDatecs_DPP250 : public TTillvoxDatecs {
 public:
  using TTillvoxDatecs::TTillvoxDatecs;
  static std::string GetName();
  uint8_t GetCharsPerLine(TTillvoxFontWidth width) const override;
  uint8_t GetCode128MaxLength(TCode128Subset subset) const override;
};

// Same columns and Code 128 limits as ESC/POS 48, which it inherits.
class TTillvoxDatecs_DPP350 : public TTillvoxDatecs {
 public:
  using TTillvoxDatecs::TTillvoxDatecs;
  static std::string GetName();
};

}  // namespace tillvox
