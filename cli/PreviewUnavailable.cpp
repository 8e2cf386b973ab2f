// A build without the preview library (the Windows one): `render`, `serve`
// and --preview stay on the command line, so scripts get a clear message instead
// of an unknown option.
#include <CLI/CLI.hpp>

#include <string>

#include "cli/Commands.h"
#include "platform/Errors.h"

namespace tillvox::cli {

namespace {

const char kUnavailable[] =
    "A prévia do recibo não está disponível nesta versão do programa (sem a biblioteca de "
    "desenho).";

}  // namespace

void CheckPreviewPath(const std::string&) { throw Exception(kUnavailable); }

void WriteSentPreview(const std::string&, const std::string&, const std::string&, bool) {
  throw Exception(kUnavailable);
}

Command AddRenderCommand(CLI::App& app) {
  CLI::App* sub = app.add_subcommand(
      "render", "Desenha em PNG o recibo que o modelo imprimiria com os bytes do arquivo");
  sub->allow_extras();
  return {sub, []() -> int { throw Exception(kUnavailable); }};
}

Command AddServeCommand(CLI::App& app) {
  CLI::App* sub = app.add_subcommand(
      "serve", "Impressora de rede virtual: grava e desenha cada trabalho recebido");
  sub->allow_extras();
  return {sub, []() -> int { throw Exception(kUnavailable); }};
}

}  // namespace tillvox::cli
