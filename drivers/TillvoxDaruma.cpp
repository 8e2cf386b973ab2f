#include "drivers/TillvoxDaruma.h"

#include "core/TillvoxBarcode.h"
#include "drivers/TillvoxDriverHelpers.h"
#include "platform/Errors.h"
#include "platform/Format.h"

namespace tillvox {

using namespace std::string_literals;
using namespace std::string_view_literals;

namespace tillvoxdarumastr {
TResourceString SCode128Nul("tillvoxdaruma.scode128nul",
                            "Código de barras inválido: um byte nulo na posição %d encerraria o "
                            "código, e o resto dos dados seria executado como comandos.");
}  // namespace tillvoxdarumastr

namespace {
// The QR length field counts the two bytes 04 30 that precede the data.
constexpr size_t kQRMaxData = 0xFFFF - 2;
// The bar code's data ends at a NUL, so its length is never sent; the
// printer takes no more than the one-byte lengths of the other models.
constexpr size_t kCode128MaxData = 0xFF;
}  // namespace

void TTillvoxDaruma::SetFontStyles(TFontStyles styles) {
  // ESC E / ESC F; italic takes a parameter here: ESC 4 1 / ESC 4 0.
  WriteBytes(StyleSwitches(styles, "\x1b\x45", "\x1b\x46", "\x1b\x34\x01"sv, "\x1b\x34\x00"sv));
}

void TTillvoxDaruma::SetFontWidth(TTillvoxFontWidth width) {
  WriteBytes(GetFontWidthCommand(width));
  // The width command also switches ESC W: a double width is set again.
  if (TextWidth == 2) WriteBytes("\x1b\x57\x01"sv);
}

void TTillvoxDaruma::SetTextSize(uint8_t width, uint8_t /*height*/) {
  TextWidth = width;
  WriteBytes(width == 2 ? "\x1b\x57\x01"sv : "\x1b\x57\x00"sv);
}

void TTillvoxDaruma::PrintQRCodeWithOptions(const std::string& data,
                                            const TQRCodeOptions& options) {
  CheckQRCodeLength(data, kQRMaxData, options.Level);
  std::string& bytes = CommandBuffer();
  bytes += "\x1b\x81"sv;
  bytes += Word16LE(static_cast<uint16_t>(data.size() + 2));
  bytes += static_cast<char>(options.ModuleSize == 0 ? 4 : options.ModuleSize);
  bytes += static_cast<char>('0' + options.Level);
  bytes += data;
  WriteBytes(bytes);
}

void TTillvoxDaruma::CutPaperAs(TCutKind /*kind*/) { TTillvoxDaruma::CutPaper(); }

void TTillvoxDaruma::SetAlignment(TAlignment alignment) { SendJustification('\x6a', alignment); }

void TTillvoxDaruma::PrintCode128(const std::string& data, TCode128Subset /*subset*/,
                                  bool humanReadable) {
  // A NUL ends the data: what follows would reach the printer as commands
  // (a drawer kick, a cut).
  if (const size_t nul = data.find('\0'); nul != std::string::npos) {
    throw Exception(
        FormatMessage(tillvoxdarumastr::SCode128Nul.Value(), static_cast<long long>(nul + 1)));
  }
  if (data.size() > kCode128MaxData) {
    throw Exception(FormatMessage(tillvoxescposstr::SCode128TooLong.Value(),
                                  static_cast<long long>(data.size())));
  }
  std::string& bytes = CommandBuffer();
  bytes += "\x1b\x62"sv;
  bytes += static_cast<char>(kDarumaCode128);
  bytes += "\x02\x32"sv;
  bytes += humanReadable ? '\x01' : '\x00';
  bytes += data;
  bytes += '\x00';
  WriteBytes(bytes);
}

void TTillvoxDaruma::PrintBarcode(TBarcodeKind kind, const std::string& data,
                                  const TBarcodeOptions& options) {
  const int type = BarcodeNumberOf(kDarumaBarcodes, kind);
  if (type < 0) NoBarcode(kind);
  // The command's own ranges, narrower than other makers'.
  CheckBarcodeRange("largura do módulo", options.ModuleWidth, 2, 5);
  CheckBarcodeRange("altura", options.Height, 50, 200);
  std::string& bytes = CommandBuffer();
  bytes += {'\x1b',
            '\x62',
            static_cast<char>(type),
            static_cast<char>(options.ModuleWidth),
            static_cast<char>(options.Height),
            options.Text == btNone ? '\x00' : '\x01'};
  bytes += data;
  bytes += '\x00';
  WriteBytes(bytes);
}

void TTillvoxDaruma::PrintPDF417(const std::string& /*data*/, const TPDF417Options& /*options*/) {
  NoPDF417();
}

void TTillvoxDaruma::PrintQRCode(const std::string& data) {
  CheckQRCodeLength(data, kQRMaxData);
  std::string& bytes = CommandBuffer();
  bytes += "\x1b\x81"sv;
  bytes += Word16LE(static_cast<uint16_t>(data.size() + 2));
  bytes += "\x04\x30"sv;
  bytes += data;
  WriteBytes(bytes);
}

void TTillvoxDaruma::CutPaper() { WriteBytes("\x1b\x6d"sv); }
void TTillvoxDaruma::OpenDrawer() { WriteBytes("\x1b\x70"sv); }

std::string TTillvoxDaruma_DR700::GetName() { return "Daruma DR700"; }

void TTillvoxDaruma_DR700::CutPaper() {
  LineFeed(4);
  TTillvoxDaruma::CutPaper();
}

void TTillvoxDaruma_DR700::CutPaperAs(TCutKind /*kind*/) { TTillvoxDaruma_DR700::CutPaper(); }

std::string TTillvoxDaruma_DR800::GetName() { return "Daruma DR800"; }

}  // namespace tillvox
