// The words of a job-script line: blanks between them, double-quoted texts
// with their escapes resolved, and the readers of counts, texts and named
// values every operation's arguments are made of.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Errors.h"
#include "platform/Format.h"
#include "platform/ResourceString.h"
#include "platform/Text.h"

namespace tillvox::cli {

namespace tillvoxjobscript {
extern TResourceString SBadValue;
}  // namespace tillvoxjobscript

namespace jobscript {

struct Token {
  bool quoted = false;
  std::string value;  // the text (escapes resolved) or the word
};

// Splits a line into words and quoted texts. Raises the bare reason; the
// caller adds the line number.
std::vector<Token> Tokenize(std::string_view line);

// A count 0..255.
uint8_t ParseCount(const Token& token);
// A quoted text.
const std::string& ParseText(const Token& token);

// A word and what it stands for.
template <class T>
struct Named {
  const char* name;
  T value;
};

// The value a word names, compared without regard to case; a quoted text or
// another word is refused with the words there are.
template <class T, size_t N>
T Lookup(const std::array<Named<T>, N>& table, const Token& token) {
  if (!token.quoted) {
    for (const Named<T>& entry : table) {
      if (AsciiSameText(entry.name, token.value)) return entry.value;
    }
  }
  std::string choices;
  for (const Named<T>& entry : table) {
    if (!choices.empty()) choices += ", ";
    choices += entry.name;
  }
  throw Exception(
      FormatMessage(tillvoxjobscript::SBadValue.Value(), ShortenForMessage(token.value), choices));
}

}  // namespace jobscript

}  // namespace tillvox::cli
