// The C interface: every entry point turns its arguments into facade calls
// inside one guard that catches everything, so no exception crosses into
// the caller's language.
#include "tillvox/tillvox_c.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "cli/Commands.h"
#include "cli/SerialOptions.h"
#include "cli/ServerOption.h"
#include "core/Tillvox.h"
#include "core/TillvoxImage.h"
#include "danfe/Danfe.h"
#include "localization/VkTranslation.h"
#include "platform/Format.h"
#include "platform/PerThread.h"
#include "platform/ResourceString.h"
#include "platform/Stream.h"
#include "platform/Text.h"
#ifdef TILLVOX_C_WITH_PREVIEW
#include "preview/Preview.h"
#endif

namespace tillvox::capi {
namespace {

TResourceString SNullArgument("tillvoxc.snullargument", "Argumento nulo: %s.");
TResourceString SNotUtf8("tillvoxc.snotutf8", "O texto de %s não é UTF-8 válido.");
TResourceString SOutOfRange("tillvoxc.soutofrange",
                            "Valor fora do intervalo para %s: %d (use %d a %d).");
TResourceString SBadHandle("tillvoxc.sbadhandle",
                           "Impressora inválida: o ponteiro é nulo, já foi liberado ou não veio de "
                           "tillvox_create.");
TResourceString SBadIndex("tillvoxc.sbadindex", "Não há modelo de número %d (há %d).");
TResourceString SBufferTooSmall("tillvoxc.sbuffertoosmall",
                                "O espaço dado (%d bytes) é menor que os %d bytes da saída.");
TResourceString SNoMemoryOutput("tillvoxc.snomemoryoutput",
                                "A impressora não foi aberta com saída em memória.");
TResourceString SUnknownSerial("tillvoxc.sunknownserial",
                               "Parâmetro de porta serial desconhecido: \"%s\" (use %s).");
TResourceString SNoPreview("tillvoxc.snopreview",
                           "Esta versão da biblioteca não desenha o recibo em PNG.");
TResourceString SOutOfMemory("tillvoxc.soutofmemory", "Memória insuficiente.");

// An argument the caller got wrong (TILLVOX_BAD_ARGUMENT).
class EBadArgument : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class EStatus : public std::runtime_error {
 public:
  EStatus(int status, const std::string& message) : std::runtime_error(message), Status(status) {}
  int Status;
};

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

// Serializes the calls on one handle. One thread per printer is the rule,
// so the lock is almost never contended: an atomic exchange costs a fraction
// of a mutex's lock and unlock, which a receipt of short calls pays on each.
class TCallLock {
 public:
  void lock() noexcept {
    while (busy_.exchange(true, std::memory_order_acquire)) std::this_thread::yield();
  }
  void unlock() noexcept { busy_.store(false, std::memory_order_release); }

 private:
  std::atomic<bool> busy_{false};
};

}  // namespace
}  // namespace tillvox::capi

struct tillvox_printer {
  // Room for a QR code's text at once, rather than growing step by step
  // over a receipt's first texts.
  tillvox_printer() { Argument.reserve(512); }
  tillvox::capi::TCallLock Lock;
  tillvox::TTillvox Facade;
  std::string LastError;
  std::string Argument;  // a text argument's copy, kept for its storage
  std::string Memory;    // the memory output's bytes
  bool MemoryOpen = false;
  std::string Sent;  // everything written since the last open, for the preview
};

namespace tillvox::capi {
namespace {

std::mutex& RegistryLock() {
  static std::mutex lock;
  return lock;
}

// A handle is not an address but a slot's number and the slot's generation
// at tillvox_create: (generation << kSlotBits) | slot. The slots live in
// chunks that are never freed, so a call checks any pointer it is given with
// two loads and a comparison, without a lock, a hash or thread-local state,
// and never follows a freed or foreign one: a freed slot holds 0, and once
// taken again it holds the next generation, which a stale handle lacks. A
// slot whose generations run out is retired, never reused.
constexpr unsigned kSlotBits = sizeof(uintptr_t) >= 8 ? 16 : 12;
constexpr size_t kSlots = size_t{1} << kSlotBits;
constexpr uintptr_t kSlotMask = kSlots - 1;
constexpr uintptr_t kLastGeneration = UINTPTR_MAX >> kSlotBits;
constexpr size_t kChunkSlots = 64;

struct TSlot {
  std::atomic<uintptr_t> Handle{0};  // the live handle; 0 while free
  std::atomic<tillvox_printer*> Printer{nullptr};
  uintptr_t Generation = 0;  // the last one handed out (under the registry lock)
};

std::atomic<TSlot*> chunks[kSlots / kChunkSlots];

// Under the registry lock: the slots freed for reuse and the first never used.
std::vector<uint32_t>& FreeSlots() {
  static auto* slots = new std::vector<uint32_t>;
  return *slots;
}
size_t unused_slot = 0;

TResourceString STooManyPrinters("tillvoxc.stoomanyprinters",
                                 "Impressoras demais ao mesmo tempo: libere alguma com "
                                 "tillvox_free (o limite é %d).");

[[gnu::always_inline]] inline TSlot* SlotOf(uintptr_t handle) noexcept {
  TSlot* chunk = chunks[(handle & kSlotMask) / kChunkSlots].load(std::memory_order_acquire);
  return chunk == nullptr ? nullptr : &chunk[(handle & kSlotMask) % kChunkSlots];
}

// The printer of a live handle; null for anything else.
[[gnu::always_inline]] inline tillvox_printer* Find(const tillvox_printer* handle) noexcept {
  const auto value = reinterpret_cast<uintptr_t>(handle);
  TSlot* slot = SlotOf(value);
  if (slot == nullptr || value == 0 || slot->Handle.load(std::memory_order_acquire) != value) {
    return nullptr;
  }
  return slot->Printer.load(std::memory_order_relaxed);
}

// Gives the printer a slot and returns its handle.
tillvox_printer* Register(tillvox_printer* printer) {
  std::lock_guard<std::mutex> registry(RegistryLock());
  std::vector<uint32_t>& free = FreeSlots();
  const bool reused = !free.empty();
  size_t index;
  if (reused) {
    index = free.back();
  } else {
    if (unused_slot == kSlots) {
      throw EStatus(TILLVOX_FAILED,
                    FormatMessage(STooManyPrinters.Value(), static_cast<int32_t>(kSlots)));
    }
    index = unused_slot;
    // Room to give the slot back later without failing for memory.
    if (free.capacity() <= index) free.reserve(std::max<size_t>(kChunkSlots, 2 * index));
  }
  TSlot* chunk = chunks[index / kChunkSlots].load(std::memory_order_relaxed);
  if (chunk == nullptr) {  // the first slot of a chunk
    chunk = new TSlot[kChunkSlots];
    chunks[index / kChunkSlots].store(chunk, std::memory_order_release);
  }
  TSlot& slot = chunk[index % kChunkSlots];
  const uintptr_t generation = ++slot.Generation;
  const uintptr_t handle = (generation << kSlotBits) | index;
  slot.Printer.store(printer, std::memory_order_relaxed);
  slot.Handle.store(handle, std::memory_order_release);
  if (reused) {
    free.pop_back();
  } else {
    ++unused_slot;
  }
  return reinterpret_cast<tillvox_printer*>(handle);
}

// Takes the handle's slot back; its printer, or null for a handle not live.
tillvox_printer* Unregister(const tillvox_printer* handle) {
  std::lock_guard<std::mutex> registry(RegistryLock());
  const auto value = reinterpret_cast<uintptr_t>(handle);
  TSlot* slot = SlotOf(value);
  if (slot == nullptr || value == 0 || slot->Handle.load(std::memory_order_relaxed) != value) {
    return nullptr;
  }
  tillvox_printer* printer = slot->Printer.load(std::memory_order_relaxed);
  slot->Handle.store(0, std::memory_order_release);
  slot->Printer.store(nullptr, std::memory_order_relaxed);
  if (slot->Generation < kLastGeneration) {
    FreeSlots().push_back(static_cast<uint32_t>(value & kSlotMask));
  }
  return printer;
}

// The last failure's message on this thread. Written only when a call
// fails, so a call that succeeds never touches thread-local storage.
struct TThreadErrorTag;
std::string& ThreadError() { return PerThread<TThreadErrorTag, std::string>(); }

// The catalogues, once; a function-local static rather than std::call_once,
// whose fast path still sets thread-local state on every call.
// A flag of our own ahead of it keeps the guard's call off every call.
std::atomic<bool> started{false};
[[gnu::noinline]] void StartOnce() {
  static const bool applied = [] {
    ApplyEmbeddedTranslations();
    return true;
  }();
  (void)applied;
  started.store(true, std::memory_order_release);
}
inline void Start() {
  if (!started.load(std::memory_order_acquire)) [[unlikely]]
    StartOnce();
}

// One line, as the command line shows a message.
std::string OneLine(const std::string& message) {
  std::string text = cli::ForTerminal(message);
  for (char& c : text) {
    if (c == '\n') c = ' ';
  }
  return text;
}

int Fail(tillvox_printer* printer, int status, const std::string& message) {
  std::string& error = ThreadError();
  error = OneLine(message);
  if (printer) printer->LastError = error;
  return status;
}

// Runs body with every exception turned into a status and a message.
template <class F>
int Guard(tillvox_printer* printer, F&& body) noexcept {
  try {
    Start();
    body();
    return TILLVOX_OK;
  } catch (const EStatus& e) {
    return Fail(printer, e.Status, e.what());
  } catch (const EBadArgument& e) {
    return Fail(printer, TILLVOX_BAD_ARGUMENT, e.what());
  } catch (const std::bad_alloc&) {
    try {
      return Fail(printer, TILLVOX_FAILED, SOutOfMemory.Value());
    } catch (...) {
      return TILLVOX_FAILED;
    }
  } catch (const std::exception& e) {
    try {
      return Fail(printer, TILLVOX_FAILED, e.what());
    } catch (...) {
      return TILLVOX_FAILED;
    }
  } catch (...) {
    return TILLVOX_FAILED;
  }
}

[[gnu::noinline, gnu::cold]] int BadHandle() noexcept {
  return Guard(nullptr, [] { throw EStatus(TILLVOX_BAD_HANDLE, SBadHandle.Value()); });
}

// Runs body on a live handle's printer, holding its lock.
template <class F>
int OnPrinter(tillvox_printer* handle, F&& body) noexcept {
  tillvox_printer* printer = Find(handle);
  if (printer == nullptr) [[unlikely]]
    return BadHandle();
  return Guard(printer, [&] {
    std::lock_guard<TCallLock> lock(printer->Lock);
    printer->LastError.clear();
    body(*printer);
  });
}

// The refusals, kept out of the checks that every call makes.
[[noreturn, gnu::noinline, gnu::cold]] void ThrowNull(const char* what) {
  throw EBadArgument(FormatMessage(SNullArgument.Value(), what));
}
[[noreturn, gnu::noinline, gnu::cold]] void ThrowNotUtf8(const char* what) {
  throw EBadArgument(FormatMessage(SNotUtf8.Value(), what));
}
[[noreturn, gnu::noinline, gnu::cold]] void ThrowOutOfRange(int32_t value, const char* what,
                                                            int32_t low, int32_t high) {
  throw EBadArgument(FormatMessage(SOutOfRange.Value(), what, value, low, high));
}

inline void NotNull(const void* pointer, const char* what) {
  if (pointer == nullptr) [[unlikely]]
    ThrowNull(what);
}

// Whether the text is UTF-8 (no overlong forms, surrogates or code points
// past U+10FFFF). Receipt text is mostly ASCII with accented letters of two
// bytes: ASCII is skipped sixteen bytes at a time and, within a word that
// has other bytes, straight to the first of them; a two-byte letter is taken
// at once, and only the rarer sequences go through the whole decoding.
// Where the ASCII run from i ends: the first other byte, or n.
inline size_t SkipAscii(const unsigned char* s, size_t i, size_t n) noexcept {
  constexpr uint64_t kHigh = 0x8080808080808080ull;
  constexpr bool little = std::endian::native == std::endian::little;
#if defined(__SSE2__)
  // Sixty-four bytes at a time while they are all ASCII (a QR code's text,
  // a long line), then the high bits of sixteen in one instruction.
  while (i + 64 <= n) {
    const auto* block = reinterpret_cast<const __m128i*>(s + i);
    const __m128i any =
        _mm_or_si128(_mm_or_si128(_mm_loadu_si128(block), _mm_loadu_si128(block + 1)),
                     _mm_or_si128(_mm_loadu_si128(block + 2), _mm_loadu_si128(block + 3)));
    if (_mm_movemask_epi8(any) != 0) break;
    i += 64;
  }
  while (i + 16 <= n) {
    const auto mask = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i))));
    if (mask != 0) return i + static_cast<size_t>(std::countr_zero(mask));
    i += 16;
  }
#else
  while (i + 16 <= n) {
    uint64_t first, second;
    std::memcpy(&first, s + i, 8);
    std::memcpy(&second, s + i + 8, 8);
    first &= kHigh;
    second &= kHigh;
    if ((first | second) != 0) {
      if constexpr (little) {
        return i + (first != 0 ? static_cast<size_t>(std::countr_zero(first)) / 8
                               : 8 + static_cast<size_t>(std::countr_zero(second)) / 8);
      }
      break;
    }
    i += 16;
  }
#endif
  if (i + 8 <= n) {
    uint64_t word;
    std::memcpy(&word, s + i, 8);
    word &= kHigh;
    if (word == 0) {
      i += 8;
    } else if constexpr (little) {
      return i + static_cast<size_t>(std::countr_zero(word)) / 8;
    }
  }
  while (i < n && s[i] < 0x80) ++i;
  return i;
}

bool ValidUtf8(const unsigned char* s, size_t n) noexcept {
  size_t i = 0;
  while ((i = SkipAscii(s, i, n)) < n) {
    // A run of other characters, an accented word's letters most often.
    do {
      const unsigned char b = s[i];
      if (b >= 0xc2 && b <= 0xdf) {
        if (i + 1 >= n || (s[i + 1] & 0xc0) != 0x80) return false;
        i += 2;
        continue;
      }
      size_t length = 0;
      unsigned char low = 0x80, high = 0xbf;  // the second byte's range
      if (b >= 0xe0 && b <= 0xef) {
        length = 3;
        if (b == 0xe0) low = 0xa0;
        if (b == 0xed) high = 0x9f;
      } else if (b >= 0xf0 && b <= 0xf4) {
        length = 4;
        if (b == 0xf0) low = 0x90;
        if (b == 0xf4) high = 0x8f;
      } else {
        return false;
      }
      if (n - i < length || s[i + 1] < low || s[i + 1] > high) return false;
      for (size_t k = 2; k < length; ++k) {
        if ((s[i + k] & 0xc0) != 0x80) return false;
      }
      i += length;
    } while (i < n && s[i] >= 0x80);
  }
  return true;
}

// A UTF-8 string argument copied into buffer, which keeps its storage from
// one call to the next.
const std::string& Text(std::string& buffer, const char* text, const char* what) {
  NotNull(text, what);
  const size_t length = std::strlen(text);
  if (!ValidUtf8(reinterpret_cast<const unsigned char*>(text), length)) ThrowNotUtf8(what);
  // The buffer's room is kept: appending to it empty copies and no more.
  buffer.clear();
  buffer.append(text, length);
  return buffer;
}

std::string Text(const char* text, const char* what) {
  std::string value;
  Text(value, text, what);
  return value;
}

inline int32_t InRange(int32_t value, const char* what, int32_t low, int32_t high) {
  if (value < low || value > high) [[unlikely]]
    ThrowOutOfRange(value, what, low, high);
  return value;
}

uint8_t Count(int32_t value, const char* what) {
  return static_cast<uint8_t>(InRange(value, what, 0, 255));
}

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

TImageOptions ImageOptions(int32_t dithering, int32_t scaleUp) {
  TImageOptions options;
  options.Dithering = static_cast<TDithering>(InRange(dithering, "dithering", 0, 1));
  options.ScaleUp = InRange(scaleUp, "scale_up", 0, 1) != 0;
  return options;
}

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

// The DANFE laid out on a printer of the same model in memory first, as
// `tillvox danfe` does: bad XML and whatever the model cannot print are
// found before a byte reaches the output, which then gets it whole.
void PrintDanfeXml(tillvox_printer& p, std::string_view xml, bool summary) {
  // One byte past the limit is enough for ReadNfce to name an XML too large.
  const TNfce nota = ReadNfce(std::string(xml.substr(0, kNfceMaxXmlBytes + 1)));
  TTillvox layout;
  layout.SetDriverName(p.Facade.GetDriverName());
  layout.OpenMemory();
  TDanfeOptions options;
  options.Summary = summary;
  PrintDanfe(layout, nota, options);
  layout.Close();
  p.Facade.SendText(layout.GetMemoryBytes());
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

int tillvox_initialize(tillvox_printer* printer) {
  return OnPrinter(printer, [](tillvox_printer& p) { p.Facade.Initialize(); });
}

int tillvox_new_line(tillvox_printer* printer) {
  return OnPrinter(printer, [](tillvox_printer& p) { p.Facade.NewLine(); });
}

int tillvox_line_feed(tillvox_printer* printer, int32_t count) {
  return OnPrinter(printer, [&](tillvox_printer& p) { p.Facade.LineFeed(Count(count, "count")); });
}

int tillvox_cut_paper(tillvox_printer* printer) {
  return OnPrinter(printer, [](tillvox_printer& p) { p.Facade.CutPaper(); });
}

int tillvox_open_drawer(tillvox_printer* printer) {
  return OnPrinter(printer, [](tillvox_printer& p) { p.Facade.OpenDrawer(); });
}

int tillvox_set_font_styles(tillvox_printer* printer, int32_t styles) {
  return OnPrinter(printer, [&](tillvox_printer& p) {
    p.Facade.SetFontStyles(
        TFontStyles::FromBits(static_cast<uint8_t>(InRange(styles, "styles", 0, 15))));
  });
}

int tillvox_set_font_width(tillvox_printer* printer, int32_t width) {
  return OnPrinter(printer, [&](tillvox_printer& p) {
    p.Facade.SetFontWidth(static_cast<TTillvoxFontWidth>(InRange(width, "width", 0, 2)));
  });
}

int tillvox_set_alignment(tillvox_printer* printer, int32_t alignment) {
  return OnPrinter(printer, [&](tillvox_printer& p) {
    p.Facade.SetAlignment(static_cast<TAlignment>(InRange(alignment, "alignment", 0, 2)));
  });
}

int tillvox_print(tillvox_printer* printer, const char* text, int32_t line_breaks) {
  return OnPrinter(printer, [&](tillvox_printer& p) {
    NotNull(text, "text");
    const uint8_t breaks = Count(line_breaks, "line_breaks");
    // The text as the caller holds it: the conversion refuses what is not
    // UTF-8 before a byte is written, so it needs no copy or check here.
    if (!p.Facade.PrintUtf8(std::string_view(text), breaks)) ThrowNotUtf8("text");
  });
}

int tillvox_print_code128(tillvox_printer* printer, const char* data, int32_t subset,
                          int32_t human_readable) {
  return OnPrinter(printer, [&](tillvox_printer& p) {
    p.Facade.PrintCode128(Text(p.Argument, data, "data"),
                          static_cast<TCode128Subset>(InRange(subset, "subset", 0, 2)),
                          InRange(human_readable, "human_readable", 0, 1) != 0);
  });
}

int tillvox_print_qrcode(tillvox_printer* printer, const char* data) {
  return OnPrinter(
      printer, [&](tillvox_printer& p) { p.Facade.PrintQRCode(Text(p.Argument, data, "data")); });
}

int tillvox_print_barcode(tillvox_printer* printer, int32_t kind, const char* data, int32_t height,
                          int32_t module_width, int32_t text) {
  return OnPrinter(printer, [&](tillvox_printer& p) {
    TBarcodeOptions options;
    // The facade checks the ranges of its options and names them; these
    // bounds only keep the values inside their fields.
    options.Height = Count(height, "height");
    options.ModuleWidth = Count(module_width, "module_width");
    options.Text = static_cast<TBarcodeText>(InRange(text, "text", 0, 3));
    p.Facade.PrintBarcode(static_cast<TBarcodeKind>(InRange(kind, "kind", 0, 7)),
                          Text(data, "data"), options);
  });
}

int tillvox_print_pdf417(tillvox_printer* printer, const char* data, int32_t columns,
                         int32_t error_level, int32_t module_width, int32_t row_height) {
  return OnPrinter(printer, [&](tillvox_printer& p) {
    TPDF417Options options;
    options.Columns = Count(columns, "columns");
    options.ErrorLevel = Count(error_level, "error_level");
    options.ModuleWidth = Count(module_width, "module_width");
    options.RowHeight = Count(row_height, "row_height");
    p.Facade.PrintPDF417(Text(data, "data"), options);
  });
}

int tillvox_print_image_file(tillvox_printer* printer, const char* path, int32_t dithering,
                             int32_t scale_up) {
  return OnPrinter(printer, [&](tillvox_printer& p) {
    p.Facade.PrintImage(Text(path, "path"), ImageOptions(dithering, scale_up));
  });
}

int tillvox_print_image_data(tillvox_printer* printer, const void* data, size_t size,
                             int32_t dithering, int32_t scale_up) {
  return OnPrinter(printer, [&](tillvox_printer& p) {
    NotNull(data, "data");
    const TImageOptions options = ImageOptions(dithering, scale_up);
    p.Facade.PrintImage(
        DecodePicture(std::string_view(static_cast<const char*>(data), size), "<memória>"),
        options);
  });
}

int tillvox_print_image_rgba(tillvox_printer* printer, uint32_t width, uint32_t height,
                             const void* rgba, int32_t dithering, int32_t scale_up) {
  return OnPrinter(printer, [&](tillvox_printer& p) {
    NotNull(rgba, "rgba");
    const TImageOptions options = ImageOptions(dithering, scale_up);
    InRange(static_cast<int32_t>(std::min<uint32_t>(width, kMaxPictureSide + 1)), "width", 1,
            kMaxPictureSide);
    InRange(static_cast<int32_t>(std::min<uint32_t>(height, kMaxPictureSide + 1)), "height", 1,
            kMaxPictureSide);
    TPicture picture;
    picture.Width = width;
    picture.Height = height;
    picture.Rgba.assign(static_cast<const char*>(rgba), size_t{width} * height * 4);
    p.Facade.PrintImage(picture, options);
  });
}

int tillvox_set_code_page(tillvox_printer* printer, int32_t page) {
  return OnPrinter(printer, [&](tillvox_printer& p) {
    p.Facade.SetCodePage(static_cast<TCodePage>(InRange(page, "page", 0, 4)));
  });
}

int tillvox_send_raw(tillvox_printer* printer, const void* bytes, size_t size) {
  return OnPrinter(printer, [&](tillvox_printer& p) {
    if (size != 0) NotNull(bytes, "bytes");
    p.Facade.SendText(std::string(static_cast<const char*>(bytes), bytes ? size : 0));
  });
}

int tillvox_send_bytes(tillvox_printer* printer, const char* codes, int32_t* sent) {
  return OnPrinter(printer, [&](tillvox_printer& p) {
    const bool any = p.Facade.SendBytes(Text(codes, "codes"));
    if (sent) *sent = any ? 1 : 0;
  });
}

int tillvox_columns(tillvox_printer* printer, int32_t* columns) {
  return OnPrinter(printer, [&](tillvox_printer& p) {
    NotNull(columns, "columns");
    *columns = p.Facade.Columns();
  });
}

int tillvox_print_wrapped(tillvox_printer* printer, const char* text, int32_t line_breaks) {
  return OnPrinter(printer, [&](tillvox_printer& p) {
    p.Facade.PrintWrapped(Text(p.Argument, text, "text"), Count(line_breaks, "line_breaks"));
  });
}

int tillvox_set_columns(tillvox_printer* printer, const tillvox_column* columns, int32_t count) {
  return OnPrinter(printer, [&](tillvox_printer& p) {
    NotNull(columns, "columns");
    std::vector<TColumn> set(InRange(count, "count", 1, 255));
    for (size_t i = 0; i < set.size(); ++i) {
      set[i].Width = Count(columns[i].width, "width");
      set[i].Alignment = static_cast<TAlignment>(InRange(columns[i].alignment, "alignment", 0, 2));
    }
    p.Facade.SetColumns(set);
  });
}

int tillvox_print_row(tillvox_printer* printer, const char* const* cells, int32_t count) {
  return OnPrinter(printer, [&](tillvox_printer& p) {
    NotNull(cells, "cells");
    std::vector<std::string> row(InRange(count, "count", 1, 255));
    for (size_t i = 0; i < row.size(); ++i) row[i] = Text(cells[i], "cells");
    p.Facade.PrintRow(row);
  });
}

int tillvox_print_rule(tillvox_printer* printer, int32_t style) {
  return OnPrinter(printer, [&](tillvox_printer& p) {
    p.Facade.PrintRule(static_cast<TRuleStyle>(InRange(style, "style", 0, 1)));
  });
}

int tillvox_set_text_size(tillvox_printer* printer, int32_t width, int32_t height) {
  return OnPrinter(printer, [&](tillvox_printer& p) {
    p.Facade.SetTextSize(static_cast<uint8_t>(InRange(width, "width", 1, 8)),
                         static_cast<uint8_t>(InRange(height, "height", 1, 8)));
  });
}

int tillvox_set_inverted(tillvox_printer* printer, int32_t inverted) {
  return OnPrinter(printer, [&](tillvox_printer& p) {
    p.Facade.SetInverted(InRange(inverted, "inverted", 0, 1) != 0);
  });
}

int tillvox_print_qrcode_options(tillvox_printer* printer, const char* data, int32_t module_size,
                                 int32_t level) {
  return OnPrinter(printer, [&](tillvox_printer& p) {
    TQRCodeOptions options;
    options.ModuleSize = Count(module_size, "module_size");
    options.Level = static_cast<TQRErrorLevel>(InRange(level, "level", 0, 3));
    p.Facade.PrintQRCode(Text(p.Argument, data, "data"), options);
  });
}

int tillvox_cut_paper_as(tillvox_printer* printer, int32_t kind) {
  return OnPrinter(printer, [&](tillvox_printer& p) {
    p.Facade.CutPaper(static_cast<TCutKind>(InRange(kind, "kind", 0, 1)));
  });
}

int tillvox_print_danfe(tillvox_printer* printer, const char* xml, size_t length, int32_t summary) {
  return OnPrinter(printer, [&](tillvox_printer& p) {
    if (length != 0) NotNull(xml, "xml");
    const bool resumido = InRange(summary, "summary", 0, 1) != 0;
    PrintDanfeXml(p, std::string_view(xml ? xml : "", xml ? length : 0), resumido);
  });
}

int tillvox_read_status(tillvox_printer* printer, tillvox_printer_status* status) {
  return OnPrinter(printer, [&](tillvox_printer& p) {
    NotNull(status, "status");
    const TPrinterStatus s = p.Facade.ReadStatus();
    *status = tillvox_printer_status{
        s.Answered,   s.Online,           s.CoverOpen,          s.PaperNearEnd, s.PaperOut,
        s.DrawerOpen, s.RecoverableError, s.UnrecoverableError, s.CutterError,  s.Ready()};
  });
}

}  // extern "C"
