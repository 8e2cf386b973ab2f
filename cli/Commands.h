// The subcommands of the command-line program, as functions that write to the
// given streams and return the exit code.
#pragma once

#include <ostream>

namespace tillvox::cli {

// One line per registered model: name, then tab-separated columns for the
// normal, condensed and expanded widths and the Code 128 maxima of A, B, C.
int ListModels(std::ostream& out);

}  // namespace tillvox::cli
