// The bytes of the Star Line Mode models for each operation, and their
// refusals: nothing written, the message naming the model.
#include <gtest/gtest.h>

#include "StarLineBytesRows.h"
#include "core/Tillvox.h"
#include "platform/Errors.h"
#include "support/ByteRows.h"
#include "support/CaptureStream.h"
#include "support/ModelNames.h"

namespace tillvox {
namespace {

TEST(StarLineBytes, EveryOperationWritesStarsCommandsOrRefusesBeforeWriting) {
  test::ExpectWritesOrRefusals(test::starbytes::kCases,
                               [](TTillvox& printer, const test::CaptureLog& log) {
                                 EXPECT_TRUE(log.writes.empty());
                                 printer.SendText("ok");
                                 EXPECT_EQ(log.All(), "ok");
                               });
}

// ESC i goes up to 6 times: at the expanded width, already double, a width
// of 4 would be 8; refused with nothing written, the size before kept.
TEST(StarLineBytes, ExpandedTextIsAtMostThreeTimesWider) {
  TTillvox printer;
  printer.SetDriverName(test::kTSP143);
  const auto log = test::Capture(printer);
  printer.SetFontWidth(fwExpanded);
  printer.SetTextSize(3, 6);
  log->writes.clear();
  EXPECT_THROW(printer.SetTextSize(4, 1), Exception);
  EXPECT_TRUE(log->writes.empty());
  EXPECT_EQ(printer.GetTextSize().Width, 3);
  EXPECT_EQ(printer.Columns(), 32 / 3);
}

}  // namespace
}  // namespace tillvox
