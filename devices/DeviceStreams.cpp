// The streams the facade opens (declared in core/DeviceStreams.h).
#include "core/DeviceStreams.h"

#include "devices/VkPrinterStream.h"
#include "devices/VkSerialComm.h"
#include "devices/VkSocketStream.h"

namespace tillvox::devicestreams {

bool IsNetworkName(const std::string& deviceName) { return IsSocketDeviceName(deviceName); }

std::unique_ptr<TStream> OpenNetwork(const std::string& deviceName) {
  return std::make_unique<TVkSocketStream>(deviceName);
}

std::unique_ptr<TStream> OpenSerialOrFile(const std::string& deviceName,
                                          const TVkSerialCommParams& params) {
  return std::make_unique<TVkSerialCommStream>(deviceName, params);
}

std::unique_ptr<TStream> OpenSpoolerJob(TPrinter& printer, const std::string& title) {
  return std::make_unique<TVkPrinterStream>(printer, title);
}

}  // namespace tillvox::devicestreams
