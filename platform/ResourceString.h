/// \file
/// Translatable texts. Each one is registered under an identifier "unit.name"
/// (lower case) with the wording written in the source; the translation step
/// at start-up may replace its current value. Code always reads the current
/// value at the moment it needs it, never a copy taken earlier.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace tillvox {

/// A translatable text: an identifier, its source wording and its current value.
class TResourceString {
 public:
  /// Registers the text in the process-wide registry. Objects are meant to be
  /// globals (or function-local statics) that live until the program ends.
  TResourceString(const char* id, const char* source);
  ~TResourceString();
  TResourceString(const TResourceString&) = delete;
  TResourceString& operator=(const TResourceString&) = delete;

  const std::string& Id() const { return id_; }          ///< The identifier, "unit.name".
  const std::string& Source() const { return source_; }  ///< The wording written in the source.
  const std::string& Value() const { return value_; }  ///< The current wording (translated or not).
  /// The current wording.
  operator const std::string&() const { return value_; }  // NOLINT(google-explicit-constructor)
  /// Replaces the current wording.
  void SetValue(std::string value);
  /// Puts the source wording back (tests use it to undo a translation).
  void Reset();
  /// How many times any text's wording was set so far: what is derived from
  /// the wordings and kept needs deriving again when this has moved.
  static uint64_t Changes();

 private:
  std::string id_;
  std::string source_;
  std::string value_;
};

/// Walks every registered text, in registration order, handing the callback its
/// identifier and source wording; a non-empty answer becomes the current value.
void ForEachResourceString(
    const std::function<std::string(const std::string& id, const std::string& source)>& callback);

/// The text registered under an identifier (compared in lower case), or null.
TResourceString* FindResourceString(const std::string& id);

/// Puts every text back to its source wording.
void ResetResourceStrings();

}  // namespace tillvox
