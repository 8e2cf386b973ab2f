#include "platform/FileReplace.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace tillvox {
namespace {

using filereplace::TemporaryOwner;
using filereplace::TemporarySuffix;

// Only names of the temporary grammar are ever taken for stale files of a
// process: anything else beside the target is somebody's own file.
TEST(TemporaryNames, OnlyTheGrammarNamesAnOwner) {
  const std::pair<std::string, uint64_t> cases[] = {
      {"4242-a1B2c3", 4242},  // this release
      {"4242", 4242},         // older releases
      {"123456789-zzzzzz", 123456789},
      {"", 0},
      {"-a1B2c3", 0},
      {"1234567890-a1B2c3", 0},  // no process id has ten digits here
      {"4242-a1B2c", 0},
      {"4242-a1B2c3d", 0},
      {"4242_a1B2c3", 0},
      {"4242.bak", 0},
      {"x4242", 0},
  };
  for (const auto& [rest, pid] : cases) EXPECT_EQ(TemporaryOwner(rest), pid) << rest;
}

TEST(TemporaryNames, MadeNamesAreReadBack) {
  for (const uint64_t random : {uint64_t{0}, uint64_t{61}, ~uint64_t{0}}) {
    const std::string suffix = TemporarySuffix(31337, random);
    ASSERT_EQ(suffix.rfind(".tmp", 0), 0u) << suffix;
    EXPECT_EQ(TemporaryOwner(suffix.substr(4)), 31337u) << suffix;
  }
  EXPECT_NE(TemporarySuffix(1, 1), TemporarySuffix(1, 2));
}

}  // namespace
}  // namespace tillvox
