/// \file
/// The spooler stream: one raw job on an installed printer, with the driver's
/// bytes passed to the spooler unchanged.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Printers.h"
#include "platform/Stream.h"

namespace tillvox {

/// A raw job on the spooler's selected printer.
class TVkPrinterStream : public TStream {
 public:
  /// Titles the job, switches the printer object to raw mode and starts the
  /// job on its selected printer; the printer object's errors propagate.
  TVkPrinterStream(TPrinter& printer, const std::string& title);
  /// Ends the job if Finish did not (errors cannot be reported here).
  ~TVkPrinterStream() override;
  int64_t Write(const void* buffer, int64_t count) override;
  /// Raises "Reading from TVkPrinterStream is not supported".
  int64_t Read(void* buffer, int64_t count) override;
  /// Ends the job and hands it to the printer; raises when the spooler does
  /// not take it.
  void Finish() override;
  std::string DeviceName() const override { return printer_name_; }

 private:
  TPrinter& printer_;
  std::string printer_name_;
};

}  // namespace tillvox
