// The tillvox program as a whole: its subcommands, a parser that speaks
// Portuguese, and the exit codes of cli/Usage.h. The manual page and the
// shell completion are generated from the same app, so a subcommand or
// option added here appears in them too.
#pragma once

#include <CLI/CLI.hpp>

#include <memory>
#include <string>
#include <vector>

#include "cli/Commands.h"

namespace tillvox::cli {

struct Program {
  std::unique_ptr<CLI::App> app;
  std::vector<Command> commands;
};

// The app with every subcommand, its help texts in the current language.
// Call after the translation step.
Program MakeProgram();

// The program's version, read from the executable's own version record.
std::string ProgramVersion();

// One Portuguese line for a parse error: which subcommand, what was wrong
// and what is accepted. No English parser wording gets through.
std::string DescribeParseError(const CLI::App& app, const CLI::ParseError& error);

// Parses the command line and runs the chosen subcommand; returns the exit
// code. Help and the version go to standard output, errors to standard
// error, one line each.
int RunProgram(int argc, const char* const* argv);

}  // namespace tillvox::cli
