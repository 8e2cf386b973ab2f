// Pictures: bit images, raster pictures, graphics and downloaded images,
// decoded only as far as they can show and within the receipt's budget.
#include <algorithm>
#include <cmath>

#include "platform/Format.h"
#include "preview/Interpreter.h"

namespace tillvox::preview::detail {

namespace {

// Row data (bytes of 8 dots, left to right, perRow bytes a row) as a
// bitmap, only the part within maxWidth x maxHeight dots decoded.
Bitmap Rows(std::string_view data, size_t width, size_t height, size_t perRow, size_t maxWidth,
            size_t maxHeight) {
  Bitmap b;
  b.Width = static_cast<int>(std::min(width, maxWidth));
  b.Height = static_cast<int>(std::min(height, maxHeight));
  b.Dots.resize(static_cast<size_t>(b.Width) * b.Height);
  for (int y = 0; y < b.Height; ++y) {
    const size_t row = static_cast<size_t>(y) * perRow;
    for (int x = 0; x < b.Width; ++x) {
      const auto byte = static_cast<unsigned char>(data[row + static_cast<size_t>(x >> 3)]);
      b.Dots[static_cast<size_t>(y) * b.Width + x] = byte >> (7 - (x & 7)) & 1;
    }
  }
  return b;
}

// Column data (each column `bytesPerColumn` bytes top to bottom, most
// significant bit on top) as a bitmap cut to maxWidth dots after scaling.
Bitmap Columns(std::string_view data, size_t columns, size_t bytesPerColumn, int maxColumns) {
  Bitmap b;
  b.Width =
      static_cast<int>(std::min<size_t>(columns, static_cast<size_t>(std::max(0, maxColumns))));
  b.Height = static_cast<int>(bytesPerColumn * 8);
  b.Dots.resize(static_cast<size_t>(b.Width) * b.Height);
  for (int x = 0; x < b.Width; ++x) {
    for (int y = 0; y < b.Height; ++y) {
      const auto byte =
          static_cast<unsigned char>(data[static_cast<size_t>(x) * bytesPerColumn + y / 8]);
      b.Dots[static_cast<size_t>(y) * b.Width + x] = byte >> (7 - (y & 7)) & 1;
    }
  }
  return b;
}

// A raster picture from graphics data: a bx by c xL xH yL yH d...
// (monochrome); returns false when the data is not one.
bool ParseGraphic(std::string_view body, Bitmap& b, int& sx, int& sy) {
  if (body.size() < 8 || body[0] != '0') return false;
  sx = body[1] == 2 ? 2 : 1;
  sy = body[2] == 2 ? 2 : 1;
  const size_t width = Le16(body, 4);
  const size_t height = Le16(body, 6);
  const size_t perRow = (width + 7) / 8;
  if (width == 0 || height == 0 || body.size() < 8 + perRow * height) return false;
  // Pictures wider than any paper are cut here already.
  b = Rows(body.substr(8), width, height, perRow, 4096, static_cast<size_t>(kMaxReceiptDots));
  return true;
}

}  // namespace

// Whether another picture of this many dots still fits the receipt's
// budget; marks the first one that does not.
bool Interpreter::TakeRasterBudget(size_t dots) {
  if (rasterDots_ + dots > kMaxRasterDots) {
    Problem(STooManyPictures);
    rasterDots_ = kMaxRasterDots;
    return false;
  }
  rasterDots_ += dots;
  return true;
}

// GS ( L fn 67/83 a kc1 kc2 b xL xH yL yH c d...: keeps the rows of the
// first colour under the key, replacing what the key held. The rows are
// taken from the receipt's picture budget at a byte per 8 dots, since
// stored pictures stay in memory until the receipt is drawn; one over
// the budget is marked and not kept. False when the command is not one.
bool Interpreter::StorePicture(std::string_view body, int key) {
  if (body.size() < 11 || body[2] != '0') return false;
  const size_t width = Le16(body, 6);
  const size_t height = Le16(body, 8);
  const size_t perRow = (width + 7) / 8;
  if (width == 0 || height == 0 || body.size() - 11 < perRow * height) return false;
  const auto old = stored_.find(key);
  if (old != stored_.end()) {
    // A key defined again gives its memory back, unless the budget is
    // already spent (then nothing more is kept anyway).
    if (rasterDots_ < kMaxRasterDots) rasterDots_ -= old->second.Rows.size();
    stored_.erase(old);
  }
  StoredPicture p;
  // Pictures wider than any paper or longer than a receipt are cut here
  // already.
  p.Width = std::min<size_t>(width, 4096);
  p.Height = std::min(height, static_cast<size_t>(kMaxReceiptDots));
  p.PerRow = (p.Width + 7) / 8;
  if (!TakeRasterBudget(p.PerRow * p.Height)) return true;
  const std::string_view data = body.substr(11);
  p.Rows.reserve(p.PerRow * p.Height);
  for (size_t y = 0; y < p.Height; ++y) p.Rows.append(data.substr(y * perRow, p.PerRow));
  stored_[key] = std::move(p);
  return true;
}

// The bitmap enlarged sx x sy times, cut to maxWidth x maxHeight dots;
// false when nothing is left or the receipt's picture budget is spent. A
// printer dot may be a fraction of rows high (ESC/P's 1/60 inch).
bool Interpreter::Scaled(const Bitmap& b, int sx, double sy, int maxWidth, double maxHeight,
                         TRaster& r) {
  r.Width = std::min(b.Width * sx, maxWidth);
  r.Height = static_cast<int>(
      std::min<double>(static_cast<double>(std::lround(b.Height * sy)), maxHeight));
  if (r.Width <= 0 || r.Height <= 0) return false;
  if (!TakeRasterBudget(static_cast<size_t>(r.Width) * r.Height)) return false;
  r.Dots.resize(static_cast<size_t>(r.Width) * r.Height);
  for (int y = 0; y < r.Height; ++y) {
    const int row = std::min(b.Height - 1, static_cast<int>(y / sy));
    const uint8_t* in = b.Dots.data() + static_cast<size_t>(row) * b.Width;
    uint8_t* out = r.Dots.data() + static_cast<size_t>(y) * r.Width;
    for (int x = 0; x < r.Width; ++x) out[x] = in[x / sx];
  }
  return true;
}

// A picture on rows of its own, aligned like text, cut to the area and to
// the paper left; fullWidth and fullHeight are what the command asked for
// (the bitmap may hold only the part that can show).
void Interpreter::PlaceBitmap(const Bitmap& b, int sx, int sy, double fullWidth,
                              double fullHeight) {
  FlushLineIfPending();
  if (receipt_.Truncated) return;
  TRaster r;
  r.X = static_cast<int>(AlignedX(fullWidth));
  r.Y = static_cast<int>(std::lround(y_));
  const int roomRight = mode_.LeftMargin + AreaWidth() - r.X;
  if (Scaled(b, sx, sy, roomRight, kMaxReceiptDots - r.Y + 1, r)) {
    receipt_.Rasters.push_back(std::move(r));
  }
  Advance(fullHeight);
}

void Interpreter::PlaceBitmap(const Bitmap& b, int sx, int sy) {
  PlaceBitmap(b, sx, sy, static_cast<double>(b.Width) * sx, static_cast<double>(b.Height) * sy);
}

bool Interpreter::BitImageModeOf(int m, BitImageMode& mode) const {
  if (profile_.CommandSet == TCommandSet::EscP) {
    // Across, 60 dots an inch are two preview dots. Down, the 8-dot modes
    // are 1/60 inch a dot and the 24-dot ones 1/180, in rows of 1/203.
    constexpr double k8 = 203.0 / 60, k24 = 203.0 / 180;
    switch (m) {
      case 0:
        return mode = {1, 2, k8}, true;
      case 1:
      case 2:
        return mode = {1, 1, k8}, true;
      case 3:
      case 4:
      case 6:
        return mode = {1, 0, k8}, true;
      case 32:
        return mode = {3, 2, k24}, true;
      case 33:
        return mode = {3, 1, k24}, true;
      case 38:
      case 39:
      case 40:
        return mode = {3, 0, k24}, true;
      default:
        return false;
    }
  }
  // ESC/Bema has the 24-dot double density only (ESC * !).
  if (set_ == TCommandSet::Bematech && m != 33) return false;
  // 8-dot modes print each dot three rows high, single density two dots
  // wide.
  switch (m) {
    case 0:
      return mode = {1, 2, 3}, true;
    case 1:
      return mode = {1, 1, 3}, true;
    case 32:
      return mode = {3, 2, 1}, true;
    case 33:
      return mode = {3, 1, 1}, true;
    default:
      return false;
  }
}

// ESC * m nL nH d...: a band of a bit image in the current line.
size_t Interpreter::BitImage(std::string_view rest, size_t code) {
  if (rest.size() < code + 3) return IncompleteAll(rest);
  const auto m = static_cast<unsigned char>(rest[code]);
  const size_t n = Le16(rest, code + 1);
  BitImageMode mode;
  if (!BitImageModeOf(m, mode)) {
    Invalid(rest, code + 3);
    return code + 3;
  }
  const size_t perColumn = mode.PerColumn;
  const size_t total = code + 3 + n * perColumn;
  if (rest.size() < total) return IncompleteAll(rest);
  if (mode.Sx == 0) {
    Problem(FormatMessage(SPictureNotDrawn.Value(), MarkHex(rest.substr(0, total))));
    return total;
  }
  const int sx = mode.Sx;
  if (line_.empty() && lineImages_.empty()) StartLine();
  const int room = static_cast<int>(AreaWidth() - x_);
  const Bitmap b = Columns(rest.substr(code + 3), n, perColumn, (room + sx - 1) / sx);
  // The band's rows run from the line's top to where its dots end, so bands
  // fed their own (fractional) height apart touch, with no row between.
  const double height = b.Height * mode.Sy;
  const auto rows = static_cast<double>(std::lround(y_ + height) - std::lround(y_));
  TRaster r;
  r.X = static_cast<int>(x_);
  if (Scaled(b, sx, rows / b.Height, room, kMaxReceiptDots, r)) {
    lineImages_.push_back(std::move(r));
    lineImageHeight_ = std::max(lineImageHeight_, std::min(height, kMaxReceiptDots));
  }
  x_ += static_cast<double>(n) * sx;
  return total;
}

// GS v 0 m xL xH yL yH d...: a raster picture on rows of its own.
size_t Interpreter::RasterImage(std::string_view rest, size_t code) {
  if (rest.size() < code + 5) return IncompleteAll(rest);
  const size_t m = static_cast<unsigned char>(rest[code]) % 48;
  const size_t x = Le16(rest, code + 1);
  const size_t y = Le16(rest, code + 3);
  if (m > 3) {
    Invalid(rest, code + 5);
    return code + 5;
  }
  // At most 65535 x 65535 bytes: no overflow in size_t, and nothing is
  // read or allocated before that much has arrived.
  const size_t total = code + 5 + x * y;
  if (rest.size() < total) return IncompleteAll(rest);
  const int sx = m & 1 ? 2 : 1;
  const int sy = m & 2 ? 2 : 1;
  // Only what can show is decoded: the print area across, the paper left
  // down.
  const Bitmap b =
      Rows(rest.substr(code + 5, x * y), x * 8, y, x, static_cast<size_t>(AreaWidth() / sx + 1),
           static_cast<size_t>(kMaxReceiptDots / sy + 1));
  PlaceBitmap(b, sx, sy, static_cast<double>(x) * 8 * sx, static_cast<double>(y) * sy);
  return total;
}

// GS ( L pL pH m fn ... and GS 8 L p1 p2 p3 p4 m fn ...: graphics. Raster
// pictures are stored and printed; stored pictures are kept by key for
// the job.
size_t Interpreter::Graphics(std::string_view rest, size_t code, bool wide) {
  const size_t lengthBytes = wide ? 4 : 2;
  if (rest.size() < code + lengthBytes) return IncompleteAll(rest);
  const uint64_t length = LittleEndian(rest, code, lengthBytes);
  // A claimed length larger than what arrived (4 GB) is an incomplete
  // command, found without reading or allocating anything.
  if (rest.size() - code - lengthBytes < length) return IncompleteAll(rest);
  const size_t total = code + lengthBytes + static_cast<size_t>(length);
  const std::string_view body = rest.substr(code + lengthBytes, static_cast<size_t>(length));
  if (body.size() < 2) {
    Invalid(rest, total);
    return total;
  }
  const auto fn = static_cast<unsigned char>(body[1]);
  const auto keyOf = [&](size_t at) {
    return static_cast<int>(static_cast<unsigned char>(body[at])) << 8 |
           static_cast<unsigned char>(body[at + 1]);
  };
  Bitmap b;
  int sx = 1, sy = 1;
  switch (fn) {
    case 2:
    case 50:  // print the picture in the buffer
      if (graphic_.Width > 0) PlaceBitmap(graphic_, graphicSx_, graphicSy_);
      graphic_ = {};
      break;
    case 112:  // store a raster picture in the buffer
      if (!ParseGraphic(body.substr(2), b, sx, sy)) {
        Invalid(rest, std::min<size_t>(total, code + lengthBytes + 10));
      } else if (body[5] == '1' || graphic_.Width == 0) {
        // Colour 1 is the ink; other colours of a two-colour printer are
        // drawn only when there is nothing else.
        graphic_ = std::move(b);
        graphicSx_ = sx;
        graphicSy_ = sy;
      }
      break;
    case 67:
    case 83:  // define a picture by key: a kc1 kc2 b xL xH yL yH c d...
      if (!StorePicture(body, keyOf(3))) {
        Invalid(rest, std::min<size_t>(total, code + lengthBytes + 11));
      }
      break;
    case 69:
    case 85: {  // print a picture by key: kc1 kc2 x y
      if (body.size() < 6) {
        Invalid(rest, total);
        break;
      }
      const auto found = stored_.find(keyOf(2));
      if (found == stored_.end()) {
        Problem(FormatMessage(SStoredPicture.Value(), MarkHex(body.substr(2, 2))));
        break;
      }
      const StoredPicture& p = found->second;
      sx = body[4] == 2 ? 2 : 1;
      sy = body[5] == 2 ? 2 : 1;
      // Only what can show is decoded, as for GS v 0.
      b = Rows(p.Rows, p.Width, p.Height, p.PerRow, static_cast<size_t>(AreaWidth() / sx + 1),
               static_cast<size_t>(kMaxReceiptDots / sy + 1));
      PlaceBitmap(b, sx, sy, static_cast<double>(p.Width) * sx, static_cast<double>(p.Height) * sy);
      break;
    }
    case 113:
    case 68:
    case 84:
      Problem(FormatMessage(SColumnPicture.Value(), MarkHex(rest.substr(0, 8))));
      break;
    default:
      break;  // capacity queries, deleting, density: nothing on paper
  }
  return total;
}

// FS q n [xL xH yL yH d...]...: stores n pictures in the printer; nothing
// is printed.
size_t Interpreter::NvImageDefine(std::string_view rest, size_t code) {
  if (rest.size() < code + 1) return IncompleteAll(rest);
  const size_t count = static_cast<unsigned char>(rest[code]);
  size_t at = code + 1;
  for (size_t i = 0; i < count; ++i) {
    if (rest.size() < at + 4) return IncompleteAll(rest);
    const size_t size = Le16(rest, at) * Le16(rest, at + 2) * 8;
    at += 4;
    if (rest.size() - at < size) return IncompleteAll(rest);
    at += size;
  }
  return at;
}

// GS * x y d...: a downloaded bit image of x*8 by y*8 dots, in columns.
size_t Interpreter::DownloadImage(std::string_view rest, size_t code) {
  if (rest.size() < code + 2) return IncompleteAll(rest);
  const size_t x = static_cast<unsigned char>(rest[code]);
  const size_t y = static_cast<unsigned char>(rest[code + 1]);
  const size_t total = code + 2 + x * y * 8;
  if (rest.size() < total) return IncompleteAll(rest);
  if (x == 0 || y == 0) {
    Invalid(rest, code + 2);
    return total;
  }
  download_ = Columns(rest.substr(code + 2), x * 8, y, static_cast<int>(x * 8));
  return total;
}

}  // namespace tillvox::preview::detail
