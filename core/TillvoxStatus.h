/// \file
/// What a printer says of itself when asked: the status record that
/// ReadStatus returns, and the identity ReadIdentity returns.
#pragma once

#include <string>

namespace tillvox {

/// A printer's status: what ReadStatus got back.
struct TPrinterStatus {
  /// False when the printer did not answer within the time ("sem resposta");
  /// every other field is then false.
  bool Answered = false;
  bool Online = false;        ///< Online (not paused, not feeding).
  bool CoverOpen = false;     ///< The cover is open.
  bool PaperNearEnd = false;  ///< The roll is near its end.
  bool PaperOut = false;      ///< No paper.
  /// The drawer's switch as the kick-out connector reports it (pin 3 low:
  /// open, as the common drawers are wired).
  bool DrawerOpen = false;
  /// An error the printer recovers from once its cause is removed (a jam) or
  /// by itself (an overheated head).
  bool RecoverableError = false;
  bool UnrecoverableError = false;  ///< An error that needs the printer reset or repaired.
  bool CutterError = false;         ///< The cutter is jammed.

  /// Whether a receipt can be printed now: the printer answered, is online,
  /// has paper and a closed cover, and reports no error. Paper near its end
  /// and an open drawer do not stop printing.
  bool Ready() const {
    return Answered && Online && !CoverOpen && !PaperOut && !RecoverableError &&
           !UnrecoverableError && !CutterError;
  }
  bool operator==(const TPrinterStatus&) const = default;  ///< Same fields.
};

/// Who a printer says it is (ESC/POS GS I): its maker, model and firmware
/// in its own words, printable ASCII (other bytes become '?'). A field the
/// printer left out is empty.
struct TPrinterIdentity {
  /// False when the printer did not tell its model within the time; every
  /// field is then empty.
  bool Answered = false;
  std::string Maker;                                         ///< "EPSON".
  std::string Model;                                         ///< "TM-T20III".
  std::string Firmware;                                      ///< The firmware version, "1.00".
  bool operator==(const TPrinterIdentity&) const = default;  ///< Same fields.
};

}  // namespace tillvox
