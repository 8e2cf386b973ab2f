// A reader for GNU gettext PO catalogues, limited to what our embedded
// catalogues use: the header entry, "#:" reference lines, "#," flag lines,
// msgctxt, msgid and msgstr, strings continued over several quoted lines with
// C escapes, and CR LF or LF line ends. Other comments ("# ", "#.", "#|", and
// obsolete "#~" entries) are skipped; plural forms are rejected.
//
// Malformed text raises EPoError naming the line; the reader never reads
// outside the text it was given, whatever the bytes.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/Errors.h"

namespace tillvox {

// A PO text that does not follow the syntax.
class EPoError : public Exception {
 public:
  using Exception::Exception;
};

struct TPoEntry {
  // Tokens of the "#:" lines, as written. Ours are translatable-text
  // identifiers ("sysconst.sinvalidinteger").
  std::vector<std::string> References;
  // Flags of the "#," lines ("fuzzy", "c-format", ...).
  std::vector<std::string> Flags;
  std::optional<std::string> Context;  // msgctxt
  std::string Original;                // msgid, escapes decoded
  std::string Translation;             // msgstr, escapes decoded
  int Line = 0;                        // line of its msgid, from 1

  bool HasFlag(std::string_view flag) const;
  // The header entry describes the catalogue; it is not a translation.
  bool IsHeader() const { return Original.empty() && !Context; }
};

class TPoCatalogue {
 public:
  // Parses a whole PO text (several catalogues joined one after the other
  // are fine: each header is just another entry). Raises EPoError.
  explicit TPoCatalogue(std::string_view text);

  // Entries in the order of the text, headers included.
  const std::vector<TPoEntry>& Entries() const { return entries_; }

  // The entry whose reference line names this identifier, compared in lower
  // case, or null. Header entries are never found. When several entries name
  // the same identifier, the first one holds.
  const TPoEntry* FindByIdentifier(std::string_view identifier) const;

  // A field of the first header entry ("Content-Type", "Language", ...),
  // empty when absent.
  std::string HeaderField(std::string_view name) const;

 private:
  std::vector<TPoEntry> entries_;
  std::unordered_map<std::string, size_t> by_identifier_;
};

}  // namespace tillvox
