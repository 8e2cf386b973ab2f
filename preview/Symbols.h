// Bar-code patterns from the libraries that know the symbologies: the
// one-dimensional symbols, PDF417, Aztec and Data Matrix from zint, QR codes
// from libqrencode.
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
  std::string Text;           // human-readable text of a 1-D symbol
};

// The symbologies the preview draws through zint.
enum class TZintKind {
  UpcA,
  UpcE,
  Ean13,
  Ean8,
  Code39,
  Itf,
  Codabar,
  Code93,
  Code128,
  DataBarOmni,
  DataBarTruncated,
  DataBarLimited,
  DataBarExpanded,  // GS1 data, application identifiers in parentheses
  Gs1_128,          // likewise
  Pdf417,
  Pdf417Truncated,
  Aztec,
  DataMatrix,
  MaxiCode,  // hexagons: returned as a picture of 1-dot modules
};

struct TZintOptions {
  int Option1 = -1;     // zint's option_1 (error correction of PDF417/Aztec), -1 = its default
  int Option2 = 0;      // zint's option_2 (columns of PDF417, size of Aztec/Data Matrix), 0 = auto
  std::string Primary;  // MaxiCode modes 2 and 3: the structured carrier message
};

// The data bytes as the given symbology, or the library's reason why not.
TSymbol EncodeZint(TZintKind kind, std::string_view data, TZintOptions options = {});
// Code 128 of the data bytes, code sets chosen by zint.
TSymbol EncodeCode128(std::string_view data);
// QR code (model 2) of the data bytes in 8-bit mode at the given level.
TSymbol EncodeQr(std::string_view data, TQrLevel level);

}  // namespace tillvox::preview
