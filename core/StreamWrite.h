/// \file
/// One write of exactly the bytes to a device, shared by the facade's files:
/// a short write raises the device's reason with the count it took.
/// Private to the core layer.
#pragma once

#include <string_view>

namespace tillvox {
class TStream;
namespace detail {
/// Writes all of bytes to stream in one write, or raises EStreamError with
/// the device's reason and the count it took.
void WriteAll(TStream& stream, std::string_view bytes);
}  // namespace detail
}  // namespace tillvox
