/// \file
/// The ESC/P command set of dot-matrix printers. Alignment is done in software:
/// WriteRaw cuts text at the column count and pads each piece with spaces.
#pragma once

#include <string>

#include "core/Tillvox.h"

namespace tillvox {

/// The ESC/P command set, parent of the ESC/P models.
class TTillvoxESCP : public TTillvoxGeneric {
 public:
  /// The ESC/P 40 row of the model table.
  static const TModelCapabilities& Capabilities();
  using TTillvoxGeneric::TTillvoxGeneric;
  void Initialize() override;
  void SetFontStyles(TFontStyles styles) override;
  void SetFontWidth(TTillvoxFontWidth width) override;
  void SetAlignment(TAlignment alignment) override;
  void WriteRaw(const std::string& text) override;
  // ESC * 0 (8 dots, 60 dpi) band by band at 8/72-inch line spacing, then the
  // 1/6-inch spacing back; all in one write.
  void PrintRaster(const TMonoImage& image) override;
  /// ESC W: double width at every font width; no double height.
  void SetTextSize(uint8_t width, uint8_t height) override;

 protected:
  uint8_t TextWidth = 1;                   ///< Width multiplier, for the software alignment.
  TTillvoxFontWidth FontWidth = fwNormal;  ///< The current width, for the software alignment.
  TAlignment Alignment = taLeftJustify;    ///< The current alignment, done in software.
};

/// ESC/P printer of 40 columns.
class TTillvoxESCP40 : public TTillvoxESCP {
 public:
  using TTillvoxESCP::TTillvoxESCP;
  static std::string GetName();                     ///< "ESC/P 40 colunas".
  static const TModelCapabilities& Capabilities();  ///< Its row of the model table.
};

/// ESC/P printer of 48 columns.
class TTillvoxESCP48 : public TTillvoxESCP {
 public:
  using TTillvoxESCP::TTillvoxESCP;
  static std::string GetName();                     ///< "ESC/P 48 colunas".
  static const TModelCapabilities& Capabilities();  ///< Its row of the model table.
};

}  // namespace tillvox
