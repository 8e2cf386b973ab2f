// The bytes every model writes for pictures, the linear bar codes, PDF417
// and code tables, and the refusals of the models that lack them: nothing is
// written and the message names the model or the rule.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PictureBarcodeBytesRows.h"
#include "core/Tillvox.h"
#include "platform/Errors.h"
#include "support/CaptureStream.h"
#include "support/ModelNames.h"

namespace tillvox {
namespace {

using test::Capture;
using test::HexWrites;
using Writes = std::vector<std::string>;

using namespace test;  // the model names and Times
using picturebytes::kCases;

TEST(PictureBarcodeBytes, EveryModelWritesItsCommandsOrRefusesBeforeWriting) {
  test::ExpectWritesOrRefusals(kCases, [](TTillvox& printer, const test::CaptureLog& log) {
    EXPECT_TRUE(log.writes.empty());
    // The refusal leaves the printer usable.
    printer.SendText("ok");
    EXPECT_EQ(log.All(), "ok");
  });
}

struct RuleCase {
  TBarcodeKind kind;
  std::string data;
  const char* message;
};

const RuleCase kRules[] = {
    {bkEAN13, "7891234567890",
     "Código de barras EAN-13 inválido: dígito verificador errado: o último dígito deveria ser "
     "5, não 0."},
    {bkEAN13, "78912345678A",
     "Código de barras EAN-13 inválido: aceita apenas dígitos de 0 a 9, e \"A\" não é um."},
    {bkEAN8, "123",
     "Código de barras EAN-8 inválido: precisa de 7 dígitos, ou 8 com o dígito verificador; "
     "recebeu 3."},
    {bkUPCA, "0360002914",
     "Código de barras UPC-A inválido: precisa de 11 dígitos, ou 12 com o dígito verificador; "
     "recebeu 10."},
    {bkUPCE, "1425261",
     "Código de barras UPC-E inválido: o sistema de numeração (primeiro dígito) deve ser 0, não "
     "1."},
    {bkUPCE, "04252615",
     "Código de barras UPC-E inválido: dígito verificador errado: o último dígito deveria ser 4, "
     "não 5."},
    {bkCode39, "ab",
     "Código de barras Code 39 inválido: o caractere \"a\" não é permitido (use 0-9, A-Z "
     "maiúsculas, espaço e - . $ / + %)."},
    {bkITF, "12 34",
     "Código de barras ITF inválido: aceita apenas dígitos de 0 a 9, e \" \" não é um."},
    {bkCodabar, "A123",
     "Código de barras Codabar inválido: deve começar e terminar com A, B, C ou D, ou não ter "
     "nenhum dos dois."},
    {bkCodabar, "A1*3B",
     "Código de barras Codabar inválido: o caractere \"*\" não é permitido (use 0-9 e - $ : / . "
     "+, entre A, B, C ou D)."},
    {bkCode93, "\xc3\xa9",
     "Código de barras Code 93 inválido: o caractere \"\\xC3\" não é permitido (use ASCII de 1 a "
     "127)."},
    {bkCode93, std::string("A\0B", 3),
     "Código de barras Code 93 inválido: o caractere \"\\x00\" não é permitido (use ASCII de 1 a "
     "127)."},
    {bkCode93, "", "Código de barras Code 93 inválido: não há dados."},
};

TEST(PictureBarcodeBytes, BarcodeDataBreakingARuleIsRefusedNamingKindAndRule) {
  for (const RuleCase& c : kRules) {
    SCOPED_TRACE(test::Hex(c.data));
    TTillvox printer;
    printer.SetDriverName(kEP);
    const auto log = Capture(printer);
    try {
      printer.PrintBarcode(c.kind, c.data);
      ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
    EXPECT_TRUE(log->writes.empty());
  }
  TTillvox printer;
  printer.SetDriverName(kEP);
  const auto log = Capture(printer);
  EXPECT_THROW(printer.PrintBarcode(bkEAN13, "789123456789", {7, 80, btBelow}), Exception);
  EXPECT_THROW(printer.PrintBarcode(bkEAN13, "789123456789", {2, 0, btBelow}), Exception);
  EXPECT_THROW(printer.PrintPDF417("x", {31, 1, 3, 3}), Exception);
  EXPECT_THROW(printer.PrintPDF417(""), Exception);
  EXPECT_TRUE(log->writes.empty());
  // Daruma's command takes narrower ranges than the others.
  TTillvox daruma;
  daruma.SetDriverName(kD7);
  const auto darumaLog = Capture(daruma);
  EXPECT_THROW(daruma.PrintBarcode(bkEAN8, "96385074", {2, 40, btBelow}), Exception);
  EXPECT_THROW(daruma.PrintBarcode(bkEAN8, "96385074", {6, 80, btBelow}), Exception);
  EXPECT_TRUE(darumaLog->writes.empty());
}

}  // namespace
}  // namespace tillvox
