// The process-wide printer object: the printers installed in the system's
// spooler, the selected one, the job title, raw mode and one job at a time.
// The spooler itself is reached through a small backend, one file per system
// (PrintersCups.cpp: CUPS destinations and raw jobs through libcups).
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tillvox {

namespace spooler {

// How long one spooler call may wait (connecting, one request, one block of
// a job's bytes) before it fails: a stopped or frozen spooler must not hold
// a job forever. 5 s unless the environment variable TILLVOX_SPOOLER_TIMEOUT
// (seconds, fractions allowed) or SetTimeout says otherwise.
inline constexpr std::chrono::milliseconds kDefaultTimeout{5000};
std::chrono::milliseconds Timeout();
// A value of 0 or less goes back to the default.
void SetTimeout(std::chrono::milliseconds timeout);

struct TInstalledPrinters {
  std::vector<std::string> Names;  // in the spooler's order
  int32_t DefaultIndex = -1;       // the system's default printer, or -1
  // False when the spooler could not be reached (then Names is empty);
  // Reason says why.
  bool Reachable = true;
  std::string Reason;
};

// Sends every later spooler request to this server ("host", "host:port" or
// a local socket path) instead of the one the system picks (the CUPS_SERVER
// variable, then client.conf, else the local scheduler). Call it before the
// printer list is first read.
void SetServer(const std::string& server);

// Whether a device name is a file path that no spooler printer could have:
// a "/" anywhere (no CUPS queue name holds one); on Windows also a drive
// letter with its colon, or a backslash unless the name starts with two, as
// a shared printer's name does (\\server\queue).
// Such a name needs no printer list.
bool IsPathName(std::string_view name);

// The installed printers; none when the spooler cannot be reached.
TInstalledPrinters ListPrinters();

// The title as the spooler takes it: valid UTF-8 (other text is read as
// Windows-1252), control characters as blanks, at most 255 bytes (the
// limit of an IPP name). CUPS silently replaces a title it refuses by
// "Untitled", and a huge one stalls the request.
std::string CleanTitle(const std::string& title);

// How a spooler job ended, as far as the spooler tells.
// Printing: still being sent to the printer when the time ran out.
enum class TJobState : uint8_t { Printed, Held, Canceled, Failed, Printing };
struct TJobEnd {
  TJobState State = TJobState::Held;
  std::string Reason;  // the spooler's words, when it gives any
};
// Follows job id until it is printed, canceled or has failed, or until the
// time-out passes: then Printing when the spooler was still sending it, or
// Held, still waiting in the spooler, with why (a stopped queue, a held job,
// a spooler that does not answer).
TJobEnd WaitForJob(int32_t id, std::chrono::milliseconds timeout);

// One job being sent. Every failure raises EPrinter with the spooler's
// reason.
class TSpoolJob {
 public:
  virtual ~TSpoolJob() = default;
  virtual void Write(const void* buffer, int64_t count) = 0;
  // Closes the document and hands the job to the printer.
  virtual void Finish() = 0;
  // The spooler's number for the job.
  virtual int32_t Id() const = 0;
};

// Starts a job on the printer. The spooler is reached first, so "server not
// available", "printer not installed" and "printer refuses jobs" are told
// apart.
std::unique_ptr<TSpoolJob> StartJob(const std::string& printer, const std::string& title, bool raw);

}  // namespace spooler

class TPrinter {
 public:
  TPrinter();
  ~TPrinter();
  TPrinter(const TPrinter&) = delete;
  TPrinter& operator=(const TPrinter&) = delete;

  // Installed printer names; read from the spooler on first use and again by
  // Refresh.
  const std::vector<std::string>& Printers();
  // Reads the list again; an explicit selection follows its printer when it
  // is still installed. Raises "Printer is printing" during a job.
  void Refresh();
  // Whether the spooler answered when the list was last read, and if not,
  // why (an empty list then says nothing about what is installed).
  bool SpoolerReachable();
  // Whether the list has been read at all.
  bool Loaded() const { return loaded_; }
  const std::string& SpoolerError() const { return spooler_error_; }
  // The index of the name in Printers(), ignoring letter case; -1 if none.
  int32_t IndexOfPrinter(const std::string& name);

  // The selected printer. Without an explicit choice: the system's default
  // printer, else the first one; -1 when there is none.
  int32_t PrinterIndex();
  // Selects a printer; -1 goes back to the default. Raises "Printer is
  // printing" during a job, "No printers defined!" when there are none and
  // "Printer index out of range!" for an index outside the list.
  void SetPrinterIndex(int32_t index);

  const std::string& Title() const { return title_; }
  void SetTitle(const std::string& title) { title_ = title; }
  bool RawMode() const { return raw_mode_; }
  // Raises "Printer is printing" during a job.
  void SetRawMode(bool raw);
  bool Printing() const { return job_ != nullptr; }

  // Starts a job on the selected printer, titled Title().
  void BeginDoc();
  // Appends the bytes to the job; raises "Printer is not in Raw Mode"
  // outside raw mode and the spooler's error when it does not take them.
  int64_t Write(const void* buffer, int64_t count);
  // Ends the job and hands it to the printer; the job is over even when
  // this raises.
  void EndDoc();
  // The spooler's number of the running or last job; 0 if none.
  int32_t JobId() const { return job_id_; }

 private:
  void Load();

  bool loaded_ = false;
  bool reachable_ = true;
  std::string spooler_error_;
  std::vector<std::string> printers_;
  int32_t default_index_ = -1;
  int32_t index_ = -1;  // explicit selection, or -1
  std::string title_;
  bool raw_mode_ = false;
  std::unique_ptr<spooler::TSpoolJob> job_;
  int32_t job_id_ = 0;
};

// The one printer object of the process.
TPrinter& Printer();

}  // namespace tillvox
