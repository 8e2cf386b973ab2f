// Small checks every test program may use, on every system.
#pragma once

#include <string>

namespace tillvox::test {

// The message of the error of kind E that f raises; "(no error)" if none.
template <class E, class F>
std::string ErrorOf(F f) {
  try {
    f();
  } catch (const E& e) {
    return e.what();
  }
  return "(no error)";
}

// The 256 byte values in order.
inline std::string AllByteValues() {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<char>(i));
  return bytes;
}

}  // namespace tillvox::test
