// Open and Close of the base driver: where the bytes of a job go (a network
// printer, a spooler queue, else a serial port or a file).
#include <exception>
#include <filesystem>
#include <utility>

#include "core/DeviceStreams.h"
#include "core/Tillvox.h"
#include "platform/Errors.h"
#include "platform/Format.h"
#include "platform/Printers.h"
#include "platform/SerialPort.h"

namespace tillvox {

namespace tillvoxstr {
TResourceString SSpoolerDown(
    "tillvox.sspoolerdown",
    "O spooler não responde (%s), então a lista de impressoras não pôde ser lida.\r\"%s\" não "
    "é um arquivo existente nem uma porta serial, então só pode ser uma impressora; nada foi "
    "gravado. Para gravar num arquivo com esse nome, escreva ./%s.");

TResourceString SJobPrinted("tillvox.sjobprinted", "impresso");
TResourceString SJobHeld("tillvox.sjobheld", "retido");
TResourceString SJobCanceled("tillvox.sjobcanceled", "cancelado");
TResourceString SJobFailedWord("tillvox.sjobfailedword", "falhou");
TResourceString SJobPrinting("tillvox.sjobprinting", "imprimindo");
}  // namespace tillvoxstr

using namespace tillvoxstr;

bool CouldOnlyBeAPrinter(const std::string& name) {
  if (name.empty() || spooler::IsPathName(name)) return false;
  if (serialport::IsPortName(name)) return false;
  // The demonstration's print-to-file entry ("<Arquivo>").
  if (name.size() > 2 && name.front() == '<' && name.back() == '>') return false;
  std::error_code ec;
  return !std::filesystem::exists(name, ec);
}

TDeviceKind DeviceKindOf(const std::string& name) {
  if (devicestreams::IsNetworkName(name)) return TDeviceKind::Network;
  if (!spooler::IsPathName(name) && Printer().IndexOfPrinter(name) >= 0) {
    return TDeviceKind::Printer;
  }
  if (serialport::IsPortName(name)) return TDeviceKind::Existing;
  std::error_code ec;
  return std::filesystem::exists(name, ec) ? TDeviceKind::Existing : TDeviceKind::NewFile;
}

std::string JobEndText(const spooler::TJobEnd& end) {
  const TResourceString* word = &SJobHeld;
  switch (end.State) {
    case spooler::TJobState::Printed:
      word = &SJobPrinted;
      break;
    case spooler::TJobState::Canceled:
      word = &SJobCanceled;
      break;
    case spooler::TJobState::Failed:
      word = &SJobFailedWord;
      break;
    case spooler::TJobState::Printing:
      word = &SJobPrinting;
      break;
    case spooler::TJobState::Held:
      break;
  }
  return end.Reason.empty() ? word->Value() : word->Value() + " (" + end.Reason + ")";
}

spooler::TJobEnd TTillvox::WaitForJob(std::chrono::milliseconds timeout) const {
  if (spooler_job_ == 0) return {spooler::TJobState::Printed, {}};
  return spooler::WaitForJob(spooler_job_, timeout);
}

void TTillvoxGeneric::Open() {
  if (Stream) Close();
  Owner.spooler_job_ = 0;
  // A network printer is reached directly: the spooler is not asked.
  if (devicestreams::IsNetworkName(Owner.DeviceName)) {
    Stream = devicestreams::OpenNetwork(Owner.DeviceName);
    return;
  }
  // A path needs no printer list, so a spooler that is down or frozen
  // cannot hold up a job to a file or port.
  if (spooler::IsPathName(Owner.DeviceName)) {
    Stream = devicestreams::OpenSerialOrFile(Owner.DeviceName, Owner.SerialParams);
    return;
  }
  TPrinter& printer = Printer();
  SavedPrinterIndex = printer.PrinterIndex();
  // From here on the selection may change, so Close puts it back, also
  // after an Open that fails once the printer is selected.
  opened_on_device_ = true;
  const int32_t index = printer.IndexOfPrinter(Owner.DeviceName);
  if (index < 0) {
    // Without the list, a name that can only be a printer must not turn
    // into a new file in the working folder and pass for printed.
    if (!printer.SpoolerReachable() && CouldOnlyBeAPrinter(Owner.DeviceName)) {
      throw EPrinter(FormatMessage(SSpoolerDown.Value(), printer.SpoolerError(), Owner.DeviceName,
                                   Owner.DeviceName));
    }
    Stream = devicestreams::OpenSerialOrFile(Owner.DeviceName, Owner.SerialParams);
  } else {
    printer.SetPrinterIndex(index);
    Stream = devicestreams::OpenSpoolerJob(printer, Owner.Title);
    Owner.spooler_job_ = printer.JobId();
  }
}

void TTillvoxGeneric::Close() {
  std::unique_ptr<TStream> stream = std::move(Stream);
  const bool restore = std::exchange(opened_on_device_, false);
  std::exception_ptr failure;
  if (stream) {
    // A spooler job that does not reach the printer is reported, after the
    // stream and the selection are released.
    try {
      stream->Finish();
    } catch (...) {
      failure = std::current_exception();
    }
    stream.reset();
  }
  if (restore) {
    try {
      TPrinter& printer = Printer();
      if (printer.PrinterIndex() != SavedPrinterIndex) printer.SetPrinterIndex(SavedPrinterIndex);
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
  }
  if (failure) std::rethrow_exception(failure);
}

}  // namespace tillvox
