// How the Windows backend maps the port-state record onto the system's DCB,
// as pure functions so the mapping is testable without a port.
#pragma once

#include <windows.h>

#include <string>

#include "platform/SerialPort.h"

namespace tillvox::serialport {

// The record as the DCB stands.
TPortState PortStateFromDcb(const DCB& dcb);
// Writes the record into the DCB, field for field; every other field of the
// DCB keeps its value.
void PortStateToDcb(const TPortState& state, DCB& dcb);

// "COMn", "COMn:" and "\\.\COMn" (any letter case, n from 1) are the device
// \\.\COMn; other names are file paths, unchanged.
std::string SystemPortPath(const std::string& name);

}  // namespace tillvox::serialport
