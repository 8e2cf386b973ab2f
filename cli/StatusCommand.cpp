// tillvox status: asks a printer on a serial port or the network for its
// status and prints the record, one line per field.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "cli/Commands.h"
#include "cli/DeliveryOptions.h"
#include "cli/SerialOptions.h"
#include "cli/Usage.h"
#include "core/Tillvox.h"
#include "devices/VkSocketStream.h"
#include "platform/Errors.h"
#include "platform/Format.h"
#include "platform/Printers.h"
#include "platform/ResourceString.h"
#include "platform/SerialPort.h"
#include "platform/Text.h"
#include "platform/Utf8Path.h"

namespace tillvox::cli {

namespace {

TResourceString SStatusNotHere("tillvoxstatus.sstatusnothere",
                               "Este dispositivo não informa o estado da impressora: \"%s\" %s. "
                               "O estado vem de uma porta serial (COM1, /dev/ttyUSB0) ou de uma "
                               "impressora de rede (socket://HOST[:PORTA]).");
TResourceString SIsAFile("tillvoxstatus.sisafile", "é um arquivo");
TResourceString SIsAFolder("tillvoxstatus.sisafolder", "é uma pasta");
TResourceString SIsMissing("tillvoxstatus.sismissing", "não existe");
TResourceString SIsAQueue("tillvoxstatus.sisaqueue", "é uma impressora do spooler");

}  // namespace

// A question only reads: a device that cannot answer is refused before it
// is opened, since opening a file empties it and opening a missing path
// would create one.
void CheckDeviceCanAnswer(const std::string& device, const std::string& notHere) {
  // A port name (COM1) is opened as the port, never created.
  if (IsSocketDeviceName(device) || serialport::IsPortName(device)) return;
  std::error_code ec;
  const std::filesystem::file_status st = std::filesystem::status(Utf8Path(device), ec);
  const TResourceString* kind = nullptr;
  if (st.type() == std::filesystem::file_type::regular) {
    kind = &SIsAFile;
  } else if (st.type() == std::filesystem::file_type::directory) {
    kind = &SIsAFolder;
  } else if (st.type() == std::filesystem::file_type::not_found) {
    // A name that is no path may be a spooler queue, which does not answer
    // either.
    const bool queue = !spooler::IsPathName(device) && Printer().IndexOfPrinter(device) >= 0;
    kind = queue ? &SIsAQueue : &SIsMissing;
  }
  if (kind != nullptr) throw EPrinter(FormatMessage(notHere, device, kind->Value()));
}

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

// Who the printer says it is, asked only of an ESC/POS model (the makers
// of their own command sets do not all define GS I, and an unknown command
// may print) or a Star model (Star's ESC # *) that answered its status and
// is online: the question waits in the
// printer's buffer behind the receipt data, and an offline printer answers
// it only once it is back. A printer
// that does not know GS I costs at most kIdentityWaitMs; a garbled answer
// only leaves the line out, the status is what was asked for.
constexpr uint32_t kIdentityWaitMs = 500;

TPrinterIdentity AskModel(TTillvox& printer, const TPrinterStatus& status, uint32_t timeoutMs) {
  const TCommandFamily family = printer.GetCapabilities().Family;
  if (!status.Answered || !status.Online ||
      (family != TCommandFamily::EscPos && family != TCommandFamily::StarLine)) {
    return {};
  }
  printer.StatusTimeoutMs = std::min(timeoutMs, kIdentityWaitMs);
  try {
    return printer.ReadIdentity();
  } catch (const std::exception&) {
    return {};
  }
}

// The registered model when the printer's name is one, else the printer's
// own name and the nearest registered model, if any is near.
std::string IdentifiedModel(const TPrinterIdentity& identity) {
  const TModelMatch match = MatchRegisteredModel(identity.Maker, identity.Model);
  if (match.Kind == TModelMatch::Exact) return match.Name;
  const std::string own = Trim(identity.Maker + " " + identity.Model);
  if (match.Kind == TModelMatch::Near) return own + " (mais próximo: " + match.Name + ")";
  return own + " (nenhum modelo registrado próximo)";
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
  TPrinterIdentity identity;
  try {
    CheckDeviceCanAnswer(options.device, SStatusNotHere.Value());
    printer.Open();
    status = printer.ReadStatus();
    identity = AskModel(printer, status, options.timeoutMs);
  } catch (const std::exception& e) {
    err << ForTerminal(DeviceOpenFailure(options.device, e.what())) << '\n';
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
  if (identity.Answered) out << "modelo identificado: " << IdentifiedModel(identity) << '\n';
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
