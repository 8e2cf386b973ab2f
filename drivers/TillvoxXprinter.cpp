#include "drivers/TillvoxXprinter.h"

#include "drivers/TillvoxDriverHelpers.h"

namespace tillvox {

void TTillvoxXprinter::PrintCode128(const std::string& data, TCode128Subset subset,
                                    bool humanReadable) {
  PrintCode128WithCodeSet(data, subset, humanReadable);
}

std::string TTillvoxXprinter_XP58::GetName() { return "Xprinter XP-58"; }

}  // namespace tillvox
