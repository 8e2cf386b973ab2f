#include "cli/DanfeCommand.h"

#include <CLI/CLI.hpp>

#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include "cli/SerialOptions.h"
#include "cli/ServerOption.h"
#include "cli/Usage.h"
#include "core/Tillvox.h"
#include "danfe/Danfe.h"
#include "platform/Errors.h"
#include "platform/Format.h"
#include "platform/Printers.h"
#include "platform/ResourceString.h"

namespace tillvox::cli {

namespace {

TResourceString SUnreadable("tillvoxdanfe.sunreadable",
                            "Não foi possível ler o XML da NFC-e \"%s\"");

// At most one byte past the limit, so ReadNfce names an XML too large
// without the whole of a huge input being read.
std::string ReadLimited(std::istream& in) {
  std::string text(kNfceMaxXmlBytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<size_t>(in.gcount()));
  return text;
}

std::string ReadInput(const std::string& input, std::istream& in) {
  if (input == "-") return ReadLimited(in);
  std::ifstream file(input, std::ios::binary);
  if (!file) throw Exception(FormatMessage(SUnreadable.Value(), input));
  std::string text = ReadLimited(file);
  if (file.bad()) throw Exception(FormatMessage(SUnreadable.Value(), input));
  return text;
}

}  // namespace

int PrintDanfeJob(const DanfeJobOptions& options, std::istream& in, std::ostream& err) {
  TTillvox printer;
  std::string bytes;
  try {
    const TNfce nota = ReadNfce(ReadInput(options.input, in));
    UseServer(options.server);
    if (options.model) printer.SetDriverName(CheckModelName(*options.model));
    printer.DeviceName = options.device;
    if (options.title) printer.Title = *options.title;
    ApplySerialOptions(options.serial, printer.SerialParams);
    // The whole DANFE is laid out in memory first: whatever the model cannot
    // print is found before the device is opened.
    TTillvox layout;
    layout.SetDriverName(printer.GetDriverName());
    layout.OpenMemory();
    TDanfeOptions danfe;
    danfe.Summary = options.summary;
    PrintDanfe(layout, nota, danfe);
    layout.Close();
    bytes = layout.GetMemoryBytes();
    if (options.preview) CheckPreviewPath(*options.preview);
  } catch (const std::exception& e) {
    err << ForTerminal(e.what()) << '\n';
    return kExitUsage;
  }

  return SendToDevice(
      printer, options.device, options.delivery, options.preview,
      [&bytes](TTillvox& p) { p.SendText(bytes); }, err);
}

Command AddDanfeCommand(CLI::App& app) {
  auto options = std::make_shared<DanfeJobOptions>();
  CLI::App* sub = app.add_subcommand(
      "danfe",
      "Imprime o DANFE NFC-e do XML de uma NFC-e (modelo 65) num modelo e num dispositivo");
  sub->add_option_function<std::string>(
         "--model", [options](const std::string& v) { options->model = v; },
         "Modelo de impressora (padrão: o modelo padrão da fachada)")
      ->check(RegisteredModel());
  sub->add_option("--device", options->device,
                  "Dispositivo: impressora instalada, porta (COM1) ou caminho de arquivo")
      ->required();
  sub->add_option_function<std::string>(
      "--title", [options](const std::string& v) { options->title = v; },
      "Título do trabalho no spooler");
  AddSerialOptions(*sub, options->serial);
  AddServerOption(*sub, options->server);
  AddDeliveryOptions(*sub, options->delivery);
  sub->add_flag("--resumido", options->summary, "DANFE NFC-e resumido: sem o detalhe dos itens");
  sub->add_option_function<std::string>(
      "--preview", [options](const std::string& v) { options->preview = v; },
      "Desenha também em PNG o DANFE enviado (tillvox render)");
  sub->add_option("NOTA", options->input,
                  "XML da NFC-e (nfeProc ou NFe): caminho do arquivo, ou - para a entrada")
      ->required();
  return {sub, [options] { return PrintDanfeJob(*options, std::cin, std::cerr); }};
}

}  // namespace tillvox::cli
