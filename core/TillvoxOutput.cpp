// Open and Close of the base driver: where the bytes of a job go (a network
// printer, a spooler queue, else a serial port or a file).
#include <exception>
#include <utility>

#include "core/Tillvox.h"
#include "devices/VkPrinterStream.h"
#include "devices/VkSocketStream.h"
#include "platform/Printers.h"

namespace tillvox {

void TTillvoxGeneric::Open() {
  if (Stream) Close();
  // A network printer is reached directly: the spooler is not asked.
  if (IsSocketDeviceName(Owner.DeviceName)) {
    Stream = std::make_unique<TVkSocketStream>(Owner.DeviceName);
    return;
  }
  TPrinter& printer = Printer();
  SavedPrinterIndex = printer.PrinterIndex();
  // From here on the selection may change, so Close puts it back, also
  // after an Open that fails once the printer is selected.
  opened_on_device_ = true;
  const int32_t index = printer.IndexOfPrinter(Owner.DeviceName);
  if (index < 0) {
    Stream = std::make_unique<TVkSerialCommStream>(Owner.DeviceName, Owner.SerialParams);
  } else {
    printer.SetPrinterIndex(index);
    Stream = std::make_unique<TVkPrinterStream>(printer, Owner.Title);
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
