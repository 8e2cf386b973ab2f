// Epson models: ESC/POS 48 whose Code 128 announces its code set in the data
// and whose cut feeds three lines first.
#pragma once

#include <string>

#include "drivers/TillvoxESCPOS.h"

namespace tillvox {

class TTillvoxEpson : public TTillvoxESCPOS48 {
 public:
  using TTillvoxESCPOS48::TTillvoxESCPOS48;
  void PrintCode128(const std::string& data, TCode128Subset subset, bool humanReadable) override;
  void CutPaper() override;
};

class TTillvoxEpson_TMT20 : public TTillvoxEpson {
 public:
  using TTillvoxEpson::TTillvoxEpson;
  static std::string GetName();
};

class TTillvoxEpson_TMT81 : public TTillvoxEpson {
 public:
  using TTillvoxEpson::TTillvoxEpson;
  static std::string GetName();
  uint8_t GetCharsPerLine(TTillvoxFontWidth width) const override;
  uint8_t GetCode128MaxLength(TCode128Subset subset) const override;
};

}  // namespace tillvox
