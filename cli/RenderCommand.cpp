#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "cli/JobScript.h"
#include "cli/Usage.h"
#include "platform/Errors.h"
#include "platform/FileReplace.h"
#include "platform/Format.h"
#include "platform/Messages.h"
#include "platform/SystemErrors.h"
#include "preview/Preview.h"

namespace tillvox::cli {

namespace {

// Far more than any receipt; a larger input is refused before it fills the
// memory.
constexpr size_t kMaxInputBytes = 64u << 20;

std::string ReadBytes(const std::string& path) {
  const bool standardInput = path == "-";
  std::FILE* file = standardInput ? stdin : std::fopen(path.c_str(), "rb");
  if (!file) {
    // An input that cannot be read is a wrong command line: nothing is written.
    throw EUsageError(FormatMessage(rtlconsts::SFOpenErrorEx.Value(), path, ErrnoText(errno)));
  }
  std::string bytes;
  char buffer[65536];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
    if (bytes.size() + n > kMaxInputBytes) {
      if (!standardInput) std::fclose(file);
      throw Exception(FormatMessage("%s tem mais de %d MB: não é um recibo.",
                                    standardInput ? "A entrada padrão" : path,
                                    static_cast<int>(kMaxInputBytes >> 20)));
    }
    bytes.append(buffer, n);
  }
  const bool failed = std::ferror(file) != 0;
  const int code = errno;
  if (!standardInput) std::fclose(file);
  if (failed) {
    throw EUsageError(FormatMessage(rtlconsts::SFOpenErrorEx.Value(), path, ErrnoText(code)));
  }
  return bytes;
}

// A job script is text a printer would print as it stands: drawn here it
// looks like a receipt of its own source. One that parses whole, with an
// operation, is no printer's bytes.
void RefuseJobScript(const std::string& path, const std::string& bytes) {
  if (bytes.find('\x1b') != std::string::npos || bytes.find('\x1d') != std::string::npos) return;
  try {
    if (TJobScript::Parse(bytes).Operations.empty()) return;
  } catch (const std::exception&) {
    return;
  }
  throw EUsageError(FormatMessage(
      "%s é um roteiro de impressão, não os bytes de uma impressora; para ver o recibo que ele "
      "imprime: tillvox run --model MODELO --device ./recibo.prn --preview recibo.png %s",
      path == "-" ? "A entrada padrão" : "\"" + path + "\"", path));
}

struct RenderOptions {
  std::vector<std::string> models;
  std::vector<std::string> inputs;
  std::string output;
  bool check = false;
};

int Render(const RenderOptions& o) {
  if (o.models.size() != o.inputs.size()) {
    throw EUsageError(FormatMessage(
        "Informe um modelo (--model) para cada arquivo de entrada: %d modelos, %d arquivos.",
        static_cast<int>(o.models.size()), static_cast<int>(o.inputs.size())));
  }
  std::vector<preview::TReceipt> receipts;
  std::vector<std::string> captions;
  size_t problems = 0;
  for (size_t i = 0; i < o.models.size(); ++i) {
    const preview::TPreviewProfile profile = preview::ProfileForModel(o.models[i]);
    const std::string bytes = ReadBytes(o.inputs[i]);
    RefuseJobScript(o.inputs[i], bytes);
    // A job in another command language (a Star job on an ESC/POS model)
    // would draw as metres of noise: one line says whose it is.
    const std::string refused = preview::RefusedJob(profile, bytes);
    if (!refused.empty()) {
      throw EUsageError(FormatMessage(
          "%s %s.", o.inputs[i] == "-" ? "A entrada padrão" : "\"" + o.inputs[i] + "\"", refused));
    }
    receipts.push_back(preview::InterpretReceipt(profile, bytes));
    captions.push_back(profile.ModelName);
    // One line per mark that shows a problem, where a script can read it.
    const std::string source = o.inputs[i] == "-" ? "entrada padrão" : o.inputs[i];
    size_t here = 0;
    for (const preview::TMark& mark : receipts.back().Marks) {
      if (mark.Kind != preview::TMarkKind::Problem) continue;
      std::cerr << source << ": byte " << mark.Offset << ": " << mark.Text << '\n';
      ++here;
    }
    // A clean receipt stays quiet unless a check was asked for.
    if (here > 0 || o.check) {
      std::cerr << source << ": " << bytes.size() << " bytes, " << here
                << (here == 1 ? " problema" : " problemas") << '\n';
    }
    problems += here;
  }
  const preview::TPreviewImage image = receipts.size() == 1
                                           ? preview::DrawReceipt(receipts.front())
                                           : preview::DrawSideBySide(receipts, captions);
  preview::WritePng(image, o.output);
  return o.check && problems > 0 ? 1 : 0;
}

}  // namespace

void CheckPreviewPath(const std::string& path) { CheckReplaceable(path); }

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
  sub->add_option("ENTRADA", options->inputs,
                  "Arquivo com os bytes enviados à impressora (- para a entrada padrão)")
      ->required();
  sub->add_option("--output,-o", options->output, "Arquivo PNG a gravar")->required();
  sub->add_flag("--check", options->check,
                "Termina com código 1 quando o recibo tem algum problema marcado");
  return {sub, [options] { return Render(*options); }};
}

}  // namespace tillvox::cli
