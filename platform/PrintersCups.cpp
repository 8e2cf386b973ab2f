// CUPS backend of the printer object: the installed printers are the CUPS
// destinations; a job is cupsCreateJob, then with the first bytes
// cupsStartDocument (raw format in raw mode), cupsWriteRequestData per write
// and cupsFinishDocument, all on one connection of our own.
#include <cups/cups.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/Errors.h"
#include "platform/Format.h"
#include "platform/Messages.h"
#include "platform/Printers.h"

namespace tillvox::spooler {

namespace {

std::string LastReason() {
  const char* reason = cupsLastErrorString();
  if (reason != nullptr && *reason != '\0') return reason;
  return std::strerror(errno);
}

// Connecting first tells "the server is down" from what the server says
// about a printer: libcups reports both a missing queue and an unreachable
// server as "No such file or directory" once a job is asked for.
http_t* Connect() {
  return httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 30000,
                      nullptr);
}

class TCupsJob : public TSpoolJob {
 public:
  TCupsJob(http_t* http, std::string printer, std::string title, int32_t id, bool raw)
      : http_(http), printer_(std::move(printer)), title_(std::move(title)), id_(id), raw_(raw) {}
  ~TCupsJob() override {
    if (http_ != nullptr) httpClose(http_);
  }

  void Write(const void* buffer, int64_t count) override {
    // The document starts with the first bytes: CUPS refuses an empty one.
    if (!started_) {
      if (cupsStartDocument(http_, printer_.c_str(), id_, title_.c_str(),
                            raw_ ? CUPS_FORMAT_RAW : CUPS_FORMAT_AUTO, 1) != HTTP_STATUS_CONTINUE) {
        Fail();
      }
      started_ = true;
    }
    // cupsWriteRequestData takes a size_t, so no splitting is needed.
    if (cupsWriteRequestData(http_, static_cast<const char*>(buffer), static_cast<size_t>(count)) !=
        HTTP_STATUS_CONTINUE) {
      Fail();
    }
  }

  void Finish() override {
    if (started_) {
      cupsFinishDocument(http_, printer_.c_str());
    } else {
      // A job without bytes is closed as it is; the spooler ends it
      // ("no files") under its title.
      ipp_t* request = ippNewRequest(IPP_OP_CLOSE_JOB);
      char uri[HTTP_MAX_URI];
      httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                       "/printers/%s", printer_.c_str());
      ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
      ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", id_);
      ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                   cupsUser());
      ippDelete(cupsDoRequest(http_, request, "/jobs/"));
    }
    if (cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE) Fail();
    httpClose(http_);
    http_ = nullptr;
  }

  int32_t Id() const override { return id_; }

 private:
  [[noreturn]] void Fail() {
    throw EPrinter(FormatMessage(printers::SJobFailed.Value(), printer_, LastReason()));
  }

  http_t* http_;
  std::string printer_;
  std::string title_;
  int32_t id_;
  bool raw_;
  bool started_ = false;
};

}  // namespace

void SetServer(const std::string& server) { cupsSetServer(server.c_str()); }

TInstalledPrinters ListPrinters() {
  TInstalledPrinters list;
  http_t* http = Connect();
  if (http == nullptr) return list;
  cups_dest_t* dests = nullptr;
  const int count = cupsGetDests2(http, &dests);
  for (int i = 0; i < count; ++i) {
    if (dests[i].instance != nullptr) continue;  // an instance is a set of options, not a printer
    if (dests[i].is_default) list.DefaultIndex = static_cast<int32_t>(list.Names.size());
    list.Names.emplace_back(dests[i].name);
  }
  cupsFreeDests(count, dests);
  httpClose(http);
  return list;
}

std::unique_ptr<TSpoolJob> StartJob(const std::string& printer, const std::string& title,
                                    bool raw) {
  http_t* http = Connect();
  if (http == nullptr) {
    throw EPrinter(
        FormatMessage(printers::SServerNotAvailable.Value(), cupsServer(), LastReason()));
  }
  auto fail = [&](const TResourceString& text) {
    const std::string reason = LastReason();
    httpClose(http);
    throw EPrinter(FormatMessage(text.Value(), printer, reason));
  };
  cups_dest_t* dest = cupsGetNamedDest(http, printer.c_str(), nullptr);
  if (dest == nullptr) fail(printers::SPrinterNotInstalled);
  cupsFreeDests(1, dest);

  const int id = cupsCreateJob(http, printer.c_str(), title.c_str(), 0, nullptr);
  if (id == 0) fail(printers::SJobRefused);
  return std::make_unique<TCupsJob>(http, printer, title, id, raw);
}

}  // namespace tillvox::spooler
