#include "platform/Text.h"

#include <limits>

#include "platform/Errors.h"
#include "platform/Format.h"
#include "platform/Messages.h"
#include "platform/TextBackend.h"

namespace tillvox {

namespace {

constexpr char AsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

std::string AsciiLowerCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = AsciiLower(c);
  return out;
}

std::string AsciiUpperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

bool AsciiSameText(std::string_view a, std::string_view b) {
  // Compared in place: every model look-up by name comes through here, most
  // of them with the name as it is written.
  if (a.size() != b.size()) return false;
  if (a == b) return true;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

std::string Trim(std::string_view text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && static_cast<unsigned char>(text[begin]) <= 32) ++begin;
  while (end > begin && static_cast<unsigned char>(text[end - 1]) <= 32) --end;
  return std::string(text.substr(begin, end - begin));
}

bool TryStrToInt(std::string_view text, int32_t& value) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  unsigned base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  if (i >= text.size()) return false;
  // Hexadecimal may spell the full 32-bit pattern ($FFFFFFFF is -1), as the
  // platform's reader does; decimal must stay in the signed range.
  const uint64_t limit = base == 16 ? 0xFFFFFFFFull : (negative ? 2147483648ull : 2147483647ull);
  uint64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    unsigned digit;
    if (c >= '0' && c <= '9') {
      digit = static_cast<unsigned>(c - '0');
    } else if (base == 16 && c >= 'a' && c <= 'f') {
      digit = static_cast<unsigned>(c - 'a' + 10);
    } else if (base == 16 && c >= 'A' && c <= 'F') {
      digit = static_cast<unsigned>(c - 'A' + 10);
    } else {
      return false;
    }
    magnitude = magnitude * base + digit;
    if (magnitude > limit) return false;
  }
  int64_t signed_value;
  if (base == 16) {
    signed_value = static_cast<int32_t>(static_cast<uint32_t>(magnitude));
    if (negative) signed_value = -signed_value;
    if (signed_value > std::numeric_limits<int32_t>::max()) return false;
  } else {
    signed_value = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
  }
  value = static_cast<int32_t>(signed_value);
  return true;
}

int32_t StrToInt(std::string_view text) {
  int32_t value = 0;
  if (!TryStrToInt(text, value)) {
    throw EConvertError(FormatMessage(sysconst::SInvalidInteger.Value(), ShortenForMessage(text)));
  }
  return value;
}

std::string IntToStr(int64_t value) { return std::to_string(value); }

namespace {

std::u16string Utf16Units(std::string_view bytes, bool big_endian) {
  std::u16string units;
  units.reserve(bytes.size() / 2);
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto b0 = static_cast<unsigned char>(bytes[i]);
    const auto b1 = static_cast<unsigned char>(bytes[i + 1]);
    units.push_back(static_cast<char16_t>(big_endian ? (b0 << 8) | b1 : (b1 << 8) | b0));
  }
  return units;
}

}  // namespace

std::string EnsureUtf8(std::string_view text) {
  if (text.size() >= 2) {
    const auto b0 = static_cast<unsigned char>(text[0]);
    const auto b1 = static_cast<unsigned char>(text[1]);
    if (b0 == 0xFF && b1 == 0xFE) return Utf16ToUtf8(Utf16Units(text.substr(2), false));
    if (b0 == 0xFE && b1 == 0xFF) return Utf16ToUtf8(Utf16Units(text.substr(2), true));
  }
  if (IsValidUtf8(text)) {
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") {
      return std::string(text.substr(3));
    }
    return std::string(text);
  }
  return Win1252ToUtf8(text);
}

std::string ShortenForMessage(std::string_view text, size_t maxBytes) {
  if (text.size() <= maxBytes) return std::string(text);
  size_t cut = maxBytes;
  // Back to the start of a UTF-8 character (continuation bytes are 10xxxxxx).
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return std::string(text.substr(0, cut)) + "\u2026";
}

std::string Utf8ToWin1252(std::string_view input) {
  // Text that is not UTF-8 (or is UTF-16) is made UTF-8 first.
  if (!IsValidUtf8(input) || (input.size() >= 2 && (input[0] == '\xFF' || input[0] == '\xFE'))) {
    return ValidUtf8ToWin1252(EnsureUtf8(input));
  }
  return ValidUtf8ToWin1252(input);
}

}  // namespace tillvox
