#include "drivers/TillvoxXprinter.h"

#include "drivers/TillvoxDriverHelpers.h"

namespace tillvox {

void TTillvoxXprinter::PrintCode128(const std::string& data, TCode128Subset subset,
                                    bool humanReadable) {
  PrintCode128WithCodeSet(data, subset, humanReadable);
}

std::string TTillvoxXprinter_XP58::GetName() { return "Xprinter XP-58"; }

uint8_t TTillvoxXprinter_XP58::GetCharsPerLine(TTillvoxFontWidth width) const {
  return CharsPerLineOf({32, 42, 21}, width);
}

uint8_t TTillvoxXprinter_XP58::GetCode128MaxLength(TCode128Subset subset) const {
  return Code128MaxLengthOf({14, 28}, subset);
}

uint16_t TTillvoxXprinter_XP58::GetPrintableDots() const { return 384; }

}  // namespace tillvox
