#include "drivers/TillvoxESCPOS.h"

#include "drivers/TillvoxDriverHelpers.h"
#include "platform/Errors.h"
#include "platform/Format.h"

namespace tillvox {

using namespace std::string_literals;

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
TResourceString SQRDigits("tillvoxescpos.sqrdigits", "dígitos");
TResourceString SQRAlphanumerics("tillvoxescpos.sqralphanumerics", "caracteres alfanuméricos");
TResourceString SQRBytes("tillvoxescpos.sqrbytes", "bytes de dados");
}  // namespace tillvoxescposstr

using namespace tillvoxescposstr;

namespace {
// The length field of the store command counts the three bytes cn fn m too.
constexpr size_t kQRStoreMaxData = 0xFFFF - 3;
}  // namespace

std::string TTillvoxESCPOS::GetInitCommand() const { return "\x1b\x40"s; }
std::string TTillvoxESCPOS::GetCodePageCommand() const { return "\x1b\x74\x10"s; }

void TTillvoxESCPOS::Initialize() {
  WriteBytes(GetInitCommand());
  WriteBytes(GetCodePageCommand());
  SmallFont = false;
  DoubleWidth = false;
  Styles = {};
  SendPrintMode();
}

void TTillvoxESCPOS::SendPrintMode() {
  uint8_t n = 0;
  if (SmallFont) n |= 0x01;
  if (Styles.Contains(fsBold)) n |= 0x08;
  if (Styles.Contains(fsUnderline)) n |= 0x80;
  if (DoubleWidth) n |= 0x20;
  WriteBytes("\x1b\x21"s + static_cast<char>(n));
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
  WriteBytes(std::string{'\x1b', command, n});
}

void TTillvoxESCPOS::PrintCode128(const std::string& data, TCode128Subset /*subset*/,
                                  bool humanReadable) {
  // GS k 73 carries the length in one byte; more would print as garbage.
  if (data.size() > 0xFF) {
    throw Exception(FormatMessage(SCode128TooLong.Value(), static_cast<long long>(data.size())));
  }
  std::string bytes = "\x1d\x77\x02\x1d\x68\x30\x1d\x48"s;
  bytes += humanReadable ? '\x02' : '\x00';
  bytes += "\x1d\x6b\x49"s;
  bytes += static_cast<char>(data.size());
  bytes += data;
  WriteBytes(bytes);
}

void TTillvoxESCPOS::PrintCode128WithCodeSet(const std::string& data, TCode128Subset subset,
                                             bool humanReadable) {
  TTillvoxESCPOS::PrintCode128(PrepareCode128(data, subset, '{'), subset, humanReadable);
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

TQRCapacity QRCapacityOf(const std::string& data) {
  const bool digits = data.find_first_not_of("0123456789") == std::string::npos;
  if (digits) return {7089, &SQRDigits};
  const bool alphanumeric =
      data.find_first_not_of("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:") == std::string::npos;
  if (alphanumeric) return {4296, &SQRAlphanumerics};
  return {2953, &SQRBytes};
}

}  // namespace

void TTillvoxESCPOS::CheckQRCodeLength(const std::string& data, size_t maxLength) {
  const TQRCapacity capacity = QRCapacityOf(data);
  if (data.size() > capacity.max) {
    throw Exception(FormatMessage(SQRCodeOverCapacity.Value(), static_cast<long long>(data.size()),
                                  capacity.unit->Value(), static_cast<long long>(capacity.max)));
  }
  if (data.size() > maxLength) {
    throw Exception(FormatMessage(SQRCodeTooLong.Value(), static_cast<long long>(data.size()),
                                  static_cast<long long>(maxLength)));
  }
}

void TTillvoxESCPOS::PrintQRCode(const std::string& data) {
  CheckQRCodeLength(data, kQRStoreMaxData);
  std::string bytes;
  bytes.reserve(data.size() + 44);
  bytes += "\x1d\x28\x6b\x04\x00\x31\x41\x32\x00"s;  // model 2
  bytes += "\x1d\x28\x6b\x03\x00\x31\x43\x04"s;      // module size 4
  bytes += "\x1d\x28\x6b\x03\x00\x31\x45\x30"s;      // error correction L
  bytes += "\x1d\x28\x6b"s;
  bytes += Word16LE(static_cast<uint16_t>(data.size() + 3));
  bytes += "\x31\x50\x30"s;
  bytes += data;
  bytes += "\x1d\x28\x6b\x03\x00\x31\x51\x30"s;  // print
  WriteBytes(bytes);
}

void TTillvoxESCPOS::CutPaper() { WriteBytes("\x1d\x56\x00"s); }
void TTillvoxESCPOS::OpenDrawer() { WriteBytes("\x1b\x70\x00\x64\x64"s); }

std::string TTillvoxESCPOS48::GetName() { return SEscPos48Columns.Value(); }

uint8_t TTillvoxESCPOS48::GetCharsPerLine(TTillvoxFontWidth width) const {
  return CharsPerLineOf({48, 64, 32}, width);
}

uint8_t TTillvoxESCPOS48::GetCode128MaxLength(TCode128Subset subset) const {
  return Code128MaxLengthOf({22, 44}, subset);
}

}  // namespace tillvox
