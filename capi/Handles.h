// The handle table of the C interface: what a tillvox_printer* is, and how a
// call finds the printer of one it is given.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>

#include "core/Tillvox.h"

// The variables the interface's files share, hidden: a file that only
// declares one would otherwise reach it through the dynamic linker's table,
// a load more on every call. (A Windows DLL exports only what it marks.)
#if defined(_WIN32)
#define TILLVOX_C_SHARED_VARIABLE
#else
#define TILLVOX_C_SHARED_VARIABLE [[gnu::visibility("hidden")]]
#endif

namespace tillvox::capi {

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

// The slots' chunks, each allocated when its first slot is taken.
TILLVOX_C_SHARED_VARIABLE extern std::atomic<TSlot*> chunks[kSlots / kChunkSlots];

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
tillvox_printer* Register(tillvox_printer* printer);
// Takes the handle's slot back; its printer, or null for a handle not live.
tillvox_printer* Unregister(const tillvox_printer* handle);

}  // namespace tillvox::capi
