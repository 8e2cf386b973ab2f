// What the preview needs of a registered model: its command set and columns.
#include "core/Tillvox.h"
#include "drivers/TillvoxBematech.h"
#include "drivers/TillvoxDaruma.h"
#include "drivers/TillvoxDatecs.h"
#include "drivers/TillvoxDiebold.h"
#include "drivers/TillvoxESCP.h"
#include "drivers/TillvoxESCPOS.h"
#include "preview/Preview.h"

namespace tillvox::preview {

namespace {

// The makers' families derive from ESC/POS, so they are asked first.
TCommandSet CommandSetOf(const TTillvoxGeneric& driver) {
  if (dynamic_cast<const TTillvoxBematech*>(&driver)) return TCommandSet::Bematech;
  if (dynamic_cast<const TTillvoxDaruma*>(&driver)) return TCommandSet::Daruma;
  if (dynamic_cast<const TTillvoxDatecs*>(&driver)) return TCommandSet::Datecs;
  if (dynamic_cast<const TTillvoxDieboldProcompIM4X3T_A*>(&driver)) return TCommandSet::Diebold;
  if (dynamic_cast<const TTillvoxESCPOS*>(&driver)) return TCommandSet::EscPos;
  if (dynamic_cast<const TTillvoxESCP*>(&driver)) return TCommandSet::EscP;
  return TCommandSet::PlainText;
}

}  // namespace

TPreviewProfile ProfileForModel(const std::string& modelName) {
  TTillvox printer;
  printer.SetDriverName(modelName);
  TPreviewProfile profile;
  profile.ModelName = printer.GetDriverName();
  profile.CommandSet = CommandSetOf(printer.Driver());
  for (TTillvoxFontWidth w : {fwNormal, fwCondensed, fwExpanded}) {
    profile.Columns[w] = printer.GetCharsPerLine(w);
  }
  // An ESC/P picture's dots are 1/60 inch, two preview dots: its columns
  // already span them.
  if (profile.CommandSet != TCommandSet::EscP) profile.Dots = printer.GetPrintableDots();
  return profile;
}

void WritePreviewPng(const std::string& modelName, std::string_view bytes,
                     const std::string& path) {
  WritePng(DrawReceipt(InterpretReceipt(ProfileForModel(modelName), bytes)), path);
}

}  // namespace tillvox::preview
