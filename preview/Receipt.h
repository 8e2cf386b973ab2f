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
};

// One printed character cell. The glyph fills the cell; x is relative to the
// paper's left edge.
struct TGlyph {
  double X = 0;
  double Width = 0;
  double Height = 0;
  uint8_t Byte = 0;  // Windows-1252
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

// A two-dimensional matrix symbol (QR code), Size x Size modules.
struct TMatrix {
  double X = 0;
  double Y = 0;
  int ModuleSize = 1;
  int Size = 0;
  std::vector<bool> Modules;  // row by row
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
  std::string Text;  // UTF-8
};

struct TReceipt {
  int PaperWidth = 0;  // dots
  double Height = 0;   // dots of paper used
  bool Truncated = false;
  std::vector<TTextLine> Lines;
  std::vector<TBars> Bars;
  std::vector<TMatrix> Matrices;
  std::vector<TMark> Marks;
};

}  // namespace tillvox::preview
