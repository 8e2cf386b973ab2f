// Bar-code patterns from the libraries that know the symbologies: Code 128
// from zint, QR codes from libqrencode.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tillvox::preview {

enum class TQrLevel { L, M, Q, H };

struct TSymbol {
  bool Ok = false;
  std::string Error;  // the library's reason when not Ok
  int Width = 0;      // modules across
  int Rows = 1;
  std::vector<bool> Modules;  // row by row, true = dark
};

// Code 128 of the data bytes, code sets chosen by zint.
TSymbol EncodeCode128(std::string_view data);
// QR code (model 2) of the data bytes in 8-bit mode at the given level.
TSymbol EncodeQr(std::string_view data, TQrLevel level);

}  // namespace tillvox::preview
