#include "drivers/TillvoxBematech.h"

#include "drivers/TillvoxDriverHelpers.h"

namespace tillvox {

using namespace std::string_literals;
using namespace std::string_view_literals;

void TTillvoxBematech::Initialize() {
  // One write, and no ESC !: the print-mode state is left as it was.
  WriteBytes(GetInitCommand() + "\x1d\xf9\x20\x00"s + GetCodePageCommand() + "\x1b\x33\x12"s);
  TextWidth = 1;
}

void TTillvoxBematech::SetFontStyles(TFontStyles styles) {
  // ESC E / ESC F, ESC 4 / ESC 5.
  WriteBytes(StyleSwitches(styles, "\x1b\x45", "\x1b\x46", "\x1b\x34", "\x1b\x35"));
}

void TTillvoxBematech::SetFontWidth(TTillvoxFontWidth width) {
  WriteBytes(GetFontWidthCommand(width));
  // The width command also switches ESC W: a double width is set again.
  if (TextWidth == 2) WriteBytes("\x1b\x57\x01"sv);
}

void TTillvoxBematech::SetTextSize(uint8_t width, uint8_t /*height*/) {
  TextWidth = width;
  WriteBytes(width == 2 ? "\x1b\x57\x01"sv : "\x1b\x57\x00"sv);
}

void TTillvoxBematech::PrintQRCodeWithOptions(const std::string& data,
                                              const TQRCodeOptions& options) {
  CheckQRCodeLength(data, 0xFFFF, options.Level);
  std::string& bytes = CommandBuffer();
  bytes += "\x1d\x6b\x51"sv;
  bytes += static_cast<char>(options.Level);
  bytes += static_cast<char>(options.ModuleSize == 0 ? 8 : options.ModuleSize);
  bytes += "\x08\x01"sv;
  bytes += Word16LE(static_cast<uint16_t>(data.size()));
  bytes += data;
  WriteBytes(bytes);
}

void TTillvoxBematech::CutPaperAs(TCutKind kind) {
  WriteBytes(kind == ckFull ? "\x1b\x77"sv : "\x1b\x6d"sv);
}

void TTillvoxBematech::PrintQRCode(const std::string& data) {
  CheckQRCodeLength(data, 0xFFFF);
  std::string& bytes = CommandBuffer();
  bytes += "\x1d\x6b\x51\x00\x08\x08\x01"s;
  bytes += Word16LE(static_cast<uint16_t>(data.size()));
  bytes += data;
  WriteBytes(bytes);
}

void TTillvoxBematech::PrintPDF417(const std::string& /*data*/, const TPDF417Options& /*options*/) {
  NoPDF417();
}

void TTillvoxBematech::CutPaper() { WriteBytes("\x1b\x6d"sv); }
void TTillvoxBematech::OpenDrawer() { WriteBytes("\x1b\x76\x64"sv); }

std::string TTillvoxBematech_MP2500TH::GetName() { return "Bematech MP-2500 TH"; }

std::string TTillvoxBematech_MP4200TH::GetName() { return "Bematech MP-4200 TH"; }

}  // namespace tillvox
