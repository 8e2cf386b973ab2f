// The bytes every model writes for text sizes, inverted text, QR options and
// cut kinds, and the refusals of the models that lack them: nothing is
// written and the message names the model and what it has.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LayoutBytesRows.h"
#include "core/Tillvox.h"
#include "platform/Errors.h"
#include "support/ByteRows.h"
#include "support/CaptureStream.h"

namespace tillvox {
namespace {

using test::Capture;
using test::HexWrites;
using namespace test;  // the model names
using test::layoutbytes::kCases;
using test::layoutbytes::kQR6M;

TEST(LayoutBytes, EveryModelWritesItsCommandsOrRefusesBeforeWriting) {
  test::ExpectWritesOrRefusals(kCases, [](TTillvox& printer, const test::CaptureLog& log) {
    // Only what came before the refused operation was written.
    for (const std::string& w : log.writes) EXPECT_NE(w.substr(0, 2), "\x1d\x21");
    const size_t before = log.writes.size();
    printer.SendText("ok");
    EXPECT_EQ(log.writes.size(), before + 1);
  });
}

// The form without options writes what it always wrote, and so do the
// options left at their defaults.
TEST(LayoutBytes, QRCodeWithDefaultOptionsWritesTheOriginalBytes) {
  std::vector<TPrinterNameEntry> models;
  GetPrinterNames(models);
  for (const TPrinterNameEntry& m : models) {
    SCOPED_TRACE(m.Name);
    TTillvox printer;
    printer.SetDriverName(m.Name);
    const auto log = Capture(printer);
    const TModelCapabilities table = printer.GetCapabilities();
    if (!table.QRCode && !table.QRCodeAsText) {
      // A model that refuses QR codes refuses both forms alike.
      EXPECT_THROW(printer.PrintQRCode("https://example.com/?p=1"), Exception);
      EXPECT_THROW(printer.PrintQRCode("https://example.com/?p=1", {}), Exception);
      EXPECT_TRUE(log->writes.empty());
      continue;
    }
    printer.PrintQRCode("https://example.com/?p=1");
    const std::string original = log->All();
    log->writes.clear();
    printer.PrintQRCode("https://example.com/?p=1", {});
    EXPECT_EQ(test::Hex(log->All()), test::Hex(original));
    log->writes.clear();
    const TQRModuleRange range = printer.Driver().GetQRModuleRange();
    if (range.Max == 0) continue;
    printer.PrintQRCode("https://example.com/?p=1", {range.Default, qlLevelL});
    EXPECT_EQ(test::Hex(log->All()), test::Hex(original));
  }
}

TEST(LayoutBytes, QRCapacityFollowsTheErrorLevel) {
  TTillvox printer;
  printer.SetDriverName(kT20);
  const auto log = Capture(printer);
  // 2000 bytes fit a symbol at level L (2953) but not at H (1273).
  const std::string data(2000, 'x');
  try {
    printer.PrintQRCode(data, {4, qlLevelH});
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(std::string(e.what()),
              "Código QR longo demais: 2000 bytes de dados; um símbolo QR com a correção de erros "
              "de nível H comporta no máximo 1273.");
  }
  EXPECT_TRUE(log->writes.empty());
  printer.PrintQRCode(data, {4, qlLevelL});
  EXPECT_EQ(log->writes.size(), 1u);
}

}  // namespace
}  // namespace tillvox
