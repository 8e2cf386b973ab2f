// Draws a receipt with Cairo: one pixel per printer dot, ink in black,
// annotations (cuts, drawer, problems) in colour so they never pass for ink.
#include <cairo.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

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
constexpr int kCaptionHeight = 40;

using SurfacePtr = std::unique_ptr<cairo_surface_t, void (*)(cairo_surface_t*)>;
using ContextPtr = std::unique_ptr<cairo_t, void (*)(cairo_t*)>;
using FacePtr = std::unique_ptr<cairo_font_face_t, void (*)(cairo_font_face_t*)>;

// The monospace faces and, per face, the glyph of each Windows-1252 byte.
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
      cairo_scaled_font_t* font =
          cairo_scaled_font_create(faces_[style], &size, &identity, options);
      cairo_font_options_destroy(options);
      if (style == 0) {
        cairo_font_extents_t extents;
        cairo_scaled_font_extents(font, &extents);
        if (extents.ascent > 0) ascent_ = extents.ascent / kSize;
        if (extents.descent > 0) descent_ = extents.descent / kSize;
        if (extents.max_x_advance > 0) advance_ = extents.max_x_advance / kSize;
      }
      for (int b = 0; b < 256; ++b) {
        const bool blank = b < 0x20 || b == 0x7f;
        const std::string utf8 = blank ? " " : Win1252ToUtf8(std::string(1, static_cast<char>(b)));
        cairo_glyph_t* glyphs = nullptr;
        int count = 0;
        if (cairo_scaled_font_text_to_glyphs(font, 0, 0, utf8.data(), static_cast<int>(utf8.size()),
                                             &glyphs, &count, nullptr, nullptr,
                                             nullptr) == CAIRO_STATUS_SUCCESS &&
            count > 0) {
          index_[style][b] = glyphs[0].index;
        }
        cairo_glyph_free(glyphs);
      }
      cairo_scaled_font_destroy(font);
    }
  }
  ~GlyphTable() {
    for (cairo_font_face_t* face : faces_) cairo_font_face_destroy(face);
  }
  GlyphTable(const GlyphTable&) = delete;
  GlyphTable& operator=(const GlyphTable&) = delete;

  cairo_font_face_t* Face(int style) const { return faces_[style & 3]; }
  unsigned long Index(int style, uint8_t byte) const { return index_[style & 3][byte]; }
  double Ascent() const { return ascent_; }
  double Descent() const { return descent_; }
  double Advance() const { return advance_; }

 private:
  std::array<cairo_font_face_t*, 4> faces_{};
  std::array<std::array<unsigned long, 256>, 4> index_{};
  double ascent_ = 0.8;
  double descent_ = 0.2;
  double advance_ = 0.6;
};

// Built once and kept for the life of the process, like the font caches
// behind it.
const GlyphTable& Glyphs() {
  static const GlyphTable* table = new GlyphTable;
  return *table;
}

void DrawLine(cairo_t* cr, const TTextLine& line) {
  const GlyphTable& table = Glyphs();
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
      run.push_back({table.Index(g.Style, g.Byte), g.X, baseline});
    }
    cairo_set_font_face(cr, table.Face(first.Style));
    cairo_matrix_t matrix;
    cairo_matrix_init_scale(&matrix, sx, sy);
    cairo_set_font_matrix(cr, &matrix);
    cairo_show_glyphs(cr, run.data(), static_cast<int>(run.size()));
    i = j;
  }
}

void DrawModules(cairo_t* cr, double x0, double y0, int width, int rows, int moduleW, int moduleH,
                 const std::vector<bool>& modules) {
  const double x = std::round(x0);
  const double y = std::round(y0);
  for (int r = 0; r < rows; ++r) {
    int c = 0;
    while (c < width) {
      if (!modules[static_cast<size_t>(r) * width + c]) {
        ++c;
        continue;
      }
      int end = c;
      while (end < width && modules[static_cast<size_t>(r) * width + end]) ++end;
      cairo_rectangle(cr, x + c * moduleW, y + r * moduleH, (end - c) * moduleW, moduleH);
      c = end;
    }
  }
  cairo_fill(cr);
}

void NoteFont(cairo_t* cr, bool bold) {
  cairo_select_font_face(cr, kNoteFamily, CAIRO_FONT_SLANT_NORMAL,
                         bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, kNoteSize);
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
      cairo_set_source_rgb(cr, 0.45, 0.45, 0.45);
      const double dashes[] = {6, 4};
      cairo_set_dash(cr, dashes, mark.Kind == TMarkKind::FullCut ? 2 : 0, 0);
      cairo_set_line_width(cr, 1);
      cairo_move_to(cr, ext.x_advance + 10, mid);
      cairo_line_to(cr, paper, mid);
      cairo_stroke(cr);
      cairo_set_dash(cr, nullptr, 0, 0);
      if (mark.Kind == TMarkKind::PartialCut) {
        // A partial cut leaves a bridge in the middle.
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_rectangle(cr, paper / 2.0 - 8, mid - 1, 16, 2);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0.45, 0.45, 0.45);
      }
      cairo_move_to(cr, 4, mid + 4);
      cairo_show_text(cr, label.c_str());
      break;
    }
    case TMarkKind::Drawer: {
      cairo_set_source_rgb(cr, 0.1, 0.3, 0.8);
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
      cairo_text_extents(cr, mark.Text.c_str(), &ext);
      cairo_set_source_rgb(cr, 1, 0.92, 0.92);
      cairo_rectangle(cr, 1.5, mark.Y + 2.5, std::min<double>(ext.x_advance + 10, paper - 3), 17);
      cairo_fill_preserve(cr);
      cairo_set_source_rgb(cr, 0.8, 0.1, 0.1);
      cairo_set_line_width(cr, 1);
      cairo_stroke(cr);
      cairo_move_to(cr, 6, mid + 4);
      cairo_show_text(cr, mark.Text.c_str());
      break;
    }
  }
}

// Paper and everything on it, with its top left corner at (ox, oy).
void DrawPaper(cairo_t* cr, const TReceipt& receipt, double ox, double oy) {
  cairo_save(cr);
  cairo_translate(cr, ox, oy);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_rectangle(cr, -kPaperMargin, -kPaperMargin, receipt.PaperWidth + 2 * kPaperMargin,
                  std::ceil(receipt.Height) + 2 * kPaperMargin);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  // A symbol wider than the printable area is drawn whole, over the blank
  // margin, and marked by the interpreter: the picture still shows what the
  // job asked for.
  for (const TBars& bars : receipt.Bars) {
    DrawModules(cr, bars.X, bars.Y, static_cast<int>(bars.Modules.size()), 1, bars.ModuleWidth,
                bars.Height, bars.Modules);
  }
  for (const TMatrix& m : receipt.Matrices) {
    DrawModules(cr, m.X, m.Y, m.Size, m.Size, m.ModuleSize, m.ModuleSize, m.Modules);
  }
  cairo_rectangle(cr, 0, 0, receipt.PaperWidth, std::ceil(receipt.Height));
  cairo_clip(cr);
  for (const TTextLine& line : receipt.Lines) {
    for (const TGlyph& g : line.Glyphs) {
      if (g.Underline == 0) continue;
      cairo_rectangle(cr, std::round(g.X), line.Bottom - g.Underline,
                      std::round(g.X + g.Width) - std::round(g.X), g.Underline);
    }
  }
  cairo_fill(cr);

  cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
  for (const TTextLine& line : receipt.Lines) DrawLine(cr, line);
  for (const TMark& mark : receipt.Marks) DrawMark(cr, mark, receipt.PaperWidth);
  cairo_restore(cr);
}

TPreviewImage ToImage(cairo_surface_t* surface) {
  cairo_surface_flush(surface);
  TPreviewImage image;
  image.Width = cairo_image_surface_get_width(surface);
  image.Height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  image.Pixels.resize(static_cast<size_t>(image.Width) * image.Height);
  for (int y = 0; y < image.Height; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < image.Width; ++x) {
      image.Pixels[static_cast<size_t>(y) * image.Width + x] = row[x] & 0x00FFFFFF;
    }
  }
  return image;
}

SurfacePtr NewSurface(int width, int height) {
  SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height),
                     &cairo_surface_destroy);
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
    throw Exception(FormatMessage("Não foi possível criar a imagem de %dx%d pontos: %s", width,
                                  height,
                                  cairo_status_to_string(cairo_surface_status(surface.get()))));
  }
  return surface;
}

void Background(cairo_t* cr) {
  cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
  cairo_paint(cr);
}

int ImageHeight(const TReceipt& receipt) {
  return static_cast<int>(std::ceil(receipt.Height)) + 2 * kImageMargin;
}

}  // namespace

TPreviewImage DrawReceipt(const TReceipt& receipt) {
  SurfacePtr surface = NewSurface(receipt.PaperWidth + 2 * kImageMargin, ImageHeight(receipt));
  ContextPtr cr(cairo_create(surface.get()), &cairo_destroy);
  Background(cr.get());
  DrawPaper(cr.get(), receipt, kImageMargin, kImageMargin);
  return ToImage(surface.get());
}

TPreviewImage DrawSideBySide(const std::vector<TReceipt>& receipts,
                             const std::vector<std::string>& captions) {
  int width = 0;
  int height = 0;
  for (const TReceipt& r : receipts) {
    width += r.PaperWidth + 2 * kImageMargin;
    height = std::max(height, ImageHeight(r));
  }
  SurfacePtr surface = NewSurface(std::max(width, 1), height + kCaptionHeight);
  ContextPtr cr(cairo_create(surface.get()), &cairo_destroy);
  Background(cr.get());
  int x = 0;
  for (size_t i = 0; i < receipts.size(); ++i) {
    const TReceipt& r = receipts[i];
    if (i < captions.size()) {
      cairo_set_source_rgb(cr.get(), 0.1, 0.1, 0.1);
      NoteFont(cr.get(), true);
      cairo_set_font_size(cr.get(), 18);
      cairo_text_extents_t ext;
      const std::string caption = EnsureUtf8(captions[i]);
      cairo_text_extents(cr.get(), caption.c_str(), &ext);
      const double cx = x + kImageMargin + (r.PaperWidth - ext.x_advance) / 2;
      cairo_move_to(cr.get(), std::max<double>(x + 4, cx), kCaptionHeight - 10);
      cairo_show_text(cr.get(), caption.c_str());
    }
    DrawPaper(cr.get(), r, x + kImageMargin, kCaptionHeight + kImageMargin);
    x += r.PaperWidth + 2 * kImageMargin;
  }
  return ToImage(surface.get());
}

namespace {

cairo_status_t AppendToString(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

std::string EncodePng(const TPreviewImage& image) {
  SurfacePtr surface = NewSurface(std::max(image.Width, 1), std::max(image.Height, 1));
  cairo_surface_flush(surface.get());
  unsigned char* data = cairo_image_surface_get_data(surface.get());
  const int stride = cairo_image_surface_get_stride(surface.get());
  for (int y = 0; y < image.Height; ++y) {
    std::memcpy(data + static_cast<size_t>(y) * stride,
                image.Pixels.data() + static_cast<size_t>(y) * image.Width,
                static_cast<size_t>(image.Width) * 4);
  }
  cairo_surface_mark_dirty(surface.get());
  std::string png;
  const cairo_status_t status =
      cairo_surface_write_to_png_stream(surface.get(), &AppendToString, &png);
  if (status != CAIRO_STATUS_SUCCESS) {
    throw Exception(FormatMessage("Falha ao gerar o PNG: %s", cairo_status_to_string(status)));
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
