#include "drivers/TillvoxBematech.h"

#include "drivers/TillvoxFigures.h"

namespace tillvox {

using namespace std::string_literals;

std::string TTillvoxBematech::GetCodePageCommand() const { return "\x1b\x74\x02"s; }

void TTillvoxBematech::Initialize() {
  // One write, and no ESC !: the print-mode state is left as it was.
  WriteBytes(GetInitCommand() + "\x1d\xf9\x20\x00"s + GetCodePageCommand() + "\x1b\x33\x12"s);
}

void TTillvoxBematech::SetFontStyles(TFontStyles styles) {
  std::string bytes = styles.Contains(fsBold) ? "\x1b\x45"s : "\x1b\x46"s;
  bytes += styles.Contains(fsItalic) ? "\x1b\x34"s : "\x1b\x35"s;
  bytes += styles.Contains(fsUnderline) ? "\x1b\x2d\x01"s : "\x1b\x2d\x00"s;
  WriteBytes(bytes);
}

void TTillvoxBematech::SetFontWidth(TTillvoxFontWidth width) {
  WriteBytes(GetFontWidthCommand(width));
}

void TTillvoxBematech::PrintQRCode(const std::string& data) {
  CheckQRCodeLength(data, 0xFFFF);
  WriteBytes("\x1d\x6b\x51\x00\x08\x08\x01"s + Word16LE(static_cast<uint16_t>(data.size())) + data);
}

void TTillvoxBematech::CutPaper() { WriteBytes("\x1b\x6d"s); }
void TTillvoxBematech::OpenDrawer() { WriteBytes("\x1b\x76\x64"s); }

std::string TTillvoxBematech_MP2500TH::GetName() { return "Bematech MP-2500 TH"; }

std::string TTillvoxBematech_MP4200TH::GetName() { return "Bematech MP-4200 TH"; }

uint8_t TTillvoxBematech_MP4200TH::GetCharsPerLine(TTillvoxFontWidth width) const {
  return CharsPerLineOf({50, 66, 33}, width);
}

}  // namespace tillvox
