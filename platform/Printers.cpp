#include "platform/Printers.h"

#include <atomic>
#include <charconv>
#include <cstdlib>
#include <string>
#include <utility>

#include "platform/Errors.h"
#include "platform/Messages.h"
#include "platform/Text.h"

namespace tillvox {

namespace spooler {

namespace {

// Milliseconds; negative until first asked for or set.
std::atomic<int64_t> g_timeout_ms{-1};

int64_t TimeoutFromEnvironment() {
  const char* text = std::getenv("TILLVOX_SPOOLER_TIMEOUT");
  if (text == nullptr || *text == '\0') return kDefaultTimeout.count();
  // Read the same whatever the locale says, and with a decimal comma too.
  std::string value = text;
  for (char& c : value) {
    if (c == ',') c = '.';
  }
  double seconds = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), seconds);
  // A day at most: anything longer is no bound at all.
  if (error != std::errc() || end != value.data() + value.size() || !(seconds > 0) ||
      seconds > 86400) {
    return kDefaultTimeout.count();
  }
  const auto ms = static_cast<int64_t>(seconds * 1000);
  return ms < 1 ? 1 : ms;
}

}  // namespace

std::chrono::milliseconds Timeout() {
  int64_t ms = g_timeout_ms.load();
  if (ms < 0) {
    ms = TimeoutFromEnvironment();
    g_timeout_ms.store(ms);
  }
  return std::chrono::milliseconds(ms);
}

void SetTimeout(std::chrono::milliseconds timeout) {
  g_timeout_ms.store(timeout.count() > 0 ? timeout.count() : kDefaultTimeout.count());
}

std::string CleanTitle(const std::string& title) {
  std::string text = EnsureUtf8(title);
  for (char& c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
  }
  if (text.size() > 255) {
    size_t cut = 255;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text.resize(cut);
  }
  return text;
}

}  // namespace spooler

namespace {
// When the one printer object last read its list.
std::chrono::steady_clock::time_point g_loaded_at;
}  // namespace

TPrinter::TPrinter() = default;

TPrinter::~TPrinter() {
  if (job_) {
    try {
      job_->Finish();
    } catch (...) {
      // Nothing can be reported at the end of the program.
    }
  }
}

void TPrinter::Load() {
  spooler::TInstalledPrinters list = spooler::ListPrinters();
  printers_ = std::move(list.Names);
  default_index_ = list.DefaultIndex;
  reachable_ = list.Reachable;
  g_loaded_at = std::chrono::steady_clock::now();
  spooler_error_ = std::move(list.Reason);
  loaded_ = true;
}

bool TPrinter::SpoolerReachable() {
  Printers();
  // A list that could not be read is asked for again once it is older than
  // one spooler time-out: the spooler may be back since, and a job that just
  // asked is not held up twice.
  if (!reachable_ && !job_ && std::chrono::steady_clock::now() - g_loaded_at > spooler::Timeout()) {
    Refresh();
  }
  return reachable_;
}

const std::vector<std::string>& TPrinter::Printers() {
  if (!loaded_) Load();
  return printers_;
}

void TPrinter::Refresh() {
  if (job_) throw EPrinter(printers::SPrinterIsPrinting.Value());
  std::string selected;
  if (loaded_ && index_ >= 0) selected = printers_[static_cast<size_t>(index_)];
  Load();
  index_ = selected.empty() ? -1 : IndexOfPrinter(selected);
}

int32_t TPrinter::IndexOfPrinter(const std::string& name) {
  const std::string key = Utf8LowerCase(name);
  const std::vector<std::string>& list = Printers();
  for (size_t i = 0; i < list.size(); ++i) {
    if (Utf8LowerCase(list[i]) == key) return static_cast<int32_t>(i);
  }
  return -1;
}

int32_t TPrinter::PrinterIndex() {
  const std::vector<std::string>& list = Printers();
  if (index_ >= 0) return index_;
  if (list.empty()) return -1;
  return default_index_ >= 0 ? default_index_ : 0;
}

void TPrinter::SetPrinterIndex(int32_t index) {
  if (job_) throw EPrinter(printers::SPrinterIsPrinting.Value());
  const std::vector<std::string>& list = Printers();
  if (list.empty()) throw EPrinter(printers::SNoPrintersDefined.Value());
  if (index < -1 || index >= static_cast<int32_t>(list.size())) {
    throw EPrinter(printers::SPrinterIndexOutOfRange.Value());
  }
  index_ = index;
}

void TPrinter::SetRawMode(bool raw) {
  if (raw == raw_mode_) return;
  if (job_) throw EPrinter(printers::SPrinterIsPrinting.Value());
  raw_mode_ = raw;
}

void TPrinter::BeginDoc() {
  if (job_) throw EPrinter(printers::SPrinterIsPrinting.Value());
  const int32_t index = PrinterIndex();
  if (index < 0) throw EPrinter(printers::SNoPrintersDefined.Value());
  job_ = spooler::StartJob(printers_[static_cast<size_t>(index)], spooler::CleanTitle(title_),
                           raw_mode_);
  job_id_ = job_->Id();
}

int64_t TPrinter::Write(const void* buffer, int64_t count) {
  if (!raw_mode_) throw EPrinter(printers::SNotRawMode.Value());
  if (!job_) throw EPrinter(printers::SPrinterHandleNotDefined.Value());
  if (count <= 0) return 0;
  job_->Write(buffer, count);
  return count;
}

void TPrinter::EndDoc() {
  if (!job_) return;
  std::unique_ptr<spooler::TSpoolJob> job = std::move(job_);
  job->Finish();
}

TPrinter& Printer() {
  static TPrinter printer;
  return printer;
}

}  // namespace tillvox
