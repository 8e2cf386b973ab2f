// The ESC/P command set of dot-matrix printers. Alignment is done in software:
// WriteRaw cuts text at the column count and pads each piece with spaces.
#pragma once

#include <string>

#include "core/Tillvox.h"

namespace tillvox {

class TTillvoxESCP : public TTillvoxGeneric {
 public:
  using TTillvoxGeneric::TTillvoxGeneric;
  void Initialize() override;
  void SetFontStyles(TFontStyles styles) override;
  void SetFontWidth(TTillvoxFontWidth width) override;
  void SetAlignment(TAlignment alignment) override;
  void WriteRaw(const std::string& text) override;

 protected:
  TTillvoxFontWidth FontWidth = fwNormal;
  TAlignment Alignment = taLeftJustify;
};

class TTillvoxESCP40 : public TTillvoxESCP {
 public:
  using TTillvoxESCP::TTillvoxESCP;
  static std::string GetName();
  uint8_t GetCharsPerLine(TTillvoxFontWidth width) const override;
};

class TTillvoxESCP48 : public TTillvoxESCP {
 public:
  using TTillvoxESCP::TTillvoxESCP;
  static std::string GetName();
  uint8_t GetCharsPerLine(TTillvoxFontWidth width) const override;
};

}  // namespace tillvox
