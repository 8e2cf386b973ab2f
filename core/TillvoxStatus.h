// What a printer says of itself when asked: the status record that
// ReadStatus returns.
#pragma once

namespace tillvox {

struct TPrinterStatus {
  // False when the printer did not answer within the time ("sem resposta");
  // every other field is then false.
  bool Answered = false;
  bool Online = false;
  bool CoverOpen = false;
  bool PaperNearEnd = false;
  bool PaperOut = false;
  // The drawer's switch as the kick-out connector reports it (pin 3 low:
  // open, as the common drawers are wired).
  bool DrawerOpen = false;
  // An error the printer recovers from once its cause is removed (a jam) or
  // by itself (an overheated head).
  bool RecoverableError = false;
  bool UnrecoverableError = false;
  bool CutterError = false;

  // Whether a receipt can be printed now: the printer answered, is online,
  // has paper and a closed cover, and reports no error. Paper near its end
  // and an open drawer do not stop printing.
  bool Ready() const {
    return Answered && Online && !CoverOpen && !PaperOut && !RecoverableError &&
           !UnrecoverableError && !CutterError;
  }
  bool operator==(const TPrinterStatus&) const = default;
};

}  // namespace tillvox
