// How the Windows backend maps the port-state record onto the system's DCB,
// as pure functions so the mapping is testable without a port. The port
// (SerialPortWindows.cpp) reads and writes the DCB around them.
#pragma once

#include <windows.h>

#include "platform/SerialPort.h"

namespace tillvox::serialport {

// The record as the DCB stands.
TPortState PortStateFromDcb(const DCB& dcb);
// Writes the record into the DCB, field for field; every other field of the
// DCB keeps its value.
void PortStateToDcb(const TPortState& state, DCB& dcb);

}  // namespace tillvox::serialport
