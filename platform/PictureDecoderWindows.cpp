#include "platform/PictureDecoder.h"

namespace tillvox::picture {

// No libpng, libjpeg or giflib is packaged for MinGW here.
bool Decode(std::string_view bytes, const SizeCheck& check, Decoded& out) {
  return DecodeWithStb(bytes, check, out);
}

}  // namespace tillvox::picture
