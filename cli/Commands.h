// The subcommands of the command-line program. Each Add...Command registers
// its subcommand and options on the app and returns how to run it once the
// command line is parsed; the runner returns the exit code.
#pragma once

#include <functional>
#include <istream>
#include <optional>
#include <ostream>
#include <string>

#include "cli/DeliveryOptions.h"
#include "cli/SerialOptions.h"

// The parser's header is heavy and only the files that add options need it.
namespace CLI {
class App;
}  // namespace CLI

namespace tillvox {
class TTillvox;
struct TPrinterIdentity;
}  // namespace tillvox

namespace tillvox::cli {

struct Command {
  CLI::App* sub;
  std::function<int()> run;
};

// A message as a terminal shows it: the toolkit's CR and CR LF line ends
// become LF, and trailing line ends go.
std::string ForTerminal(const std::string& message);

// --preview of run and demo: draws the bytes a job sent into a PNG. After a
// failed job the picture still shows what reached the printer, when anything
// did.
void WriteSentPreview(const std::string& model, const std::string& sent, const std::string& path,
                      bool jobFailed);

// Raises, before a job runs, when --preview could not write its picture at
// path (or this build draws none); nothing is created.
void CheckPreviewPath(const std::string& path);

// How the listing subcommands print: for people (a header line naming the
// columns), tab-separated values without header, or JSON, for scripts.
enum class TListFormat { Human, Tsv, Json };
// Adds --format to a listing subcommand.
void AddFormatOption(CLI::App& sub, TListFormat& format);

// tillvox models: one line per registered model: name, then tab-separated
// columns for the normal, condensed and expanded widths and the Code 128
// maxima of subsets A, B and C, then the printable width in dots for
// pictures (0 for a model without graphics).
Command AddModelsCommand(CLI::App& app);
int ListModels(std::ostream& out, TListFormat format = TListFormat::Tsv);

// tillvox demo JOB --model NAME --device NAME [serial options] [--value N]
// [--text TEXT] [--line TEXT ...] [--date-time TEXT]: one job of TillvoxDemo.
Command AddDemoCommand(CLI::App& app);

// tillvox render --model NAME INPUT [--model NAME2 INPUT2 ...] -o OUT.png
// [--check]: draws the receipt that each model prints from its file of bytes
// ("-" for standard input), side by side when there are several. Standard
// error gets one line per problem mark (input, byte offset, what was wrong)
// and a summary per input that has any (every input with --check); with
// --check the exit code is 1 when any problem was marked.
Command AddRenderCommand(CLI::App& app);

// tillvox serve --model NAME [--listen HOST:PORT] --out DIR: a virtual
// network receipt printer; each connection is one job, kept as DIR/NNNN.bin
// and drawn as DIR/NNNN.png.
Command AddServeCommand(CLI::App& app);

// tillvox devices [--server HOST[:PORT]]: the output devices, one per
// line: "<Arquivo>", the serial ports that exist (COMn; on Linux also
// /dev/ttyUSB*, /dev/ttyACM*) and USB printers (/dev/usb/lp*), then the
// installed printers, each with its kind (file, serial, usb, printer). When
// the spooler cannot be asked, err (if given) is told so and the rest is
// listed.
Command AddDevicesCommand(CLI::App& app);
int ListDevices(std::ostream& out, TListFormat format = TListFormat::Tsv,
                std::ostream* err = nullptr);

// tillvox run: runs a job script against a model and a device.
struct RunOptions {
  std::optional<std::string> model;  // the facade's default model when absent
  std::string device;
  std::optional<std::string> title;
  // The twelve serial parameters as typed (cli/SerialOptions.h); one not
  // given keeps the facade's default.
  SerialOptionTexts serial;
  int repeat = 1;      // up to kMaxRepeat on the command line
  std::string script;  // a path, or "-" for standard input
  // A PNG of the receipt the job sent, drawn after the device is closed.
  std::optional<std::string> preview;
  // A central print server instead of the system's (cli/ServerOption.h).
  std::optional<std::string> server;
  // --require-printer and --wait (cli/DeliveryOptions.h).
  DeliveryOptions delivery;
};
inline constexpr int kMaxRepeat = 10000;
Command AddRunCommand(CLI::App& app);
// Exit codes (cli/Usage.h): kExitUsage when nothing was opened (script
// syntax, unreadable or oversized script, unknown model, bad serial value,
// a line that could not run on the model, checked whole before the device
// is opened, or a --preview path that cannot be written); kExitFailed when
// the device could not be opened, an operation failed on the device (the
// device is closed all the same; a file keeps its former content), closing
// failed or the preview could not be written.
int RunJob(const RunOptions& options, std::istream& in, std::ostream& err);
// Opens the printer on its device, runs the job on it and closes it, then
// draws the --preview picture of what was sent and reports the delivery
// (--wait, a new file), each failure in one line on err. What run and danfe
// share once their job has been checked whole. Returns the exit code.
int SendToDevice(TTillvox& printer, const std::string& device, const DeliveryOptions& delivery,
                 const std::optional<std::string>& preview,
                 const std::function<void(TTillvox&)>& job, std::ostream& err);

// tillvox status --model NAME --device NAME [serial options] [--timeout MS]:
// the printer's status, one line per field in Portuguese.
struct StatusOptions {
  std::string model;
  std::string device;
  SerialOptionTexts serial;
  uint32_t timeoutMs = 1000;
};
Command AddStatusCommand(CLI::App& app);
// Exit codes: 0 the printer is ready; 3 it is not (or did not answer); 1
// the device could not be opened or cannot tell its status, or the answer
// was not one; 2 nothing was opened (unknown model, bad serial value).
int ReadPrinterStatus(const StatusOptions& options, std::ostream& out, std::ostream& err);

// Raises, before anything is opened, when the device cannot answer a
// question: a file (opening it would empty it), a folder, a missing path
// (opening it would create a file) or a spooler queue. notHere is the
// message, given the device and what it is.
void CheckDeviceCanAnswer(const std::string& device, const std::string& notHere);

// tillvox identify --device NAME [serial options] [--timeout MS]: the
// printer's maker, model and firmware as it gives them (ESC/POS GS I, or
// a Linux USB printer's IEEE 1284 device ID), and the closest registered
// model, one line per field in Portuguese.
struct IdentifyOptions {
  std::string device;
  std::string model;  // empty: GS I, then Star's ESC # * when GS I gets no answer
  SerialOptionTexts serial;
  uint32_t timeoutMs = 1000;
};
Command AddIdentifyCommand(CLI::App& app);
// Exit codes as status's: 0 the printer said who it is; 3 it did not
// answer in time; 1 the device could not be opened or cannot answer, or
// the answer was not one; 2 nothing was opened (bad serial value).
int IdentifyPrinter(const IdentifyOptions& options, std::ostream& out, std::ostream& err);

// The maker (MFG or MANUFACTURER) and model (MDL or MODEL) of an IEEE 1284
// device ID, "MFG:EPSON;CMD:ESC/POS;MDL:TM-T20III;" (keys in any letter
// case, values as printable ASCII); Answered when it has either.
TPrinterIdentity IdentityFromDeviceId(const std::string& id);

// The registered model a printer's maker and model name: the one of that
// name (letter case aside, with or without the maker), else, for a Star
// printer, the model its product code belongs to (TSP143IIIU: Star
// TSP143), else the one the fewest letters apart when that is close, else
// none.
struct TModelMatch {
  std::string Name;  // empty with None
  enum { Exact, Near, None } Kind = None;
};
TModelMatch MatchRegisteredModel(const std::string& maker, const std::string& model);

}  // namespace tillvox::cli
