#include "drivers/TillvoxESCPOS.h"

#include <algorithm>

#include "core/TillvoxBarcode.h"
#include "drivers/TillvoxDriverHelpers.h"
#include "platform/Errors.h"
#include "platform/Format.h"

namespace tillvox {

using namespace std::string_literals;
using namespace std::string_view_literals;

namespace tillvoxescposstr {
TResourceString SEscPos48Columns("tillvoxescpos.sescpos48columns", "ESC/POS 48 colunas");
TResourceString SCode128TooLong("tillvoxescpos.scode128toolong",
                                "Código de barras longo demais: %d bytes de dados; o comando "
                                "aceita no máximo 255.");
TResourceString SQRCodeTooLong("tillvoxescpos.sqrcodetoolong",
                               "Código QR longo demais: %d bytes de dados; o comando aceita no "
                               "máximo %d.");
TResourceString SQRCodeOverCapacity("tillvoxescpos.sqrcodeovercapacity",
                                    "Código QR longo demais: %d %s; um símbolo QR com a correção "
                                    "de erros usada (nível L) comporta no máximo %d.");
TResourceString SQRLevelOverCapacity("tillvoxescpos.sqrlevelovercapacity",
                                     "Código QR longo demais: %d %s; um símbolo QR com a "
                                     "correção de erros de nível %s comporta no máximo %d.");
TResourceString SQRDigits("tillvoxescpos.sqrdigits", "dígitos");
TResourceString SQRAlphanumerics("tillvoxescpos.sqralphanumerics", "caracteres alfanuméricos");
TResourceString SQRBytes("tillvoxescpos.sqrbytes", "bytes de dados");
}  // namespace tillvoxescposstr

using namespace tillvoxescposstr;

namespace {
// The length field of the store command counts the three bytes cn fn m too.
constexpr size_t kQRStoreMaxData = 0xFFFF - 3;
// Raster lines per GS v 0 command: small enough for the receive buffer of
// every model (24 lines of 72 bytes).
constexpr uint16_t kRasterBand = 24;

}  // namespace

std::string TTillvoxESCPOS::GetInitCommand() const { return "\x1b\x40"s; }
std::string TTillvoxESCPOS::GetCodePageCommand() const {
  return CodeTableSelect(ModelCapabilities(), cpWindows1252);
}

void TTillvoxESCPOS::Initialize() {
  WriteBytes(GetInitCommand());
  WriteBytes(GetCodePageCommand());
  SmallFont = false;
  DoubleWidth = false;
  Styles = {};
  TextWidth = 1;
  TextHeight = 1;
  SendPrintMode();
}

void TTillvoxESCPOS::SendPrintMode() {
  uint8_t n = 0;
  if (SmallFont) n |= kPrintModeFontB;
  if (Styles.Contains(fsBold)) n |= kPrintModeBold;
  if (Styles.Contains(fsUnderline)) n |= kPrintModeUnderline;
  if (DoubleWidth) n |= kPrintModeDoubleWidth;
  const char bytes[] = {'\x1b', '\x21', static_cast<char>(n)};
  WriteBytes({bytes, sizeof bytes});
  // ESC ! also sets the character size: a size of SetTextSize is sent again.
  if (TextWidth != 1 || TextHeight != 1) SendTextSize();
}

void TTillvoxESCPOS::SendTextSize() {
  const int width = TextWidth * (DoubleWidth ? 2 : 1);
  const char bytes[] = {'\x1d', '\x21', static_cast<char>(((width - 1) << 4) | (TextHeight - 1))};
  WriteBytes({bytes, sizeof bytes});
}

void TTillvoxESCPOS::SetTextSize(uint8_t width, uint8_t height) {
  TextWidth = width;
  TextHeight = height;
  SendTextSize();
}

void TTillvoxESCPOS::SetInverted(bool inverted) {
  const char bytes[] = {'\x1d', '\x42', inverted ? '\x01' : '\x00'};
  WriteBytes({bytes, sizeof bytes});
}

void TTillvoxESCPOS::SetFontStyles(TFontStyles styles) {
  Styles = styles;
  SendPrintMode();
}

void TTillvoxESCPOS::SetFontWidth(TTillvoxFontWidth width) {
  // Expanded is the small font at double width: 32 columns, not 24.
  SmallFont = width == fwCondensed || width == fwExpanded;
  DoubleWidth = width == fwExpanded;
  SendPrintMode();
}

void TTillvoxESCPOS::SetAlignment(TAlignment alignment) { SendJustification('\x61', alignment); }

void TTillvoxESCPOS::SendJustification(char command, TAlignment alignment) {
  // The printers number their justifications left 0, center 1, right 2.
  char n;
  switch (alignment) {
    case taLeftJustify:
      n = 0;
      break;
    case taRightJustify:
      n = 2;
      break;
    case taCenter:
      n = 1;
      break;
    default:
      return;
  }
  const char bytes[] = {'\x1b', command, n};
  WriteBytes({bytes, sizeof bytes});
}

namespace {

// GS w 2, GS h 48, GS H with where the text goes, then GS k 73 and the length.
void AppendCode128Head(std::string& bytes, bool humanReadable) {
  bytes += "\x1d\x77\x02\x1d\x68\x30\x1d\x48"sv;
  bytes += humanReadable ? '\x02' : '\x00';
  bytes += "\x1d\x6b"sv;
  bytes += static_cast<char>(kGsCode128);
}

// GS k 73 carries the length in one byte; more would print as garbage.
void CheckCode128Length(size_t length) {
  if (length > 0xFF) {
    throw Exception(FormatMessage(SCode128TooLong.Value(), static_cast<long long>(length)));
  }
}

// Code 128 as its symbol values: the start code of the set (103 A, 104 B,
// 105 C), then a value per character (A: 0-31 as 64-95, 32-95 less 32; B:
// less 32) or per digit pair; the printer adds the check digit and stop.
// Data outside its set was refused before; a set the command does not
// know keeps the data as it is, as the code-set form does.
void AppendCode128Values(std::string& bytes, std::string_view data, TCode128Subset subset) {
  if (subset != csA && subset != csB && subset != csC) {
    bytes += data;
    return;
  }
  bytes += static_cast<char>(103 + subset);
  if (subset == csC) {
    const std::string prepared = TTillvoxGeneric::PrepareCode128(std::string(data), csC, '{');
    bytes.append(prepared, 2);  // the digit pairs, after {C
    return;
  }
  for (const char ch : data) {
    const auto c = static_cast<unsigned char>(ch);
    bytes += static_cast<char>(subset == csA && c < 32 ? c + 64 : c - 32);
  }
}

}  // namespace

void TTillvoxESCPOS::PrintCode128(const std::string& data, TCode128Subset /*subset*/,
                                  bool humanReadable) {
  CheckCode128Length(data.size());
  std::string& bytes = CommandBuffer();
  AppendCode128Head(bytes, humanReadable);
  bytes += static_cast<char>(data.size());
  bytes += data;
  WriteBytes(bytes);
}

void TTillvoxESCPOS::PrintCode128WithCodeSet(const std::string& data, TCode128Subset subset,
                                             bool humanReadable) {
  // The code set is put straight after the length byte, which is filled in
  // once the data's length is known.
  std::string& bytes = CommandBuffer();
  AppendCode128Head(bytes, humanReadable);
  const size_t lengthAt = bytes.size();
  bytes += '\0';
  if (ModelCapabilities().Code128Values) {
    AppendCode128Values(bytes, data, subset);
  } else {
    AppendCode128(bytes, data, subset, '{');
  }
  const size_t length = bytes.size() - lengthAt - 1;
  CheckCode128Length(length);
  bytes[lengthAt] = static_cast<char>(length);
  WriteBytes(bytes);
}

namespace {

// What a version-40 symbol holds at correction level L, the level every
// model's command asks for, in the one mode the whole data can take: a
// printer sends nothing at all for more. Mixed data is counted in its
// widest mode, so nothing accepted here can overflow.
struct TQRCapacity {
  size_t max;
  const TResourceString* unit;
};

TQRCapacity QRCapacityOf(const std::string& data, TQRErrorLevel level) {
  // Version 40 at the levels L, M, Q and H.
  static constexpr size_t kDigits[] = {7089, 5596, 3993, 3057};
  static constexpr size_t kAlphanumerics[] = {4296, 3391, 2420, 1852};
  static constexpr size_t kBytes[] = {2953, 2331, 1663, 1273};
  const size_t l = level <= qlLevelH ? level : 0;
  const bool digits = data.find_first_not_of("0123456789") == std::string::npos;
  if (digits) return {kDigits[l], &SQRDigits};
  const bool alphanumeric =
      data.find_first_not_of("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:") == std::string::npos;
  if (alphanumeric) return {kAlphanumerics[l], &SQRAlphanumerics};
  return {kBytes[l], &SQRBytes};
}

}  // namespace

void TTillvoxESCPOS::CheckQRCodeLength(const std::string& data, size_t maxLength,
                                       TQRErrorLevel level) {
  const TQRCapacity capacity = QRCapacityOf(data, level);
  if (data.size() > capacity.max) {
    if (level != qlLevelL) {
      static constexpr const char* kLevels[] = {"L", "M", "Q", "H"};
      throw Exception(FormatMessage(
          SQRLevelOverCapacity.Value(), static_cast<long long>(data.size()), capacity.unit->Value(),
          level <= qlLevelH ? kLevels[level] : "?", static_cast<long long>(capacity.max)));
    }
    throw Exception(FormatMessage(SQRCodeOverCapacity.Value(), static_cast<long long>(data.size()),
                                  capacity.unit->Value(), static_cast<long long>(capacity.max)));
  }
  if (data.size() > maxLength) {
    throw Exception(FormatMessage(SQRCodeTooLong.Value(), static_cast<long long>(data.size()),
                                  static_cast<long long>(maxLength)));
  }
}

void TTillvoxESCPOS::AppendQRModuleSize(std::string& bytes, uint8_t dots) const {
  // GS ( k function 167; a model whose QR prints a size of its own lacks it.
  if (!ModelCapabilities().QRModuleSize) return;
  bytes += "\x1d\x28\x6b\x03\x00\x31\x43"sv;
  bytes += static_cast<char>(dots);
}

void TTillvoxESCPOS::PrintQRCode(const std::string& data) {
  CheckQRCodeLength(data, kQRStoreMaxData);
  std::string& bytes = CommandBuffer();
  bytes += "\x1d\x28\x6b\x04\x00\x31\x41\x32\x00"sv;  // model 2
  AppendQRModuleSize(bytes, 4);
  bytes += "\x1d\x28\x6b\x03\x00\x31\x45\x30"sv;  // error correction L
  bytes += "\x1d\x28\x6b"sv;
  bytes += Word16LE(static_cast<uint16_t>(data.size() + 3));
  bytes += "\x31\x50\x30"sv;
  bytes += data;
  bytes += "\x1d\x28\x6b\x03\x00\x31\x51\x30"sv;  // print
  WriteBytes(bytes);
}

void TTillvoxESCPOS::PrintQRCodeWithOptions(const std::string& data,
                                            const TQRCodeOptions& options) {
  CheckQRCodeLength(data, kQRStoreMaxData, options.Level);
  std::string& bytes = CommandBuffer();
  bytes += "\x1d\x28\x6b\x04\x00\x31\x41\x32\x00"sv;  // model 2
  AppendQRModuleSize(bytes, options.ModuleSize == 0 ? 4 : options.ModuleSize);
  bytes += "\x1d\x28\x6b\x03\x00\x31\x45"sv;
  bytes += static_cast<char>('0' + options.Level);
  bytes += "\x1d\x28\x6b"sv;
  bytes += Word16LE(static_cast<uint16_t>(data.size() + 3));
  bytes += "\x31\x50\x30"sv;
  bytes += data;
  bytes += "\x1d\x28\x6b\x03\x00\x31\x51\x30"sv;  // print
  WriteBytes(bytes);
}

void TTillvoxESCPOS::CutPaper() { WriteBytes("\x1d\x56\x00"sv); }

void TTillvoxESCPOS::CutPaperAs(TCutKind kind) {
  WriteBytes(kind == ckPartial ? "\x1d\x56\x01"sv : "\x1d\x56\x00"sv);
}
void TTillvoxESCPOS::OpenDrawer() { WriteBytes("\x1b\x70\x00\x64\x64"sv); }

void TTillvoxESCPOS::PrintRaster(const TMonoImage& image) {
  const size_t rowBytes = image.RowBytes();
  std::string& bytes = CommandBuffer();
  bytes.reserve(image.Bits.size() + (image.Height / kRasterBand + 1) * 8);
  for (uint16_t top = 0; top < image.Height; top += kRasterBand) {
    const auto lines = static_cast<uint16_t>(std::min<int>(kRasterBand, image.Height - top));
    bytes += "\x1d\x76\x30\x00"sv;
    bytes += Word16LE(static_cast<uint16_t>(rowBytes));
    bytes += Word16LE(lines);
    bytes.append(image.Bits, top * rowBytes, lines * rowBytes);
  }
  WriteBytes(bytes);
}

std::string TTillvoxESCPOS::BarcodeSettings(const TBarcodeOptions& options) {
  return std::string{'\x1d', '\x77', static_cast<char>(options.ModuleWidth),
                     '\x1d', '\x68', static_cast<char>(options.Height),
                     '\x1d', '\x48', static_cast<char>(options.Text)};
}

void TTillvoxESCPOS::PrintBarcode(TBarcodeKind kind, const std::string& data,
                                  const TBarcodeOptions& options) {
  std::string& bytes = CommandBuffer();
  bytes += BarcodeSettings(options);
  bytes += "\x1d\x6b"sv;
  bytes += static_cast<char>(BarcodeNumberOf(kGsBarcodes, kind));
  bytes += static_cast<char>(data.size());
  bytes += data;
  WriteBytes(bytes);
}

void TTillvoxESCPOS::PrintPDF417(const std::string& data, const TPDF417Options& options) {
  std::string& bytes = CommandBuffer();
  const auto fn = [&](char function, char value) {
    bytes += "\x1d\x28\x6b\x03\x00\x30"sv;
    bytes += function;
    bytes += value;
  };
  fn('\x41', static_cast<char>(options.Columns));
  fn('\x42', 0);  // rows chosen by the printer
  fn('\x43', static_cast<char>(options.ModuleWidth));
  fn('\x44', static_cast<char>(options.RowHeight));
  bytes += "\x1d\x28\x6b\x04\x00\x30\x45\x30"sv;
  bytes += static_cast<char>('0' + options.ErrorLevel);
  fn('\x46', 0);  // standard, not truncated
  bytes += "\x1d\x28\x6b"sv;
  bytes += Word16LE(static_cast<uint16_t>(data.size() + 3));
  bytes += "\x30\x50\x30"sv;
  bytes += data;
  bytes += "\x1d\x28\x6b\x03\x00\x30\x51\x30"sv;
  WriteBytes(bytes);
}

void TTillvoxESCPOS::SetCodePage(TCodePage page) {
  if (page == cpWindows1252) {
    WriteBytes(GetCodePageCommand());
    return;
  }
  const TModelCapabilities& table = ModelCapabilities();
  if (!table.HasCodePage(page)) TTillvoxGeneric::SetCodePage(page);  // raises
  WriteBytes(CodeTableSelect(table, page));
}

void TTillvoxESCPOS::NoBarcode(TBarcodeKind kind) const {
  throw Exception(
      FormatMessage(tillvoxstr::SNoBarcode.Value(), Owner.GetDriverName(), BarcodeKindName(kind)));
}

void TTillvoxESCPOS::NoPDF417() const {
  throw Exception(FormatMessage(tillvoxstr::SNoPDF417.Value(), Owner.GetDriverName()));
}

std::string TTillvoxESCPOS48::GetName() { return SEscPos48Columns.Value(); }

}  // namespace tillvox
