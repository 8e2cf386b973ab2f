#include "drivers/TillvoxDaruma.h"

#include "drivers/TillvoxFigures.h"

namespace tillvox {

using namespace std::string_literals;

namespace {
// The QR length field counts the two bytes 04 30 that precede the data.
constexpr size_t kQRMaxData = 0xFFFF - 2;
}  // namespace

void TTillvoxDaruma::SetFontStyles(TFontStyles styles) {
  std::string bytes = styles.Contains(fsBold) ? "\x1b\x45"s : "\x1b\x46"s;
  bytes += styles.Contains(fsItalic) ? "\x1b\x34\x01"s : "\x1b\x34\x00"s;
  bytes += styles.Contains(fsUnderline) ? "\x1b\x2d\x01"s : "\x1b\x2d\x00"s;
  WriteBytes(bytes);
}

void TTillvoxDaruma::SetFontWidth(TTillvoxFontWidth width) {
  WriteBytes(GetFontWidthCommand(width));
}

void TTillvoxDaruma::SetAlignment(TAlignment alignment) {
  switch (alignment) {
    case taLeftJustify:
      WriteBytes("\x1b\x6a\x00"s);
      break;
    case taRightJustify:
      WriteBytes("\x1b\x6a\x02"s);
      break;
    case taCenter:
      WriteBytes("\x1b\x6a\x01"s);
      break;
  }
}

void TTillvoxDaruma::PrintCode128(const std::string& data, TCode128Subset /*subset*/,
                                  bool humanReadable) {
  std::string bytes = "\x1b\x62\x05\x02\x32"s;
  bytes += humanReadable ? '\x01' : '\x00';
  bytes += data;
  bytes += '\x00';
  WriteBytes(bytes);
}

void TTillvoxDaruma::PrintQRCode(const std::string& data) {
  CheckQRCodeLength(data, kQRMaxData);
  WriteBytes("\x1b\x81"s + Word16LE(static_cast<uint16_t>(data.size() + 2)) + "\x04\x30"s + data);
}

void TTillvoxDaruma::CutPaper() { WriteBytes("\x1b\x6d"s); }
void TTillvoxDaruma::OpenDrawer() { WriteBytes("\x1b\x70"s); }

std::string TTillvoxDaruma_DR700::GetName() { return "Daruma DR700"; }

uint8_t TTillvoxDaruma_DR700::GetCharsPerLine(TTillvoxFontWidth width) const {
  return CharsPerLineOf({48, 57, 28}, width);
}

void TTillvoxDaruma_DR700::CutPaper() {
  LineFeed(4);
  TTillvoxDaruma::CutPaper();
}

std::string TTillvoxDaruma_DR800::GetName() { return "Daruma DR800"; }

}  // namespace tillvox
