#include "drivers/TillvoxStar.h"

#include <string_view>

#include "drivers/TillvoxDriverHelpers.h"
#include "drivers/TillvoxESCPOS.h"
#include "platform/Errors.h"
#include "platform/Format.h"

namespace tillvox {

using namespace std::string_view_literals;

namespace tillvoxstarstr {
TResourceString SPDF417TooLong("tillvoxstar.spdf417toolong",
                               "PDF417 longo demais: %d bytes de dados; o modelo \"%s\" aceita "
                               "no máximo %d.");
TResourceString SBarcodeModule("tillvoxstar.sbarcodemodule",
                               "O modelo \"%s\" imprime códigos de barras com módulos de 2 a 4 "
                               "pontos; pedido: %d.");
}  // namespace tillvoxstarstr

namespace {

// ESC GS y D 1 takes at most 7089 bytes (p. 3-120).
constexpr size_t kQRMaxData = 7089;
// ESC GS x D takes at most 1024 bytes (p. 3-113).
constexpr size_t kPDF417MaxData = 1024;
// The QR module of PrintQRCode without options, as on the ESC/POS models.
constexpr uint8_t kQRDefaultModule = 4;
// ESC X carries three bytes of 24 dots per column (p. 3-36).
constexpr uint16_t kBandDots = 24;

char Byte(int value) { return static_cast<char>(value); }

// ESC b takes UPC-E as its UPC-A form and shortens it itself (p. 3-42): the
// eight digits 0 d1..d6 c become the twelve of UPC-A, check digit kept.
std::string UpcaOfUpce(const std::string& upce) {
  if (upce.size() != 8) return upce;  // not the facade's checked form
  const std::string d = upce.substr(1, 6);
  std::string a = "0";
  switch (d[5]) {
    case '0':
    case '1':
    case '2':
      a += d.substr(0, 2) + d[5] + "0000" + d.substr(2, 3);
      break;
    case '3':
      a += d.substr(0, 3) + "00000" + d.substr(3, 2);
      break;
    case '4':
      a += d.substr(0, 4) + "00000" + d[4];
      break;
    default:
      a += d.substr(0, 5) + "0000" + d[5];
      break;
  }
  return a + upce.substr(7, 1);
}

}  // namespace

// ESC @, the initializing command (p. 3-111 names it with CAN, which would
// also throw away a line not yet printed).
std::string TTillvoxStarLine::GetInitCommand() const { return "\x1b\x40"; }

// ESC GS t n ("Specify code page", p. 2-1), n from the model's row.
std::string TTillvoxStarLine::GetCodePageCommand() const {
  return CodeTableSelect(ModelCapabilities(), cpWindows1252);
}

// LF (p. 2-1 lists "CR Carriage return (same as line feed)"): CR LF would
// feed two lines.
std::string TTillvoxStarLine::GetLineBreak() const { return "\n"; }

void TTillvoxStarLine::Initialize() {
  WriteBytes(GetInitCommand());
  WriteBytes(GetCodePageCommand());
  Expanded = false;
  TextWidth = 1;
  TextHeight = 1;
}

void TTillvoxStarLine::SetFontStyles(TFontStyles styles) {
  // ESC E / ESC F, ESC - n ("Print modes", p. 2-1).
  std::string& bytes = CommandBuffer();
  bytes += styles.Contains(fsBold) ? "\x1b\x45"sv : "\x1b\x46"sv;
  bytes += styles.Contains(fsUnderline) ? "\x1b\x2d\x01"sv : "\x1b\x2d\x00"sv;
  WriteBytes(bytes);
}

void TTillvoxStarLine::SetFontWidth(TTillvoxFontWidth width) {
  // ESC RS F n ("Select font", p. 2-1): 0 font A, 12 x 24 dots (p. 3-9),
  // 48 columns; 1 font B, 64. Expanded is font B at double width, 32
  // columns, as on the ESC/POS models.
  const bool fontB = width == fwCondensed || width == fwExpanded;
  std::string& bytes = CommandBuffer();
  bytes += "\x1b\x1e\x46"sv;
  bytes += fontB ? '\x01' : '\x00';
  WriteBytes(bytes);
  Expanded = width == fwExpanded;
  SendSize();
}

void TTillvoxStarLine::SendSize() {
  // ESC i n1 n2 (3.3.2, p. 3-11): n1 the height, n2 the width, 0 for 1 to
  // 5 for 6 times.
  const int width = TextWidth * (Expanded ? 2 : 1);
  WriteBytes(std::string{'\x1b', '\x69', Byte(TextHeight - 1), Byte(width - 1)});
}

void TTillvoxStarLine::SetTextSize(uint8_t width, uint8_t height) {
  TextWidth = width;
  TextHeight = height;
  SendSize();
}

void TTillvoxStarLine::SetInverted(bool inverted) {
  // ESC 4 / ESC 5 ("Select white/black inverted printing", p. 2-1).
  WriteBytes(inverted ? "\x1b\x34"sv : "\x1b\x35"sv);
}

void TTillvoxStarLine::SetAlignment(TAlignment alignment) {
  // ESC GS a n, "Specify position alignment": 0 left, 1 center, 2 right
  // (Star's Line Mode command manual, line thermal and dot printer
  // edition, Rev. 0.00, p. 3-42).
  char n;
  switch (alignment) {
    case taLeftJustify:
      n = 0;
      break;
    case taCenter:
      n = 1;
      break;
    case taRightJustify:
      n = 2;
      break;
    default:
      return;
  }
  WriteBytes(std::string{'\x1b', '\x1d', '\x61', n});
}

void TTillvoxStarLine::SetCodePage(TCodePage page) {
  const TModelCapabilities& table = ModelCapabilities();
  if (!table.HasCodePage(page)) TTillvoxGeneric::SetCodePage(page);  // raises
  WriteBytes(CodeTableSelect(table, page));
}

void TTillvoxStarLine::PrintCode128(const std::string& data, TCode128Subset /*subset*/,
                                    bool humanReadable) {
  // ESC b 6 n2 n3 n4 d... RS (3.3.10, p. 3-41): n2 2 with the digits under
  // the bars, 1 without, a line fed after either; mode 1, modules of 2 dots
  // (5.1.4, p. 5-3), 48 dots high, as on the ESC/POS models. The printer
  // picks the start code itself. '%' is written %0, a control character c
  // as % and c + 40H, DEL as %5 (p. 5-3): a raw RS would end the bar code
  // and the rest would run as commands.
  std::string& bytes = CommandBuffer();
  bytes += "\x1b\x62"sv;
  bytes += Byte(kStarCode128);
  bytes += humanReadable ? '\x02' : '\x01';
  bytes += "\x01\x30"sv;
  for (const char c : data) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '%') {
      bytes += "%0"sv;
    } else if (u < 0x20) {
      bytes += '%';
      bytes += Byte(u + 0x40);
    } else if (u == 0x7f) {
      bytes += "%5"sv;
    } else {
      bytes += c;
    }
  }
  bytes += '\x1e';
  WriteBytes(bytes);
}

void TTillvoxStarLine::PrintBarcode(TBarcodeKind kind, const std::string& data,
                                    const TBarcodeOptions& options) {
  // ESC b n1 n2 n3 n4 d... RS (3.3.10, pp. 3-41, 3-42). Modes 1 to 3 are
  // modules of 2, 3 and 4 dots for every kind, at 1:3 for the kinds of two
  // widths (appendix 5.1); the digits go under the bars only, so above and
  // both print them there.
  if (options.ModuleWidth < 2 || options.ModuleWidth > 4) {
    throw Exception(FormatMessage(tillvoxstarstr::SBarcodeModule.Value(), Owner.GetDriverName(),
                                  static_cast<int>(options.ModuleWidth)));
  }
  std::string& bytes = CommandBuffer();
  bytes += {'\x1b',
            '\x62',
            Byte(BarcodeNumberOf(kStarBarcodes, kind)),
            options.Text == btNone ? '\x01' : '\x02',
            Byte(options.ModuleWidth - 1),
            Byte(options.Height)};
  bytes += kind == bkUPCE ? UpcaOfUpce(data) : data;
  bytes += '\x1e';
  WriteBytes(bytes);
}

void TTillvoxStarLine::PrintQRCode(const std::string& data) {
  PrintQRCodeWithOptions(data, TQRCodeOptions{});
}

void TTillvoxStarLine::PrintQRCodeWithOptions(const std::string& data,
                                              const TQRCodeOptions& options) {
  // ESC GS y S 0 n model, S 2 n cell size, S 1 n correction level, D 1 m
  // nL nH data with the data's mode found by the printer, P to print
  // (from p. 3-119).
  TTillvoxESCPOS::CheckQRCodeLength(data, kQRMaxData, options.Level);
  std::string& bytes = CommandBuffer();
  bytes += "\x1b\x1d\x79\x53\x30\x02"sv;
  bytes += "\x1b\x1d\x79\x53\x32"sv;
  bytes += Byte(options.ModuleSize == 0 ? kQRDefaultModule : options.ModuleSize);
  bytes += "\x1b\x1d\x79\x53\x31"sv;
  bytes += Byte(options.Level);
  bytes += "\x1b\x1d\x79\x44\x31\x00"sv;
  bytes += Word16LE(static_cast<uint16_t>(data.size()));
  bytes += data;
  bytes += "\x1b\x1d\x79\x50"sv;
  WriteBytes(bytes);
}

void TTillvoxStarLine::PrintPDF417(const std::string& data, const TPDF417Options& options) {
  // ESC GS x S 0 n p1 p2 size: n 1 fixes the columns (p2), the rows (p1 0)
  // left to the printer; n 0 with its initial ratio 1:2 when the columns
  // are the printer's too. S 2 module width, S 3 aspect ratio, S 1 error
  // level, D nL nH data, P print (pp. 3-112, 3-113).
  if (data.size() > kPDF417MaxData) {
    throw Exception(FormatMessage(tillvoxstarstr::SPDF417TooLong.Value(),
                                  static_cast<long long>(data.size()), Owner.GetDriverName(),
                                  static_cast<long long>(kPDF417MaxData)));
  }
  std::string& bytes = CommandBuffer();
  bytes += "\x1b\x1d\x78\x53\x30"sv;
  if (options.Columns == 0) {
    bytes += "\x00\x01\x02"sv;
  } else {
    bytes += {'\x01', '\x00', Byte(options.Columns)};
  }
  bytes += "\x1b\x1d\x78\x53\x32"sv;
  bytes += Byte(options.ModuleWidth);
  bytes += "\x1b\x1d\x78\x53\x33"sv;
  bytes += Byte(options.RowHeight);
  bytes += "\x1b\x1d\x78\x53\x31"sv;
  bytes += Byte(options.ErrorLevel);
  bytes += "\x1b\x1d\x78\x44"sv;
  bytes += Word16LE(static_cast<uint16_t>(data.size()));
  bytes += data;
  bytes += "\x1b\x1d\x78\x50"sv;
  WriteBytes(bytes);
}

void TTillvoxStarLine::CutPaper() { CutPaperAs(ckPartial); }

void TTillvoxStarLine::CutPaperAs(TCutKind kind) {
  // ESC d n (3.5, p. 3-79): 2 and 3 feed the last line past the cutter
  // first, then cut fully or partially.
  WriteBytes(kind == ckFull ? "\x1b\x64\x02"sv : "\x1b\x64\x03"sv);
}

void TTillvoxStarLine::OpenDrawer() {
  // ESC BEL n1 n2: 10 ms x n1 on, 10 ms x n2 off (3.3.12, p. 3-44), then
  // BEL, which drives external device 1 by them.
  WriteBytes("\x1b\x07\x14\x14\x07"sv);
}

void TTillvoxStarLine::PrintRaster(const TMonoImage& image) {
  // ESC 0 sets 3 mm (24 dots) between lines, so the bands touch; each band
  // is ESC X n1 n2 and three bytes per column, the top dot in the high bit
  // of the first (p. 3-36), then LF; ESC z 1 puts the usual line feed
  // amount back ("Line spacing", p. 2-1). All in one write.
  const size_t rowBytes = image.RowBytes();
  std::string& bytes = CommandBuffer();
  bytes.reserve(image.Width * 3u * (image.Height / kBandDots + 1u) + 16u);
  bytes += "\x1b\x30"sv;
  for (uint16_t top = 0; top < image.Height; top += kBandDots) {
    bytes += "\x1b\x58"sv;
    bytes += Word16LE(image.Width);
    for (uint16_t x = 0; x < image.Width; ++x) {
      const auto mask = static_cast<uint8_t>(0x80 >> (x % 8));
      for (int part = 0; part < 3; ++part) {
        uint8_t column = 0;
        for (int dy = 0; dy < 8; ++dy) {
          const int y = top + part * 8 + dy;
          if (y < image.Height && (static_cast<uint8_t>(image.Bits[y * rowBytes + x / 8]) & mask)) {
            column |= static_cast<uint8_t>(0x80 >> dy);
          }
        }
        bytes += static_cast<char>(column);
      }
    }
    bytes += '\n';
  }
  bytes += "\x1b\x7a\x01"sv;
  WriteBytes(bytes);
}

}  // namespace tillvox
