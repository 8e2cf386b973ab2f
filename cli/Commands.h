// The subcommands of the command-line program. Each Add...Command registers
// its subcommand and options on the app and returns how to run it once the
// command line is parsed; the runner returns the exit code.
#pragma once

#include <CLI/CLI.hpp>

#include <functional>
#include <ostream>

namespace tillvox::cli {

struct Command {
  CLI::App* sub;
  std::function<int()> run;
};

// tillvox models: one line per registered model: name, then tab-separated
// columns for the normal, condensed and expanded widths and the Code 128
// maxima of subsets A, B and C.
Command AddModelsCommand(CLI::App& app);
int ListModels(std::ostream& out);

// tillvox demo JOB --model NAME --device NAME [serial options] [--value N]
// [--text TEXT] [--line TEXT ...] [--date-time TEXT]: one job of TillvoxDemo.
Command AddDemoCommand(CLI::App& app);

// tillvox render --model NAME INPUT [--model NAME2 INPUT2 ...] -o OUT.png:
// draws the receipt that each model prints from its file of bytes, side by
// side when there are several.
Command AddRenderCommand(CLI::App& app);

}  // namespace tillvox::cli
