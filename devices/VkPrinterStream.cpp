#include "devices/VkPrinterStream.h"

#include "platform/Errors.h"
#include "platform/Format.h"
#include "platform/Messages.h"

namespace tillvox {

TVkPrinterStream::TVkPrinterStream(TPrinter& printer, const std::string& title)
    : printer_(printer) {
  printer_.SetTitle(title);
  printer_.SetRawMode(true);
  printer_.BeginDoc();
  printer_name_ = printer_.Printers()[static_cast<size_t>(printer_.PrinterIndex())];
}

TVkPrinterStream::~TVkPrinterStream() {
  try {
    printer_.EndDoc();
  } catch (...) {
    // A destructor cannot report; Finish is the path that does.
  }
}

int64_t TVkPrinterStream::Write(const void* buffer, int64_t count) {
  return printer_.Write(buffer, count);
}

int64_t TVkPrinterStream::Read(void* /*buffer*/, int64_t /*count*/) {
  throw EStreamError(FormatMessage(rtlconsts::SStreamNoReading.Value(), "TVkPrinterStream"));
}

void TVkPrinterStream::Finish() { printer_.EndDoc(); }

}  // namespace tillvox
