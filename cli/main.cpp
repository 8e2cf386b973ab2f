// tillvox: the command-line face of the toolkit.
#include <CLI/CLI.hpp>

#include <exception>
#include <iostream>

#include "cli/Commands.h"

int main(int argc, char** argv) {
  CLI::App app{"Tillvox: impressão de recibos em impressoras de bobina"};
  app.require_subcommand(1);

  auto* models = app.add_subcommand("models", "Lista os modelos de impressora registrados");

  CLI11_PARSE(app, argc, argv);

  try {
    if (*models) return tillvox::cli::ListModels(std::cout);
  } catch (const std::exception& e) {
    std::cerr << e.what() << '\n';
    return 1;
  }
  return 0;
}
