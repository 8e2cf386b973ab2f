#include "platform/ResourceString.h"

#include <algorithm>
#include <atomic>
#include <vector>

#include "platform/Text.h"

namespace tillvox {
namespace {

std::vector<TResourceString*>& Registry() {
  static std::vector<TResourceString*> registry;
  return registry;
}

std::atomic<uint64_t> changes{0};

}  // namespace

void TResourceString::SetValue(std::string value) {
  value_ = std::move(value);
  changes.fetch_add(1, std::memory_order_relaxed);
}

void TResourceString::Reset() {
  value_ = source_;
  changes.fetch_add(1, std::memory_order_relaxed);
}

uint64_t TResourceString::Changes() { return changes.load(std::memory_order_relaxed); }

TResourceString::TResourceString(const char* id, const char* source)
    : id_(AsciiLowerCase(id)), source_(source), value_(source) {
  Registry().push_back(this);
}

TResourceString::~TResourceString() {
  auto& registry = Registry();
  registry.erase(std::remove(registry.begin(), registry.end(), this), registry.end());
}

void ForEachResourceString(
    const std::function<std::string(const std::string& id, const std::string& source)>& callback) {
  // Copy: a callback must not be able to invalidate the walk.
  const std::vector<TResourceString*> all = Registry();
  for (TResourceString* text : all) {
    std::string answer = callback(text->Id(), text->Source());
    if (!answer.empty()) text->SetValue(std::move(answer));
  }
}

TResourceString* FindResourceString(const std::string& id) {
  const std::string key = AsciiLowerCase(id);
  for (TResourceString* text : Registry()) {
    if (text->Id() == key) return text;
  }
  return nullptr;
}

void ResetResourceStrings() {
  for (TResourceString* text : Registry()) text->Reset();
}

}  // namespace tillvox
