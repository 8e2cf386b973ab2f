// CUPS backend of the printer object: the installed printers are the CUPS
// destinations; a job is cupsCreateJob, then with the first bytes
// cupsStartDocument (raw format in raw mode), cupsWriteRequestData per write
// and cupsFinishDocument, all on one connection of our own. Every call on
// that connection is bounded by Timeout().
#include <cups/cups.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "platform/Deadline.h"
#include "platform/Errors.h"
#include "platform/Format.h"
#include "platform/Messages.h"
#include "platform/Printers.h"
#include "platform/SystemErrors.h"

namespace tillvox::spooler {

namespace {

std::string SecondsText(int64_t ms) {
  std::string text = std::to_string(ms / 1000);
  if (ms % 1000 != 0) {
    std::string fraction = std::to_string(1000 + ms % 1000).substr(1);
    while (fraction.back() == '0') fraction.pop_back();
    text += "," + fraction;
  }
  return text;
}

// A refused connection to the spooler: libcups reports it as "Host is
// down" (EHOSTDOWN) even when only the service on this machine is stopped.
std::string ConnectionReason(int error) {
  if (error == ECONNREFUSED || error == EHOSTDOWN) return printers::SNobodyListens.Value();
  return SystemErrorText(error);
}

// The spooler's answers a user meets, in our words; others keep libcups's.
const TResourceString* StatusReason(ipp_status_t status) {
  switch (status) {
    case IPP_STATUS_ERROR_NOT_FOUND:
      return &printers::SNoSuchQueue;
    case IPP_STATUS_ERROR_FORBIDDEN:
    case IPP_STATUS_ERROR_NOT_AUTHENTICATED:
    case IPP_STATUS_ERROR_NOT_AUTHORIZED:
    case IPP_STATUS_ERROR_CUPS_AUTHENTICATION_CANCELED:
      return &printers::SForbidden;
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
      return &printers::SNotAccepting;
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
    case IPP_STATUS_ERROR_BUSY:
      return &printers::SUnavailable;
    case IPP_STATUS_ERROR_DOCUMENT_FORMAT_NOT_SUPPORTED:
      return &printers::SFormatRefused;
    case IPP_STATUS_ERROR_INTERNAL:
      return &printers::SSpoolerFault;
    default:
      return nullptr;
  }
}

// The cause of the last failure on the connection: its own error (refused,
// timed out, reset) first, for libcups then often says only "Success" or
// nothing; otherwise what the spooler answered.
std::string LastReason(http_t* http) {
  // A connection that could not be made: libcups says "service unavailable"
  // and, for a port where nothing listens, "Host is down".
  if (http == nullptr && cupsLastError() == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE) {
    return printers::SNobodyListens.Value();
  }
  const int error = http != nullptr ? httpError(http) : 0;
  if (error == ETIMEDOUT) {
    return FormatMessage(printers::SSpoolerNoAnswer.Value(), SecondsText(Timeout().count()));
  }
  if (error != 0) return ConnectionReason(error);
  if (const TResourceString* text = StatusReason(cupsLastError())) return text->Value();
  const char* reason = cupsLastErrorString();
  if (reason != nullptr && *reason != '\0' && std::strcmp(reason, "Success") != 0) return reason;
  if (errno != 0) return ConnectionReason(errno);
  return printers::SConnectionLost.Value();
}

// Called by libcups when a wait on the connection reaches the time-out:
// 0 gives up.
int GiveUp(http_t* /*http*/, void* /*data*/) { return 0; }

// Connecting first tells "the server is down" from what the server says
// about a printer: libcups reports both a missing queue and an unreachable
// server as "No such file or directory" once a job is asked for.
http_t* Connect() {
  const int64_t ms = Timeout().count();
  http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                              static_cast<int>(ms), nullptr);
  // A spooler that accepts the connection and then never answers (stopped
  // with SIGSTOP, overloaded) is bounded here.
  if (http != nullptr) httpSetTimeout(http, static_cast<double>(ms) / 1000.0, GiveUp, nullptr);
  return http;
}

class TCupsJob : public TSpoolJob {
 public:
  TCupsJob(http_t* http, std::string printer, std::string title, int32_t id, bool raw)
      : http_(http), printer_(std::move(printer)), title_(std::move(title)), id_(id), raw_(raw) {}
  ~TCupsJob() override {
    if (http_ != nullptr) httpClose(http_);
  }

  void Write(const void* buffer, int64_t count) override {
    // After a failed write the job is lost; its error has been raised.
    if (failed_) Fail();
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
    if (http_ == nullptr) return;
    if (failed_) {
      // Already reported once by the write that failed.
      httpClose(http_);
      http_ = nullptr;
      return;
    }
    if (started_) {
      const ipp_status_t status = cupsFinishDocument(http_, printer_.c_str());
      if (status > IPP_STATUS_OK_EVENTS_COMPLETE || httpError(http_) != 0) Fail();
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
    if (!failed_) reason_ = LastReason(http_);
    failed_ = true;
    throw EPrinter(FormatMessage(printers::SJobFailed.Value(), printer_, reason_));
  }

  http_t* http_;
  std::string printer_;
  std::string title_;
  int32_t id_;
  bool raw_;
  bool started_ = false;
  bool failed_ = false;
  std::string reason_;
};

}  // namespace

void SetServer(const std::string& server) { cupsSetServer(server.c_str()); }

bool IsPathName(std::string_view name) { return name.find('/') != std::string_view::npos; }

TInstalledPrinters ListPrinters() {
  TInstalledPrinters list;
  errno = 0;
  http_t* http = Connect();
  if (http == nullptr) {
    list.Reachable = false;
    list.Reason = std::string(cupsServer()) + ": " + LastReason(nullptr);
    return list;
  }
  // One bounded request first: libcups asks a frozen spooler several
  // things in turn while listing, each waiting the whole time-out.
  ippDelete(cupsDoRequest(http, ippNewRequest(IPP_OP_CUPS_GET_DEFAULT), "/"));
  if (httpError(http) != 0 || cupsLastError() >= IPP_STATUS_ERROR_INTERNAL) {
    list.Reachable = false;
    list.Reason = std::string(cupsServer()) + ": " + LastReason(http);
    httpClose(http);
    return list;
  }
  cups_dest_t* dests = nullptr;
  const int count = cupsGetDests2(http, &dests);
  // No printers at all is "not found"; a connection that failed or a server
  // error means the list is unknown.
  if (count == 0 && (httpError(http) != 0 || cupsLastError() >= IPP_STATUS_ERROR_INTERNAL)) {
    list.Reachable = false;
    list.Reason = std::string(cupsServer()) + ": " + LastReason(http);
  }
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
  errno = 0;
  http_t* http = Connect();
  if (http == nullptr) {
    throw EPrinter(
        FormatMessage(printers::SServerNotAvailable.Value(), cupsServer(), LastReason(nullptr)));
  }
  auto fail = [&](const TResourceString& text) {
    const std::string reason = LastReason(http);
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

TJobEnd WaitForJob(int32_t id, std::chrono::milliseconds timeout) {
  const TDeadline deadline = TDeadline::In(timeout);
  static const char* const kAttributes[] = {"job-state", "job-state-reasons",
                                            "job-printer-state-message"};
  TJobEnd end;
  for (;;) {
    errno = 0;
    http_t* http = Connect();
    if (http == nullptr) {
      end.Reason = std::string(cupsServer()) + ": " + LastReason(nullptr);
      return end;
    }
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                 "ipp://localhost/");
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", id);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 cupsUser());
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr,
                  kAttributes);
    ipp_t* response = cupsDoRequest(http, request, "/");
    int state = 0;
    if (response != nullptr) {
      if (ipp_attribute_t* a = ippFindAttribute(response, "job-state", IPP_TAG_ENUM)) {
        state = ippGetInteger(a, 0);
      }
      std::string reasons;
      if (ipp_attribute_t* a = ippFindAttribute(response, "job-state-reasons", IPP_TAG_KEYWORD)) {
        for (int i = 0; i < ippGetCount(a); ++i) {
          const char* r = ippGetString(a, i, nullptr);
          if (r == nullptr || std::strcmp(r, "none") == 0) continue;
          reasons += (reasons.empty() ? "" : ", ") + std::string(r);
        }
      }
      const char* message = nullptr;
      if (ipp_attribute_t* a =
              ippFindAttribute(response, "job-printer-state-message", IPP_TAG_TEXT)) {
        message = ippGetString(a, 0, nullptr);
      }
      // The printer's own words first (a backend's error), else the
      // spooler's reason keywords.
      end.Reason = message != nullptr && *message != '\0' ? message : reasons;
      if (!reasons.empty() && message != nullptr && *message != '\0')
        end.Reason += " (" + reasons + ")";
    } else {
      end.Reason = LastReason(http);
    }
    ippDelete(response);
    httpClose(http);
    switch (state) {
      case IPP_JSTATE_COMPLETED:
        end.State = TJobState::Printed;
        return end;
      case IPP_JSTATE_CANCELED:
        end.State = TJobState::Canceled;
        return end;
      case IPP_JSTATE_ABORTED:
        end.State = TJobState::Failed;
        return end;
      default:
        break;
    }
    end.State = state == IPP_JSTATE_PROCESSING ? TJobState::Printing : TJobState::Held;
    // Without a reason, the state itself ("pending", "pending-held") says
    // where the job stands.
    if (end.Reason.empty() && state != 0) end.Reason = ippEnumString("job-state", state);
    if (deadline.MillisecondsLeft() <= 200) return end;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
}

}  // namespace tillvox::spooler
