// Pictures for PrintImage: reading PNG, JPEG, BMP and GIF within fixed
// limits, and turning a picture into the black dots a printer prints.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/Tillvox.h"

namespace tillvox {

// What a picture may be, checked from its header before it is decoded: a
// side of at most 8192 pixels and 16 Mi pixels in all (64 MiB decoded).

/// Longest side of a picture, in pixels.
constexpr uint32_t kMaxPictureSide = 8192;
/// Most pixels of a picture (64 MiB decoded).
constexpr uint64_t kMaxPicturePixels = uint64_t{16} << 20;
/// Largest picture file LoadPicture reads.
constexpr size_t kMaxPictureFileBytes = size_t{32} << 20;
/// Printed height limit, about two metres of paper at 203 dpi.
constexpr uint32_t kMaxPrintedLines = 16384;

/// Decodes a picture file's bytes; name is what messages call it. Raises a
/// Portuguese message when the bytes are not a readable picture, when a side
/// is zero or when the picture is over the limits.
TPicture DecodePicture(std::string_view bytes, const std::string& name);
/// Reads and decodes a file, refusing files over kMaxPictureFileBytes.
TPicture LoadPicture(const std::string& fileName);

/// Fits the picture to at most maxWidth dots (smaller ones keep their size
/// unless options.ScaleUp), composes transparency on white, and converts to
/// black and white by options.Dithering. Unless left-justified, the dots are
/// placed inside a field maxWidth wide by the alignment.
TMonoImage ToMonochrome(const TPicture& picture, uint16_t maxWidth, TAlignment alignment,
                        const TImageOptions& options);

}  // namespace tillvox
