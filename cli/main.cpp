// tillvox: the command-line face of the toolkit.
#include <CLI/CLI.hpp>

#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "localization/VkTranslation.h"
#include "platform/CommandLine.h"

int main(int argc, char** argv) {
  // Before anything can produce a message: the platform's texts in Portuguese.
  try {
    tillvox::ApplyEmbeddedTranslations();
  } catch (const std::exception& e) {
    std::cerr << e.what() << '\n';
    return 1;
  }

  CLI::App app{"Tillvox: impressão de recibos em impressoras de bobina"};
  app.require_subcommand(1);
  // The same command line on every system: on Windows a path such as
  // /tmp/recibo.job stays a path instead of becoming an option.
  app.allow_windows_style_options(false);

  // One line per subcommand; each lives in its own cli/*.cpp.
  std::vector<tillvox::cli::Command> commands;
  commands.push_back(tillvox::cli::AddModelsCommand(app));
  commands.push_back(tillvox::cli::AddDemoCommand(app));
  commands.push_back(tillvox::cli::AddRenderCommand(app));
  commands.push_back(tillvox::cli::AddDevicesCommand(app));
  commands.push_back(tillvox::cli::AddRunCommand(app));
  commands.push_back(tillvox::cli::AddStatusCommand(app));

  // UTF-8 arguments on every system (C:\Recibos\Ação.prn on Windows).
  std::vector<std::string> args = tillvox::ProgramArguments(argc, argv);
  std::vector<char*> utf8argv;
  for (std::string& arg : args) utf8argv.push_back(arg.data());
  CLI11_PARSE(app, static_cast<int>(utf8argv.size()), utf8argv.data());

  for (const auto& command : commands) {
    if (!*command.sub) continue;
    try {
      return command.run();
    } catch (const std::exception& e) {
      std::cerr << tillvox::cli::ForTerminal(e.what()) << '\n';
      return 1;
    }
  }
  return 0;
}
