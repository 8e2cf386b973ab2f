// CUPS backend of the printer object: the installed printers are the CUPS
// destinations; a job is cupsCreateJob, cupsStartDocument (raw format in raw
// mode), cupsWriteRequestData per write and cupsFinishDocument, all on one
// connection of our own.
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
  TCupsJob(http_t* http, std::string printer, int32_t id)
      : http_(http), printer_(std::move(printer)), id_(id) {}
  ~TCupsJob() override {
    if (http_ != nullptr) httpClose(http_);
  }

  void Write(const void* buffer, int64_t count) override {
    // cupsWriteRequestData takes a size_t, so no splitting is needed.
    if (cupsWriteRequestData(http_, static_cast<const char*>(buffer), static_cast<size_t>(count)) !=
        HTTP_STATUS_CONTINUE) {
      throw EPrinter(FormatMessage(printers::SJobFailed.Value(), printer_, LastReason()));
    }
  }

  void Finish() override {
    const ipp_status_t status = cupsFinishDocument(http_, printer_.c_str());
    const std::string reason = LastReason();
    httpClose(http_);
    http_ = nullptr;
    if (status > IPP_STATUS_OK_EVENTS_COMPLETE) {
      throw EPrinter(FormatMessage(printers::SJobFailed.Value(), printer_, reason));
    }
  }

  int32_t Id() const override { return id_; }

 private:
  http_t* http_;
  std::string printer_;
  int32_t id_;
};

}  // namespace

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
  if (cupsStartDocument(http, printer.c_str(), id, title.c_str(),
                        raw ? CUPS_FORMAT_RAW : CUPS_FORMAT_AUTO, 1) != HTTP_STATUS_CONTINUE) {
    const std::string reason = LastReason();
    httpClose(http);
    // The job exists without a document: take it away again.
    if (http_t* other = Connect()) {
      cupsCancelJob2(other, printer.c_str(), id, 0);
      httpClose(other);
    }
    throw EPrinter(FormatMessage(printers::SJobFailed.Value(), printer, reason));
  }
  return std::make_unique<TCupsJob>(http, printer, id);
}

}  // namespace tillvox::spooler
