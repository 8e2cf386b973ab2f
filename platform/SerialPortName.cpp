// The port names both systems accept, parsed once so that Linux and Windows
// read "COM1 ", "COM1:" and "\\.\COM1" alike.
#include <string>
#include <string_view>

#include "platform/SerialPort.h"
#include "platform/Text.h"

namespace tillvox::serialport {

int ComPortNumber(const std::string& given) {
  // "COM1 " picked from a padded list, "COM1:" as DOS wrote it and the
  // device namespace's "\\.\COM1" are the port; a file of that name is
  // never what was meant.
  std::string_view name = given;
  while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.remove_suffix(1);
  if (name.size() > 4 && (name.substr(0, 4) == "\\\\.\\" || name.substr(0, 4) == "//./")) {
    name.remove_prefix(4);
  } else if (!name.empty() && name.back() == ':') {
    name.remove_suffix(1);
  }
  if (name.size() <= 3 || name.size() > 6 || !AsciiSameText(name.substr(0, 3), "COM")) return 0;
  const std::string_view digits = name.substr(3);
  if (digits[0] == '0' || digits.find_first_not_of("0123456789") != std::string_view::npos) {
    return 0;
  }
  int32_t n = 0;
  return TryStrToInt(digits, n) ? n : 0;
}

bool IsPortName(const std::string& name) { return ComPortNumber(name) != 0; }

}  // namespace tillvox::serialport
