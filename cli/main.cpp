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
#include <string>
#include <vector>
}
