// Options of run and demo about where a job's bytes end up: --require-printer
// (a name that would become a new file is an error) and --wait (follow the
// spooler job until it is printed). Without them a new file is announced on
// standard error.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

// The parser's header is heavy and only the files that add options need it.
namespace CLI {
class App;
}  // namespace CLI

namespace tillvox::cli {

struct DeliveryOptions {
  bool requirePrinter = false;
  bool wait = false;
  double waitSeconds = 60;
};

void AddDeliveryOptions(CLI::App& sub, DeliveryOptions& options);

// Before the device is opened: whether the name will become a new file in
// place of a printer. With --require-printer that raises instead (the job
// then exits 1 and leaves no file).
bool CheckNewFile(const DeliveryOptions& options, const std::string& device);
// What to show when the device did not open: a port or another device is
// called a port, and one this user may not open names the group that may.
std::string DeviceOpenFailure(const std::string& device, const std::string& message);
// After a job that ran: says where the bytes went when they went into a new
// file, and with --wait follows the spooler job the run made (the printer
// object's job number moved past jobBefore). Returns the exit code: 1 unless
// the spooler printed it.
int ReportDelivery(const DeliveryOptions& options, const std::string& device, bool newFile,
                   const std::string& title, int32_t jobBefore, std::ostream& err);

}  // namespace tillvox::cli
