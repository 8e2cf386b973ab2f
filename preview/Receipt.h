// The picture of a printed receipt as a list of things placed on the paper,
// in printer dots (8 dots per mm), y growing down the roll. The interpreter
// builds it from command bytes; the renderer draws it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tillvox::preview {

enum TGlyphStyle : uint8_t {
  gsBold = 1,
  gsItalic = 2,
  gsInverted = 4,    // white on a black cell
  gsUpsideDown = 8,  // turned 180 degrees in its cell
  gsRotated = 16,    // turned 90 degrees clockwise in its cell
};

// One printed character cell. The glyph fills the cell; x is relative to the
// paper's left edge.
struct TGlyph {
  double X = 0;
  double Width = 0;
  double Height = 0;
  char32_t Code = 0;  // Unicode, after the printer's character table
  uint8_t Style = 0;
  uint8_t Underline = 0;  // dots of underline under the cell
};

// A printed line of text; every cell stands on Bottom.
struct TTextLine {
  double Bottom = 0;
  std::vector<TGlyph> Glyphs;
};

// A one-dimensional bar code: dark modules of ModuleWidth dots each.
struct TBars {
  double X = 0;
  double Y = 0;
  int ModuleWidth = 2;
  int Height = 0;
  std::vector<bool> Modules;
};

// A two-dimensional symbol (QR code, PDF417, ...): Columns x Rows modules.
struct TMatrix {
  double X = 0;
  double Y = 0;
  int ModuleWidth = 1;
  int ModuleHeight = 1;
  int Columns = 0;
  int Rows = 0;
  std::vector<bool> Modules;  // row by row
};

// A picture (raster or bit image), already scaled to dots and cut to what
// fits the paper: one byte per dot, non-zero = ink, row by row.
struct TRaster {
  int X = 0;
  int Y = 0;
  int Width = 0;
  int Height = 0;
  std::vector<uint8_t> Dots;
};

enum class TMarkKind : uint8_t {
  FullCut,
  PartialCut,
  Drawer,
  Problem,  // unknown, malformed or unrendered command
};

// Something the printer does that leaves no ink (a cut, a drawer pulse), or a
// command the preview could not draw: annotations, drawn in colour.
struct TMark {
  TMarkKind Kind = TMarkKind::Problem;
  double Y = 0;
  std::string Text;   // UTF-8
  size_t Offset = 0;  // where the command starts in the byte stream
  int Rows = 1;       // lines of text the paper keeps for it (a long text on narrow paper)
};

struct TReceipt {
  int PaperWidth = 0;  // dots
  double Height = 0;   // dots of paper used
  bool Truncated = false;
  std::vector<TTextLine> Lines;
  std::vector<TBars> Bars;
  std::vector<TMatrix> Matrices;
  std::vector<TRaster> Rasters;
  std::vector<TMark> Marks;
};

}  // namespace tillvox::preview
