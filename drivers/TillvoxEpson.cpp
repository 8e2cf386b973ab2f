#include "drivers/TillvoxEpson.h"

#include "drivers/TillvoxDriverHelpers.h"

namespace tillvox {

using namespace std::string_literals;

void TTillvoxEpson::PrintCode128(const std::string& data, TCode128Subset subset,
                                 bool humanReadable) {
  PrintCode128WithCodeSet(data, subset, humanReadable);
}

void TTillvoxEpson::CutPaper() {
  // The cutter sits above the print head: feed the last lines past it.
  LineFeed(3);
  TTillvoxESCPOS48::CutPaper();
}

void TTillvoxEpson::CutPaperAs(TCutKind kind) {
  LineFeed(3);
  TTillvoxESCPOS48::CutPaperAs(kind);
}

std::string TTillvoxEpson_TMT20::GetName() { return "Epson TM-T20"; }

std::string TTillvoxEpson_TMT81::GetName() { return "Epson TM-T81"; }

uint8_t TTillvoxEpson_TMT81::GetCharsPerLine(TTillvoxFontWidth width) const {
  return CharsPerLineOf({42, 56, 28}, width);
}

uint8_t TTillvoxEpson_TMT81::GetCode128MaxLength(TCode128Subset subset) const {
  return Code128MaxLengthOf({20, 40}, subset);
}

// 180 dpi across 72 mm.
uint16_t TTillvoxEpson_TMT81::GetPrintableDots() const { return 512; }

}  // namespace tillvox
