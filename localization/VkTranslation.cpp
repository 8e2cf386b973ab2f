#include "localization/VkTranslation.h"

#include <exception>
#include <vector>

#include "localization/PoCatalogue.h"
#include "platform/DebugLog.h"
#include "platform/Messages.h"
#include "platform/Text.h"

namespace tillvox {

bool IsTranslationResourceName(std::string_view name) {
  return AsciiSameText(name.substr(0, name.find('_')), kTranslationResourcePrefix);
}

namespace {

// Every name is looked at; the table hands them over in ascending order.
std::vector<std::string> CatalogueNames(const TRawResourceTable& resources) {
  std::vector<std::string> names;
  resources.EnumNames([&](std::string_view name) {
    if (IsTranslationResourceName(name)) names.emplace_back(name);
  });
  return names;
}

std::string Join(const TRawResourceTable& resources, const std::vector<std::string>& names) {
  std::string joined;
  for (const std::string& name : names) joined += resources.Read(name);
  return joined;
}

}  // namespace

std::string JoinTranslationCatalogues(const TRawResourceTable& resources) {
  return Join(resources, CatalogueNames(resources));
}

std::string StripFinalLineEnd(std::string text) {
  const size_t n = text.size();
  if (n > 2 && text[n - 2] == '\r' && text[n - 1] == '\n') {
    text.resize(n - 2);
  } else if (n > 1 && (text[n - 1] == '\r' || text[n - 1] == '\n')) {
    text.resize(n - 1);
  }
  return text;
}

void TranslateResourceStrings(const TRawResourceTable& resources, TResourceStringWalk walk) {
  const std::vector<std::string> names = CatalogueNames(resources);
  // Without catalogues there is nothing to apply: every text keeps its value,
  // final line end included.
  if (names.empty()) return;

  const TPoCatalogue catalogue(Join(resources, names));
  try {
    walk([&](const std::string& id, const std::string& source) {
      const TPoEntry* entry = catalogue.FindByIdentifier(id);
      // An empty msgstr means "not translated", as in gettext.
      const bool usable = entry && !entry->Translation.empty() && !entry->HasFlag("fuzzy") &&
                          !entry->HasFlag("badformat");
      return StripFinalLineEnd(usable ? entry->Translation : source);
    });
  } catch (const std::exception& e) {
    DebugLn(std::string("Exception while translating: ") + e.what());
  } catch (...) {
    DebugLn("Exception while translating: " + sysconst::SUnknownError.Value());
  }
}

void ApplyEmbeddedTranslations() { TranslateResourceStrings(EmbeddedResources()); }

}  // namespace tillvox
