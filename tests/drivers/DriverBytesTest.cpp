// The bytes every model writes, write by write, for each operation whose
// bytes differ between models, and the edge cases of the command sets.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "DriverBytesRows.h"
#include "core/Tillvox.h"
#include "support/ByteRows.h"
#include "support/CaptureStream.h"
#include "support/ModelNames.h"

namespace tillvox {
namespace {

using namespace test;  // the model names and Times
using driverbytes::ByteCase;
using driverbytes::kCases;

TEST(DriverBytes, EveryModelWritesTheBytesOfItsCommandSet) {
  // A model that lacks the operation refuses it before writing anything.
  test::ExpectWritesOrRefusals(kCases, [](TTillvox& /*printer*/, const test::CaptureLog& log) {
    EXPECT_TRUE(log.writes.empty());
  });
}

// Each operation named in the first part of the table is given for all
// models, so a new model or a forgotten row shows up here.
TEST(DriverBytes, TableCoversEveryModelForEveryOperation) {
  std::vector<TPrinterNameEntry> registered;
  GetPrinterNames(registered);
  for (const char* operation :
       {"Initialize", "Print Olá, 2 line breaks", "SetAlignment right",
        "SetFontStyles italic underline", "SetFontWidth expanded", "PrintCode128 1234 csC readable",
        "PrintQRCode abc", "CutPaper", "OpenDrawer"}) {
    std::vector<std::string> covered;
    for (const ByteCase& c : kCases) {
      if (std::string(c.operation) == operation)
        covered.insert(covered.end(), c.models.begin(), c.models.end());
    }
    std::vector<std::string> names;
    for (const auto& e : registered) names.push_back(e.Name);
    std::sort(covered.begin(), covered.end());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(covered, names) << operation;
  }
}

}  // namespace
}  // namespace tillvox
