// tillvox: the command-line face of the toolkit.
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "cli/Program.h"
#include "cli/Usage.h"
#include "localization/VkTranslation.h"
#include "platform/CommandLine.h"

int main(int argc, char** argv) {
  // Before anything can produce a message: the texts in Portuguese.
  try {
    tillvox::ApplyEmbeddedTranslations();
  } catch (const std::exception& e) {
    std::cerr << e.what() << '\n';
    return tillvox::cli::kExitFailed;
  }
  // UTF-8 arguments on every system (C:\Recibos\Ação.prn on Windows).
  std::vector<std::string> args = tillvox::ProgramArguments(argc, argv);
  std::vector<const char*> utf8argv;
  for (const std::string& arg : args) utf8argv.push_back(arg.c_str());
  return tillvox::cli::RunProgram(static_cast<int>(utf8argv.size()), utf8argv.data());
}
