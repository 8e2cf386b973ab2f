#include "platform/PictureDecoder.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>  // before jpeglib.h, which needs FILE
#include <cstring>
#include <vector>

#include <gif_lib.h>
#include <jerror.h>
#include <jpeglib.h>
#include <png.h>

namespace tillvox::picture {

namespace {

bool StartsWith(std::string_view bytes, std::string_view magic) {
  return bytes.substr(0, magic.size()) == magic;
}

// ------------------------------------------------------------------- PNG

bool DecodePng(std::string_view bytes, const SizeCheck& check, Decoded& out) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) return false;
  struct Release {
    png_image* image;
    ~Release() { png_image_free(image); }
  } release{&image};
  check(image.width, image.height);
  image.format = PNG_FORMAT_RGBA;
  out.Rgba.resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, out.Rgba.data(), 0, nullptr) == 0) return false;
  out.Width = image.width;
  out.Height = image.height;
  return true;
}

// ------------------------------------------------------------------ JPEG

// libjpeg reports a fatal error by calling error_exit, which must not
// return: it jumps back to the decoder below.
struct JpegErrors {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

[[noreturn]] void OnJpegError(j_common_ptr info) {
  std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1);
}

// A file cut short is refused rather than printed with a grey bottom; other
// warnings about damaged data are what libjpeg recovers from.
void OnJpegMessage(j_common_ptr info, int level) {
  if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) OnJpegError(info);
}

// Progressive files can ask for any number of scans over the same pixels;
// real ones have about ten.
constexpr int kMaxJpegScans = 256;

void OnJpegProgress(j_common_ptr info) {
  const auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
  if (decompress->input_scan_number > kMaxJpegScans) OnJpegError(info);
}

// The parts of a decode that run between setjmp and any longjmp hold no C++
// object, so a jump destroys nothing by skipping it.
struct JpegDecode {
  jpeg_decompress_struct info;
  JpegErrors errors;
  jpeg_progress_mgr progress;
};

// Reads the header into d; false on a broken one.
bool ReadJpegHeader(JpegDecode& d, std::string_view bytes) {
  if (setjmp(d.errors.jump) != 0) return false;
  jpeg_mem_src(&d.info, reinterpret_cast<const unsigned char*>(bytes.data()),
               static_cast<unsigned long>(bytes.size()));
  if (jpeg_read_header(&d.info, TRUE) != JPEG_HEADER_OK) return false;
  return true;
}

// Decodes the rows into rgba (already sized); false on broken data.
bool ReadJpegRows(JpegDecode& d, unsigned char* rgba, bool cmyk) {
  if (setjmp(d.errors.jump) != 0) return false;
  d.info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
  jpeg_start_decompress(&d.info);
  const size_t stride = size_t{d.info.output_width} * 4;
  while (d.info.output_scanline < d.info.output_height) {
    JSAMPROW row = rgba + stride * d.info.output_scanline;
    jpeg_read_scanlines(&d.info, &row, 1);
  }
  jpeg_finish_decompress(&d.info);
  return true;
}

bool DecodeJpeg(std::string_view bytes, const SizeCheck& check, Decoded& out) {
  JpegDecode d{};
  d.info.err = jpeg_std_error(&d.errors.manager);
  d.errors.manager.error_exit = OnJpegError;
  d.errors.manager.emit_message = OnJpegMessage;
  jpeg_create_decompress(&d.info);
  struct Release {
    j_decompress_ptr info;
    ~Release() { jpeg_destroy_decompress(info); }
  } release{&d.info};
  d.progress.progress_monitor = OnJpegProgress;
  d.info.progress = &d.progress;
  if (!ReadJpegHeader(d, bytes)) return false;
  check(d.info.image_width, d.info.image_height);
  const bool cmyk = d.info.jpeg_color_space == JCS_CMYK || d.info.jpeg_color_space == JCS_YCCK;
  out.Rgba.assign(size_t{d.info.image_width} * d.info.image_height * 4, '\0');
  auto* rgba = reinterpret_cast<unsigned char*>(out.Rgba.data());
  if (!ReadJpegRows(d, rgba, cmyk)) return false;
  if (cmyk) {
    // Adobe's files, nearly all CMYK JPEGs, store the inks inverted:
    // each byte is already 255 - ink, so red = (255 - C)(255 - K) / 255.
    for (size_t i = 0; i < out.Rgba.size(); i += 4) {
      const unsigned k = rgba[i + 3];
      for (size_t c = 0; c < 3; ++c)
        rgba[i + c] = static_cast<unsigned char>(rgba[i + c] * k / 255);
      rgba[i + 3] = 255;
    }
  }
  out.Width = d.info.image_width;
  out.Height = d.info.image_height;
  return true;
}

// ------------------------------------------------------------------- GIF

struct GifSource {
  std::string_view rest;
};

int ReadGif(GifFileType* gif, GifByteType* to, int wanted) {
  auto* source = static_cast<GifSource*>(gif->UserData);
  const size_t n = std::min(source->rest.size(), static_cast<size_t>(std::max(wanted, 0)));
  std::memcpy(to, source->rest.data(), n);
  source->rest.remove_prefix(n);
  return static_cast<int>(n);
}

// Copies the first frame's rows onto the transparent screen.
bool ReadGifFrame(GifFileType* gif, int transparent, Decoded& out) {
  const GifImageDesc& frame = gif->Image;
  const ColorMapObject* colours = frame.ColorMap != nullptr ? frame.ColorMap : gif->SColorMap;
  if (colours == nullptr || frame.Width <= 0 || frame.Height <= 0) return false;
  std::vector<GifPixelType> line(static_cast<size_t>(frame.Width));
  // Interlaced frames send rows 0, 8, 16 …, then 4, 12 …, then 2, 6 …, then 1, 3 ….
  static constexpr int kStart[] = {0, 4, 2, 1};
  static constexpr int kStep[] = {8, 8, 4, 2};
  const int passes = frame.Interlace ? 4 : 1;
  for (int pass = 0; pass < passes; ++pass) {
    const int step = frame.Interlace ? kStep[pass] : 1;
    for (int y = frame.Interlace ? kStart[pass] : 0; y < frame.Height; y += step) {
      if (DGifGetLine(gif, line.data(), frame.Width) == GIF_ERROR) return false;
      const int row = frame.Top + y;
      if (row >= gif->SHeight) continue;
      for (int x = 0; x < frame.Width && frame.Left + x < gif->SWidth; ++x) {
        const int index = line[static_cast<size_t>(x)];
        if (index == transparent || index >= colours->ColorCount) continue;
        const GifColorType& c = colours->Colors[index];
        char* pixel = out.Rgba.data() + (size_t(row) * out.Width + size_t(frame.Left + x)) * 4;
        pixel[0] = static_cast<char>(c.Red);
        pixel[1] = static_cast<char>(c.Green);
        pixel[2] = static_cast<char>(c.Blue);
        pixel[3] = static_cast<char>(255);
      }
    }
  }
  return true;
}

bool DecodeGif(std::string_view bytes, const SizeCheck& check, Decoded& out) {
  GifSource source{bytes};
  int error = 0;
  GifFileType* gif = DGifOpen(&source, ReadGif, &error);
  if (gif == nullptr) return false;
  struct Release {
    GifFileType* gif;
    ~Release() {
      int error = 0;
      DGifCloseFile(gif, &error);
    }
  } release{gif};
  check(static_cast<uint64_t>(std::max(gif->SWidth, 0)),
        static_cast<uint64_t>(std::max(gif->SHeight, 0)));
  out.Width = static_cast<uint32_t>(gif->SWidth);
  out.Height = static_cast<uint32_t>(gif->SHeight);
  out.Rgba.assign(size_t{out.Width} * out.Height * 4, '\0');
  int transparent = NO_TRANSPARENT_COLOR;
  for (;;) {
    GifRecordType record = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif, &record) == GIF_ERROR) return false;
    if (record == IMAGE_DESC_RECORD_TYPE) {
      if (DGifGetImageDesc(gif) == GIF_ERROR) return false;
      // The frame's own sides bound the rows read, whatever the screen says.
      check(static_cast<uint64_t>(std::max(gif->Image.Width, 0)),
            static_cast<uint64_t>(std::max(gif->Image.Height, 0)));
      return ReadGifFrame(gif, transparent, out);
    }
    if (record == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* block = nullptr;
      if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return false;
      if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] >= 4) {
        GraphicsControlBlock control{};
        if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK) {
          transparent = control.TransparentColor;
        }
      }
      while (block != nullptr) {
        if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return false;
      }
      continue;
    }
    return false;  // the end, or garbage, before any frame
  }
}

}  // namespace

bool Decode(std::string_view bytes, const SizeCheck& check, Decoded& out) {
  if (StartsWith(bytes, "\x89PNG\r\n\x1a\n")) return DecodePng(bytes, check, out);
  if (StartsWith(bytes, "\xff\xd8\xff")) return DecodeJpeg(bytes, check, out);
  if (StartsWith(bytes, "GIF87a") || StartsWith(bytes, "GIF89a")) {
    return DecodeGif(bytes, check, out);
  }
  if (StartsWith(bytes, "BM")) return DecodeWithStb(bytes, check, out);
  return false;
}

}  // namespace tillvox::picture
