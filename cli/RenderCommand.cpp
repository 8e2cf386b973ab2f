#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "cli/Usage.h"
#include "platform/Errors.h"
#include "platform/Format.h"
#include "platform/Messages.h"
#include "preview/Preview.h"

namespace tillvox::cli {

namespace {

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    // An input that cannot be read is a wrong command line: nothing is written.
    throw EUsageError(
        FormatMessage(rtlconsts::SFOpenErrorEx.Value(), path, std::string(std::strerror(errno))));
  }
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct RenderOptions {
  std::vector<std::string> models;
  std::vector<std::string> inputs;
  std::string output;
};

int Render(const RenderOptions& o) {
  if (o.models.size() != o.inputs.size()) {
    throw EUsageError(FormatMessage(
        "Informe um modelo (--model) para cada arquivo de entrada: %d modelos, %d arquivos.",
        static_cast<int>(o.models.size()), static_cast<int>(o.inputs.size())));
  }
  std::vector<preview::TReceipt> receipts;
  std::vector<std::string> captions;
  for (size_t i = 0; i < o.models.size(); ++i) {
    const preview::TPreviewProfile profile = preview::ProfileForModel(o.models[i]);
    receipts.push_back(preview::InterpretReceipt(profile, ReadBytes(o.inputs[i])));
    captions.push_back(profile.ModelName);
  }
  const preview::TPreviewImage image = receipts.size() == 1
                                           ? preview::DrawReceipt(receipts.front())
                                           : preview::DrawSideBySide(receipts, captions);
  preview::WritePng(image, o.output);
  return 0;
}

}  // namespace

void WriteSentPreview(const std::string& model, const std::string& sent, const std::string& path,
                      bool jobFailed) {
  if (jobFailed && sent.empty()) return;
  preview::WritePreviewPng(model, sent, path);
}

Command AddRenderCommand(CLI::App& app) {
  auto options = std::make_shared<RenderOptions>();
  CLI::App* sub = app.add_subcommand(
      "render", "Desenha em PNG o recibo que o modelo imprimiria com os bytes do arquivo");
  sub->add_option("--model,-m", options->models,
                  "Modelo de impressora (repita, com um arquivo cada, para comparar lado a lado)")
      ->required()
      ->allow_extra_args(false)
      ->check(RegisteredModel());
  sub->add_option("ENTRADA", options->inputs, "Arquivo com os bytes enviados à impressora")
      ->required();
  sub->add_option("--output,-o", options->output, "Arquivo PNG a gravar")->required();
  return {sub, [options] { return Render(*options); }};
}

}  // namespace tillvox::cli
