// Fuzz target: the picture reader and the conversion to dots over arbitrary
// bytes. A bad picture must end in the toolkit's Exception; any other
// exception, crash, sanitizer report or run over the limits is a fault.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/TillvoxImage.h"
#include "platform/Errors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  try {
    const tillvox::TPicture picture = tillvox::DecodePicture(bytes, "fuzz");
    tillvox::ToMonochrome(picture, 576, tillvox::taCenter, {});
  } catch (const tillvox::Exception&) {
    // Refused with a message: what should happen to bad input.
  }
  return 0;
}
