// The capability rows against the command-value tables both sides use: a
// row may list a bar-code kind or a code table that its family's command
// has no number for, or give a number by hand that means another table.
// The byte tests cover only the models and pages they name; this covers
// every row.
#include <gtest/gtest.h>

#include <string>

#include "PreviewSupport.h"
#include "core/CommandValues.h"
#include "core/TillvoxBarcode.h"
#include "preview/CodeTables.h"

namespace tillvox::preview::test {
namespace {

TEST(CommandValues, EveryRowsKindsAndTablesHaveTheirNumberInTheFamilysCommand) {
  for (const std::string& name : ModelNames()) {
    SCOPED_TRACE(name);
    TTillvox printer;
    printer.SetDriverName(name);
    const TModelCapabilities caps = printer.GetCapabilities();
    const TBarcodeCommand barcodes = BarcodeCommandOf(caps.Family);
    for (int k = bkEAN13; k <= bkCode93; ++k) {
      const auto kind = static_cast<TBarcodeKind>(k);
      if (!caps.HasBarcode(kind)) continue;
      EXPECT_GE(BarcodeNumberOf(barcodes.Kinds, kind), 0) << BarcodeKindName(kind);
    }
    const auto commands = CodeTableCommandsOf(caps.Family);
    for (size_t page = 0; page < caps.CodePageNumbers.size(); ++page) {
      const int number = caps.CodePageNumbers[page];
      if (number < 0) continue;  // absent, or the model's only table
      SCOPED_TRACE(CodePageName(static_cast<TCodePage>(page)));
      ASSERT_FALSE(commands.empty());
      // A model with its own numbering (the TH230) keeps the family's command.
      const TCodeTableCommand& command = caps.CodeTables ? *caps.CodeTables : commands.front();
      EXPECT_EQ(command.Prefix, commands.front().Prefix);
      const TCodeTable* table = CodeTableOf(command.Tables, number);
      ASSERT_NE(table, nullptr) << number;
      EXPECT_EQ(static_cast<int>(table->Page), static_cast<int>(page)) << table->Label;
      // The preview draws the table the driver selects, not boxes.
      EXPECT_NE(caps.CodeTables ? CodeTableFor(command, command.Prefix, number)
                                : CodeTableFor(caps.Family, command.Prefix, number),
                nullptr);
    }
  }
}

}  // namespace
}  // namespace tillvox::preview::test
