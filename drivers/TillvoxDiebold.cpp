#include "drivers/TillvoxDiebold.h"

namespace tillvox {

using namespace std::string_literals;
using namespace std::string_view_literals;

std::string TTillvoxDieboldProcompIM4X3T_A::GetName() { return "Diebold Procomp IM4X3T_A"; }
void TTillvoxDieboldProcompIM4X3T_A::CutPaper() { WriteBytes("\x11"sv); }
void TTillvoxDieboldProcompIM4X3T_A::CutPaperAs(TCutKind /*kind*/) {
  TTillvoxDieboldProcompIM4X3T_A::CutPaper();
}
void TTillvoxDieboldProcompIM4X3T_A::OpenDrawer() { WriteBytes("\x1b\x26\x30\x0c\x30"sv); }

void TTillvoxDieboldProcompIM4X3T_A::PrintPDF417(const std::string& /*data*/,
                                                 const TPDF417Options& /*options*/) {
  NoPDF417();
}

}  // namespace tillvox
