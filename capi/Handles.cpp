// The handle table of the C interface (capi/Handles.h).
#include "capi/Handles.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "capi/Failures.h"
#include "platform/Format.h"
#include "platform/ResourceString.h"
#include "tillvox/tillvox_c.h"

namespace tillvox::capi {
namespace {

std::mutex& RegistryLock() {
  static std::mutex lock;
  return lock;
}

// Under the registry lock: the slots freed for reuse and the first never used.
std::vector<uint32_t>& FreeSlots() {
  static auto* slots = new std::vector<uint32_t>;
  return *slots;
}
size_t unused_slot = 0;

TResourceString STooManyPrinters("tillvoxc.stoomanyprinters",
                                 "Impressoras demais ao mesmo tempo: libere alguma com "
                                 "tillvox_free (o limite é %d).");

}  // namespace

std::atomic<TSlot*> chunks[kSlots / kChunkSlots];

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

}  // namespace tillvox::capi
