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
  // A cutter that only cuts partially takes GS V 1, not the full cut's 0.
  if (!ModelCapabilities().HasCut(ckFull)) {
    TTillvoxESCPOS48::CutPaperAs(ckPartial);
    return;
  }
  TTillvoxESCPOS48::CutPaper();
}

void TTillvoxEpson::CutPaperAs(TCutKind kind) {
  LineFeed(3);
  TTillvoxESCPOS48::CutPaperAs(kind);
}

std::string TTillvoxEpson_TMT20::GetName() { return "Epson TM-T20"; }

std::string TTillvoxEpson_TMT81::GetName() { return "Epson TM-T81"; }

}  // namespace tillvox
