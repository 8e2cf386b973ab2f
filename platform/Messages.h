// Messages of the run-time layer, as translatable texts. The identifiers are
// those the embedded catalogues refer to.
#pragma once

#include "platform/ResourceString.h"

namespace tillvox {

namespace sysconst {
extern TResourceString SInvalidInteger;  // "\"%s\" is an invalid integer"
extern TResourceString SOSError;         // "System error, (OS Code %d):\r\n%s\r\n"
extern TResourceString SUnknownError;
}  // namespace sysconst

namespace rtlconsts {
extern TResourceString SFOpenErrorEx;     // "Unable to open file \"%s\": %s"
extern TResourceString SFCreateErrorEx;   // "Unable to create file \"%s\": %s"
extern TResourceString SStreamNoReading;  // "Reading from %s is not supported"
extern TResourceString SStreamNoWriting;  // "Writing to %s is not supported"
}  // namespace rtlconsts

namespace lclstrconsts {
extern TResourceString RsMtError;   // "Error"
extern TResourceString RsMbOK;      // "&OK"
extern TResourceString RsMbCancel;  // "Cancel"
extern TResourceString RsMbAbort;   // "Abort"
extern TResourceString RsPressOKToIgnoreAndRiskDataCorruptionPressAbortToK;
}  // namespace lclstrconsts

// Errors of the process-wide printer object (spooler).
namespace printers {
extern TResourceString SPrinterIndexOutOfRange;   // "Printer index out of range!"
extern TResourceString SNoPrintersDefined;        // "No printers defined!"
extern TResourceString SPrinterIsPrinting;        // "Printer is printing"
extern TResourceString SPrinterHandleNotDefined;  // "Printer handle not defined"
extern TResourceString SNotRawMode;               // "Printer is not in Raw Mode"
// With the spooler's reason:
extern TResourceString SServerNotAvailable;   // "The print server \"%s\" is not available: %s"
extern TResourceString SPrinterNotInstalled;  // "Printer \"%s\" is not installed: %s"
extern TResourceString SJobRefused;           // "Printer \"%s\" refused the job: %s"
extern TResourceString SJobFailed;            // "The print job on \"%s\" failed: %s"
// Reasons of our own, where the spooler gives none:
extern TResourceString SSpoolerNoAnswer;  // "the spooler did not answer within %s s"
extern TResourceString SConnectionLost;   // "the connection to the spooler was lost"
// The spooler's own reasons, in our words:
extern TResourceString
    SNobodyListens;  // "nothing answers at that address (is the print service stopped?)"
extern TResourceString SNoSuchQueue;  // "the spooler does not know it"
extern TResourceString SForbidden;    // "the spooler refused access to this user"
extern TResourceString
    SNotAccepting;  // "it is set not to accept jobs (cupsaccept lets it accept them again)"
extern TResourceString SUnavailable;    // "the spooler is not available at the moment"
extern TResourceString SFormatRefused;  // "the spooler does not accept this kind of document"
extern TResourceString SSpoolerFault;   // "the spooler failed inside (see its error log)"
}  // namespace printers

}  // namespace tillvox
