// The interpreter's line layout: character cells in the current print mode,
// tabs, alignment, and a line printed and fed onto the paper.
#include <algorithm>
#include <cmath>

#include "platform/Format.h"
#include "preview/Interpreter.h"

namespace tillvox::preview::detail {

void Interpreter::Advance(double dots) {
  y_ += dots;
  if (y_ > kMaxReceiptDots) {
    y_ = kMaxReceiptDots;
    receipt_.Truncated = true;
  }
}

// The print area: from the left margin, GS W wide, never past the paper.
int Interpreter::AreaWidth() const {
  const int room = paper_ - mode_.LeftMargin;
  return std::max(1, mode_.AreaWidth > 0 ? std::min(mode_.AreaWidth, room) : room);
}

// Width of one character cell in the current mode: the model's own column
// counts for its three widths, scaled for anything else.
double Interpreter::CellWidth() const {
  const auto& cols = profile_.Columns;
  const auto per = [&](int i) { return static_cast<double>(textWidth_) / std::max(1, cols[i]); };
  switch (profile_.CommandSet) {
    case TCommandSet::PlainText:
      return per(0);
    case TCommandSet::EscP: {
      // Normal is 10 cpi condensed, condensed 12 cpi condensed, expanded
      // 12 cpi; other pitches scale from the 12 cpi cell.
      double w;
      if (mode_.Pitch == 15) {
        w = per(2) * 12.0 / 15.0;
      } else if (mode_.Small) {
        w = mode_.Pitch == 10 ? per(0) : per(1);
      } else {
        w = mode_.Pitch == 10 ? per(2) * 12.0 / 10.0 : per(2);
      }
      return w * mode_.WidthMul;
    }
    default:
      if (mode_.FontC) return per(0) * kFontCWidth / kDotsPerColumn * mode_.WidthMul;
      if (mode_.Small && mode_.WidthMul == 2) return per(2);
      if (mode_.WidthMul > 2) return per(0) * mode_.WidthMul;
      return (mode_.Small ? per(1) : per(0)) * mode_.WidthMul;
  }
}

double Interpreter::CellHeight() const {
  const bool fontB = mode_.Small && (profile_.CommandSet == TCommandSet::EscPos ||
                                     profile_.CommandSet == TCommandSet::Datecs ||
                                     profile_.CommandSet == TCommandSet::Diebold);
  if (mode_.FontC) return kFontCHeight * mode_.HeightMul;
  return (fontB ? kFontBHeight : kFontAHeight) * mode_.HeightMul;
}

char32_t Interpreter::CharOf(unsigned char byte) const {
  if (byte < 0x80 && mode_.NationalSet != 0) return NationalChar(mode_.NationalSet, byte);
  return (*mode_.Table)[byte];
}

void Interpreter::AddChar(unsigned char byte) {
  const double w = CellWidth();
  const double advance = w + mode_.CharSpacing * mode_.WidthMul;
  if (x_ + w > AreaWidth() + 0.01 || line_.size() >= kMaxGlyphsPerLine) {
    PrintAndFeed(mode_.LineSpacing);  // the printer wraps a full line
    if (receipt_.Truncated) return;
  }
  if (line_.empty() && lineImages_.empty()) StartLine();
  TGlyph g;
  g.X = x_;
  g.Width = w;
  g.Height = CellHeight();
  g.Code = CharOf(byte);
  g.Style = static_cast<uint8_t>(
      (mode_.Bold ? gsBold : 0) | (mode_.Italic ? gsItalic : 0) | (mode_.Reverse ? gsInverted : 0) |
      (mode_.UpsideDown ? gsUpsideDown : 0) | (mode_.Rotated ? gsRotated : 0));
  g.Underline = mode_.Underline;
  line_.push_back(g);
  x_ += advance;
}

void Interpreter::StartLine() {
  lineAlignment_ = mode_.Alignment;
  lineLeft_ = mode_.LeftMargin;
  lineWidth_ = AreaWidth();
  lineUpsideDown_ = mode_.UpsideDown;
}

void Interpreter::Tab() {
  double next = -1;
  if (mode_.TabStops.empty()) {
    const double stop = 8 * static_cast<double>(textWidth_) / std::max(1, profile_.Columns[0]);
    next = (static_cast<int>(x_ / stop + 1e-9) + 1) * stop;
  } else {
    for (double s : mode_.TabStops) {
      if (s > x_ + 1e-9) {
        next = s;
        break;
      }
    }
  }
  if (next >= 0 && next <= AreaWidth()) x_ = next;
}

// Prints the pending line, if any, and feeds: at least the line's height.
void Interpreter::PrintAndFeed(double feed) {
  double height = 0;
  if (!line_.empty() || !lineImages_.empty()) {
    double right = 0;
    for (const TGlyph& g : line_) {
      height = std::max(height, g.Height);
      right = std::max(right, g.X + g.Width);
    }
    height = std::max(height, lineImageHeight_);
    for (const TRaster& r : lineImages_) right = std::max<double>(right, r.X + r.Width);
    double offset = 0;
    if (lineAlignment_ == 1) offset = std::max(0.0, (lineWidth_ - right) / 2);
    if (lineAlignment_ == 2) offset = std::max(0.0, lineWidth_ - right);
    offset += lineLeft_;
    if (!line_.empty()) {
      TTextLine line;
      line.Bottom = y_ + height;
      line.Glyphs = std::move(line_);
      for (TGlyph& g : line.Glyphs) {
        g.X += offset;
        // Upside-down printing turns the whole line: the first character
        // ends up at the right.
        if (lineUpsideDown_) g.X = 2 * lineLeft_ + lineWidth_ - g.X - g.Width;
      }
      receipt_.Lines.push_back(std::move(line));
      line_.clear();
    }
    for (TRaster& r : lineImages_) {
      r.X += static_cast<int>(std::lround(offset));
      r.Y = static_cast<int>(std::lround(y_ + height)) - r.Height;
      receipt_.Rasters.push_back(std::move(r));
    }
    lineImages_.clear();
    lineImageHeight_ = 0;
  }
  x_ = 0;
  Advance(std::max(height, feed));
  std::vector<TMark> marks;
  marks.swap(lineMarks_);
  for (TMark& m : marks) PlaceMark(std::move(m));
}

void Interpreter::FlushLine(double feed) {
  if (!line_.empty() || !lineImages_.empty()) PrintAndFeed(feed);
}

void Interpreter::FlushLineIfPending() { FlushLine(0); }

// Where a symbol or picture of this width starts in the print area; one
// wider than the area starts at the margin, is cut at the paper's edge
// when drawn, and is marked.
double Interpreter::AlignedX(double width) {
  const int area = AreaWidth();
  if (width > area) {
    Problem(FormatMessage(STooWide.Value(), static_cast<int>(std::ceil(width)), area));
    return mode_.LeftMargin;
  }
  if (mode_.Alignment == 1) return mode_.LeftMargin + std::floor((area - width) / 2);
  if (mode_.Alignment == 2) return mode_.LeftMargin + area - width;
  return mode_.LeftMargin;
}

}  // namespace tillvox::preview::detail
