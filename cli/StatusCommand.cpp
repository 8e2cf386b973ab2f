// tillvox status: asks a printer on a serial port or the network for its
// status and prints the record, one line per field.
#include <iostream>
#include <memory>
#include <string>

#include "cli/Commands.h"
#include "cli/SerialOptions.h"
#include "cli/Usage.h"
#include "core/Tillvox.h"

namespace tillvox::cli {

namespace {

void PrintStatus(const TPrinterStatus& s, std::ostream& out) {
  const auto yes = [](bool v) { return v ? "sim" : "não"; };
  if (!s.Answered) {
    out << "resposta: sem resposta\n"
        << "pronta: não\n";
    return;
  }
  out << "resposta: sim\n"
      << "em linha: " << yes(s.Online) << '\n'
      << "tampa aberta: " << yes(s.CoverOpen) << '\n'
      << "papel perto do fim: " << yes(s.PaperNearEnd) << '\n'
      << "sem papel: " << yes(s.PaperOut) << '\n'
      << "gaveta aberta: " << yes(s.DrawerOpen) << '\n'
      << "erro recuperável: " << yes(s.RecoverableError) << '\n'
      << "erro irrecuperável: " << yes(s.UnrecoverableError) << '\n'
      << "erro da guilhotina: " << yes(s.CutterError) << '\n'
      << "pronta: " << yes(s.Ready()) << '\n';
}

}  // namespace

int ReadPrinterStatus(const StatusOptions& options, std::ostream& out, std::ostream& err) {
  TTillvox printer;
  try {
    printer.SetDriverName(options.model);
    printer.DeviceName = options.device;
    ApplySerialOptions(options.serial, printer.SerialParams);
    printer.StatusTimeoutMs = options.timeoutMs;
  } catch (const std::exception& e) {
    err << ForTerminal(e.what()) << '\n';
    return kExitUsage;
  }
  TPrinterStatus status;
  try {
    printer.Open();
    status = printer.ReadStatus();
  } catch (const std::exception& e) {
    err << ForTerminal(e.what()) << '\n';
    try {
      printer.Close();
    } catch (const std::exception&) {
      // The first error is the one that matters.
    }
    return kExitFailed;
  }
  try {
    printer.Close();
  } catch (const std::exception& e) {
    err << ForTerminal(e.what()) << '\n';
    return kExitFailed;
  }
  PrintStatus(status, out);
  return status.Ready() ? kExitDone : kExitNotReady;
}

Command AddStatusCommand(CLI::App& app) {
  auto options = std::make_shared<StatusOptions>();
  CLI::App* sub = app.add_subcommand(
      "status", "Lê o estado da impressora (porta serial ou impressora de rede socket://)");
  sub->add_option("--model", options->model, "Modelo de impressora")
      ->required()
      ->check(RegisteredModel());
  sub->add_option("--device", options->device,
                  "Dispositivo: porta (COM1, /dev/ttyUSB0) ou socket://HOST[:PORTA]")
      ->required();
  AddSerialOptions(*sub, options->serial);
  sub->add_option("--timeout", options->timeoutMs,
                  "Espera máxima por resposta, em milissegundos (padrão 1000)")
      ->check(IntegerIn(1, 600000));
  return {sub, [options] { return ReadPrinterStatus(*options, std::cout, std::cerr); }};
}

}  // namespace tillvox::cli
