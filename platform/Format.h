// Safe formatting of translatable messages. A printf-style format (which may
// come from a catalogue) is applied with fmt::sprintf, which checks every
// directive against its argument instead of reading past them. Formats and
// text arguments that are not valid UTF-8 are taken as Windows-1252 first.
#pragma once

#include <fmt/printf.h>

#include <string>
#include <string_view>
#include <type_traits>

#include "platform/Errors.h"
#include "platform/ResourceString.h"
#include "platform/Text.h"

namespace tillvox {
namespace detail {

inline std::string FormatArg(const std::string& s) { return EnsureUtf8(s); }
inline std::string FormatArg(std::string_view s) { return EnsureUtf8(s); }
inline std::string FormatArg(const char* s) { return EnsureUtf8(s ? s : ""); }
inline std::string FormatArg(const TResourceString& s) { return s.Value(); }
template <class T, class = std::enable_if_t<std::is_arithmetic_v<T>>>
T FormatArg(T v) {
  return v;
}

}  // namespace detail

template <class... Args>
std::string FormatMessage(std::string_view format, const Args&... args) {
  const std::string utf8 = EnsureUtf8(format);
  try {
    return fmt::sprintf(utf8, detail::FormatArg(args)...);
  } catch (const fmt::format_error& e) {
    throw Exception("Invalid message format \"" + utf8 + "\": " + e.what());
  }
}

}  // namespace tillvox
