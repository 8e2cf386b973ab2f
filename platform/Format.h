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

/// Bytes as a technician reads them in a message: "1D 49 43".
inline std::string HexBytes(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  hex.reserve(bytes.size() * 3);
  for (const unsigned char b : bytes) {
    if (!hex.empty()) hex += ' ';
    hex += kDigits[b >> 4];
    hex += kDigits[b & 0x0F];
  }
  return hex;
}

}  // namespace tillvox
