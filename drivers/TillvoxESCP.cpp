#include "drivers/TillvoxESCP.h"

#include <string_view>

#include "drivers/TillvoxDriverHelpers.h"

namespace tillvox {

using namespace std::string_literals;

void TTillvoxESCP::Initialize() {
  // ESC @; table 0 := the table 03 00; ESC t 0; 10 cpi; condensed.
  WriteBytes("\x1b\x40\x1b\x28\x74\x03\x00\x00\x03\x00\x1b\x74\x00\x1b\x50\x1b\x0f"s);
}

void TTillvoxESCP::SetFontStyles(TFontStyles styles) {
  // Bold is double-strike here: ESC G / ESC H.
  WriteBytes(StyleSwitches(styles, "\x1b\x47", "\x1b\x48", "\x1b\x34", "\x1b\x35"));
}

void TTillvoxESCP::SetFontWidth(TTillvoxFontWidth width) {
  switch (width) {
    case fwNormal:
      WriteBytes("\x1b\x50\x1b\x0f"s);
      break;
    case fwCondensed:
      WriteBytes("\x1b\x4d\x1b\x0f"s);
      break;
    case fwExpanded:
      WriteBytes("\x12\x1b\x4d"s);
      break;
  }
  FontWidth = width;
}

void TTillvoxESCP::SetAlignment(TAlignment alignment) { Alignment = alignment; }

void TTillvoxESCP::WriteRaw(const std::string& text) {
  const size_t columns = GetCharsPerLine(FontWidth);
  if (columns == 0) {
    // A width without a column count: cutting at 0 would drop the text.
    WriteBytes(text);
    return;
  }
  std::string_view rest = text;
  while (!rest.empty()) {
    const std::string_view piece = rest.substr(0, columns);
    rest.remove_prefix(piece.size());
    size_t padding = 0;
    if (Alignment == taRightJustify) padding = columns - piece.size();
    if (Alignment == taCenter) padding = (columns - piece.size()) / 2;
    std::string line(padding, ' ');
    line += piece;
    WriteBytes(line);
    if (!rest.empty()) LineFeed(1);
  }
}

std::string TTillvoxESCP40::GetName() { return "ESC/P 40 colunas"; }

uint8_t TTillvoxESCP40::GetCharsPerLine(TTillvoxFontWidth width) const {
  return CharsPerLineOf({40, 46, 28}, width);
}

std::string TTillvoxESCP48::GetName() { return "ESC/P 48 colunas"; }

uint8_t TTillvoxESCP48::GetCharsPerLine(TTillvoxFontWidth width) const {
  return CharsPerLineOf({48, 56, 34}, width);
}

}  // namespace tillvox
