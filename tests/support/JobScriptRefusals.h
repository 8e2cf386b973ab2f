// A table of bad script lines and the reason each is refused with.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

#include "cli/JobScript.h"

namespace tillvox::test {

// Each line, placed after `before` in a script, is refused at its own line
// number with its reason, also shown after "linha N: ".
template <size_t N>
void ExpectRefusedLines(const std::pair<std::string, std::string> (&cases)[N],
                        const std::string& before = "Initialize\n") {
  const int line = 1 + static_cast<int>(std::count(before.begin(), before.end(), '\n'));
  for (const auto& [text, reason] : cases) {
    SCOPED_TRACE(text);
    try {
      cli::TJobScript::Parse(before + text + "\nCutPaper\n");
      ADD_FAILURE() << "accepted";
    } catch (const cli::EJobScriptError& e) {
      EXPECT_EQ(e.Line, line);
      EXPECT_EQ(e.Reason, reason);
      EXPECT_EQ(std::string(e.what()), "linha " + std::to_string(line) + ": " + reason);
    }
  }
}

}  // namespace tillvox::test
