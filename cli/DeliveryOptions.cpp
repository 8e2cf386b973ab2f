#include "cli/DeliveryOptions.h"

#include <chrono>

#include "cli/Usage.h"
#include "core/Tillvox.h"
#include "platform/Errors.h"
#include "platform/Format.h"
#include "platform/Messages.h"
#include "platform/Printers.h"
#include "platform/ResourceString.h"
#include "platform/SerialPort.h"

namespace tillvox::cli {

namespace {
TResourceString SNewFile("commands.snewfile",
                         "\"%s\" não é uma impressora instalada; gravado no arquivo %s");
TResourceString SNotAPrinter("commands.snotaprinter",
                             "\"%s\" não é uma impressora instalada (--require-printer); nada foi "
                             "gravado.");
TResourceString STitleChanged("commands.stitlechanged",
                              "O título do trabalho foi ajustado para o spooler: \"%s\"");
TResourceString SPortOpenError("commands.sportopenerror",
                               "Não é possível abrir a porta \"%s\": %s");
TResourceString SJoinGroup("commands.sjoingroup",
                           "; acrescente o usuário ao grupo %s (sudo usermod -aG %s $USER) e "
                           "entre de novo na sessão");
TResourceString SJobEnd("commands.sjobend", "Trabalho %d em \"%s\": %s");
TResourceString SJobNotDone("commands.sjobnotdone",
                            "Trabalho %d em \"%s\": não terminou em %s s (imprimindo)");
TResourceString SWaitNotApplied("commands.swaitnotapplied",
                                "--wait não se aplica a \"%s\": só um trabalho do spooler é "
                                "acompanhado, e os bytes foram entregues ao dispositivo.");

// "1,5": seconds as the option takes them.
std::string Seconds(double value) {
  std::string text = FormatMessage("%g", value);
  for (char& c : text) {
    if (c == '.') c = ',';
  }
  return text;
}

std::string ShownPath(const std::string& device) {
  return spooler::IsPathName(device) ? device : "./" + device;
}
}  // namespace

void AddDeliveryOptions(CLI::App& sub, DeliveryOptions& options) {
  sub.add_flag("--require-printer", options.requirePrinter,
               "Falha (código 1, nada gravado) se o dispositivo não for uma impressora instalada "
               "nem um caminho existente, em vez de criar um arquivo com esse nome");
  sub.add_flag("--wait", options.wait,
               "Acompanha o trabalho no spooler até o fim: impresso, retido, cancelado ou falhou "
               "(código 1 se não foi impresso)");
  sub.add_option("--wait-timeout", options.waitSeconds, "Segundos de espera de --wait (padrão 60)")
      ->transform(NumberIn(0.1, 86400.0));
}

std::string DeviceOpenFailure(const std::string& device, const std::string& message) {
  if (!serialport::IsDeviceName(device)) return message;
  // The library's words for any name, file or port, with the reason after.
  const std::string asFile = FormatMessage(rtlconsts::SFOpenErrorEx.Value(), device, "");
  if (message.rfind(asFile, 0) != 0) return message;
  std::string text = FormatMessage(SPortOpenError.Value(), device, message.substr(asFile.size()));
  const std::string group = serialport::DeviceAccessGroup(device);
  if (!group.empty()) text += FormatMessage(SJoinGroup.Value(), group, group);
  return text;
}

bool CheckNewFile(const DeliveryOptions& options, const std::string& device) {
  const bool newFile = DeviceKindOf(device) == TDeviceKind::NewFile;
  if (newFile && options.requirePrinter) {
    throw EPrinter(FormatMessage(SNotAPrinter.Value(), device));
  }
  return newFile;
}

int ReportDelivery(const DeliveryOptions& options, const std::string& device, bool newFile,
                   const std::string& title, int32_t jobBefore, std::ostream& err) {
  if (newFile) err << FormatMessage(SNewFile.Value(), device, ShownPath(device)) << '\n';
  const int32_t job = Printer().JobId();
  if (job == jobBefore || job == 0) {
    // A file, a port or a network printer has nothing to follow.
    if (options.wait) err << FormatMessage(SWaitNotApplied.Value(), device) << '\n';
    return 0;
  }
  if (const std::string clean = spooler::CleanTitle(title); clean != title) {
    err << FormatMessage(STitleChanged.Value(), clean) << '\n';
  }
  if (!options.wait) return 0;
  const auto timeout = std::chrono::milliseconds(static_cast<int64_t>(options.waitSeconds * 1000));
  const spooler::TJobEnd end = spooler::WaitForJob(job, timeout);
  if (end.State == spooler::TJobState::Printing) {
    err << FormatMessage(SJobNotDone.Value(), static_cast<long long>(job), device,
                         Seconds(options.waitSeconds))
        << '\n';
  } else {
    err << FormatMessage(SJobEnd.Value(), static_cast<long long>(job), device, JobEndText(end))
        << '\n';
  }
  return end.State == spooler::TJobState::Printed ? 0 : 1;
}

}  // namespace tillvox::cli
