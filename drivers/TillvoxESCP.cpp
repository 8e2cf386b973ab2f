#include "drivers/TillvoxESCP.h"

#include <string_view>

#include "drivers/TillvoxDriverHelpers.h"

namespace tillvox {

using namespace std::string_literals;
using namespace std::string_view_literals;

void TTillvoxESCP::Initialize() {
  // ESC @; table 0 := the table 03 00; ESC t 0; 10 cpi; condensed.
  WriteBytes("\x1b\x40\x1b\x28\x74\x03\x00\x00\x03\x00\x1b\x74\x00\x1b\x50\x1b\x0f"sv);
  TextWidth = 1;
}

void TTillvoxESCP::SetTextSize(uint8_t width, uint8_t /*height*/) {
  TextWidth = width;
  WriteBytes(width == 2 ? "\x1b\x57\x01"sv : "\x1b\x57\x00"sv);
}

void TTillvoxESCP::SetFontStyles(TFontStyles styles) {
  // Bold is double-strike here: ESC G / ESC H.
  WriteBytes(StyleSwitches(styles, "\x1b\x47", "\x1b\x48", "\x1b\x34", "\x1b\x35"));
}

void TTillvoxESCP::SetFontWidth(TTillvoxFontWidth width) {
  switch (width) {
    case fwNormal:
      WriteBytes("\x1b\x50\x1b\x0f"sv);
      break;
    case fwCondensed:
      WriteBytes("\x1b\x4d\x1b\x0f"sv);
      break;
    case fwExpanded:
      WriteBytes("\x12\x1b\x4d"sv);
      break;
  }
  FontWidth = width;
}

void TTillvoxESCP::SetAlignment(TAlignment alignment) { Alignment = alignment; }

void TTillvoxESCP::WriteRaw(const std::string& text) {
  const size_t columns = GetCharsPerLine(FontWidth) / TextWidth;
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
    std::string& line = CommandBuffer();
    line.assign(padding, ' ');
    line += piece;
    WriteBytes(line);
    if (!rest.empty()) LineFeed(1);
  }
}

void TTillvoxESCP::PrintRaster(const TMonoImage& image) {
  const size_t rowBytes = image.RowBytes();
  const std::string lineBreak = GetLineBreak();
  std::string& bytes = CommandBuffer();
  bytes += "\x1b\x33\x18"s;  // 24/216 inch: bands touch
  for (uint16_t top = 0; top < image.Height; top += 8) {
    bytes += "\x1b\x2a\x00"s;
    bytes += Word16LE(image.Width);
    // One byte per column, the top dot in the high bit.
    for (uint16_t x = 0; x < image.Width; ++x) {
      const auto mask = static_cast<uint8_t>(0x80 >> (x % 8));
      uint8_t column = 0;
      for (int dy = 0; dy < 8 && top + dy < image.Height; ++dy) {
        if (static_cast<uint8_t>(image.Bits[(top + dy) * rowBytes + x / 8]) & mask) {
          column |= static_cast<uint8_t>(0x80 >> dy);
        }
      }
      bytes += static_cast<char>(column);
    }
    bytes += lineBreak;
  }
  bytes += "\x1b\x32"s;
  WriteBytes(bytes);
}

std::string TTillvoxESCP40::GetName() { return "ESC/P 40 colunas"; }

std::string TTillvoxESCP48::GetName() { return "ESC/P 48 colunas"; }

}  // namespace tillvox
