/// \file
/// Serial-port parameters as the facade keeps them: twelve one-byte fields
/// and their values. Their labels and the serial stream are in
/// devices/VkSerialComm.h, which includes this.
#pragma once

#include <cstdint>

namespace tillvox {

/// Parity of a serial port; pbDefault keeps the port's own.
enum TVkSerialCommParity : uint8_t { pbDefault, pbNone, pbEven, pbOdd, pbMark, pbSpace };
/// Data bits of a serial port (dbFour to dbEight).
enum TVkSerialCommDataBits : uint8_t { dbDefault, dbFour, dbFive, dbSix, dbSeven, dbEight };
/// Stop bits of a serial port (one, one and a half, two).
enum TVkSerialCommStopBits : uint8_t { sbDefault, sbOne, sbOnePtFive, sbTwo };
/// A flow-control setting that is off or on.
enum TVkSerialCommFlagState : uint8_t { fsDefault, fsDisable, fsEnable };
/// How the DTR line is driven.
enum TVkSerialCommDTRControl : uint8_t { dtrDefault, dtrDisable, dtrEnable, dtrHandshake };
/// How the RTS line is driven.
enum TVkSerialCommRTSControl : uint8_t {
  rtsDefault,
  rtsDisable,
  rtsEnable,
  rtsHandshake,
  rtsToggle
};

/// Number of values of each enumeration (and of the speed table).
inline constexpr uint8_t kSpeedCount = 15;
inline constexpr uint8_t kParityCount = 6;      ///< Values of TVkSerialCommParity.
inline constexpr uint8_t kDataBitsCount = 6;    ///< Values of TVkSerialCommDataBits.
inline constexpr uint8_t kStopBitsCount = 4;    ///< Values of TVkSerialCommStopBits.
inline constexpr uint8_t kFlagStateCount = 3;   ///< Values of TVkSerialCommFlagState.
inline constexpr uint8_t kDTRControlCount = 4;  ///< Values of TVkSerialCommDTRControl.
inline constexpr uint8_t kRTSControlCount = 5;  ///< Values of TVkSerialCommRTSControl.

/// Twelve one-byte fields; 0 everywhere means "keep the port's own setting".
class TVkSerialCommParams {
 public:
  uint8_t Speed = 0;             ///< index into the baud-rate table
  uint8_t Parity = 0;            ///< A TVkSerialCommParity.
  uint8_t DataBits = 0;          ///< A TVkSerialCommDataBits.
  uint8_t StopBits = 0;          ///< A TVkSerialCommStopBits.
  uint8_t TxContinueOnXOff = 0;  ///< Keep sending after XOFF (TVkSerialCommFlagState).
  uint8_t OutXOnXOff = 0;        ///< XON/XOFF flow control of output.
  uint8_t InXOnXOff = 0;         ///< XON/XOFF flow control of input.
  uint8_t CTSHandshaking = 0;    ///< Output waits for CTS.
  uint8_t DSRHandshaking = 0;    ///< Output waits for DSR.
  uint8_t DSRSensitivity = 0;    ///< Input needs DSR.
  uint8_t DTRControl = 0;        ///< A TVkSerialCommDTRControl.
  uint8_t RTSControl = 0;        ///< A TVkSerialCommRTSControl.
};

}  // namespace tillvox
