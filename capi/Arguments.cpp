// The C interface's arguments (capi/Arguments.h).
#include "capi/Arguments.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tillvox::capi {
namespace {

// Whether the text is UTF-8 (no overlong forms, surrogates or code points
// past U+10FFFF). Receipt text is mostly ASCII with accented letters of two
// bytes: ASCII is skipped sixteen bytes at a time and, within a word that
// has other bytes, straight to the first of them; a two-byte letter is taken
// at once, and only the rarer sequences go through the whole decoding.
// Where the ASCII run from i ends: the first other byte, or n.
inline size_t SkipAscii(const unsigned char* s, size_t i, size_t n) noexcept {
  constexpr uint64_t kHigh = 0x8080808080808080ull;
  constexpr bool little = std::endian::native == std::endian::little;
#if defined(__SSE2__)
  // Sixty-four bytes at a time while they are all ASCII (a QR code's text,
  // a long line), then the high bits of sixteen in one instruction.
  while (i + 64 <= n) {
    const auto* block = reinterpret_cast<const __m128i*>(s + i);
    const __m128i any =
        _mm_or_si128(_mm_or_si128(_mm_loadu_si128(block), _mm_loadu_si128(block + 1)),
                     _mm_or_si128(_mm_loadu_si128(block + 2), _mm_loadu_si128(block + 3)));
    if (_mm_movemask_epi8(any) != 0) break;
    i += 64;
  }
  while (i + 16 <= n) {
    const auto mask = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i))));
    if (mask != 0) return i + static_cast<size_t>(std::countr_zero(mask));
    i += 16;
  }
#else
  while (i + 16 <= n) {
    uint64_t first, second;
    std::memcpy(&first, s + i, 8);
    std::memcpy(&second, s + i + 8, 8);
    first &= kHigh;
    second &= kHigh;
    if ((first | second) != 0) {
      if constexpr (little) {
        return i + (first != 0 ? static_cast<size_t>(std::countr_zero(first)) / 8
                               : 8 + static_cast<size_t>(std::countr_zero(second)) / 8);
      }
      break;
    }
    i += 16;
  }
#endif
  if (i + 8 <= n) {
    uint64_t word;
    std::memcpy(&word, s + i, 8);
    word &= kHigh;
    if (word == 0) {
      i += 8;
    } else if constexpr (little) {
      return i + static_cast<size_t>(std::countr_zero(word)) / 8;
    }
  }
  while (i < n && s[i] < 0x80) ++i;
  return i;
}

}  // namespace

bool ValidUtf8(const unsigned char* s, size_t n) noexcept {
  size_t i = 0;
  while ((i = SkipAscii(s, i, n)) < n) {
    // A run of other characters, an accented word's letters most often.
    do {
      const unsigned char b = s[i];
      if (b >= 0xc2 && b <= 0xdf) {
        if (i + 1 >= n || (s[i + 1] & 0xc0) != 0x80) return false;
        i += 2;
        continue;
      }
      size_t length = 0;
      unsigned char low = 0x80, high = 0xbf;  // the second byte's range
      if (b >= 0xe0 && b <= 0xef) {
        length = 3;
        if (b == 0xe0) low = 0xa0;
        if (b == 0xed) high = 0x9f;
      } else if (b >= 0xf0 && b <= 0xf4) {
        length = 4;
        if (b == 0xf0) low = 0x90;
        if (b == 0xf4) high = 0x8f;
      } else {
        return false;
      }
      if (n - i < length || s[i + 1] < low || s[i + 1] > high) return false;
      for (size_t k = 2; k < length; ++k) {
        if ((s[i + k] & 0xc0) != 0x80) return false;
      }
      i += length;
    } while (i < n && s[i] >= 0x80);
  }
  return true;
}

std::string Text(const char* text, const char* what) {
  std::string value;
  Text(value, text, what);
  return value;
}

}  // namespace tillvox::capi
