// Windows backend of the printer object: the installed printers are what
// EnumPrintersW lists; a job is OpenPrinterW, StartDocPrinterW (data type
// RAW in raw mode), StartPagePrinter, WritePrinter with its count checked,
// EndPagePrinter and EndDocPrinter.
#include <windows.h>
#include <winspool.h>

#include <cctype>
#include <climits>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Errors.h"
#include "platform/Format.h"
#include "platform/Messages.h"
#include "platform/Printers.h"
#include "platform/Win32Text.h"

namespace tillvox::spooler {

namespace {

std::string Reason(DWORD code) { return win32::ErrorMessage(code); }

class TWinspoolJob : public TSpoolJob {
 public:
  TWinspoolJob(HANDLE printer, std::string name, int32_t id)
      : printer_(printer), name_(std::move(name)), id_(id) {}
  ~TWinspoolJob() override {
    // A job left unfinished by a failure is withdrawn, not printed in part.
    if (!finished_) AbortPrinter(printer_);
    ClosePrinter(printer_);
  }

  void Write(const void* buffer, int64_t count) override {
    const auto* p = static_cast<const char*>(buffer);
    while (count > 0) {
      const DWORD piece = static_cast<DWORD>(count > INT_MAX ? INT_MAX : count);
      DWORD written = 0;
      if (!WritePrinter(printer_, const_cast<char*>(p), piece, &written)) Fail(GetLastError());
      // The spooler took fewer bytes than it was given: the job is not whole.
      if (written != piece) Fail(ERROR_WRITE_FAULT);
      p += piece;
      count -= piece;
    }
  }

  void Finish() override {
    finished_ = true;
    const bool page = EndPagePrinter(printer_);
    DWORD error = page ? 0 : GetLastError();
    if (!EndDocPrinter(printer_) && error == 0) error = GetLastError();
    if (error != 0) Fail(error);
  }

  int32_t Id() const override { return id_; }

 private:
  [[noreturn]] void Fail(DWORD code) {
    throw EPrinter(FormatMessage(printers::SJobFailed.Value(), name_, Reason(code)));
  }

  HANDLE printer_;
  std::string name_;
  int32_t id_;
  bool finished_ = false;
};

// A print server chosen by SetServer ("\\host"); empty for this machine's
// own printers and connections.
std::wstring& Server() {
  static std::wstring server;
  return server;
}

}  // namespace

// Following a job needs its printer's handle, which the job id alone does
// not give here: the job is reported as still with the spooler.
TJobEnd WaitForJob(int32_t, std::chrono::milliseconds) {
  return {TJobState::Held, "o acompanhamento do trabalho ainda não está disponível no Windows"};
}

void SetServer(const std::string& server) {
  std::wstring name = win32::Wide(server);
  if (!name.empty() && name.rfind(L"\\\\", 0) != 0) name = L"\\\\" + name;
  Server() = name;
}

bool IsPathName(std::string_view name) {
  if (name.find('/') != std::string_view::npos) return true;
  if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]))) {
    return true;
  }
  const size_t backslash = name.find('\\');
  return backslash != std::string_view::npos && name.substr(0, 2) != "\\\\";
}

TInstalledPrinters ListPrinters() {
  TInstalledPrinters list;
  // A server's printers are listed with level 1 (level 4 is for this
  // machine only); their names come as \\host\printer, which OpenPrinter takes.
  const bool remote = !Server().empty();
  const DWORD flags = remote ? PRINTER_ENUM_NAME : PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
  wchar_t* server = remote ? Server().data() : nullptr;
  const DWORD level = remote ? 1 : 4;
  DWORD needed = 0, count = 0;
  EnumPrintersW(flags, server, level, nullptr, 0, &needed, &count);
  if (needed == 0) return list;
  std::vector<BYTE> buffer(needed);
  if (!EnumPrintersW(flags, server, level, buffer.data(), needed, &needed, &count)) return list;
  std::wstring defaultName;
  DWORD size = 0;
  GetDefaultPrinterW(nullptr, &size);
  if (size > 0) {
    defaultName.resize(size);
    if (GetDefaultPrinterW(defaultName.data(), &size)) {
      defaultName.resize(size > 0 ? size - 1 : 0);
    } else {
      defaultName.clear();
    }
  }
  for (DWORD i = 0; i < count; ++i) {
    const wchar_t* name =
        remote ? reinterpret_cast<const PRINTER_INFO_1W*>(buffer.data())[i].pName
               : reinterpret_cast<const PRINTER_INFO_4W*>(buffer.data())[i].pPrinterName;
    if (name == nullptr) continue;
    if (!defaultName.empty() && defaultName == name) {
      list.DefaultIndex = static_cast<int32_t>(list.Names.size());
    }
    list.Names.push_back(win32::Narrow(name));
  }
  return list;
}

std::unique_ptr<TSpoolJob> StartJob(const std::string& printer, const std::string& title,
                                    bool raw) {
  std::wstring name = win32::Wide(printer);
  HANDLE handle = nullptr;
  if (printer.empty() || !OpenPrinterW(name.data(), &handle, nullptr)) {
    const DWORD error = printer.empty() ? ERROR_INVALID_PRINTER_NAME : GetLastError();
    throw EPrinter(FormatMessage(printers::SPrinterNotInstalled.Value(), printer, Reason(error)));
  }
  std::wstring docName = win32::Wide(title);
  wchar_t rawType[] = L"RAW";
  DOC_INFO_1W doc{docName.data(), nullptr, raw ? rawType : nullptr};
  const DWORD id = StartDocPrinterW(handle, 1, reinterpret_cast<BYTE*>(&doc));
  if (id == 0) {
    const DWORD error = GetLastError();
    ClosePrinter(handle);
    throw EPrinter(FormatMessage(printers::SJobRefused.Value(), printer, Reason(error)));
  }
  auto job = std::make_unique<TWinspoolJob>(handle, printer, static_cast<int32_t>(id));
  if (!StartPagePrinter(handle)) {
    const DWORD error = GetLastError();
    throw EPrinter(FormatMessage(printers::SJobRefused.Value(), printer, Reason(error)));
  }
  return job;
}

}  // namespace tillvox::spooler
