/// \file
/// The output streams the facade opens, declared here and defined by
/// devices/ (devices/DeviceStreams.cpp), which lies above core: core names
/// no device of its own. The two layers are linked into the one library
/// tillvox, and the facade's calls to these functions are what pull their
/// definitions out of a static archive.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/SerialParams.h"
#include "platform/Stream.h"

namespace tillvox {

class TPrinter;

namespace devicestreams {

/// Whether the device name is a network printer's ("socket://", any letter
/// case).
bool IsNetworkName(const std::string& deviceName);
/// Connects to the printer of a "socket://" device name.
std::unique_ptr<TStream> OpenNetwork(const std::string& deviceName);
/// Opens a serial port, or a file to write, with the port's settings.
std::unique_ptr<TStream> OpenSerialOrFile(const std::string& deviceName,
                                          const TVkSerialCommParams& params);
/// Starts a raw job, under the title, on the printer selected in the list.
std::unique_ptr<TStream> OpenSpoolerJob(TPrinter& printer, const std::string& title);

}  // namespace devicestreams
}  // namespace tillvox
