// What the preview needs of a registered model: its command set and columns.
#include "core/Tillvox.h"
#include "preview/Preview.h"

namespace tillvox::preview {

namespace {

TCommandSet CommandSetOf(const TTillvoxGeneric& /*driver*/) { return TCommandSet::PlainText; }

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
  return profile;
}

}  // namespace tillvox::preview
