// What the preview needs of a registered model: its command set (from the
// model's capability table) and columns.
#include "core/Tillvox.h"
#include "preview/Preview.h"

namespace tillvox::preview {

TPreviewProfile ProfileForModel(const std::string& modelName) {
  TTillvox printer;
  printer.SetDriverName(modelName);
  TPreviewProfile profile;
  profile.ModelName = printer.GetDriverName();
  const TModelCapabilities capabilities = printer.GetCapabilities();
  profile.CommandSet = capabilities.Family;
  profile.CodeTables = capabilities.CodeTables;
  profile.Code128Values = capabilities.Code128Values;
  for (TTillvoxFontWidth w : {fwNormal, fwCondensed, fwExpanded}) {
    profile.Columns[w] = printer.GetCharsPerLine(w);
  }
  if (profile.CommandSet == TCommandSet::StarLine) return StarProfile(profile.ModelName);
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
