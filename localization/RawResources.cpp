#include "localization/RawResources.h"

#include <algorithm>

#include "platform/Format.h"
#include "platform/ResourceString.h"
#include "platform/Text.h"

namespace tillvox {
namespace {

TResourceString SResNotFound("rawresources.sresnotfound", "Recurso \"%s\" não encontrado");

bool NameLess(std::string_view a, std::string_view b) {
  const std::string upper_a = AsciiUpperCase(a);
  const std::string upper_b = AsciiUpperCase(b);
  return upper_a != upper_b ? upper_a < upper_b : a < b;
}

}  // namespace

TRawResourceTable::TRawResourceTable(std::vector<TRawResource> resources)
    : resources_(std::move(resources)) {
  std::stable_sort(
      resources_.begin(), resources_.end(),
      [](const TRawResource& a, const TRawResource& b) { return NameLess(a.Name, b.Name); });
}

void TRawResourceTable::EnumNames(
    const std::function<void(std::string_view name)>& callback) const {
  for (const TRawResource& resource : resources_) callback(resource.Name);
}

std::string_view TRawResourceTable::Read(std::string_view name) const {
  const auto found = std::find_if(resources_.begin(), resources_.end(), [&](const TRawResource& r) {
    return AsciiSameText(r.Name, name);
  });
  if (found == resources_.end()) throw EResNotFound(FormatMessage(SResNotFound.Value(), name));
  return found->Data;
}

}  // namespace tillvox
