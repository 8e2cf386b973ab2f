// The C interface: every entry point turns its arguments into facade calls
// inside one guard that catches everything, so no exception crosses into
// the caller's language.
#include "tillvox/tillvox_c.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "capi/Arguments.h"
#include "capi/Failures.h"
#include "capi/Handles.h"
#include "cli/SerialOptions.h"
#include "cli/ServerOption.h"
#include "core/Tillvox.h"
#include "platform/Format.h"
#include "platform/ResourceString.h"
#include "platform/Stream.h"
#include "platform/Text.h"
#ifdef TILLVOX_C_WITH_PREVIEW
#include "preview/Preview.h"
#endif

namespace tillvox::capi {
namespace {

TResourceString SBadIndex("tillvoxc.sbadindex", "Não há modelo de número %d (há %d).");
TResourceString SBufferTooSmall("tillvoxc.sbuffertoosmall",
                                "O espaço dado (%d bytes) é menor que os %d bytes da saída.");
TResourceString SNoMemoryOutput("tillvoxc.snomemoryoutput",
                                "A impressora não foi aberta com saída em memória.");
TResourceString SUnknownSerial("tillvoxc.sunknownserial",
                               "Parâmetro de porta serial desconhecido: \"%s\" (use %s).");
TResourceString SNoPreview("tillvoxc.snopreview",
                           "Esta versão da biblioteca não desenha o recibo em PNG.");

// The memory output: the bytes stay with the handle after Close.
class TMemoryStream : public TStream {
 public:
  explicit TMemoryStream(std::string& bytes) : bytes_(bytes) {}
  int64_t Write(const void* buffer, int64_t count) override {
    bytes_.append(static_cast<const char*>(buffer), static_cast<size_t>(count));
    return count;
  }
  int64_t Read(void*, int64_t) override { return 0; }
  std::string DeviceName() const override { return "<memória>"; }

 private:
  std::string& bytes_;
};

// Model names live as long as the library: a caller keeps the pointer.
const char* Interned(const std::string& name) {
  static std::mutex lock;
  static auto* names = new std::set<std::string>;
  std::lock_guard<std::mutex> guard(lock);
  return names->insert(name).first->c_str();
}

void Describe(const TPrinterNameEntry& entry, tillvox_model_info& info) {
  TTillvox printer;
  printer.SetDriverName(entry.Name);
  info.name = Interned(entry.Name);
  info.columns_normal = printer.GetCharsPerLine(fwNormal);
  info.columns_condensed = printer.GetCharsPerLine(fwCondensed);
  info.columns_expanded = printer.GetCharsPerLine(fwExpanded);
  info.code128_max_a = printer.GetCode128MaxLength(csA);
  info.code128_max_b = printer.GetCode128MaxLength(csB);
  info.code128_max_c = printer.GetCode128MaxLength(csC);
  info.printable_dots = printer.GetPrintableDots();
}

std::vector<TPrinterNameEntry> Models() {
  std::vector<TPrinterNameEntry> list;
  GetPrinterNames(list);
  return list;
}

constexpr const char* kSerialNames[12] = {
    "speed",        "parity",      "data-bits", "stop-bits", "tx-continue-on-xoff",
    "out-xon-xoff", "in-xon-xoff", "cts",       "dsr",       "dsr-sensitivity",
    "dtr",          "rts"};

// Bytes sent to a device are kept for the preview; the memory output keeps
// its own.
template <class F>
void Open(tillvox_printer& p, F&& open, bool memory) {
  p.Sent.clear();
  p.MemoryOpen = false;
  if (memory) {
    p.Facade.OnWrite = nullptr;
  } else {
    p.Facade.OnWrite = [&p](const std::string& bytes) { p.Sent += bytes; };
  }
  open();
}

void WritePng([[maybe_unused]] const std::string& model, [[maybe_unused]] std::string_view bytes,
              [[maybe_unused]] const std::string& path) {
#ifdef TILLVOX_C_WITH_PREVIEW
  preview::WritePreviewPng(model, bytes, path);
#else
  throw EStatus(TILLVOX_UNAVAILABLE, SNoPreview.Value());
#endif
}

}  // namespace
}  // namespace tillvox::capi

using namespace tillvox;
using namespace tillvox::capi;

extern "C" {

int tillvox_version(const char** version) {
  return Guard(nullptr, [&] {
    NotNull(version, "version");
    *version = TILLVOX_VERSION;
  });
}

const char* tillvox_thread_error(void) { return ThreadError().c_str(); }

const char* tillvox_last_error(const tillvox_printer* handle) {
  if (const tillvox_printer* printer = Find(handle)) return printer->LastError.c_str();
  return ThreadError().c_str();
}

int tillvox_model_count(int32_t* count) {
  return Guard(nullptr, [&] {
    NotNull(count, "count");
    *count = static_cast<int32_t>(Models().size());
  });
}

int tillvox_model_at(int32_t index, tillvox_model_info* info) {
  return Guard(nullptr, [&] {
    NotNull(info, "info");
    const std::vector<TPrinterNameEntry> list = Models();
    if (index < 0 || static_cast<size_t>(index) >= list.size()) {
      throw EBadArgument(
          FormatMessage(SBadIndex.Value(), index, static_cast<int32_t>(list.size())));
    }
    Describe(list[static_cast<size_t>(index)], *info);
  });
}

int tillvox_model_find(const char* name, tillvox_model_info* info) {
  return Guard(nullptr, [&] {
    const std::string model = Text(name, "name");
    NotNull(info, "info");
    TTillvox printer;
    printer.SetDriverName(model);
    Describe({printer.GetDriverName(), &printer.DriverClass()}, *info);
  });
}

int tillvox_set_server(const char* server) {
  return Guard(nullptr, [&] { cli::UseServer(Text(server, "server")); });
}

int tillvox_render_png(const char* model, const void* bytes, size_t size, const char* path) {
  return Guard(nullptr, [&] {
    const std::string name = Text(model, "model");
    if (size != 0) NotNull(bytes, "bytes");
    const std::string file = Text(path, "path");
    TTillvox printer;
    printer.SetDriverName(name);  // the registry's message for an unknown model
    WritePng(printer.GetDriverName(),
             std::string_view(static_cast<const char*>(bytes), bytes ? size : 0), file);
  });
}

int tillvox_create(const char* model, tillvox_printer** printer) {
  if (printer != nullptr) *printer = nullptr;
  return Guard(nullptr, [&] {
    NotNull(printer, "printer");
    const std::string name = Text(model, "model");
    auto made = std::make_unique<tillvox_printer>();
    made->Facade.SetDriverName(name);
    *printer = Register(made.get());
    made.release();
  });
}

int tillvox_free(tillvox_printer* handle) {
  if (handle == nullptr) return TILLVOX_OK;
  return Guard(nullptr, [&] {
    // Out of the table before the memory goes: no call finds it again.
    tillvox_printer* printer = Unregister(handle);
    if (printer == nullptr) throw EStatus(TILLVOX_BAD_HANDLE, SBadHandle.Value());
    delete printer;  // the facade closes without raising
  });
}

int tillvox_set_model(tillvox_printer* printer, const char* model) {
  return OnPrinter(printer,
                   [&](tillvox_printer& p) { p.Facade.SetDriverName(Text(model, "model")); });
}

int tillvox_get_model(tillvox_printer* printer, tillvox_model_info* info) {
  return OnPrinter(printer, [&](tillvox_printer& p) {
    NotNull(info, "info");
    Describe({p.Facade.GetDriverName(), &p.Facade.DriverClass()}, *info);
  });
}

int tillvox_set_title(tillvox_printer* printer, const char* title) {
  return OnPrinter(printer, [&](tillvox_printer& p) { p.Facade.Title = Text(title, "title"); });
}

int tillvox_set_serial(tillvox_printer* printer, const char* parameter, const char* value) {
  return OnPrinter(printer, [&](tillvox_printer& p) {
    const std::string name = Text(parameter, "parameter");
    const std::string text = Text(value, "value");
    cli::SerialOptionTexts texts;
    size_t field = 0;
    while (field < 12 && !AsciiSameText(name, kSerialNames[field])) ++field;
    if (field == 12) {
      std::string names;
      for (const char* known : kSerialNames)
        names += (names.empty() ? "" : ", ") + std::string(known);
      throw EBadArgument(FormatMessage(SUnknownSerial.Value(), name, names));
    }
    // An empty text means "not given" to the parser: "0" keeps the default.
    texts.values[field] = text.empty() ? std::string("0") : text;
    cli::ApplySerialOptions(texts, p.Facade.SerialParams);
  });
}

int tillvox_set_status_timeout(tillvox_printer* printer, uint32_t milliseconds) {
  return OnPrinter(printer, [&](tillvox_printer& p) { p.Facade.StatusTimeoutMs = milliseconds; });
}

int tillvox_open(tillvox_printer* printer, const char* device) {
  return OnPrinter(printer, [&](tillvox_printer& p) {
    p.Facade.DeviceName = Text(device, "device");
    Open(
        p, [&] { p.Facade.Open(); }, false);
  });
}

int tillvox_open_memory(tillvox_printer* printer) {
  return OnPrinter(printer, [&](tillvox_printer& p) {
    Open(
        p,
        [&] {
          p.Memory.clear();
          // A receipt's bytes without growing step by step.
          p.Memory.reserve(4096);
          p.Facade.OpenStream(std::make_unique<TMemoryStream>(p.Memory));
          p.MemoryOpen = true;
        },
        true);
  });
}

int tillvox_close(tillvox_printer* printer) {
  return OnPrinter(printer, [&](tillvox_printer& p) {
    if (p.Facade.Driver().IsOpen()) p.Facade.Close();
  });
}

int tillvox_memory_bytes(tillvox_printer* printer, void* buffer, size_t size, size_t* length) {
  // Asking for the length first is the usual call: answered without an
  // exception.
  int status = TILLVOX_OK;
  const int done = OnPrinter(printer, [&](tillvox_printer& p) {
    NotNull(length, "length");
    if (!p.MemoryOpen) throw EStatus(TILLVOX_FAILED, SNoMemoryOutput.Value());
    *length = p.Memory.size();
    if (buffer == nullptr && size == 0) return;  // only the length asked
    if (size < p.Memory.size()) {
      status = Fail(&p, TILLVOX_BUFFER_TOO_SMALL,
                    FormatMessage(SBufferTooSmall.Value(), static_cast<int64_t>(size),
                                  static_cast<int64_t>(p.Memory.size())));
      return;
    }
    if (!p.Memory.empty()) {
      NotNull(buffer, "buffer");
      p.Memory.copy(static_cast<char*>(buffer), p.Memory.size());
    }
  });
  return done != TILLVOX_OK ? done : status;
}

int tillvox_preview_png(tillvox_printer* printer, const char* path) {
  return OnPrinter(printer, [&](tillvox_printer& p) {
    WritePng(p.Facade.GetDriverName(), p.MemoryOpen ? p.Memory : p.Sent, Text(path, "path"));
  });
}

}  // extern "C"
