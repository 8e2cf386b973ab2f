// The private CUPS scheduler the cases of a test program share, and queue
// names of a case's own on it.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <memory>
#include <string>

#include "support/PrivateCups.h"

namespace tillvox::test {

// The scheduler the cases of this test program share. Under ctest it is the
// spooler fixture's (tests/CMakeLists.txt), whose folder TILLVOX_TEST_CUPS
// names, so the cases, each a process of its own, start none; run by hand,
// the program starts one at the first call and stops it at exit. Made this
// process's server on every call, as a case's own scheduler may have taken
// over. The cases run at once on it: each makes queues of its own
// (CaseQueue), and none sets the default printer or stops the scheduler.
inline PrivateCups& SharedCups() {
  static const std::unique_ptr<PrivateCups> cups = [] {
    const char* dir = std::getenv("TILLVOX_TEST_CUPS");
    return dir != nullptr && *dir != '\0' ? PrivateCups::Attach(dir)
                                          : std::make_unique<PrivateCups>();
  }();
  cups->Use();
  return *cups;
}

// A queue name of the running case's own on a shared scheduler: the base
// and the case's name ("Bobina-PausedQueueHoldsTheJobUntilResumed").
inline std::string CaseQueue(const std::string& base) {
  const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
  std::string name = base + "-" + (info != nullptr ? info->name() : "");
  // Parameterised cases are named Name/0: a queue name takes no "/".
  for (char& c : name) {
    if (std::isalnum(static_cast<unsigned char>(c)) == 0 && c != '-') c = '_';
  }
  return name;
}

}  // namespace tillvox::test
