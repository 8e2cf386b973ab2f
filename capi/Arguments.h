// The C interface's arguments: UTF-8 texts copied in, numbers checked
// against their ranges.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "capi/Failures.h"

namespace tillvox::capi {

// Whether the text is UTF-8 (no overlong forms, surrogates or code points
// past U+10FFFF).
bool ValidUtf8(const unsigned char* s, size_t n) noexcept;

// A UTF-8 string argument copied into buffer, which keeps its storage from
// one call to the next.
inline const std::string& Text(std::string& buffer, const char* text, const char* what) {
  NotNull(text, what);
  const size_t length = std::strlen(text);
  if (!ValidUtf8(reinterpret_cast<const unsigned char*>(text), length)) ThrowNotUtf8(what);
  // The buffer's room is kept: appending to it empty copies and no more.
  buffer.clear();
  buffer.append(text, length);
  return buffer;
}
std::string Text(const char* text, const char* what);

inline int32_t InRange(int32_t value, const char* what, int32_t low, int32_t high) {
  if (value < low || value > high) [[unlikely]]
    ThrowOutOfRange(value, what, low, high);
  return value;
}

inline uint8_t Count(int32_t value, const char* what) {
  return static_cast<uint8_t>(InRange(value, what, 0, 255));
}

}  // namespace tillvox::capi
