#include "localization/PoCatalogue.h"

#include <algorithm>

#include "platform/Format.h"
#include "platform/ResourceString.h"
#include "platform/Text.h"

namespace tillvox {
namespace {

TResourceString SPoError("pocatalogue.spoerror", "Catálogo de tradução inválido, linha %d: %s");
TResourceString SPoUnterminated("pocatalogue.spounterminated", "falta a aspa que fecha o texto");
TResourceString SPoBadEscape("pocatalogue.spobadescape", "sequência de escape inválida \"%s\"");
TResourceString SPoUnknownKeyword("pocatalogue.spounknownkeyword",
                                  "palavra-chave desconhecida \"%s\"");
TResourceString SPoExpectedString("pocatalogue.spoexpectedstring",
                                  "falta o texto entre aspas depois de %s");
TResourceString SPoTrailing("pocatalogue.spotrailing", "há caracteres depois da aspa que fecha");
TResourceString SPoOutOfPlace("pocatalogue.spooutofplace", "%s fora de lugar");
TResourceString SPoStrayString("pocatalogue.spostraystring",
                               "texto entre aspas sem msgctxt, msgid ou msgstr antes");
TResourceString SPoCommentInEntry("pocatalogue.spocommentinentry",
                                  "comentário no meio de uma entrada");
TResourceString SPoMissingMsgstr("pocatalogue.spomissingmsgstr", "entrada sem msgstr");

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// A piece of the faulty line, fit for a message: control bytes shown as "?"
// and at most 40 bytes.
std::string Quote(std::string_view text) {
  std::string out(text.substr(0, 40));
  for (char& c : out) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  }
  if (text.size() > 40) out += "...";
  return out;
}

bool IsOctal(char c) { return c >= '0' && c <= '7'; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// What the last keyword line was; it decides what may follow.
enum class TState { kNone, kContext, kOriginal, kTranslation };

class TParser {
 public:
  explicit TParser(std::vector<TPoEntry>& entries) : entries_(entries) {}

  void Parse(std::string_view text) {
    size_t pos = 0;
    while (pos < text.size()) {
      size_t end = text.find('\n', pos);
      if (end == std::string_view::npos) end = text.size();
      ++line_;
      ParseLine(text.substr(pos, end - pos));
      pos = end + 1;
    }
    if (state_ == TState::kTranslation) {
      Flush();
    } else if (state_ != TState::kNone) {
      Fail(SPoMissingMsgstr.Value());
    }
  }

 private:
  [[noreturn]] void Fail(const std::string& reason) const {
    throw EPoError(FormatMessage(SPoError.Value(), line_, reason));
  }

  void Flush() {
    entries_.push_back(std::move(entry_));
    entry_ = TPoEntry{};
    state_ = TState::kNone;
    target_ = nullptr;
  }

  void ParseLine(std::string_view line) {
    line = TrimBlanks(line);
    if (line.empty()) return;
    if (line.front() == '#') return ParseComment(line);
    if (line.front() == '"') {
      if (!target_) Fail(SPoStrayString.Value());
      return ParseString(line, *target_);
    }
    size_t keyword_end = 0;
    while (keyword_end < line.size() && !IsBlank(line[keyword_end]) && line[keyword_end] != '"') {
      ++keyword_end;
    }
    const std::string keyword(line.substr(0, keyword_end));
    const std::string_view rest = TrimBlanks(line.substr(keyword_end));
    if (keyword == "msgctxt") {
      if (state_ == TState::kTranslation) Flush();
      if (state_ != TState::kNone) Fail(FormatMessage(SPoOutOfPlace.Value(), keyword));
      entry_.Context.emplace();
      target_ = &*entry_.Context;
      state_ = TState::kContext;
    } else if (keyword == "msgid") {
      if (state_ == TState::kTranslation) Flush();
      if (state_ != TState::kNone && state_ != TState::kContext) {
        Fail(FormatMessage(SPoOutOfPlace.Value(), keyword));
      }
      entry_.Line = line_;
      target_ = &entry_.Original;
      state_ = TState::kOriginal;
    } else if (keyword == "msgstr") {
      if (state_ != TState::kOriginal) Fail(FormatMessage(SPoOutOfPlace.Value(), keyword));
      target_ = &entry_.Translation;
      state_ = TState::kTranslation;
    } else {
      Fail(FormatMessage(SPoUnknownKeyword.Value(), Quote(keyword)));
    }
    if (rest.empty() || rest.front() != '"')
      Fail(FormatMessage(SPoExpectedString.Value(), keyword));
    ParseString(rest, *target_);
  }

  void ParseComment(std::string_view line) {
    // Obsolete entries ("#~") and previous wordings ("#|") are history, not
    // part of any entry; translator and extracted comments carry nothing.
    const char kind = line.size() > 1 ? line[1] : ' ';
    if (kind != ':' && kind != ',') return;
    if (state_ == TState::kTranslation) Flush();
    if (state_ != TState::kNone) Fail(SPoCommentInEntry.Value());
    std::vector<std::string>& into = kind == ':' ? entry_.References : entry_.Flags;
    const char separator = kind == ':' ? ' ' : ',';
    std::string_view rest = line.substr(2);
    while (!rest.empty()) {
      size_t end = 0;
      while (end < rest.size() && rest[end] != separator && !IsBlank(rest[end])) ++end;
      if (end > 0) into.emplace_back(rest.substr(0, end));
      rest.remove_prefix(std::min(end + 1, rest.size()));
    }
  }

  // Appends one quoted string, decoding its escapes. The string must close
  // on this line and nothing but blanks may follow it.
  void ParseString(std::string_view line, std::string& out) const {
    size_t i = 1;  // past the opening quote
    for (;;) {
      if (i >= line.size()) Fail(SPoUnterminated.Value());
      const char c = line[i];
      if (c == '"') break;
      if (c != '\\') {
        out += c;
        ++i;
        continue;
      }
      i = DecodeEscape(line, i, out);
    }
    if (!TrimBlanks(line.substr(i + 1)).empty()) Fail(SPoTrailing.Value());
  }

  // Decodes the escape at line[at] == '\\'; returns the index after it.
  size_t DecodeEscape(std::string_view line, size_t at, std::string& out) const {
    if (at + 1 >= line.size()) Fail(SPoUnterminated.Value());
    const char c = line[at + 1];
    switch (c) {
      case 'n':
        out += '\n';
        return at + 2;
      case 't':
        out += '\t';
        return at + 2;
      case 'r':
        out += '\r';
        return at + 2;
      case 'a':
        out += '\a';
        return at + 2;
      case 'b':
        out += '\b';
        return at + 2;
      case 'f':
        out += '\f';
        return at + 2;
      case 'v':
        out += '\v';
        return at + 2;
      case '\\':
      case '"':
      case '\'':
      case '?':
        out += c;
        return at + 2;
      default:
        break;
    }
    size_t i = at + 1;
    int value = 0;
    if (IsOctal(c)) {
      // Up to three octal digits; a byte at most.
      for (int n = 0; n < 3 && i < line.size() && IsOctal(line[i]); ++n, ++i) {
        value = value * 8 + (line[i] - '0');
      }
      if (value > 0xff) Fail(FormatMessage(SPoBadEscape.Value(), Quote(line.substr(at, i - at))));
    } else if (c == 'x') {
      // One or two hexadecimal digits.
      ++i;
      int digits = 0;
      for (; digits < 2 && i < line.size() && HexValue(line[i]) >= 0; ++digits, ++i) {
        value = value * 16 + HexValue(line[i]);
      }
      if (digits == 0) Fail(FormatMessage(SPoBadEscape.Value(), Quote(line.substr(at, i - at))));
    } else {
      Fail(FormatMessage(SPoBadEscape.Value(), Quote(line.substr(at, 2))));
    }
    out += static_cast<char>(value);
    return i;
  }

  std::vector<TPoEntry>& entries_;
  TPoEntry entry_;
  TState state_ = TState::kNone;
  std::string* target_ = nullptr;  // the string that a continuation line extends
  int line_ = 0;
};

}  // namespace

bool TPoEntry::HasFlag(std::string_view flag) const {
  return std::find(Flags.begin(), Flags.end(), flag) != Flags.end();
}

TPoCatalogue::TPoCatalogue(std::string_view text) {
  TParser(entries_).Parse(text);
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].IsHeader()) continue;
    for (const std::string& reference : entries_[i].References) {
      by_identifier_.emplace(AsciiLowerCase(reference), i);  // the first one stays
    }
  }
}

const TPoEntry* TPoCatalogue::FindByIdentifier(std::string_view identifier) const {
  const auto found = by_identifier_.find(AsciiLowerCase(identifier));
  return found == by_identifier_.end() ? nullptr : &entries_[found->second];
}

std::string TPoCatalogue::HeaderField(std::string_view name) const {
  const auto header = std::find_if(entries_.begin(), entries_.end(),
                                   [](const TPoEntry& e) { return e.IsHeader(); });
  if (header == entries_.end()) return {};
  std::string_view rest = header->Translation;
  while (!rest.empty()) {
    const size_t end = std::min(rest.find('\n'), rest.size());
    const std::string_view field = rest.substr(0, end);
    rest.remove_prefix(std::min(end + 1, rest.size()));
    const size_t colon = field.find(':');
    if (colon != std::string_view::npos &&
        AsciiSameText(TrimBlanks(field.substr(0, colon)), name)) {
      return std::string(TrimBlanks(field.substr(colon + 1)));
    }
  }
  return {};
}

}  // namespace tillvox
