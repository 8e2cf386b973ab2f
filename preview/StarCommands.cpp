// Star's command set: StarPRNT and Star Line Mode, which agree on every
// command read here (StarPRNT adds ESC GS P print start control and ESC RS
// settings of its own). The page numbers are those of Star Micronics' STAR
// Line Mode command manual for the line thermal printers (Rev. 0.09, chapter
// 3: command details); "hybrid" pages are those of its edition for the
// HSP7000 hybrid printer (Rev. 0.00), which has the same commands.
//
// Bounds on hostile input, as for the other command sets: a length is
// checked against the bytes that arrived before anything is read, data that
// ends at a terminator (RS, NUL) is looked for within its largest size, a
// raster picture is decoded only as wide as the paper and as long as the
// paper left, and its rows go through the receipt's picture budget.
#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "core/Tillvox.h"
#include "core/TillvoxBarcode.h"
#include "platform/Format.h"
#include "preview/Interpreter.h"

namespace tillvox::preview {

namespace detail {

TResourceString SStarJob("tillvoxpreview.sstarjob",
                         "é um trabalho Star (StarPRNT/Star Line Mode); leia com --model \"%s\"");
TResourceString SStarRetailLength("tillvoxpreview.sstarretaillength",
                                  "são %d ou %d algarismos, não %s");
TResourceString SStarUpceLong("tillvoxpreview.sstarupcelong", "o UPC-A %s não se abrevia em UPC-E");

namespace {

using namespace std::string_view_literals;

// clang-format off
constexpr Command kStar[] = {
    {"\x00"sv, Op::Silent, 0},
    {"\n"sv, Op::LineFeed, 0},
    // CR is ignored (the memory switch's default): the encoders end their
    // lines with LF CR.
    {"\r"sv, Op::Silent, 0},
    {"\t"sv, Op::Tab, 0},
    // VT with no vertical tab set feeds one line; FF, to the next page.
    {"\x0b"sv, Op::LineFeed, 0},
    {"\x0c"sv, Op::FormFeed, 0},
    // BEL and FS drive drawer 1, SUB and EM drawer 2 (SUB, EM: hybrid p. 3-63).
    {"\x07"sv, Op::Drawer, 0},
    {"\x19"sv, Op::Drawer, 0},
    {"\x1a"sv, Op::Drawer, 0},
    {"\x1c"sv, Op::Drawer, 0},
    {"\x0e"sv, Op::Star, 0},  // SO: double width
    {"\x14"sv, Op::Star, 0},  // DC4: cancel double width
    {"\x0f"sv, Op::Star, 0},  // SI: upside-down printing
    {"\x12"sv, Op::Star, 0},  // DC2: cancel upside-down printing
    {"\x18"sv, Op::Star, 0},  // CAN: cancel the line's print data, initialise
    {"\x1b@"sv, Op::Init, 0},
    {"\x1b\x07"sv, Op::Silent, 2},  // ESC BEL n1 n2: drawer pulse widths
    {"\x1b\x0e"sv, Op::Star, 0},    // ESC SO: double height
    {"\x1b\x14"sv, Op::Star, 0},    // ESC DC4: cancel double height
    {"\x1b "sv, Op::CharSpacing, 1},
    {"\x1b*r"sv, Op::Star, 0},      // raster mode
    {"\x1b-"sv, Op::Underline, 1},
    {"\x1b/"sv, Op::Silent, 1},     // slashed zero
    {"\x1b\x30"sv, Op::Star, 0},    // ESC 0: 3 mm line feed
    {"\x1b\x34"sv, Op::Star, 0},    // ESC 4: highlight (white on black)
    {"\x1b\x35"sv, Op::Star, 0},    // ESC 5: cancel highlight
    {"\x1b\x44"sv, Op::TabStops, 0},
    {"\x1b\x45"sv, Op::BoldOn, 0},
    {"\x1b\x46"sv, Op::BoldOff, 0},
    {"\x1bJ"sv, Op::Star, 1},       // ESC J n: n/4 mm feed (p. 3-21)
    {"\x1bR"sv, Op::NationalSet, 1},
    {"\x1bW"sv, Op::Star, 1},       // ESC W n: width times n + 1
    {"\x1bX"sv, Op::Star, 0},       // ESC X n1 n2: 24-dot column bit image (p. 3-36)
    {"\x1b_"sv, Op::Silent, 1},     // upperline
    {"\x1b\x61"sv, Op::FeedLines, 1},
    {"\x1b\x62"sv, Op::Star, 0},    // ESC b: bar code (hybrid p. 3-58)
    {"\x1b\x64"sv, Op::Star, 1},    // ESC d n: cut (hybrid p. 3-60)
    {"\x1bh"sv, Op::Star, 1},       // ESC h n: height times n + 1
    {"\x1bi"sv, Op::Star, 2},       // ESC i n1 n2: height and width
    {"\x1bk"sv, Op::Star, 0},       // ESC k n1 n2: 24-row raster band (p. 3-35)
    {"\x1bz"sv, Op::Star, 1},       // ESC z n: 4 mm line feed
    {"\x1b\x1d\x41"sv, Op::AbsolutePosition, 2},
    {"\x1b\x1dP"sv, Op::Star, 0},   // StarPRNT print start control
    {"\x1b\x1dR"sv, Op::RelativePosition, 2},
    {"\x1b\x1d\x61"sv, Op::Align, 1},
    {kStarEscGsTCommand.Prefix, Op::CodeTable, 1},
    {"\x1b\x1e\x46"sv, Op::FontSelect, 1},  // ESC RS F n: font A, B
};

// The PDF417 and QR commands (p. 3-111 to 3-121), which Star's printers
// also take in their ESC/POS emulation.
constexpr Command kStarSymbols[] = {
    {"\x1b\x1dy"sv, Op::Star, 0},
    {"\x1b\x1dx"sv, Op::Star, 0},
};
// clang-format on

unsigned P(std::string_view params, size_t i) { return static_cast<unsigned char>(params[i]); }

// n and its digit ('0' + n): how Star takes small numbers.
int Small(unsigned n) { return static_cast<int>(n >= '0' && n <= '9' ? n - '0' : n); }

// The name Star's manual gives a bar-code kind of ESC b.
const char* StarBarName(TBarcodeKind kind) {
  return kind == bkCodabar ? "NW-7" : BarcodeKindName(kind);
}

// Code 39, ITF and NW-7: ESC b's n3 gives narrow:wide, not only a module.
bool StarBarRatio(TBarcodeKind kind) {
  return kind == bkCode39 || kind == bkITF || kind == bkCodabar;
}

// The check digit of EAN and UPC digits: weights 3 and 1 from the right.
char CheckDigit(std::string_view digits) {
  int sum = 0;
  for (size_t i = 0; i < digits.size(); ++i) {
    sum += (digits[digits.size() - 1 - i] - '0') * (i % 2 == 0 ? 3 : 1);
  }
  return static_cast<char>('0' + (10 - sum % 10) % 10);
}

// The six digits of UPC-E for the eleven of UPC-A without their check digit
// (number system, manufacturer m, product p), or "" when zeros do not allow
// it: by the manufacturer's ending 000-200, 00, 0, else a product 5-9.
std::string ShortenedUpca(std::string_view a) {
  if (a[0] != '0' && a[0] != '1') return {};
  const std::string_view m = a.substr(1, 5), p = a.substr(6, 5);
  std::string e;
  if (m[2] <= '2' && m.substr(3) == "00" && p.substr(0, 2) == "00") {
    e = std::string(m.substr(0, 2)) + std::string(p.substr(2)) + m[2];
  } else if (m.substr(3) == "00" && p.substr(0, 3) == "000") {
    e = std::string(m.substr(0, 3)) + std::string(p.substr(3)) + '3';
  } else if (m[4] == '0' && p.substr(0, 4) == "0000") {
    e = std::string(m.substr(0, 4)) + p[4] + '4';
  } else if (p.substr(0, 4) == "0000" && p[4] >= '5') {
    e = std::string(m) + p[4];
  }
  return e;
}

// The kinds of digits and a check digit: UPC-E (given as its UPC-A), UPC-A,
// EAN-8, EAN-13.
bool StarRetailKind(TBarcodeKind kind) {
  return kind == bkUPCE || kind == bkUPCA || kind == bkEAN8 || kind == bkEAN13;
}

// JAN/EAN and UPC as ESC b takes them (Star's Line Mode command manual,
// appendix 5-1-3, p. 5-2): the digits without or with the check digit,
// which the printer works out itself, its own winning over one sent; UPC-E
// comes as the 11 or 12 digits of its UPC-A form, which the printer
// shortens. Other data it ignores: false, with why.
bool StarRetailData(TBarcodeKind kind, std::string_view data, std::string& out, std::string& why) {
  const size_t n = kind == bkEAN8 ? 7 : kind == bkEAN13 ? 12 : 11;
  const bool digits =
      std::all_of(data.begin(), data.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (!digits || (data.size() != n && data.size() != n + 1)) {
    why = FormatMessage(SStarRetailLength.Value(), static_cast<int>(n), static_cast<int>(n + 1),
                        digits ? std::string(data) : MarkHex(data));
    return false;
  }
  const std::string_view body = data.substr(0, n);
  const char check = CheckDigit(body);
  if (kind != bkUPCE) {
    out = std::string(body) + check;
    return true;
  }
  const std::string e = ShortenedUpca(body);
  if (e.empty()) {
    why = FormatMessage(SStarUpceLong.Value(), std::string(body) + check);
    return false;
  }
  out = body[0] + e + check;
  return true;
}

}  // namespace

std::span<const Command> StarCommandList() { return kStar; }
std::span<const Command> StarQrCommandList() { return kStarSymbols; }

size_t Interpreter::Star(const Command& c, std::string_view rest, std::string_view p) {
  const std::string_view code = c.Code;
  const size_t n = code.size();
  if (code == "\x0e"sv || code == "\x14"sv) {
    mode_.WidthMul = code[0] == 0x0e ? 2 : 1;
  } else if (code == "\x1b\x0e"sv || code == "\x1b\x14"sv) {
    mode_.HeightMul = code[1] == 0x0e ? 2 : 1;
  } else if (code == "\x0f"sv || code == "\x12"sv) {
    mode_.UpsideDown = code[0] == 0x0f;
  } else if (code == "\x18"sv) {
    // CAN cancels the line's print data and initialises, as ESC @ does
    // (p. 3-111 names both as initialising commands).
    line_.clear();
    lineImages_.clear();
    lineImageHeight_ = 0;
    x_ = 0;
    mode_ = PrintMode{};
    mode_.Table = &DefaultCodeTable(profile_.CommandSet);
    starPdf417_ = {};
  } else if (code == "\x1b\x34"sv || code == "\x1b\x35"sv) {
    mode_.Reverse = code[1] == 0x34;
  } else if (code == "\x1b\x30"sv) {
    mode_.LineSpacing = 3 * kDotsPerMm;
  } else if (code == "\x1bz"sv) {
    if (Small(P(p, 0)) == 1) {
      mode_.LineSpacing = 4 * kDotsPerMm;
    } else {
      Invalid(rest, n + 1);
    }
  } else if (code == "\x1bJ"sv) {
    PrintAndFeed(P(p, 0) * kDotsPerMm / 4.0);
  } else if (code == "\x1bW"sv || code == "\x1bh"sv) {
    // 0-5 (or '0'-'5'): one to six times.
    const int times = Small(P(p, 0));
    if (times > 5) {
      Invalid(rest, n + 1);
    } else if (code[1] == 'W') {
      mode_.WidthMul = times + 1;
    } else {
      mode_.HeightMul = times + 1;
    }
  } else if (code == "\x1bi"sv) {
    // ESC i n1 n2: n1 the height, n2 the width, each 0-5 for one to six
    // times.
    const int height = Small(P(p, 0));
    const int width = Small(P(p, 1));
    if (height > 5 || width > 5) {
      Invalid(rest, n + 2);
    } else {
      mode_.HeightMul = height + 1;
      mode_.WidthMul = width + 1;
    }
  } else if (code == "\x1b\x64"sv) {
    // 0 full and 1 partial cut where the paper is; 2 and 3 feed the last
    // line past the cutter first.
    const int kind = Small(P(p, 0));
    if (kind > 3) {
      Invalid(rest, n + 1);
    } else {
      PrintAndFeed(kind >= 2 ? 3 * mode_.LineSpacing : 0);
      Cut(kind % 2 == 1);
    }
  } else if (code == "\x1b\x62"sv) {
    return StarBarcode(rest, n);
  } else if (code == "\x1b\x1dy"sv) {
    return StarQr(rest, n);
  } else if (code == "\x1b\x1dx"sv) {
    return StarPdf417(rest, n);
  } else if (code == "\x1bX"sv || code == "\x1bk"sv) {
    return StarBitImage(rest, n, code[1] == 'k');
  } else if (code == "\x1b*r"sv) {
    return StarRaster(rest, n);
  } else if (code == "\x1b\x1dP"sv) {
    return StarPrintStart(rest, n);
  }
  return 0;
}

// ESC b n1 n2 n3 n4 d1 ... dk RS (hybrid p. 3-58): type, text under the bars and
// feed, mode (module or narrow:wide), height in dots, data.
size_t Interpreter::StarBarcode(std::string_view rest, size_t code) {
  // The printer takes at most 255 data bytes before RS.
  constexpr size_t kMaxData = 255;
  const size_t end = rest.find('\x1e', code + 4);
  if (end == std::string_view::npos || end > code + 4 + kMaxData) {
    if (end == std::string_view::npos && rest.size() <= code + 4 + kMaxData) {
      return IncompleteAll(rest);
    }
    Invalid(rest, code + 4);
    return code + 4;
  }
  const size_t total = end + 1;
  const int type = Small(static_cast<unsigned char>(rest[code]));
  const int under = Small(static_cast<unsigned char>(rest[code + 1]));
  const int barMode = Small(static_cast<unsigned char>(rest[code + 2]));
  const auto height = static_cast<unsigned char>(rest[code + 3]);
  FlushLineIfPending();
  TBarcodeKind kind{};
  const bool code128 = type == kStarCode128;
  if (!code128 && !BarcodeKindOf(kStarBarcodes, type, kind)) {
    Problem(FormatMessage(SBarcodeNotDrawn.Value(), MarkHex(rest.substr(0, total))));
    return total;
  }
  const bool ratio = !code128 && StarBarRatio(kind);
  if (under < 1 || under > 4 || barMode < 1 || barMode > (ratio ? 9 : 3) || height < 1) {
    Invalid(rest, code + 4);
    return total;
  }
  // Modes 1-3 are modules of 2-4 dots; Code 39, ITF and NW-7 repeat the
  // three narrow widths with other ratios (the drawing keeps zint's ratio).
  const int module = 2 + (barMode - 1) % 3;
  std::string data(rest.substr(code + 4, end - code - 4));
  const int hri = under % 2 == 0 ? 2 : 0;
  if (code128) {
    PlaceLinear(TZintKind::Code128, "Code 128", data, module, height, hri, false);
    return total;
  }
  if (StarRetailKind(kind)) {
    std::string retail, why;
    if (!StarRetailData(kind, data, retail, why)) {
      Problem(FormatMessage(SSymbolInvalid.Value(), StarBarName(kind), why));
      return total;
    }
    data = std::move(retail);
  }
  PlaceLinear(ZintKindOf(kind), StarBarName(kind), data, module, height, hri, false);
  return total;
}

// ESC GS y ...: QR code settings, data and print (p. 3-119 to 3-121).
size_t Interpreter::StarQr(std::string_view rest, size_t code) {
  if (rest.size() <= code) return IncompleteAll(rest);
  const char fn = rest[code];
  if (fn == 'P') {
    PrintStoredQr(rest.substr(0, code + 1));
    return code + 1;
  }
  if (fn == 'I') return code + 1;  // information request: nothing on paper
  if (fn == 'S') {
    if (rest.size() < code + 3) return IncompleteAll(rest);
    const char what = rest[code + 1];
    const auto value = static_cast<unsigned char>(rest[code + 2]);
    const size_t total = code + 3;
    if (what == '0' && (value == 1 || value == 2)) {
      mode_.QrModel = value;
    } else if (what == '1' && value <= 3) {
      mode_.QrLevel = static_cast<TQrLevel>(value);
    } else if (what == '2' && value >= 1 && value <= 8) {
      mode_.QrModule = value;
    } else {
      Invalid(rest, total);
    }
    return total;
  }
  if (fn == 'D') {
    // D 1 m nL nH d...: data whose kind the printer finds itself.
    if (rest.size() < code + 3) return IncompleteAll(rest);
    if (rest[code + 1] != '1') {
      Problem(FormatMessage(SSymbol2dNotDrawn.Value(), MarkHex(rest.substr(0, code + 3))));
      return code + 3;
    }
    size_t length = 0;
    if (!LengthField(rest, code + 3, length)) return IncompleteAll(rest);
    qrData_ = std::string(rest.substr(code + 5, length));
    return code + 5 + length;
  }
  Invalid(rest, code + 1);
  return code + 1;
}

// ESC GS x ...: PDF417 settings, data and print (p. 3-111 to 3-113).
size_t Interpreter::StarPdf417(std::string_view rest, size_t code) {
  if (rest.size() <= code) return IncompleteAll(rest);
  StarPdf417Settings& s = starPdf417_;
  const char fn = rest[code];
  if (fn == 'P') {
    FlushLineIfPending();
    if (s.Data.empty()) {
      Problem(FormatMessage(SSymbolEmpty.Value(), "PDF417"));
      return code + 1;
    }
    const TSymbol symbol = EncodeZint(TZintKind::Pdf417, s.Data, {s.Level, s.Columns, {}});
    if (!symbol.Ok) {
      Problem(FormatMessage(SSymbolFailed.Value(), "PDF417", symbol.Error));
    } else {
      PlaceMatrix(symbol, s.Module, s.Module * s.Aspect);
    }
    return code + 1;
  }
  if (fn == 'I') return code + 1;
  if (fn == 'D') {
    size_t length = 0;
    if (!LengthField(rest, code + 1, length)) return IncompleteAll(rest);
    s.Data = std::string(rest.substr(code + 3, length));
    return code + 3 + length;
  }
  if (fn == 'S') {
    if (rest.size() < code + 3) return IncompleteAll(rest);
    const char what = rest[code + 1];
    if (what == '0') {
      // S 0 n p1 p2: n 0 a height:width ratio, n 1 rows and columns.
      if (rest.size() < code + 5) return IncompleteAll(rest);
      const auto how = static_cast<unsigned char>(rest[code + 2]);
      const auto columns = static_cast<unsigned char>(rest[code + 4]);
      if (how > 1 || (how == 1 && columns > 30)) {
        Invalid(rest, code + 5);
      } else {
        s.Columns = how == 1 ? columns : 0;
      }
      return code + 5;
    }
    const auto value = static_cast<unsigned char>(rest[code + 2]);
    if (what == '1' && value <= 8) {
      s.Level = value;
    } else if (what == '2' && value >= 1 && value <= 10) {
      s.Module = value;
    } else if (what == '3' && value >= 1 && value <= 10) {
      s.Aspect = value;
    } else {
      Invalid(rest, code + 3);
    }
    return code + 3;
  }
  Invalid(rest, code + 1);
  return code + 1;
}

// ESC X n1 n2 d... (p. 3-36): n columns of 24 dots, three bytes each, top
// bit on top. ESC k n1 n2 d... (p. 3-35): 24 rows of n bytes, n * 8 dots
// wide. Both print at 8 dots per mm either way, in the current line.
size_t Interpreter::StarBitImage(std::string_view rest, size_t code, bool rows) {
  if (rest.size() < code + 2) return IncompleteAll(rest);
  const size_t n = Le16(rest, code);
  const size_t total = code + 2 + n * (rows ? 24 : 3);
  if (rest.size() < total) return IncompleteAll(rest);
  if (n == 0 || (rows && rest[code + 1] != 0)) {
    Invalid(rest, code + 2);
    return total;
  }
  if (line_.empty() && lineImages_.empty()) StartLine();
  const std::string_view data = rest.substr(code + 2, total - code - 2);
  const size_t width = rows ? n * 8 : n;
  const int room = std::max(0, static_cast<int>(AreaWidth() - x_));
  Bitmap b;
  b.Width = static_cast<int>(std::min<size_t>(width, static_cast<size_t>(room)));
  b.Height = 24;
  b.Dots.resize(static_cast<size_t>(b.Width) * b.Height);
  for (int y = 0; y < b.Height; ++y) {
    for (int x = 0; x < b.Width; ++x) {
      const size_t at = rows ? static_cast<size_t>(y) * n + static_cast<size_t>(x) / 8
                             : static_cast<size_t>(x) * 3 + static_cast<size_t>(y) / 8;
      const int bit = rows ? 7 - (x & 7) : 7 - (y & 7);
      b.Dots[static_cast<size_t>(y) * b.Width + x] =
          static_cast<unsigned char>(data[at]) >> bit & 1;
    }
  }
  TRaster r;
  r.X = static_cast<int>(x_);
  if (b.Width > 0 && Scaled(b, 1, 1, room, kMaxReceiptDots, r)) {
    lineImages_.push_back(std::move(r));
    lineImageHeight_ = std::max(lineImageHeight_, 24.0);
  }
  x_ += static_cast<double>(width);
  return total;
}

// ESC * r A ... ESC * r B: raster mode (p. 3-66 to 3-75). Its rows are sent
// as "b n1 n2 d..." (a row, then the next one) or "k n1 n2 d..." (onto the
// same row); its settings end at NUL. The picture is placed when raster mode
// ends, or when the job does.
size_t Interpreter::StarRaster(std::string_view rest, size_t code) {
  if (rest.size() <= code) return IncompleteAll(rest);
  const char what = rest[code];
  if (what == 'B' || what == 'C') return code + 1;  // not in raster mode: nothing to end
  if (what != 'A') {
    // A setting outside raster mode: taken, to its NUL.
    const size_t end = rest.find('\0', code);
    if (end == std::string_view::npos || end > code + 260) {
      if (end == std::string_view::npos && rest.size() <= code + 260) return IncompleteAll(rest);
      Invalid(rest, code + 1);
      return code + 1;
    }
    return end + 1;
  }
  FlushLineIfPending();
  const int width = paper_;
  const auto maxRows = static_cast<size_t>(std::max(0.0, kMaxReceiptDots - y_) + 1);
  Bitmap b;
  b.Width = width;
  size_t rows = 0;  // rows sent, drawn or not
  size_t row = 0;   // where the next row goes
  size_t at = code + 1;
  const auto place = [&] {
    if (b.Height > 0) {
      TRaster r;
      r.Y = static_cast<int>(std::lround(y_));
      if (Scaled(b, 1, 1, width, kMaxReceiptDots - r.Y + 1, r)) {
        receipt_.Rasters.push_back(std::move(r));
      }
    }
    Advance(static_cast<double>(rows));
  };
  const auto setRow = [&](std::string_view data) {
    if (row >= maxRows) return;
    if (static_cast<size_t>(b.Height) <= row) {
      b.Height = static_cast<int>(row + 1);
      b.Dots.resize(static_cast<size_t>(b.Height) * width);
    }
    uint8_t* out = b.Dots.data() + row * width;
    const size_t dots = std::min(data.size() * 8, static_cast<size_t>(width));
    for (size_t x = 0; x < dots; ++x) {
      out[x] |= static_cast<unsigned char>(data[x / 8]) >> (7 - (x & 7)) & 1;
    }
  };
  while (at < rest.size()) {
    const char c = rest[at];
    if (c == 'b' || c == 'k') {
      if (rest.size() < at + 3) break;
      const size_t n = Le16(rest, at + 1);
      if (rest.size() - at - 3 < n) break;
      setRow(rest.substr(at + 3, n));
      if (c == 'b') {
        ++row;
        rows = std::max(rows, row);
      } else {
        rows = std::max(rows, row + 1);
      }
      at += 3 + n;
      continue;
    }
    if (c == '\x1b' && rest.size() > at + 1 && rest[at + 1] == '\x0c') {
      // ESC FF NUL / ESC FF EOT: the page so far is printed.
      if (rest.size() < at + 3) break;
      at += 3;
      continue;
    }
    if (c == '\x1b' && rest.substr(at, 3) == "\x1b*r"sv) {
      if (rest.size() < at + 4) break;
      const char setting = rest[at + 3];
      if (setting == 'B') {
        place();
        return at + 4;
      }
      if (setting == 'A') {
        at += 4;
        continue;
      }
      if (setting == 'C') {
        b = Bitmap{};
        b.Width = width;
        row = rows = 0;
        at += 4;
        continue;
      }
      // ESC * r Y n NUL feeds n rows; the other settings (E, F, P, Q, m l,
      // m r, T, K) leave nothing on paper.
      const size_t end = rest.find('\0', at + 4);
      if (end == std::string_view::npos || end > at + 4 + 256) {
        if (end == std::string_view::npos && rest.size() <= at + 4 + 256) break;
        Invalid(rest.substr(at), 5);
        at += 4;
        continue;
      }
      if (setting == 'Y') {
        size_t feed = 0;
        for (size_t i = at + 4; i < end && feed < maxRows; ++i) {
          if (rest[i] >= '0' && rest[i] <= '9')
            feed = feed * 10 + static_cast<size_t>(rest[i] - '0');
        }
        row += std::min(feed, maxRows);
        rows = std::max(rows, row);
      }
      at = end + 1;
      continue;
    }
    // Anything else in raster mode is not raster data: the picture so far
    // is placed and the byte is read again, as a command (or marked).
    place();
    return at;
  }
  // The job ends in raster mode: what arrived is printed, the rest marked.
  place();
  if (at < rest.size()) {
    Problem(FormatMessage(SIncomplete.Value(), MarkHex(rest.substr(at))));
  }
  return rest.size();
}

// ESC GS P n (StarPRNT): 0 and 1 start printing by page or by line, which
// the preview does not tell apart.
size_t Interpreter::StarPrintStart(std::string_view rest, size_t code) {
  if (rest.size() <= code) return IncompleteAll(rest);
  const int n = Small(static_cast<unsigned char>(rest[code]));
  if (n > 1) {
    Invalid(rest, code + 1);
  } else {
    FlushLineIfPending();
  }
  return code + 1;
}

TReceipt InterpretStar(const TPreviewProfile& profile, std::string_view bytes) {
  const auto asStar = [&] { return Interpreter(profile, bytes).Run(); };
  const auto asEscPos = [&] {
    TPreviewProfile emulation = profile;
    emulation.CommandSet = TCommandSet::EscPos;
    return Interpreter(emulation, bytes, &StarEscPosCommands()).Run();
  };
  switch (RecognisedLanguage(bytes)) {
    case TJobLanguage::Star:
      return asStar();
    case TJobLanguage::EscPos:
      return asEscPos();
    case TJobLanguage::Unknown:
      break;
  }
  // Nothing at the start tells: the reading with fewer problems, Star's
  // when they tie.
  const auto problems = [](const TReceipt& r) {
    return std::count_if(r.Marks.begin(), r.Marks.end(),
                         [](const TMark& m) { return m.Kind == TMarkKind::Problem; });
  };
  TReceipt star = asStar();
  if (problems(star) == 0) return star;
  TReceipt escPos = asEscPos();
  return problems(escPos) < problems(star) ? std::move(escPos) : std::move(star);
}

}  // namespace detail

TPreviewProfile StarProfile(std::string modelName) {
  TPreviewProfile profile;
  profile.CommandSet = TCommandSet::StarLine;
  profile.Columns = {48, 64, 24};
  profile.Dots = 576;
  profile.ModelName = std::move(modelName);
  return profile;
}

// Reads the job's first commands, passing over text, line ends, CAN, ESC @
// and the styles and sizes a Star job starts with (as long as Star's are),
// until one that only one of the languages has: ESC GS, ESC RS and ESC * r
// begin Star commands only (in ESC/POS ESC * takes a density, never 'r');
// GS, FS and DLE begin ESC/POS commands, and Star has none. Only those
// decide, so a step of the wrong length in an ESC/POS job lands on bytes
// that decide nothing; anything else leaves the question open.
TJobLanguage RecognisedLanguage(std::string_view bytes) {
  constexpr size_t kLooked = 512;
  const size_t limit = std::min(bytes.size(), kLooked);
  for (size_t i = 0; i < limit;) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b >= 0x20 || b == '\n' || b == '\r' || b == '\t' || b == 0x18 || b == 0) {
      ++i;
      continue;
    }
    if (b == 0x1d || b == 0x1c || b == 0x10) return TJobLanguage::EscPos;
    if (b != 0x1b || i + 1 >= bytes.size()) return TJobLanguage::Unknown;
    const auto next = static_cast<unsigned char>(bytes[i + 1]);
    if (next == 0x1d || next == 0x1e) return TJobLanguage::Star;
    if (next == '*' && i + 2 < bytes.size() && bytes[i + 2] == 'r') return TJobLanguage::Star;
    if (next == '@') {
      i += 2;
    } else if (next == 'a' || next == 'd' || next == '-' || next == 'R' || next == 'z') {
      i += 3;
    } else if (next == 'E' || next == 'F' || next == '4' || next == '5' || next == '0') {
      i += 2;
    } else if (next == 'i') {
      i += 4;
    } else {
      return TJobLanguage::Unknown;
    }
  }
  return TJobLanguage::Unknown;
}

std::string RefusedJob(const TPreviewProfile& profile, std::string_view bytes) {
  if (profile.CommandSet == TCommandSet::StarLine) return {};
  if (RecognisedLanguage(bytes) != TJobLanguage::Star) return {};
  // The first registered Star model; the name of Star's TSP143 while none is.
  std::string reader = "Star TSP143";
  std::vector<TPrinterNameEntry> entries;
  GetPrinterNames(entries);
  for (const TPrinterNameEntry& e : entries) {
    TTillvox printer;
    printer.SetDriverName(e.Name);
    if (printer.GetCapabilities().Family == TCommandFamily::StarLine) {
      reader = printer.GetDriverName();
      break;
    }
  }
  return FormatMessage(detail::SStarJob.Value(), reader);
}

}  // namespace tillvox::preview
