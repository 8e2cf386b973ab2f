// The part of replacing a file that both systems share: how temporary files
// are named, and how a stale one is recognised.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/FileReplace.h"

namespace tillvox::filereplace {

std::string TemporarySuffix(uint64_t pid, uint64_t random) {
  static constexpr char kLetters[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string suffix = ".tmp" + std::to_string(pid) + "-";
  for (int i = 0; i < 6; ++i) {
    suffix += kLetters[random % (sizeof kLetters - 1)];
    random /= sizeof kLetters - 1;
  }
  return suffix;
}

uint64_t TemporaryOwner(std::string_view rest) {
  size_t digits = 0;
  while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') ++digits;
  if (digits == 0 || digits > 9) return 0;
  if (digits != rest.size() && (rest[digits] != '-' || rest.size() != digits + 7)) return 0;
  uint64_t pid = 0;
  for (size_t i = 0; i < digits; ++i) pid = pid * 10 + static_cast<uint64_t>(rest[i] - '0');
  return pid;
}

}  // namespace tillvox::filereplace
