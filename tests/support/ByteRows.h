// A golden row of the driver byte tables: the writes each named model makes
// for one operation, or the refusal it gives before writing. The driver tests
// check the drivers against the rows, and the preview reads every row back
// (tests/preview/GoldenRowsTest.cpp).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Tillvox.h"
#include "platform/Errors.h"
#include "support/CaptureStream.h"

namespace tillvox::test {

using Writes = std::vector<std::string>;

struct ByteCase {
  std::vector<const char*> models;  // each prints exactly these writes
  const char* operation;
  void (*run)(TTillvox&);
  Writes writes;                // empty with error set: refused
  const char* error = nullptr;  // part of the refusal's message
};

// Runs every row on each of its models: the writes must match, or the
// refusal must name the model and give the row's reason; afterRefusal then
// checks what the refused printer had written and that it is still usable.
template <class Cases, class AfterRefusal>
void ExpectWritesOrRefusals(const Cases& cases, AfterRefusal afterRefusal) {
  for (const ByteCase& c : cases) {
    for (const char* model : c.models) {
      SCOPED_TRACE(std::string(model) + ": " + c.operation);
      TTillvox printer;
      printer.SetDriverName(model);
      const auto log = Capture(printer);
      if (c.error == nullptr) {
        c.run(printer);
        EXPECT_EQ(HexWrites(log->writes), c.writes);
        continue;
      }
      try {
        c.run(printer);
        ADD_FAILURE() << "no error";
      } catch (const Exception& e) {
        EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find(model), std::string::npos) << e.what();
      }
      afterRefusal(printer, *log);
    }
  }
}

}  // namespace tillvox::test
