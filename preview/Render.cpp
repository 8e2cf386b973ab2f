// Draws a receipt into an 8-bit grey picture, one pixel per printer dot:
// bars, matrices, pictures and underlines are set straight into the pixels,
// text and annotations go through Cairo. Cairo's A8 surface holds how dark
// each pixel is (its alpha); the picture is turned into grey levels at the
// end. Annotations (cuts, drawer, problems) stay lighter than ink, so they
// never pass for it.
#include <cairo.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Errors.h"
#include "platform/FileReplace.h"
#include "platform/Format.h"
#include "platform/Messages.h"
#include "platform/Text.h"
#include "preview/Preview.h"

namespace tillvox::preview {

namespace {

constexpr const char* kMonoFamily = "DejaVu Sans Mono";
constexpr const char* kNoteFamily = "DejaVu Sans";
constexpr double kNoteSize = 13;
constexpr double kNoteMinSize = 9;
constexpr double kNoteLine = 16;  // the interpreter's kMarkLine
constexpr int kCaptionHeight = 40;
// How dark the background around the paper and the annotations are.
constexpr uint8_t kBackground = 38;
constexpr double kNoteInk = 0.45;

using SurfacePtr = std::unique_ptr<cairo_surface_t, void (*)(cairo_surface_t*)>;
using ContextPtr = std::unique_ptr<cairo_t, void (*)(cairo_t*)>;

// The monospace faces and, per face, the glyph of each character, looked up
// once per character and kept.
class GlyphTable {
 public:
  GlyphTable() {
    for (int style = 0; style < 4; ++style) {
      faces_[style] = cairo_toy_font_face_create(
          kMonoFamily, style & gsItalic ? CAIRO_FONT_SLANT_OBLIQUE : CAIRO_FONT_SLANT_NORMAL,
          style & gsBold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
      // Measured large and unhinted, then taken per unit of font size.
      constexpr double kSize = 1000;
      cairo_matrix_t size;
      cairo_matrix_t identity;
      cairo_matrix_init_scale(&size, kSize, kSize);
      cairo_matrix_init_identity(&identity);
      cairo_font_options_t* options = cairo_font_options_create();
      cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
      fonts_[style] = cairo_scaled_font_create(faces_[style], &size, &identity, options);
      cairo_font_options_destroy(options);
      if (style == 0) {
        cairo_font_extents_t extents;
        cairo_scaled_font_extents(fonts_[style], &extents);
        if (extents.ascent > 0) ascent_ = extents.ascent / kSize;
        if (extents.descent > 0) descent_ = extents.descent / kSize;
        if (extents.max_x_advance > 0) advance_ = extents.max_x_advance / kSize;
      }
    }
  }
  ~GlyphTable() {
    for (cairo_scaled_font_t* font : fonts_) cairo_scaled_font_destroy(font);
    for (cairo_font_face_t* face : faces_) cairo_font_face_destroy(face);
  }
  GlyphTable(const GlyphTable&) = delete;
  GlyphTable& operator=(const GlyphTable&) = delete;

  cairo_font_face_t* Face(int style) const { return faces_[style & 3]; }
  unsigned long Index(int style, char32_t code) {
    const std::lock_guard lock(mutex_);
    auto& cache = index_[style & 3];
    const auto found = cache.find(code);
    if (found != cache.end()) return found->second;
    unsigned long index = 0;
    if (code >= 0x20 && code != 0x7f && code < 0x110000 && !(code >= 0x80 && code < 0xa0)) {
      char utf8[5] = {};
      EncodeUtf8(code, utf8);
      cairo_glyph_t* glyphs = nullptr;
      int count = 0;
      if (cairo_scaled_font_text_to_glyphs(fonts_[style & 3], 0, 0, utf8,
                                           static_cast<int>(std::strlen(utf8)), &glyphs, &count,
                                           nullptr, nullptr, nullptr) == CAIRO_STATUS_SUCCESS &&
          count > 0) {
        index = glyphs[0].index;
      }
      cairo_glyph_free(glyphs);
    }
    cache.emplace(code, index);
    return index;
  }
  double Ascent() const { return ascent_; }
  double Descent() const { return descent_; }
  double Advance() const { return advance_; }

 private:
  static void EncodeUtf8(char32_t c, char* out) {
    if (c < 0x80) {
      out[0] = static_cast<char>(c);
    } else if (c < 0x800) {
      out[0] = static_cast<char>(0xC0 | c >> 6);
      out[1] = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out[0] = static_cast<char>(0xE0 | c >> 12);
      out[1] = static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out[2] = static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out[0] = static_cast<char>(0xF0 | c >> 18);
      out[1] = static_cast<char>(0x80 | (c >> 12 & 0x3F));
      out[2] = static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out[3] = static_cast<char>(0x80 | (c & 0x3F));
    }
  }

  std::array<cairo_font_face_t*, 4> faces_{};
  std::array<cairo_scaled_font_t*, 4> fonts_{};
  std::array<std::unordered_map<char32_t, unsigned long>, 4> index_;
  std::mutex mutex_;
  double ascent_ = 0.8;
  double descent_ = 0.2;
  double advance_ = 0.6;
};

// Built once and kept for the life of the process, like the font caches
// behind it.
GlyphTable& Glyphs() {
  static GlyphTable* table = new GlyphTable;
  return *table;
}

// The pixels of one paper in the picture: its printable area's top left
// corner at (ox, oy), everything clipped to that area.
struct Canvas {
  uint8_t* Pixels;
  int Stride;
  int Ox;
  int Oy;
  int Width;   // printable area, dots
  int Height;  // paper used, dots

  // Sets the rectangle (paper coordinates) to full ink, cut to the area.
  void Fill(long x0, long y0, long x1, long y1, uint8_t value = 255) const {
    x0 = std::max(x0, 0L);
    y0 = std::max(y0, 0L);
    x1 = std::min(x1, static_cast<long>(Width));
    y1 = std::min(y1, static_cast<long>(Height));
    if (x0 >= x1) return;
    for (long y = y0; y < y1; ++y) {
      std::memset(Pixels + (Oy + y) * Stride + Ox + x0, value, static_cast<size_t>(x1 - x0));
    }
  }
};

void DrawModules(const Canvas& canvas, double x0, double y0, int width, int rows, int moduleW,
                 int moduleH, const std::vector<bool>& modules) {
  const long x = std::lround(x0);
  const long y = std::lround(y0);
  for (int r = 0; r < rows; ++r) {
    int c = 0;
    while (c < width) {
      if (!modules[static_cast<size_t>(r) * width + c]) {
        ++c;
        continue;
      }
      int end = c;
      while (end < width && modules[static_cast<size_t>(r) * width + end]) ++end;
      canvas.Fill(x + static_cast<long>(c) * moduleW, y + static_cast<long>(r) * moduleH,
                  x + static_cast<long>(end) * moduleW, y + static_cast<long>(r + 1) * moduleH);
      c = end;
    }
  }
}

void DrawRaster(const Canvas& canvas, const TRaster& r) {
  for (int y = 0; y < r.Height; ++y) {
    const long py = r.Y + y;
    if (py < 0 || py >= canvas.Height) continue;
    uint8_t* row = canvas.Pixels + (canvas.Oy + py) * canvas.Stride + canvas.Ox;
    const uint8_t* dots = r.Dots.data() + static_cast<size_t>(y) * r.Width;
    const int from = std::max(0, -r.X);
    const int to = std::min(r.Width, canvas.Width - r.X);
    for (int x = from; x < to; ++x) {
      if (dots[x]) row[r.X + x] = 255;
    }
  }
}

// Underlines and the black cells of reverse printing.
void DrawCellInk(const Canvas& canvas, const TTextLine& line) {
  for (const TGlyph& g : line.Glyphs) {
    const long left = std::lround(g.X);
    const long right = std::lround(g.X + g.Width);
    const long bottom = std::lround(line.Bottom);
    if (g.Style & gsInverted) canvas.Fill(left, std::lround(line.Bottom - g.Height), right, bottom);
    if (g.Underline != 0 && !(g.Style & gsInverted)) {
      canvas.Fill(left, bottom - g.Underline, right, bottom);
    }
  }
}

void DrawLine(cairo_t* cr, const TTextLine& line) {
  GlyphTable& table = Glyphs();
  std::vector<cairo_glyph_t> run;
  size_t i = 0;
  while (i < line.Glyphs.size()) {
    // One run per style and cell size: one font matrix for all its glyphs.
    const TGlyph& first = line.Glyphs[i];
    const double sy = first.Height / (table.Ascent() + table.Descent());
    const double sx = first.Width / table.Advance();
    const double baseline = line.Bottom - table.Descent() * sy;
    run.clear();
    size_t j = i;
    for (; j < line.Glyphs.size(); ++j) {
      const TGlyph& g = line.Glyphs[j];
      if (g.Style != first.Style || g.Width != first.Width || g.Height != first.Height) break;
      run.push_back({table.Index(g.Style, g.Code), g.X, baseline});
    }
    cairo_set_font_face(cr, table.Face(first.Style));
    cairo_set_operator(cr, first.Style & gsInverted ? CAIRO_OPERATOR_CLEAR : CAIRO_OPERATOR_OVER);
    if (first.Style & (gsUpsideDown | gsRotated)) {
      // Turned glyphs, each about the centre of its cell.
      const bool rotated = first.Style & gsRotated;
      for (size_t k = 0; k < run.size(); ++k) {
        const TGlyph& g = line.Glyphs[i + k];
        cairo_save(cr);
        cairo_translate(cr, g.X + g.Width / 2, line.Bottom - g.Height / 2);
        cairo_rotate(cr, rotated ? M_PI / 2 : M_PI);
        cairo_matrix_t matrix;
        // A turned cell is as wide as the upright one is high.
        if (rotated) {
          cairo_matrix_init_scale(&matrix, g.Height / table.Advance(),
                                  g.Width / (table.Ascent() + table.Descent()));
        } else {
          cairo_matrix_init_scale(&matrix, sx, sy);
        }
        cairo_set_font_matrix(cr, &matrix);
        const double w = rotated ? g.Height : g.Width;
        const double h = rotated ? g.Width : g.Height;
        cairo_glyph_t glyph = {run[k].index, -w / 2,
                               h / 2 - table.Descent() * (rotated ? matrix.yy : sy)};
        cairo_show_glyphs(cr, &glyph, 1);
        cairo_restore(cr);
      }
    } else {
      cairo_matrix_t matrix;
      cairo_matrix_init_scale(&matrix, sx, sy);
      cairo_set_font_matrix(cr, &matrix);
      cairo_show_glyphs(cr, run.data(), static_cast<int>(run.size()));
    }
    i = j;
  }
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
}

void NoteFont(cairo_t* cr, bool bold) {
  cairo_select_font_face(cr, kNoteFamily, CAIRO_FONT_SLANT_NORMAL,
                         bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, kNoteSize);
}

void Darkness(cairo_t* cr, double value) { cairo_set_source_rgba(cr, 0, 0, 0, value); }

// The words of an annotation in lines no wider than the room, at the
// context's font; a word wider than the room is broken between characters.
std::vector<std::string> WrapNote(cairo_t* cr, const std::string& text, double room) {
  const auto width = [&](const std::string& t) {
    cairo_text_extents_t ext;
    cairo_text_extents(cr, t.c_str(), &ext);
    return ext.x_advance;
  };
  std::vector<std::string> lines;
  std::string line;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(at, end - at);
    at = end + 1;
    const std::string joined = line.empty() ? word : line + ' ' + word;
    if (width(joined) <= room) {
      line = joined;
      continue;
    }
    if (!line.empty()) lines.push_back(line);
    line.clear();
    // Too wide alone: cut it at UTF-8 character boundaries.
    while (width(word) > room) {
      size_t cut = word.size();
      while (cut > 1 && width(word.substr(0, cut)) > room) {
        do --cut;
        while (cut > 1 && (static_cast<unsigned char>(word[cut]) & 0xC0) == 0x80);
      }
      lines.push_back(word.substr(0, cut));
      word = word.substr(cut);
    }
    line = word;
  }
  if (!line.empty() || lines.empty()) lines.push_back(line);
  return lines;
}

void DrawMark(cairo_t* cr, const TMark& mark, int paper) {
  const double mid = std::round(mark.Y + 11) + 0.5;
  NoteFont(cr, false);
  cairo_text_extents_t ext;
  switch (mark.Kind) {
    case TMarkKind::FullCut:
    case TMarkKind::PartialCut: {
      const std::string label = "\xE2\x9C\x82 " + mark.Text;  // scissors
      cairo_text_extents(cr, label.c_str(), &ext);
      Darkness(cr, 0.55);
      const double dashes[] = {6, 4};
      cairo_set_dash(cr, dashes, mark.Kind == TMarkKind::FullCut ? 2 : 0, 0);
      cairo_set_line_width(cr, 1);
      cairo_move_to(cr, ext.x_advance + 10, mid);
      cairo_line_to(cr, paper, mid);
      cairo_stroke(cr);
      cairo_set_dash(cr, nullptr, 0, 0);
      if (mark.Kind == TMarkKind::PartialCut) {
        // A partial cut leaves a bridge in the middle.
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_rectangle(cr, paper / 2.0 - 8, mid - 1, 16, 2);
        cairo_fill(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
      }
      cairo_move_to(cr, 4, mid + 4);
      cairo_show_text(cr, label.c_str());
      break;
    }
    case TMarkKind::Drawer: {
      Darkness(cr, kNoteInk);
      cairo_move_to(cr, 4, mid - 6);
      cairo_line_to(cr, 14, mid);
      cairo_line_to(cr, 4, mid + 6);
      cairo_close_path(cr);
      cairo_fill(cr);
      cairo_move_to(cr, 20, mid + 4);
      cairo_show_text(cr, mark.Text.c_str());
      break;
    }
    case TMarkKind::Problem: {
      // The text inside the paper: broken at spaces into the lines the
      // interpreter kept for it, in a smaller size when it needs more.
      const double room = std::max(20, paper - 12);
      std::vector<std::string> lines;
      double size = kNoteSize;
      for (;; size -= 0.5) {
        cairo_set_font_size(cr, size);
        lines = WrapNote(cr, mark.Text, room);
        if (static_cast<int>(lines.size()) <= std::max(1, mark.Rows) || size <= kNoteMinSize) break;
      }
      double widest = 0;
      for (const std::string& line : lines) {
        cairo_text_extents(cr, line.c_str(), &ext);
        widest = std::max(widest, ext.x_advance);
      }
      const int rows = std::max<int>(static_cast<int>(lines.size()), 1);
      // More lines than kept only at the smallest size: closer together.
      const int kept = std::max(mark.Rows, 1);
      const double lineStep = rows > kept ? kNoteLine * kept / rows : kNoteLine;
      cairo_rectangle(cr, 1.5, mark.Y + 2.5, std::min<double>(widest + 10, paper - 3),
                      17 + (kept - 1) * kNoteLine);
      Darkness(cr, 0.06);
      cairo_fill_preserve(cr);
      Darkness(cr, kNoteInk);
      cairo_set_line_width(cr, 1);
      cairo_stroke(cr);
      for (size_t i = 0; i < lines.size(); ++i) {
        cairo_move_to(cr, 6, mid + 4 + static_cast<double>(i) * lineStep);
        cairo_show_text(cr, lines[i].c_str());
      }
      cairo_set_font_size(cr, kNoteSize);
      break;
    }
  }
}

// Paper and everything on it, with its printable area's top left corner at
// (ox, oy) of the picture.
void DrawPaper(cairo_t* cr, uint8_t* pixels, int stride, const TReceipt& receipt, int ox, int oy) {
  const int height = static_cast<int>(std::ceil(receipt.Height));
  // Blank paper, its margins included.
  cairo_surface_flush(cairo_get_target(cr));
  for (int y = oy - kPaperMargin; y < oy + height + kPaperMargin; ++y) {
    std::memset(pixels + static_cast<size_t>(y) * stride + ox - kPaperMargin, 0,
                static_cast<size_t>(receipt.PaperWidth + 2 * kPaperMargin));
  }
  // Ink that is a matter of whole dots: nothing outside the printable area.
  const Canvas canvas{pixels, stride, ox, oy, receipt.PaperWidth, height};
  for (const TBars& bars : receipt.Bars) {
    DrawModules(canvas, bars.X, bars.Y, static_cast<int>(bars.Modules.size()), 1, bars.ModuleWidth,
                bars.Height, bars.Modules);
  }
  for (const TMatrix& m : receipt.Matrices) {
    DrawModules(canvas, m.X, m.Y, m.Columns, m.Rows, m.ModuleWidth, m.ModuleHeight, m.Modules);
  }
  for (const TRaster& r : receipt.Rasters) DrawRaster(canvas, r);
  for (const TTextLine& line : receipt.Lines) DrawCellInk(canvas, line);
  cairo_surface_mark_dirty(cairo_get_target(cr));

  cairo_save(cr);
  cairo_translate(cr, ox, oy);
  cairo_rectangle(cr, 0, 0, receipt.PaperWidth, height);
  cairo_clip(cr);
  cairo_set_source_rgba(cr, 0, 0, 0, 1);
  for (const TTextLine& line : receipt.Lines) DrawLine(cr, line);
  cairo_reset_clip(cr);
  for (const TMark& mark : receipt.Marks) DrawMark(cr, mark, receipt.PaperWidth);
  cairo_restore(cr);
}

// A picture of the given size on the background, with a Cairo context
// drawing into its pixels (as darkness, turned into grey by Finish).
struct Drawing {
  TPreviewImage Image;
  SurfacePtr Surface{nullptr, &cairo_surface_destroy};
  ContextPtr Context{nullptr, &cairo_destroy};

  Drawing(int width, int height) {
    Image.Width = width;
    Image.Height = height;
    Image.Stride = cairo_format_stride_for_width(CAIRO_FORMAT_A8, width);
    // The size is known before anything is drawn: one allocation.
    Image.Pixels.assign(static_cast<size_t>(Image.Stride) * height, kBackground);
    Surface.reset(cairo_image_surface_create_for_data(Image.Pixels.data(), CAIRO_FORMAT_A8, width,
                                                      height, Image.Stride));
    if (cairo_surface_status(Surface.get()) != CAIRO_STATUS_SUCCESS) {
      throw Exception(FormatMessage("Não foi possível criar a imagem de %dx%d pontos: %s", width,
                                    height,
                                    cairo_status_to_string(cairo_surface_status(Surface.get()))));
    }
    Context.reset(cairo_create(Surface.get()));
  }

  TPreviewImage Finish() {
    Context.reset();
    cairo_surface_finish(Surface.get());
    Surface.reset();
    for (uint8_t& p : Image.Pixels) p = static_cast<uint8_t>(255 - p);
    return std::move(Image);
  }
};

int ImageHeight(const TReceipt& receipt) {
  return static_cast<int>(std::ceil(receipt.Height)) + 2 * kImageMargin;
}

}  // namespace

TPreviewImage DrawReceipt(const TReceipt& receipt) {
  Drawing d(receipt.PaperWidth + 2 * kImageMargin, ImageHeight(receipt));
  DrawPaper(d.Context.get(), d.Image.Pixels.data(), d.Image.Stride, receipt, kImageMargin,
            kImageMargin);
  return d.Finish();
}

TPreviewImage DrawSideBySide(const std::vector<TReceipt>& receipts,
                             const std::vector<std::string>& captions) {
  int width = 0;
  int height = 0;
  for (const TReceipt& r : receipts) {
    width += r.PaperWidth + 2 * kImageMargin;
    height = std::max(height, ImageHeight(r));
  }
  Drawing d(std::max(width, 1), height + kCaptionHeight);
  cairo_t* cr = d.Context.get();
  int x = 0;
  for (size_t i = 0; i < receipts.size(); ++i) {
    const TReceipt& r = receipts[i];
    DrawPaper(cr, d.Image.Pixels.data(), d.Image.Stride, r, x + kImageMargin,
              kCaptionHeight + kImageMargin);
    if (i < captions.size()) {
      Darkness(cr, 0.9);
      NoteFont(cr, true);
      cairo_set_font_size(cr, 18);
      cairo_text_extents_t ext;
      const std::string caption = EnsureUtf8(captions[i]);
      cairo_text_extents(cr, caption.c_str(), &ext);
      const double cx = x + kImageMargin + (r.PaperWidth - ext.x_advance) / 2;
      cairo_move_to(cr, std::max<double>(x + 4, cx), kCaptionHeight - 10);
      cairo_show_text(cr, caption.c_str());
    }
    x += r.PaperWidth + 2 * kImageMargin;
  }
  return d.Finish();
}

namespace {

void AppendToString(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))
      ->append(reinterpret_cast<const char*>(data), length);
}

// libpng reports errors by longjmp: nothing here owns anything that needs
// a destructor between setjmp and the calls that may jump.
bool EncodeGreyPng(const TPreviewImage& image, std::string& out, std::string& error) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) {
    error = "sem memória";
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    error = "erro do libpng";
    return false;
  }
  png_set_write_fn(png, &out, &AppendToString, nullptr);
  // Mostly blank paper: fast compression does almost as well as the best.
  png_set_compression_level(png, 1);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.Width),
               static_cast<png_uint_32>(image.Height), 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  png_write_info(png, info);
  for (int y = 0; y < image.Height; ++y) {
    png_write_row(png, image.Pixels.data() + static_cast<size_t>(y) * image.Stride);
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

std::string EncodePng(const TPreviewImage& image) {
  TPreviewImage blank;
  const TPreviewImage* source = &image;
  if (image.Width <= 0 || image.Height <= 0) {
    blank.Width = blank.Height = blank.Stride = 1;
    blank.Pixels.assign(1, 255);
    source = &blank;
  }
  std::string png;
  std::string error;
  if (!EncodeGreyPng(*source, png, error)) {
    throw Exception(FormatMessage("Falha ao gerar o PNG: %s", error));
  }
  return png;
}

void WritePng(const TPreviewImage& image, const std::string& path) {
  // Never a half-written picture in place of an older one, never a device
  // node replaced by a file, never a link planted at the temporary name
  // followed.
  ReplaceFileContents(path, EncodePng(image));
}

}  // namespace tillvox::preview
