// Fuzz target: the PO catalogue reader and the start-up step over arbitrary
// bytes. Malformed text must end in EPoError; any other exception, crash or
// sanitizer report is a fault.
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>

#include "localization/PoCatalogue.h"
#include "localization/VkTranslation.h"

namespace {

// A walk over a few texts of our own, so the process-wide registry is left
// alone.
void WalkSampleTexts(
    const std::function<std::string(const std::string& id, const std::string& source)>& callback) {
  static const char* const kTexts[][2] = {
      {"sysconst.soserror", "System error, (OS Code %d):\r\n%s\r\n"},
      {"u.s", "\r\n"},
      {"", ""},
  };
  for (const auto& text : kTexts) {
    // A text with a wording never loses all of it.
    if (callback(text[0], text[1]).empty() && text[1][0]) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const tillvox::TPoCatalogue po(text);
    for (const tillvox::TPoEntry& entry : po.Entries()) {
      if (entry.IsHeader()) continue;
      for (const std::string& reference : entry.References) {
        if (!po.FindByIdentifier(reference)) std::abort();  // indexed, yet not found
      }
    }
    (void)po.HeaderField("Content-Type");
  } catch (const tillvox::EPoError&) {
  }
  try {
    const tillvox::TRawResourceTable resources({{"VKTRANSLATION_FUZZ", text}});
    tillvox::TranslateResourceStrings(resources, &WalkSampleTexts);
  } catch (const tillvox::EPoError&) {
  }
  return 0;
}
