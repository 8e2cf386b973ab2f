#include <array>
#include <functional>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "cli/JobScript.h"
#include "cli/SerialOptions.h"
#include "cli/ServerOption.h"
#include "cli/Usage.h"
#include "core/Tillvox.h"
#include "platform/Format.h"
#include "platform/Printers.h"
#include "platform/ResourceString.h"
#include "platform/Text.h"

namespace tillvox::cli {

namespace {
TResourceString SStandardInput("tillvoxrun.sstandardinput", "A entrada padrão");
}  // namespace

int RunJob(const RunOptions& options, std::istream& in, std::ostream& err) {
  // Everything that can be wrong with the input is found before the device
  // is opened.
  TJobScript script;
  TTillvox printer;
  try {
    if (options.script == "-") {
      script = TJobScript::Parse(ReadScriptText(in, SStandardInput.Value()));
    } else {
      script = TJobScript::Load(options.script);
    }
    UseServer(options.server);
    if (options.model) printer.SetDriverName(CheckModelName(*options.model));
    printer.DeviceName = options.device;
    if (options.title) printer.Title = *options.title;
    // An option not given keeps the facade's default.
    ApplySerialOptions(options.serial, printer.SerialParams);
    // The whole job on the model, and the picture's file, before a byte
    // goes anywhere: a job runs whole or not at all, and a caller that
    // retries on a failure never prints it twice.
    script.Check(printer);
    if (options.preview) CheckPreviewPath(*options.preview);
  } catch (const std::exception& e) {
    err << ForTerminal(e.what()) << '\n';
    return kExitUsage;
  }

  return SendToDevice(
      printer, options.device, options.delivery, options.preview,
      [&](TTillvox& p) {
        for (int i = 0; i < options.repeat; ++i) script.Run(p);
      },
      err);
}

int SendToDevice(TTillvox& printer, const std::string& device, const DeliveryOptions& delivery,
                 const std::optional<std::string>& preview,
                 const std::function<void(TTillvox&)>& job, std::ostream& err) {
  // With --preview: every byte that reached the device, for the picture.
  std::string sent;
  if (preview) printer.OnWrite = [&sent](const std::string& bytes) { sent += bytes; };

  bool newFile = false;
  const int32_t jobBefore = Printer().JobId();
  try {
    newFile = CheckNewFile(delivery, device);
    printer.Open();
  } catch (const std::exception& e) {
    err << ForTerminal(DeviceOpenFailure(device, e.what())) << '\n';
    return kExitFailed;
  }
  int code = kExitDone;
  try {
    job(printer);
  } catch (const std::exception& e) {
    err << ForTerminal(e.what()) << '\n';
    code = kExitFailed;
  }
  try {
    printer.Close();
  } catch (const std::exception& e) {
    err << ForTerminal(e.what()) << '\n';
    code = kExitFailed;
  }
  if (preview) {
    try {
      WriteSentPreview(printer.GetDriverName(), sent, *preview, code != 0);
    } catch (const std::exception& e) {
      err << ForTerminal(e.what()) << '\n';
      code = kExitFailed;
    }
  }
  if (code == 0) {
    try {
      code = ReportDelivery(delivery, device, newFile, printer.Title, jobBefore, err);
    } catch (const std::exception& e) {
      err << ForTerminal(e.what()) << '\n';
      code = kExitFailed;
    }
  }
  return code;
}

Command AddRunCommand(CLI::App& app) {
  auto options = std::make_shared<RunOptions>();
  CLI::App* sub = app.add_subcommand(
      "run",
      "Executa um roteiro de impressão (uma operação por linha) num modelo e num dispositivo");
  sub->add_option_function<std::string>(
         "--model", [options](const std::string& v) { options->model = v; },
         FormatMessage("Modelo de impressora (padrão: \"%s\", genérico, que imprime códigos de "
                       "barras e QR como texto)",
                       TTillvox().GetDriverName()))
      ->check(RegisteredModel());
  sub->add_option(
         "--device", options->device,
         "Dispositivo: impressora instalada, porta (COM1, /dev/ttyUSB0), impressora de rede "
         "(socket://HOST[:PORTA]) ou caminho de arquivo (./recibo.prn)")
      ->required();
  sub->add_option_function<std::string>(
      "--title", [options](const std::string& v) { options->title = v; },
      "Título do trabalho no spooler");
  AddSerialOptions(*sub, options->serial);
  AddServerOption(*sub, options->server);
  AddDeliveryOptions(*sub, options->delivery);
  sub->add_option("--repeat", options->repeat, "Quantas vezes executar o roteiro (padrão 1)")
      ->check(IntegerIn(0, kMaxRepeat));
  sub->add_option_function<std::string>(
      "--preview", [options](const std::string& v) { options->preview = v; },
      "Desenha também em PNG o recibo que o roteiro enviou (tillvox render)");
  sub->add_option("ROTEIRO", options->script, "Roteiro: caminho do arquivo, ou - para a entrada")
      ->required();
  return {sub, [options] { return RunJob(*options, std::cin, std::cerr); }};
}

}  // namespace tillvox::cli
