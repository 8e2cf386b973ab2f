// The thirteen demonstration print jobs of TillvoxDemo, without any window:
// the window and `tillvox demo` hand in the selections and the dialog answers
// through TDemoHost and run the very same jobs.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Tillvox.h"
#include "platform/ResourceString.h"

namespace tillvox::demo {

namespace utillvoxdemo {
extern TResourceString SEnterAsciiCodes;    // send-bytes prompt
extern TResourceString SEnterText;          // send-text prompt
extern TResourceString STestText;           // send-text initial text
extern TResourceString SMaxSize;            // QR size prompt
extern TResourceString SLength;             // Code 128 length prompt
extern TResourceString SQRCodeXBytes;       // QR job heading, one integer
extern TResourceString SQRCodeExemplo;      // the QR sample
extern TResourceString SPrintToFileDevice;  // first entry of the device list
extern TResourceString SValueOutOfRange;    // an answer outside its bounds
}  // namespace utillvoxdemo

enum class TDemoJob {
  FullExample,
  Initialize,
  BarCode,
  Code128,
  QRCode,
  Accents,
  CharsPerLine,
  SendBytes,
  SendText,
  LineFeed,
  Cutter,
  Drawer,
  TextWithBreak,
};

struct TDemoJobInfo {
  TDemoJob Job;
  const char* Name;     // the job's name on the command line
  const char* Caption;  // the caption of its button, also the title of its dialog
};

// The jobs in the order of the window's buttons.
const std::array<TDemoJobInfo, 13>& DemoJobs();
// The job of a command-line name, or null.
const TDemoJobInfo* FindDemoJob(std::string_view name);
const TDemoJobInfo& DemoJobInfo(TDemoJob job);

// The answers a job may ask for, with their bounds and initial values.
inline constexpr int32_t kCode128InitialLength = 44;
// DigitString takes counts of 0 to 255, so the length dialog accepts only
// those and the heading always states the length of the code printed.
inline constexpr int32_t kCode128MinLength = 0;
inline constexpr int32_t kCode128MaxLength = 255;
inline constexpr int32_t kQRCodeInitialSize = 500;
inline constexpr int32_t kQRCodeMinSize = 0;
inline constexpr int32_t kQRCodeMaxSize = 65535;
// The memo dialog of the long-text job.
inline constexpr int32_t kMemoWidth = 400;
inline constexpr int32_t kMemoHeight = 200;
std::vector<std::string> InitialMemoLines();
// Raises "O valor ... está fora do intervalo ..." unless min <= value <= max.
void CheckAnswer(int32_t value, int32_t min, int32_t max);

// What a job reads from the window at the moment it starts, and the dialogs
// it asks. Dialogs return false when the user cancels.
class TDemoHost {
 public:
  virtual ~TDemoHost() = default;

  virtual std::string ModelName() const = 0;
  virtual std::string DeviceName() const = 0;
  // The twelve serial ordinals in the order of the serial parameter fields:
  // Speed, Parity, DataBits, StopBits, TxContinueOnXOff, OutXOnXOff,
  // InXOnXOff, CTSHandshaking, DSRHandshaking, DSRSensitivity, DTRControl,
  // RTSControl.
  virtual std::array<uint8_t, 12> SerialSelections() const = 0;

  // An integer between min and max (both checked); value is the initial
  // value and, on true, the accepted one.
  virtual bool InputValue(const std::string& title, const std::string& caption, int32_t min,
                          int32_t max, int32_t& value) = 0;
  // A single-line text; text is the initial text and, on true, the answer.
  virtual bool InputQuery(const std::string& caption, const std::string& prompt,
                          std::string& text) = 0;
  // Several lines in the memo dialog (kMemoWidth x kMemoHeight, vertical
  // scroll bar); lines are the initial lines and, on true, the answer.
  virtual bool EditLines(const std::string& title, std::vector<std::string>& lines) = 0;

  // The date and time the full receipt prints: by default the current local
  // date and time in the system's short-date and long-time format.
  virtual std::string Now() const;

  // Called with each facade a job creates, before it is opened (the command
  // line uses it to keep a copy of the job's bytes for a preview).
  virtual void PrinterCreated(TTillvox& /*printer*/) const {}
};

// The device list of the window: the print-to-file entry "<Arquivo>", COM1
// to COM9 whether or not they exist, then the installed printers in the
// order the system gives them.
std::vector<std::string> DemoDeviceNames();

// A new facade set up from the host's selections; released again when a step
// fails.
std::unique_ptr<TTillvox> CreatePrinter(const TDemoHost& host);

// The n digits "1234567890123...": the i-th is i mod 10.
std::string DigitString(uint8_t n);

// The current local date and time in the system's short-date and long-time
// format.
std::string LocalDateTimeText();

// Runs one job. Failures are not caught: after closing the device (when it
// was opened) and releasing the facade they reach the caller.
void RunDemoJob(TDemoJob job, TDemoHost& host);

// The logo job of the command line: the picture centred above the shop's
// header. A model without graphics is refused before the device is opened.
void RunLogoJob(const TDemoHost& host, const TPicture& logo);

}  // namespace tillvox::demo
