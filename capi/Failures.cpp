// The C interface's failures (capi/Failures.h).
#include "capi/Failures.h"

#include "cli/Commands.h"
#include "localization/VkTranslation.h"
#include "platform/Format.h"
#include "platform/PerThread.h"

namespace tillvox::capi {
namespace {

TResourceString SNullArgument("tillvoxc.snullargument", "Argumento nulo: %s.");
TResourceString SNotUtf8("tillvoxc.snotutf8", "O texto de %s não é UTF-8 válido.");
TResourceString SOutOfRange("tillvoxc.soutofrange",
                            "Valor fora do intervalo para %s: %d (use %d a %d).");

// One line, as the command line shows a message.
std::string OneLine(const std::string& message) {
  std::string text = cli::ForTerminal(message);
  for (char& c : text) {
    if (c == '\n') c = ' ';
  }
  return text;
}

}  // namespace

TResourceString SBadHandle("tillvoxc.sbadhandle",
                           "Impressora inválida: o ponteiro é nulo, já foi liberado ou não veio de "
                           "tillvox_create.");
TResourceString SOutOfMemory("tillvoxc.soutofmemory", "Memória insuficiente.");

struct TThreadErrorTag;
std::string& ThreadError() { return PerThread<TThreadErrorTag, std::string>(); }

std::atomic<bool> started{false};
[[gnu::noinline]] void StartOnce() {
  static const bool applied = [] {
    ApplyEmbeddedTranslations();
    return true;
  }();
  (void)applied;
  started.store(true, std::memory_order_release);
}

int Fail(tillvox_printer* printer, int status, const std::string& message) {
  std::string& error = ThreadError();
  error = OneLine(message);
  if (printer) printer->LastError = error;
  return status;
}

[[gnu::noinline, gnu::cold]] int BadHandle() noexcept {
  return Guard(nullptr, [] { throw EStatus(TILLVOX_BAD_HANDLE, SBadHandle.Value()); });
}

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

}  // namespace tillvox::capi
