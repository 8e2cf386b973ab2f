#include "platform/Messages.h"

namespace tillvox {

namespace sysconst {
TResourceString SInvalidInteger("sysconst.sinvalidinteger", "\"%s\" is an invalid integer");
TResourceString SOSError("sysconst.soserror", "System error, (OS Code %d):\r\n%s\r\n");
TResourceString SUnknownError("sysconst.sunknownerror", "Unknown error");
}  // namespace sysconst

namespace rtlconsts {
TResourceString SFOpenErrorEx("rtlconsts.sfopenerrorex", "Unable to open file \"%s\": %s");
TResourceString SFCreateErrorEx("rtlconsts.sfcreateerrorex", "Unable to create file \"%s\": %s");
TResourceString SStreamNoReading("rtlconsts.sstreamnoreading", "Reading from %s is not supported");
TResourceString SStreamNoWriting("rtlconsts.sstreamnowriting", "Writing to %s is not supported");
}  // namespace rtlconsts

namespace lclstrconsts {
TResourceString RsMtError("lclstrconsts.rsmterror", "Error");
TResourceString RsMbOK("lclstrconsts.rsmbok", "&OK");
TResourceString RsMbCancel("lclstrconsts.rsmbcancel", "Cancel");
TResourceString RsMbAbort("lclstrconsts.rsmbabort", "Abort");
TResourceString RsPressOKToIgnoreAndRiskDataCorruptionPressAbortToK(
    "lclstrconsts.rspressoktoignoreandriskdatacorruptionpressaborttok",
    "%s%sPress OK to ignore and risk data corruption.%sPress Abort to kill the program.");
}  // namespace lclstrconsts

namespace printers {
TResourceString SPrinterIndexOutOfRange("printers.sprinterindexoutofrange",
                                        "Printer index out of range!");
TResourceString SNoPrintersDefined("printers.snoprintersdefined", "No printers defined!");
TResourceString SPrinterIsPrinting("printers.sprinterisprinting", "Printer is printing");
TResourceString SPrinterHandleNotDefined("printers.sprinterhandlenotdefined",
                                         "Printer handle not defined");
TResourceString SNotRawMode("printers.snotrawmode", "Printer is not in Raw Mode");
TResourceString SServerNotAvailable("printers.sservernotavailable",
                                    "The print server \"%s\" is not available: %s");
TResourceString SPrinterNotInstalled("printers.sprinternotinstalled",
                                     "Printer \"%s\" is not installed: %s");
TResourceString SJobRefused("printers.sjobrefused", "Printer \"%s\" refused the job: %s");
TResourceString SJobFailed("printers.sjobfailed", "The print job on \"%s\" failed: %s");
TResourceString SSpoolerNoAnswer("printers.sspoolernoanswer",
                                 "the spooler did not answer within %s s");
TResourceString SConnectionLost("printers.sconnectionlost",
                                "the connection to the spooler was lost");
TResourceString SNobodyListens("printers.snobodylistens",
                               "nothing answers at that address (is the print service stopped?)");
TResourceString SNoSuchQueue("printers.snosuchqueue", "the spooler does not know it");
TResourceString SForbidden("printers.sforbidden", "the spooler refused access to this user");
TResourceString SNotAccepting(
    "printers.snotaccepting",
    "it is set not to accept jobs (cupsaccept lets it accept them again)");
TResourceString SUnavailable("printers.sunavailable", "the spooler is not available at the moment");
TResourceString SFormatRefused("printers.sformatrefused",
                               "the spooler does not accept this kind of document");
TResourceString SSpoolerFault("printers.sspoolerfault",
                              "the spooler failed inside (see its error log)");
}  // namespace printers

}  // namespace tillvox
