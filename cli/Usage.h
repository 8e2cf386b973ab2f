// What every subcommand of tillvox shares: its exit codes, the error for a
// wrong command line or script, and the checks that name what is accepted.
#pragma once

#include <CLI/CLI.hpp>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Errors.h"

namespace tillvox::cli {

// The exit codes, the same for every subcommand. Scripts rely on them.
enum ExitCode : int {
  kExitDone = 0,      // done
  kExitFailed = 1,    // the job ran and failed: device, printer or data
  kExitUsage = 2,     // the command line or the script is wrong; nothing was opened
  kExitNotReady = 3,  // the printer is not ready
};

// The command line or the script is wrong. Raised before anything is opened;
// the program exits with kExitUsage. The message is one line naming what was
// wrong and what is accepted.
class EUsageError : public Exception {
 public:
  using Exception::Exception;
};

// Up to three of the candidates nearest to what was typed (letter case
// aside), best first: those it differs from by few letters, then those that
// contain it or start like it. Empty when none is near.
std::vector<std::string> NearestNames(const std::string& typed,
                                      const std::vector<std::string>& candidates);

// How many letters (letter case aside) turn one name into the other; only
// the first 128 bytes of each are compared.
size_t NameDistance(const std::string& a, const std::string& b);

// "a, b, c".
std::string JoinNames(const std::vector<std::string>& names);

// The registered model of that name (letter case aside); an EUsageError
// naming the nearest registered models otherwise.
std::string CheckModelName(const std::string& name);

// An integer option's text in [min, max]; an EUsageError naming the option
// and the range otherwise.
int32_t ParseIntegerOption(const std::string& option, const std::string& text, int32_t min,
                           int32_t max);

// Validators for options, with their messages in Portuguese. Use these
// rather than CLI11's own, whose messages are English.
CLI::Validator IntegerIn(int32_t min, int32_t max);
// A decimal number in [min, max], written with a comma or a point; give it
// to transform(), not check(), so the comma reaches the conversion as a point.
CLI::Validator NumberIn(double min, double max);
// OneOf's validator is named kOneOfPrefix and the names joined by "|", so the
// shell completion can offer them.
inline constexpr char kOneOfPrefix[] = "oneof:";
CLI::Validator OneOf(std::vector<std::string> names);
CLI::Validator RegisteredModel();

}  // namespace tillvox::cli
