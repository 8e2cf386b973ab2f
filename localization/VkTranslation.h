/// \file
/// The start-up translation step: applies the Brazilian Portuguese catalogues
/// carried as raw resources ("VKTRANSLATION_<UNIT>", PO text) to every
/// translatable text of the program. The programs call
/// ApplyEmbeddedTranslations() first thing in main, before anything can show
/// a message.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "localization/RawResources.h"
#include "platform/ResourceString.h"

namespace tillvox {

/// The word that starts the name of every catalogue resource.
inline constexpr std::string_view kTranslationResourcePrefix = "VkTranslation";

/// True when the part of the name before its first "_" (the whole name when
/// it has none) is the prefix word, letter case aside.
bool IsTranslationResourceName(std::string_view name);

/// The contents of every catalogue resource of the table, in ascending name
/// order, joined without separators.
std::string JoinTranslationCatalogues(const TRawResourceTable& resources);

/// Removes one final line end: CR LF from a text longer than two characters,
/// else a final CR or LF from a text longer than one.
std::string StripFinalLineEnd(std::string text);

/// A walk over translatable texts, like ForEachResourceString.
using TResourceStringWalk =
    void (*)(const std::function<std::string(const std::string& id, const std::string& source)>&);

/// Applies the catalogues of the table to every text the walk visits. A text
/// whose identifier has a usable entry (translated, flagged neither "fuzzy"
/// nor "badformat") takes its translation, any other keeps its source wording;
/// either way one final line end goes. Matching is by identifier only.
/// A table without catalogues changes nothing.
/// Unreadable or malformed catalogues raise (EResNotFound, EPoError); a
/// failure while the texts are being changed is written to the debug log and
/// the texts not reached yet keep their values.
void TranslateResourceStrings(const TRawResourceTable& resources,
                              TResourceStringWalk walk = &ForEachResourceString);

/// TranslateResourceStrings over the catalogues compiled into the executable.
void ApplyEmbeddedTranslations();

}  // namespace tillvox
