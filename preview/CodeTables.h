// The printers' character tables as Unicode: what each byte 0x80-0xFF (and
// the national variants of 12 ASCII places) prints as.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "preview/Preview.h"

namespace tillvox::preview {

using TCharTable = std::array<char32_t, 256>;

// The table that the code-table command (`ESC t`, Datecs' `ESC u`, Star's
// `ESC GS t`) selects with n on a model of the command set, or nullptr when
// the preview does not know it. ICU's converters give the characters.
const TCharTable* CodeTableFor(TCommandSet set, std::string_view command, int n,
                               std::string* name = nullptr);
// The same in a model's own numbering of its code-table command.
const TCharTable* CodeTableFor(const TCodeTableCommand& tables, std::string_view command, int n,
                               std::string* name = nullptr);
// The table a model starts with (and returns to on ESC @).
const TCharTable& DefaultCodeTable(TCommandSet set);
// What a table the preview cannot draw prints as: ASCII, and a replacement
// box for every byte above it, so no other table's characters stand in.
const TCharTable& ReplacementTable();
// The character of an ASCII byte under the international set `ESC R n`
// (0-12), or the byte itself.
char32_t NationalChar(int set, unsigned char byte);

}  // namespace tillvox::preview
