// The command interpreter: walks the bytes as the printer would, keeping its
// print mode, and lays out lines, bar codes, QR codes and marks on the paper.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <span>

#include "platform/Format.h"
#include "preview/Preview.h"
#include "preview/Symbols.h"

namespace tillvox::preview {

namespace {

using namespace std::string_view_literals;

enum class Op : uint8_t {
  LineFeed,
  CarriageReturn,  // back to the left margin, no feed
  Tab,
  FormFeed,
  Init,
  Silent,  // known, leaves nothing on paper (code pages, modes, status)
  PrintMode,
  BoldParam,
  BoldOn,
  BoldOff,
  ItalicParam,
  ItalicOn,
  ItalicOff,
  Underline,
  Align,
  FeedLines,
  FeedDots,
  FeedDots180,  // ESC/P: n/180 inch
  LineSpacing,
  LineSpacing180,
  LineSpacingEighth,
  DefaultSpacing,
  Drawer,
  FontSelect,
  CutFull,
  CutPartial,
  CutGs,
  CharSize,
  BarWidth,
  BarHeight,
  HriPosition,
  HriFont,
  BarcodeGs,
  Symbol2dGs,
  QrBematech,
  QrDatecs,
  QrDaruma,
  Code128Daruma,
  Condensed,
  CancelCondensed,
  DoubleWidth,
  Pitch10,
  Pitch12,
  Pitch15,
  LengthPrefixed,  // ESC ( c nL nH ...: a setting with its own length
};

struct Command {
  std::string_view Code;
  Op Action;
  uint8_t Params;  // fixed parameter bytes after the code
};

// Which commands each command set has. The longest code that matches wins,
// so "GS k Q" (Bematech QR) comes before "GS k". Letters that are hex
// digits are written in hex (\x61 is 'a').
// clang-format off
constexpr Command kReceiptBasics[] = {
    {"\n"sv, Op::LineFeed, 0},
    {"\t"sv, Op::Tab, 0},
    {"\x1b@"sv, Op::Init, 0},
    {"\x1bt"sv, Op::Silent, 1},
    {"\x1b-"sv, Op::Underline, 1},
    {"\x1b\x32"sv, Op::DefaultSpacing, 0},
    {"\x1b\x33"sv, Op::LineSpacing, 1},
    {"\x1b\x64"sv, Op::FeedLines, 1},
    {"\x1bJ"sv, Op::FeedDots, 1},
    {"\x1dw"sv, Op::BarWidth, 1},
    {"\x1dh"sv, Op::BarHeight, 1},
    {"\x1dH"sv, Op::HriPosition, 1},
    {"\x1d\x66"sv, Op::HriFont, 1},
    {"\x1dk"sv, Op::BarcodeGs, 0},
};

constexpr Command kEscPosOnly[] = {
    // CR only ends a line together with LF; alone it does nothing.
    {"\r"sv, Op::Silent, 0},
    {"\x1b\x61"sv, Op::Align, 1},
    {"\x1b!"sv, Op::PrintMode, 1},
    {"\x1b\x45"sv, Op::BoldParam, 1},
    {"\x1bG"sv, Op::BoldParam, 1},
    {"\x1bM"sv, Op::FontSelect, 1},
    {"\x1bp"sv, Op::Drawer, 3},
    {"\x1bi"sv, Op::CutFull, 0},
    {"\x1bm"sv, Op::CutPartial, 0},
    {"\x1bR"sv, Op::Silent, 1},
    {"\x1b="sv, Op::Silent, 1},
    {"\x1dV"sv, Op::CutGs, 0},
    {"\x1d!"sv, Op::CharSize, 1},
    {"\x1d(k"sv, Op::Symbol2dGs, 0},
    {"\x1d\x61"sv, Op::Silent, 1},
    {"\x10\x04"sv, Op::Silent, 1},
};

constexpr Command kDatecsOnly[] = {
    {"\x1bu"sv, Op::Silent, 1},
    {"\x1dS"sv, Op::Silent, 1},
    {"\x1dQ"sv, Op::QrDatecs, 0},
};

constexpr Command kDieboldOnly[] = {
    {"\x11"sv, Op::CutFull, 0},
    {"\x1b&"sv, Op::Drawer, 3},
};

// Bematech and Daruma: styles by separate on/off commands, widths by SI/DC2
// and ESC W.
constexpr Command kSiFamily[] = {
    {"\r"sv, Op::Silent, 0},
    {"\x0f"sv, Op::Condensed, 0},
    {"\x12"sv, Op::CancelCondensed, 0},
    {"\x1bW"sv, Op::DoubleWidth, 1},
    {"\x1b\x45"sv, Op::BoldOn, 0},
    {"\x1b\x46"sv, Op::BoldOff, 0},
    {"\x1bm"sv, Op::CutPartial, 0},
};

constexpr Command kBematechOnly[] = {
    {"\x1b\x61"sv, Op::Align, 1},
    {"\x1b\x34"sv, Op::ItalicOn, 0},
    {"\x1b\x35"sv, Op::ItalicOff, 0},
    {"\x1bw"sv, Op::CutFull, 0},
    {"\x1bv"sv, Op::Drawer, 1},
    {"\x1d\xf9 "sv, Op::Silent, 1},
    {"\x1dkQ"sv, Op::QrBematech, 0},
};

constexpr Command kDarumaOnly[] = {
    {"\x1b!"sv, Op::PrintMode, 1},
    {"\x1b\x34"sv, Op::ItalicParam, 1},
    {"\x1bj"sv, Op::Align, 1},
    {"\x1b\x62"sv, Op::Code128Daruma, 0},
    {"\x1b\x81"sv, Op::QrDaruma, 0},
    {"\x1bp"sv, Op::Drawer, 0},
};

constexpr Command kEscP[] = {
    {"\n"sv, Op::LineFeed, 0},
    {"\r"sv, Op::CarriageReturn, 0},
    {"\t"sv, Op::Tab, 0},
    {"\x0c"sv, Op::FormFeed, 0},
    {"\x0f"sv, Op::Condensed, 0},
    {"\x1b\x0f"sv, Op::Condensed, 0},
    {"\x12"sv, Op::CancelCondensed, 0},
    {"\x1b@"sv, Op::Init, 0},
    {"\x1b(t"sv, Op::LengthPrefixed, 0},
    {"\x1bt"sv, Op::Silent, 1},
    {"\x1bP"sv, Op::Pitch10, 0},
    {"\x1bM"sv, Op::Pitch12, 0},
    {"\x1bg"sv, Op::Pitch15, 0},
    {"\x1bG"sv, Op::BoldOn, 0},
    {"\x1bH"sv, Op::BoldOff, 0},
    {"\x1b\x45"sv, Op::BoldOn, 0},
    {"\x1b\x46"sv, Op::BoldOff, 0},
    {"\x1b\x34"sv, Op::ItalicOn, 0},
    {"\x1b\x35"sv, Op::ItalicOff, 0},
    {"\x1b-"sv, Op::Underline, 1},
    {"\x1bW"sv, Op::DoubleWidth, 1},
    {"\x1b\x30"sv, Op::LineSpacingEighth, 0},
    {"\x1b\x32"sv, Op::DefaultSpacing, 0},
    {"\x1b\x33"sv, Op::LineSpacing180, 1},
    {"\x1bJ"sv, Op::FeedDots180, 1},
    {"\x1b\x61"sv, Op::Align, 1},
};

constexpr Command kPlainText[] = {
    {"\n"sv, Op::LineFeed, 0},
    {"\r"sv, Op::CarriageReturn, 0},
    {"\t"sv, Op::Tab, 0},
};
// clang-format on

std::vector<Command> Join(std::initializer_list<std::span<const Command>> parts) {
  std::vector<Command> all;
  for (auto part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

const std::vector<Command>& CommandsOf(TCommandSet set) {
  static const std::vector<Command> kEscPosSet = Join({kReceiptBasics, kEscPosOnly});
  static const std::vector<Command> kDatecsSet = Join({kReceiptBasics, kEscPosOnly, kDatecsOnly});
  static const std::vector<Command> kDieboldSet = Join({kReceiptBasics, kEscPosOnly, kDieboldOnly});
  static const std::vector<Command> kBematechSet = Join({kReceiptBasics, kSiFamily, kBematechOnly});
  static const std::vector<Command> kDarumaSet = Join({kReceiptBasics, kSiFamily, kDarumaOnly});
  static const std::vector<Command> kEscPSet = Join({kEscP});
  static const std::vector<Command> kPlainSet = Join({kPlainText});
  switch (set) {
    case TCommandSet::EscPos:
      return kEscPosSet;
    case TCommandSet::Datecs:
      return kDatecsSet;
    case TCommandSet::Diebold:
      return kDieboldSet;
    case TCommandSet::Bematech:
      return kBematechSet;
    case TCommandSet::Daruma:
      return kDarumaSet;
    case TCommandSet::EscP:
      return kEscPSet;
    case TCommandSet::PlainText:
      break;
  }
  return kPlainSet;
}

std::string HexBytes(std::string_view bytes) {
  constexpr size_t kShown = 12;
  std::string out;
  char buf[4];
  for (size_t i = 0; i < bytes.size() && i < kShown; ++i) {
    std::snprintf(buf, sizeof buf, "%02X", static_cast<unsigned char>(bytes[i]));
    if (!out.empty()) out += ' ';
    out += buf;
  }
  if (bytes.size() > kShown) out += " …";
  return out;
}

constexpr double kDefaultLineSpacing = 30;  // dots, about 3.75 mm
constexpr double kMarkRow = 22;             // room taken by an annotation
constexpr double kHriGap = 4;               // between bars and their text
constexpr int kFontAHeight = 24;
constexpr int kFontBHeight = 17;
constexpr size_t kMaxGlyphsPerLine = 256;  // overprinting with CR cannot grow a line forever

struct PrintMode {
  bool Small = false;  // font B, SI condensed, or ESC/P condensed
  int WidthMul = 1;
  int HeightMul = 1;
  bool Bold = false;
  bool Italic = false;
  uint8_t Underline = 0;
  int Pitch = 10;     // ESC/P characters per inch
  int Alignment = 0;  // 0 left, 1 center, 2 right
  double LineSpacing = kDefaultLineSpacing;
  int BarModule = 3;
  int BarHeight = 162;
  int HriPosition = 0;  // 0 none, 1 above, 2 below, 3 both
  bool HriSmall = false;
  int QrModule = 3;
  TQrLevel QrLevel = TQrLevel::L;
};

class Interpreter {
 public:
  Interpreter(const TPreviewProfile& profile, std::string_view bytes)
      : profile_(profile), bytes_(bytes), commands_(CommandsOf(profile.CommandSet)) {
    paper_ = std::max(1, profile.Columns[0]) * kDotsPerColumn;
    receipt_.PaperWidth = paper_;
  }

  TReceipt Run() {
    while (pos_ < bytes_.size() && !receipt_.Truncated) Step();
    if (!receipt_.Truncated) FlushLine(0);
    if (receipt_.Truncated) {
      receipt_.Marks.push_back({TMarkKind::Problem, kMaxReceiptDots,
                                "pré-visualização interrompida: recibo com mais de 2 m"});
      y_ = kMaxReceiptDots + kMarkRow;
    }
    receipt_.Height = y_;
    return std::move(receipt_);
  }

 private:
  // ------------------------------------------------------------ dispatch

  void Step() {
    const auto byte = static_cast<unsigned char>(bytes_[pos_]);
    const bool control = byte < 0x20;
    if (!control) {
      AddChar(byte);
      ++pos_;
      return;
    }
    const std::string_view rest = bytes_.substr(pos_);
    const Command* best = nullptr;
    bool partial = false;
    for (const Command& c : commands_) {
      if (rest.starts_with(c.Code)) {
        if (!best || c.Code.size() > best->Code.size()) best = &c;
      } else if (c.Code.starts_with(rest)) {
        partial = true;  // the stream ends inside this command's code
      }
    }
    if (!best) {
      if (partial) return Incomplete(rest.size());
      const bool prefix = byte == 0x1b || byte == 0x1d || byte == 0x1c || byte == 0x10;
      const size_t len = prefix && rest.size() > 1 ? 2 : 1;
      Problem("comando desconhecido: " + HexBytes(rest.substr(0, len)));
      pos_ += len;
      return;
    }
    const size_t head = best->Code.size() + best->Params;
    if (rest.size() < head) return Incomplete(rest.size());
    const std::string_view params = rest.substr(best->Code.size(), best->Params);
    const size_t consumed = Execute(*best, rest, params);
    pos_ += std::max(consumed, head);
  }

  // Returns how many bytes the command took, when more than its code and
  // fixed parameters (variable-length commands).
  size_t Execute(const Command& c, std::string_view rest, std::string_view p) {
    const auto P = [&](size_t i) { return static_cast<unsigned char>(p[i]); };
    switch (c.Action) {
      case Op::LineFeed:
        PrintAndFeed(mode_.LineSpacing);
        break;
      case Op::CarriageReturn:
        x_ = 0;
        break;
      case Op::Tab:
        Tab();
        break;
      case Op::FormFeed:
        PrintAndFeed(mode_.LineSpacing);
        break;
      case Op::Init:
        FlushLineIfPending();
        mode_ = PrintMode{};
        break;
      case Op::Silent:
        break;
      case Op::PrintMode:
        mode_.Small = P(0) & 0x01;
        mode_.Bold = P(0) & 0x08;
        mode_.HeightMul = P(0) & 0x10 ? 2 : 1;
        mode_.WidthMul = P(0) & 0x20 ? 2 : 1;
        mode_.Underline = P(0) & 0x80 ? 1 : 0;
        break;
      case Op::BoldParam:
        mode_.Bold = P(0) & 1;
        break;
      case Op::BoldOn:
      case Op::BoldOff:
        mode_.Bold = c.Action == Op::BoldOn;
        break;
      case Op::ItalicParam:
        mode_.Italic = P(0) & 1;
        break;
      case Op::ItalicOn:
      case Op::ItalicOff:
        mode_.Italic = c.Action == Op::ItalicOn;
        break;
      case Op::Underline:
        // 0/48 off, 1/49 one dot, 2/50 two dots.
        if (P(0) <= 2 || (P(0) >= '0' && P(0) <= '2')) {
          mode_.Underline = static_cast<uint8_t>(P(0) % 48);
        } else {
          Invalid(rest, c.Code.size() + 1);
        }
        break;
      case Op::Align:
        if (P(0) <= 2 || (P(0) >= '0' && P(0) <= '2')) {
          mode_.Alignment = P(0) % 48;
        } else {
          Invalid(rest, c.Code.size() + 1);
        }
        break;
      case Op::FeedLines:
        PrintAndFeed(P(0) == 0 ? 0 : mode_.LineSpacing);
        for (int i = 1; i < P(0) && !receipt_.Truncated; ++i) Advance(mode_.LineSpacing);
        break;
      case Op::FeedDots:
        PrintAndFeed(P(0));
        break;
      case Op::FeedDots180:
        PrintAndFeed(P(0) * 203.0 / 180.0);
        break;
      case Op::LineSpacing:
        mode_.LineSpacing = P(0);
        break;
      case Op::LineSpacing180:
        mode_.LineSpacing = P(0) * 203.0 / 180.0;
        break;
      case Op::LineSpacingEighth:
        mode_.LineSpacing = 203.0 / 8.0;
        break;
      case Op::DefaultSpacing:
        mode_.LineSpacing = kDefaultLineSpacing;
        break;
      case Op::Drawer:
        Mark(TMarkKind::Drawer, "gaveta acionada");
        break;
      case Op::FontSelect:
        mode_.Small = P(0) & 1;
        break;
      case Op::CutFull:
        Cut(false);
        break;
      case Op::CutPartial:
        Cut(true);
        break;
      case Op::CutGs:
        return CutGs(rest, c.Code.size());
      case Op::CharSize:
        mode_.WidthMul = (P(0) >> 4 & 7) + 1;
        mode_.HeightMul = (P(0) & 7) + 1;
        break;
      case Op::BarWidth:
        if (P(0) >= 1 && P(0) <= 6) {
          mode_.BarModule = P(0);
        } else {
          Invalid(rest, c.Code.size() + 1);
        }
        break;
      case Op::BarHeight:
        if (P(0) >= 1) {
          mode_.BarHeight = P(0);
        } else {
          Invalid(rest, c.Code.size() + 1);
        }
        break;
      case Op::HriPosition:
        mode_.HriPosition = P(0) % 48 & 3;
        break;
      case Op::HriFont:
        mode_.HriSmall = P(0) % 48 == 1;
        break;
      case Op::BarcodeGs:
        return BarcodeGs(rest, c.Code.size());
      case Op::Symbol2dGs:
        return Symbol2dGs(rest, c.Code.size());
      case Op::QrBematech:
        return QrBematech(rest, c.Code.size());
      case Op::QrDatecs:
        return QrDatecs(rest, c.Code.size());
      case Op::QrDaruma:
        return QrDaruma(rest, c.Code.size());
      case Op::Code128Daruma:
        return Code128Daruma(rest, c.Code.size());
      case Op::Condensed:
        mode_.Small = true;
        break;
      case Op::CancelCondensed:
        mode_.Small = false;
        break;
      case Op::DoubleWidth:
        mode_.WidthMul = P(0) & 1 ? 2 : 1;
        break;
      case Op::Pitch10:
      case Op::Pitch12:
      case Op::Pitch15:
        mode_.Pitch = c.Action == Op::Pitch10 ? 10 : c.Action == Op::Pitch12 ? 12 : 15;
        break;
      case Op::LengthPrefixed:
        return LengthPrefixed(rest, c.Code.size());
    }
    return 0;
  }

  // -------------------------------------------------------------- marks

  void Mark(TMarkKind kind, std::string text) {
    FlushLineIfPending();
    if (receipt_.Truncated) return;
    receipt_.Marks.push_back({kind, y_, std::move(text)});
    Advance(kMarkRow);
  }
  void Problem(std::string text) { Mark(TMarkKind::Problem, std::move(text)); }
  void Invalid(std::string_view rest, size_t len) {
    Problem("parâmetro inválido: " + HexBytes(rest.substr(0, len)));
  }
  // The stream ends inside a command: show what arrived and stop.
  void Incomplete(size_t len) {
    Problem("comando incompleto: " + HexBytes(bytes_.substr(pos_, len)));
    pos_ += len;
  }

  void Cut(bool partial) {
    Mark(partial ? TMarkKind::PartialCut : TMarkKind::FullCut,
         partial ? "corte parcial" : "corte total");
  }

  // ------------------------------------------------------------- layout

  void Advance(double dots) {
    y_ += dots;
    if (y_ > kMaxReceiptDots) {
      y_ = kMaxReceiptDots;
      receipt_.Truncated = true;
    }
  }

  // Width of one character cell in the current mode: the model's own column
  // counts for its three widths, scaled for anything else.
  double CellWidth() const {
    const auto& cols = profile_.Columns;
    const auto per = [&](int i) { return static_cast<double>(paper_) / std::max(1, cols[i]); };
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
        if (mode_.Small && mode_.WidthMul == 2) return per(2);
        return (mode_.Small ? per(1) : per(0)) * mode_.WidthMul;
    }
  }

  double CellHeight() const {
    const bool fontB = mode_.Small && (profile_.CommandSet == TCommandSet::EscPos ||
                                       profile_.CommandSet == TCommandSet::Datecs ||
                                       profile_.CommandSet == TCommandSet::Diebold);
    return (fontB ? kFontBHeight : kFontAHeight) * mode_.HeightMul;
  }

  void AddChar(unsigned char byte) {
    const double w = CellWidth();
    if (x_ + w > paper_ + 0.01 || line_.size() >= kMaxGlyphsPerLine) {
      PrintAndFeed(mode_.LineSpacing);  // the printer wraps a full line
      if (receipt_.Truncated) return;
    }
    if (line_.empty()) lineAlignment_ = mode_.Alignment;
    TGlyph g;
    g.X = x_;
    g.Width = w;
    g.Height = CellHeight();
    g.Byte = byte;
    g.Style = static_cast<uint8_t>((mode_.Bold ? gsBold : 0) | (mode_.Italic ? gsItalic : 0));
    g.Underline = mode_.Underline;
    line_.push_back(g);
    x_ += w;
  }

  void Tab() {
    const double stop = 8 * static_cast<double>(paper_) / std::max(1, profile_.Columns[0]);
    const double next = (static_cast<int>(x_ / stop + 1e-9) + 1) * stop;
    if (next <= paper_) x_ = next;
  }

  // Prints the pending line, if any, and feeds: at least the line's height.
  void PrintAndFeed(double feed) {
    double height = 0;
    if (!line_.empty()) {
      double right = 0;
      for (const TGlyph& g : line_) {
        height = std::max(height, g.Height);
        right = std::max(right, g.X + g.Width);
      }
      double offset = 0;
      if (lineAlignment_ == 1) offset = std::max(0.0, (paper_ - right) / 2);
      if (lineAlignment_ == 2) offset = std::max(0.0, paper_ - right);
      TTextLine line;
      line.Bottom = y_ + height;
      line.Glyphs = std::move(line_);
      for (TGlyph& g : line.Glyphs) g.X += offset;
      receipt_.Lines.push_back(std::move(line));
      line_.clear();
    }
    x_ = 0;
    Advance(std::max(height, feed));
  }

  void FlushLine(double feed) {
    if (!line_.empty()) PrintAndFeed(feed);
  }
  void FlushLineIfPending() { FlushLine(0); }

  // Where a symbol of this width starts; one wider than the paper is centred
  // and marked, since the printer cannot print it as it is.
  double AlignedX(double width) {
    if (width > paper_) {
      Problem(FormatMessage("símbolo mais largo que a área de impressão (%d > %d pontos)",
                            static_cast<int>(std::ceil(width)), paper_));
      return (paper_ - width) / 2;
    }
    if (mode_.Alignment == 1) return (paper_ - width) / 2;
    if (mode_.Alignment == 2) return paper_ - width;
    return 0;
  }

  // ----------------------------------------------------------- symbols

  // Draws a Code 128 of the content with its human-readable text.
  void PlaceBars(std::string_view content, int module, int height, int hri, bool hriSmall) {
    FlushLineIfPending();
    const TSymbol symbol = EncodeCode128(content);
    if (!symbol.Ok) return Problem("Code 128 inválido: " + symbol.Error);
    const double width = static_cast<double>(symbol.Width) * module;
    const double x = AlignedX(width);
    std::string text;
    for (char ch : content) {
      if (static_cast<unsigned char>(ch) >= 0x20) text += ch;
    }
    if (hri & 1) PlaceHri(text, x, width, hriSmall);
    if (receipt_.Truncated) return;
    receipt_.Bars.push_back({x, y_, module, height, symbol.Modules});
    Advance(height);
    if (hri & 2) {
      Advance(kHriGap);
      PlaceHri(text, x, width, hriSmall);
    }
  }

  void PlaceHri(const std::string& text, double barsX, double barsWidth, bool small) {
    if (receipt_.Truncated) return;
    const double cell =
        small ? static_cast<double>(paper_) / std::max(1, profile_.Columns[1]) : kDotsPerColumn;
    const double height = small ? kFontBHeight : kFontAHeight;
    double x = barsX + (barsWidth - cell * static_cast<double>(text.size())) / 2;
    x = std::clamp(x, 0.0, std::max(0.0, paper_ - cell * static_cast<double>(text.size())));
    TTextLine line;
    line.Bottom = y_ + height;
    for (char ch : text) {
      if (x + cell > paper_ + 0.01) break;
      TGlyph g;
      g.X = x;
      g.Width = cell;
      g.Height = height;
      g.Byte = static_cast<uint8_t>(ch);
      line.Glyphs.push_back(g);
      x += cell;
    }
    receipt_.Lines.push_back(std::move(line));
    Advance(height);
  }

  void PlaceQr(std::string_view data, int module, TQrLevel level) {
    FlushLineIfPending();
    if (data.empty()) return Problem("QR code sem dados: nada impresso");
    const TSymbol symbol = EncodeQr(data, level);
    if (!symbol.Ok) return Problem("QR code não impresso: " + symbol.Error);
    if (receipt_.Truncated) return;
    const double width = static_cast<double>(symbol.Width) * module;
    const double x = AlignedX(width);
    if (receipt_.Truncated) return;
    receipt_.Matrices.push_back({x, y_, module, symbol.Width, symbol.Modules});
    Advance(width);
  }

  static TQrLevel LevelFrom(int index) { return static_cast<TQrLevel>(std::clamp(index, 0, 3)); }

  // GS V m [n]: cut, with a feed first for the forms that carry n.
  size_t CutGs(std::string_view rest, size_t code) {
    if (rest.size() <= code) {
      Incomplete(rest.size());
      return rest.size();
    }
    const auto m = static_cast<unsigned char>(rest[code]);
    const bool withFeed = m >= 65;
    if (withFeed && rest.size() <= code + 1) {
      Incomplete(rest.size());
      return rest.size();
    }
    switch (m) {
      case 0:
      case 48:
      case 65:
      case 97:
      case 103:
        break;
      case 1:
      case 49:
      case 66:
      case 98:
      case 104:
        break;
      default:
        Invalid(rest, code + 1);
        return code + 1;
    }
    if (withFeed) PrintAndFeed(static_cast<unsigned char>(rest[code + 1]));
    const bool partial = m == 1 || m == 49 || m == 66 || m == 98 || m == 104;
    Cut(partial);
    return code + (withFeed ? 2 : 1);
  }

  // Reads a 16-bit little-endian length at rest[at] and checks that that many
  // bytes follow; otherwise reports the command as incomplete.
  bool LengthField(std::string_view rest, size_t at, size_t& length) {
    if (rest.size() < at + 2) return false;
    length = static_cast<unsigned char>(rest[at]) | static_cast<unsigned char>(rest[at + 1]) << 8;
    return rest.size() >= at + 2 + length;
  }

  size_t IncompleteAll(std::string_view rest) {
    Incomplete(rest.size());
    return rest.size();
  }

  // GS k m ...: ESC/POS bar codes; Code 128 (m = 73) is drawn.
  size_t BarcodeGs(std::string_view rest, size_t code) {
    if (rest.size() <= code) return IncompleteAll(rest);
    const auto m = static_cast<unsigned char>(rest[code]);
    if (m <= 6) {
      const size_t end = rest.find('\0', code + 1);
      if (end == std::string_view::npos) return IncompleteAll(rest);
      Problem("código de barras não desenhado: " + HexBytes(rest.substr(0, end + 1)));
      return end + 1;
    }
    if (m < 65 || m > 79 || rest.size() < code + 2) {
      if (m >= 65 && m <= 79) return IncompleteAll(rest);
      Invalid(rest, code + 1);
      return code + 1;
    }
    const size_t n = static_cast<unsigned char>(rest[code + 1]);
    if (rest.size() < code + 2 + n) return IncompleteAll(rest);
    const std::string_view data = rest.substr(code + 2, n);
    const size_t total = code + 2 + n;
    if (m != 73) {
      Problem("código de barras não desenhado: " + HexBytes(rest.substr(0, total)));
      return total;
    }
    std::string content;
    std::string error;
    bool announced = false;
    if (!DecodeCode128Sets(data, content, error, announced)) {
      Problem("Code 128 inválido: " + error);
      return total;
    }
    if (!announced && profile_.CommandSet != TCommandSet::Bematech &&
        profile_.CommandSet != TCommandSet::Diebold) {
      Problem("Code 128 sem {A/{B/{C (conjunto automático)");
    }
    PlaceBars(content, mode_.BarModule, mode_.BarHeight, mode_.HriPosition, mode_.HriSmall);
    return total;
  }

  // The data of ESC/POS Code 128: code sets announced with {A, {B, {C; in
  // set C each byte is a pair of digits. Without an announcement the data
  // is taken as it is.
  static bool DecodeCode128Sets(std::string_view data, std::string& content, std::string& error,
                                bool& announced) {
    announced = !data.empty() && data[0] == '{';
    if (!announced) {
      content = data;
      return true;
    }
    char set = 'B';
    for (size_t i = 0; i < data.size(); ++i) {
      const auto b = static_cast<unsigned char>(data[i]);
      if (b == '{' && i + 1 < data.size()) {
        const char next = data[++i];
        if (next >= 'A' && next <= 'C') {
          set = next;
        } else if (next == '{') {
          content += '{';
        } else if (next == 'S' || (next >= '1' && next <= '4')) {
          // Shift and function characters carry no data of their own.
        } else {
          error = "seleção desconhecida {" + std::string(1, next);
          return false;
        }
        continue;
      }
      if (set == 'C') {
        if (b > 99) {
          error = "byte " + HexBytes(data.substr(i, 1)) + " fora do conjunto C";
          return false;
        }
        content += static_cast<char>('0' + b / 10);
        content += static_cast<char>('0' + b % 10);
      } else {
        content += static_cast<char>(b);
      }
    }
    return true;
  }

  // GS ( k pL pH cn fn ...: two-dimensional symbols; QR (cn 49) is drawn.
  size_t Symbol2dGs(std::string_view rest, size_t code) {
    size_t length = 0;
    if (!LengthField(rest, code, length)) return IncompleteAll(rest);
    const size_t total = code + 2 + length;
    const std::string_view body = rest.substr(code + 2, length);
    if (body.size() < 2) {
      Invalid(rest, total);
      return total;
    }
    const auto cn = static_cast<unsigned char>(body[0]);
    const auto fn = static_cast<unsigned char>(body[1]);
    if (cn != 49) {
      Problem("símbolo 2D não desenhado: " + HexBytes(rest.substr(0, total)));
      return total;
    }
    const auto arg = [&](size_t i) {
      return body.size() > i ? static_cast<int>(static_cast<unsigned char>(body[i])) : -1;
    };
    switch (fn) {
      case 65:  // model
        if (arg(2) != 50) Problem("QR modelo " + std::to_string(arg(2) - 48) + " desenhado como 2");
        break;
      case 67:  // module size
        if (arg(2) >= 1 && arg(2) <= 16) {
          mode_.QrModule = arg(2);
        } else {
          Invalid(rest, total);
        }
        break;
      case 69:  // error correction
        if (arg(2) >= 48 && arg(2) <= 51) {
          mode_.QrLevel = LevelFrom(arg(2) - 48);
        } else {
          Invalid(rest, total);
        }
        break;
      case 80:  // store
        if (body.size() < 3) {
          Invalid(rest, total);
        } else {
          qrData_ = std::string(body.substr(3));
        }
        break;
      case 81:  // print
        PlaceQr(qrData_, mode_.QrModule, mode_.QrLevel);
        break;
      case 82:  // size query
        break;
      default:
        Invalid(rest, total);
    }
    return total;
  }

  // Bematech GS k Q: error correction (0-3), module size in dots, two
  // settings the preview does not need, 16-bit length, data.
  size_t QrBematech(std::string_view rest, size_t code) {
    size_t length = 0;
    if (!LengthField(rest, code + 4, length)) return IncompleteAll(rest);
    const size_t total = code + 6 + length;
    const auto level = static_cast<unsigned char>(rest[code]);
    const auto module = static_cast<unsigned char>(rest[code + 1]);
    if (level > 3 || module < 1 || module > 24) {
      Invalid(rest, code + 4);
      return total;
    }
    PlaceQr(rest.substr(code + 6, length), module, LevelFrom(level));
    return total;
  }

  // Datecs GS Q 6 v r nL nH data: QR with size v (4 dots per step) and error
  // correction r (1-4).
  size_t QrDatecs(std::string_view rest, size_t code) {
    size_t length = 0;
    if (!LengthField(rest, code + 3, length)) return IncompleteAll(rest);
    const size_t total = code + 5 + length;
    const auto kind = static_cast<unsigned char>(rest[code]);
    const auto size = static_cast<unsigned char>(rest[code + 1]);
    const auto level = static_cast<unsigned char>(rest[code + 2]);
    if (kind != 6) {
      Problem("símbolo 2D não desenhado: " + HexBytes(rest.substr(0, total)));
      return total;
    }
    if (size < 1 || size > 4 || level > 4) {
      Invalid(rest, code + 3);
      return total;
    }
    PlaceQr(rest.substr(code + 5, length), 4 * size, LevelFrom(level - 1));
    return total;
  }

  // Daruma ESC 0x81 nL nH w e data: the length counts w and e; w is the module
  // size in dots, e the error correction ('0'-'3').
  size_t QrDaruma(std::string_view rest, size_t code) {
    size_t length = 0;
    if (!LengthField(rest, code, length)) return IncompleteAll(rest);
    const size_t total = code + 2 + length;
    if (length < 2) {
      Invalid(rest, total);
      return total;
    }
    const auto module = static_cast<unsigned char>(rest[code + 2]);
    const auto level = static_cast<unsigned char>(rest[code + 3]);
    if (module < 1 || module > 16 || level < '0' || level > '3') {
      Invalid(rest, code + 4);
      return total;
    }
    PlaceQr(rest.substr(code + 4, length - 2), module, LevelFrom(level - '0'));
    return total;
  }

  // Daruma ESC b type width height hri data NUL; type 5 is Code 128, whose
  // code sets the printer picks.
  size_t Code128Daruma(std::string_view rest, size_t code) {
    if (rest.size() < code + 4) return IncompleteAll(rest);
    const size_t end = rest.find('\0', code + 4);
    if (end == std::string_view::npos) return IncompleteAll(rest);
    const size_t total = end + 1;
    const auto type = static_cast<unsigned char>(rest[code]);
    const auto module = static_cast<unsigned char>(rest[code + 1]);
    const auto height = static_cast<unsigned char>(rest[code + 2]);
    const auto hri = static_cast<unsigned char>(rest[code + 3]);
    if (type != 5) {
      Problem("código de barras não desenhado: " + HexBytes(rest.substr(0, total)));
      return total;
    }
    if (module < 1 || module > 6 || height < 1) {
      Invalid(rest, code + 4);
      return total;
    }
    PlaceBars(rest.substr(code + 4, end - code - 4), module, height, hri & 1 ? 2 : 0, false);
    return total;
  }

  // ESC ( c nL nH ...: an ESC/P setting with its own length.
  size_t LengthPrefixed(std::string_view rest, size_t code) {
    size_t length = 0;
    if (!LengthField(rest, code, length)) return IncompleteAll(rest);
    return code + 2 + length;
  }

  const TPreviewProfile& profile_;
  std::string_view bytes_;
  const std::vector<Command>& commands_;
  size_t pos_ = 0;
  int paper_ = 0;
  double y_ = 0;
  double x_ = 0;
  PrintMode mode_;
  std::vector<TGlyph> line_;
  int lineAlignment_ = 0;
  std::string qrData_;
  TReceipt receipt_;
};

}  // namespace

TReceipt InterpretReceipt(const TPreviewProfile& profile, std::string_view bytes) {
  return Interpreter(profile, bytes).Run();
}

}  // namespace tillvox::preview
