// A build without the DANFE library (the Windows one, which has no pugixml
// to read the XML with): `danfe` stays on the command line, so scripts get a
// clear message instead of an unknown subcommand.
#include <CLI/CLI.hpp>

#include "cli/DanfeCommand.h"
#include "platform/Errors.h"

namespace tillvox::cli {

Command AddDanfeCommand(CLI::App& app) {
  CLI::App* sub = app.add_subcommand(
      "danfe",
      "Imprime o DANFE NFC-e do XML de uma NFC-e (modelo 65) num modelo e num dispositivo");
  sub->allow_extras();
  return {sub, []() -> int {
            throw Exception(
                "O DANFE NFC-e não está disponível nesta versão do programa (sem a biblioteca de "
                "leitura de XML).");
          }};
}

}  // namespace tillvox::cli
