// The C interface's failures: the exceptions a call raises inside, the
// guard that turns them into a status and a message, and where the last
// message is kept (the handle's and the thread's).
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>

#include "capi/Handles.h"
#include "platform/ResourceString.h"
#include "tillvox/tillvox_c.h"

namespace tillvox::capi {

extern TResourceString SBadHandle;    // a handle that is not live
extern TResourceString SOutOfMemory;  // what the guard says of std::bad_alloc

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

// The last failure's message on this thread. Written only when a call
// fails, so a call that succeeds never touches thread-local storage.
std::string& ThreadError();

// The catalogues, once; a function-local static rather than std::call_once,
// whose fast path still sets thread-local state on every call.
// A flag of our own ahead of it keeps the guard's call off every call.
TILLVOX_C_SHARED_VARIABLE extern std::atomic<bool> started;
[[gnu::noinline]] void StartOnce();
inline void Start() {
  if (!started.load(std::memory_order_acquire)) [[unlikely]]
    StartOnce();
}

// Keeps the message as the handle's and the thread's last; returns status.
int Fail(tillvox_printer* printer, int status, const std::string& message);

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

[[gnu::noinline, gnu::cold]] int BadHandle() noexcept;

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
[[noreturn, gnu::noinline, gnu::cold]] void ThrowNull(const char* what);
[[noreturn, gnu::noinline, gnu::cold]] void ThrowNotUtf8(const char* what);
[[noreturn, gnu::noinline, gnu::cold]] void ThrowOutOfRange(int32_t value, const char* what,
                                                            int32_t low, int32_t high);

inline void NotNull(const void* pointer, const char* what) {
  if (pointer == nullptr) [[unlikely]]
    ThrowNull(what);
}

}  // namespace tillvox::capi
