// Data that a command cannot carry is refused with a clear message before any
// byte is written, and the printer stays usable afterwards.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/Tillvox.h"
#include "platform/Errors.h"
#include "support/CaptureStream.h"

namespace tillvox {
namespace {

using test::Capture;
using test::Hex;

struct LimitCase {
  const char* model;
  const char* operation;
  void (*run)(TTillvox&, size_t n);
  size_t largest;       // the largest size the command can carry
  size_t refused;       // the next size, which it cannot
  size_t headerOffset;  // where the length field stands in the write
  const char* header;   // the bytes from there with the largest size
  const char* tooLong;  // the message for one more
};

void Code128A(TTillvox& p, size_t n) { p.PrintCode128(std::string(n, 'A'), csA, false); }
void Code128C(TTillvox& p, size_t n) { p.PrintCode128(std::string(n, '7'), csC, false); }
void QRCode(TTillvox& p, size_t n) { p.PrintQRCode(std::string(n, 'q')); }
void QRDigits(TTillvox& p, size_t n) { p.PrintQRCode(std::string(n, '7')); }
void QRAlphanumeric(TTillvox& p, size_t n) { p.PrintQRCode(std::string(n, 'A')); }
void PDF417(TTillvox& p, size_t n) { p.PrintPDF417(std::string(n, 'p')); }

const LimitCase kLimits[] = {
    {"ESC/POS 48 colunas", "Code 128", Code128A, 255, 256, 12, "ff 41 41",
     "Código de barras longo demais: 256 bytes de dados; o comando aceita no máximo 255."},
    {"Bematech MP-2500 TH", "Code 128", Code128C, 255, 256, 12, "ff 37 37",
     "Código de barras longo demais: 256 bytes de dados; o comando aceita no máximo 255."},
    // The prefix {A counts: 253 letters make 255 bytes.
    {"Epson TM-T20", "Code 128", Code128A, 253, 254, 12, "ff 7b 41 41",
     "Código de barras longo demais: 256 bytes de dados; o comando aceita no máximo 255."},
    // 506 digits make {C and 253 pairs; two more digits overflow.
    {"Xprinter XP-58", "Code 128", Code128C, 506, 508, 12, "ff 7b 43 4d",
     "Código de barras longo demais: 256 bytes de dados; o comando aceita no máximo 255."},
    // No NUL ends the data on the wire, so the same one-byte limit holds.
    {"Daruma DR700", "Code 128", Code128A, 255, 256, 260, "41 00",
     "Código de barras longo demais: 256 bytes de dados; o comando aceita no máximo 255."},
    // A QR symbol holds at most 2953 bytes, 4296 alphanumerics or 7089
    // digits at the correction level every model asks for; the printer
    // prints nothing for more, whatever its length field could carry.
    {"ESC/POS 48 colunas", "QR code", QRCode, 2953, 2954, 25, "1d 28 6b 8c 0b 31 50 30 71",
     "Código QR longo demais: 2954 bytes de dados; um símbolo QR com a correção de erros usada "
     "(nível L) comporta no máximo 2953."},
    {"Diebold Procomp IM4X3T_A", "QR code", QRDigits, 7089, 7090, 25, "1d 28 6b b4 1b 31 50 30 37",
     "Código QR longo demais: 7090 dígitos; um símbolo QR com a correção de erros usada (nível L) "
     "comporta no máximo 7089."},
    {"Datecs DPP-250", "QR code", QRAlphanumeric, 4296, 4297, 8, "c8 10 41",
     "Código QR longo demais: 4297 caracteres alfanuméricos; um símbolo QR com a correção de erros "
     "usada (nível L) comporta no máximo 4296."},
    {"Bematech MP-4200 TH", "QR code", QRCode, 2953, 2954, 7, "89 0b 71",
     "Código QR longo demais: 2954 bytes de dados; um símbolo QR com a correção de erros usada "
     "(nível L) comporta no máximo 2953."},
    {"Daruma DR800", "QR code", QRDigits, 7089, 7090, 2, "b3 1b 04 30 37",
     "Código QR longo demais: 7090 dígitos; um símbolo QR com a correção de erros usada (nível L) "
     "comporta no máximo 7089."},
    // Star Line Mode: ESC GS y D 1 takes the whole symbol, ESC GS x D at
    // most 1024 bytes (Star's Line Mode command manual, pp. 3-120,
    // 3-113).
    {"Star TSP143", "QR code", QRDigits, 7089, 7090, 24, "b1 1b 37",
     "Código QR longo demais: 7090 dígitos; um símbolo QR com a correção de erros usada (nível L) "
     "comporta no máximo 7089."},
    {"Star TSP650II", "PDF417", PDF417, 1024, 1025, 30, "00 04 70",
     "PDF417 longo demais: 1025 bytes de dados; o modelo \"Star TSP650II\" aceita no máximo 1024."},
};

TEST(DriverLimits, LargestDataFitsOneMoreIsRefusedBeforeAnyWrite) {
  for (const LimitCase& c : kLimits) {
    SCOPED_TRACE(std::string(c.model) + ": " + c.operation);
    TTillvox printer;
    printer.SetDriverName(c.model);
    const auto log = Capture(printer);

    c.run(printer, c.largest);
    ASSERT_EQ(log->writes.size(), 1u);
    const std::string header =
        Hex(log->writes[0].substr(c.headerOffset, (std::strlen(c.header) + 1) / 3));
    EXPECT_EQ(header, c.header);

    log->writes.clear();
    try {
      c.run(printer, c.refused);
      ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), c.tooLong);
    }
    EXPECT_TRUE(log->writes.empty());

    printer.OpenDrawer();  // still usable
    EXPECT_EQ(log->writes.size(), 1u);
  }
}

TEST(DriverLimits, QRCodeOf300BytesCarriesItsLengthLowByteFirst) {
  TTillvox printer;
  printer.SetDriverName("ESC/POS 48 colunas");
  const auto log = Capture(printer);
  printer.PrintQRCode(std::string(300, 'q'));
  ASSERT_EQ(log->writes.size(), 1u);
  ASSERT_EQ(log->writes[0].size(), 341u);
  EXPECT_EQ(Hex(log->writes[0].substr(25, 8)), "1d 28 6b 2f 01 31 50 30");
  EXPECT_EQ(Hex(log->writes[0].substr(333)), "1d 28 6b 03 00 31 51 30");
}

// On the Daruma models a NUL ends the bar code and the rest would run as
// printer commands: here a drawer kick.
TEST(DriverLimits, DarumaCode128WithANulIsRefusedBeforeAnyWrite) {
  for (const char* model : {"Daruma DR700", "Daruma DR800"}) {
    SCOPED_TRACE(model);
    TTillvox printer;
    printer.SetDriverName(model);
    const auto log = Capture(printer);
    try {
      printer.PrintCode128(std::string("12\0\x1bp\x00\x10\x10", 8), csB, true);
      ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(),
                   "Código de barras inválido: um byte nulo na posição 3 encerraria o código, e o "
                   "resto dos dados seria executado como comandos.");
    }
    EXPECT_TRUE(log->writes.empty());
  }
}

TEST(DriverLimits, InvalidCode128CDataIsRefusedOnModelsThatPrepareIt) {
  for (const char* model : {"Epson TM-T20", "Epson TM-T81", "Datecs DPP-250", "Datecs DPP-350",
                            "Elgin i9", "Xprinter XP-58"}) {
    SCOPED_TRACE(model);
    TTillvox printer;
    printer.SetDriverName(model);
    const auto log = Capture(printer);
    try {
      printer.PrintCode128("12345", csC, true);
      ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), "Código de barras inválido:\r12345");
    }
    EXPECT_THROW(printer.PrintCode128("12ab", csC, true), EConvertError);
    EXPECT_TRUE(log->writes.empty());
  }
}

}  // namespace
}  // namespace tillvox
