// Picture files to pixels, one backend per system: PictureDecoderPosix.cpp
// reads PNG, JPEG and GIF with libpng, libjpeg-turbo and giflib (decoders
// hardened by years of fuzzing) and BMP with stb_image; the Windows build has
// only stb_image (StbImage.cpp) for all four.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tillvox::picture {

/// Called with a picture's sides as soon as its header is read, before any
/// pixel memory is taken; throws to refuse the picture.
using SizeCheck = std::function<void(uint64_t width, uint64_t height)>;

struct Decoded {
  uint32_t Width = 0;
  uint32_t Height = 0;
  std::string Rgba;  ///< 8-bit RGBA, rows top down, not premultiplied.
};

/// Decodes a PNG, JPEG, GIF (its first frame) or BMP. False when the bytes are
/// none of these, or broken or cut short.
bool Decode(std::string_view bytes, const SizeCheck& check, Decoded& out);

/// stb_image's reader, built with only the formats this system leaves to it.
bool DecodeWithStb(std::string_view bytes, const SizeCheck& check, Decoded& out);

}  // namespace tillvox::picture
