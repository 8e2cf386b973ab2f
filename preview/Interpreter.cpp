// The command interpreter: walks the bytes as the printer would, keeping its
// print mode, and lays out lines, pictures, bar codes, 2-D symbols and marks
// on the paper.
//
// Bounds on hostile input: every command's length is checked against the
// bytes that really arrived before anything is read or allocated, so a
// claimed size (GS v 0 of 65535 x 65535 dots, GS 8 L of 4 GB) costs nothing
// until its data is there; pictures are cut to the print area and to the
// 2 m of paper as they are decoded, and all pictures of a receipt together
// hold at most kMaxRasterDots; a run of unknown bytes is one mark. The work
// is linear in the input.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <span>

#include "platform/Format.h"
#include "preview/CodeTables.h"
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
  Silent,  // known, leaves nothing on paper (status, sensors, page mode, ...)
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
  ReverseFeed,  // ESC e n / ESC K n: lines or dots back, not drawable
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
  CharSpacing,
  AbsolutePosition,
  RelativePosition,
  LeftMargin,
  AreaWidth,
  Reverse,
  UpsideDown,
  Rotate,
  CodeTable,
  NationalSet,
  TabStops,
  BarWidth,
  BarHeight,
  HriPosition,
  HriFont,
  BarcodeGs,
  Symbol2dGs,
  QrBematech,
  QrDatecs,
  QrDaruma,
  BarcodeDaruma,
  Condensed,
  CancelCondensed,
  DoubleWidth,
  Pitch10,
  Pitch12,
  Pitch15,
  LengthPrefixed,  // ESC ( c nL nH ...: a setting with its own length
  BitImage,        // ESC * m nL nH ...
  RasterImage,     // GS v 0 m xL xH yL yH ...
  GraphicsGs,      // GS ( L pL pH ...
  GraphicsGs8,     // GS 8 L p1 p2 p3 p4 ...
  NvImagePrint,    // FS p n m
  NvImageDefine,   // FS q n [xL xH yL yH d...]...
  DownloadImage,   // GS * x y d...
  DownloadPrint,   // GS / m
  UserChars,       // ESC & y c1 c2 [x d...]...
  RealTimeDle,     // DLE DC4 fn ...
  NulTerminated,   // a setting ending in NUL (bounded)
};

struct Command {
  std::string_view Code;
  Op Action;
  uint8_t Params;  // fixed parameter bytes after the code
};

// Which commands each command set has. The longest code that matches wins,
// so "GS k Q" (Bematech QR) comes before "GS k"; a later table replaces an
// earlier one's entry of the same code. Letters that are hex digits are
// written in hex (\x61 is 'a').
// clang-format off
constexpr Command kReceiptBasics[] = {
    {"\n"sv, Op::LineFeed, 0},
    {"\t"sv, Op::Tab, 0},
    {"\x1b@"sv, Op::Init, 0},
    {"\x1bt"sv, Op::CodeTable, 1},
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

// ESC/POS as the makers document it: every command with its parameter
// length, so one that draws nothing is still stepped over whole.
constexpr Command kEscPosOnly[] = {
    {"\x00"sv, Op::Silent, 0},
    // CR only ends a line together with LF; alone it does nothing.
    {"\r"sv, Op::Silent, 0},
    {"\x0c"sv, Op::Silent, 0},  // page mode print / label eject
    {"\x18"sv, Op::Silent, 0},  // page mode cancel
    {"\x10\x04"sv, Op::Silent, 1},
    {"\x10\x05"sv, Op::Silent, 1},
    {"\x10\x14"sv, Op::RealTimeDle, 0},
    {"\x1b\x0c"sv, Op::Silent, 0},
    {"\x1b "sv, Op::CharSpacing, 1},
    {"\x1b!"sv, Op::PrintMode, 1},
    {"\x1b$"sv, Op::AbsolutePosition, 2},
    {"\x1b%"sv, Op::Silent, 1},
    {"\x1b&"sv, Op::UserChars, 0},
    {"\x1b("sv, Op::LengthPrefixed, 1},
    {"\x1b*"sv, Op::BitImage, 0},
    {"\x1b<"sv, Op::Silent, 0},
    {"\x1b="sv, Op::Silent, 1},
    {"\x1b?"sv, Op::Silent, 1},
    {"\x1b\x44"sv, Op::TabStops, 0},
    {"\x1b\x45"sv, Op::BoldParam, 1},
    {"\x1bG"sv, Op::BoldParam, 1},
    {"\x1bK"sv, Op::ReverseFeed, 1},
    {"\x1bL"sv, Op::Silent, 0},
    {"\x1bM"sv, Op::FontSelect, 1},
    {"\x1bR"sv, Op::NationalSet, 1},
    {"\x1bS"sv, Op::Silent, 0},
    {"\x1bT"sv, Op::Silent, 1},
    {"\x1bU"sv, Op::Silent, 1},
    {"\x1bV"sv, Op::Rotate, 1},
    {"\x1bW"sv, Op::Silent, 8},
    {"\x1b\\"sv, Op::RelativePosition, 2},
    {"\x1b\x61"sv, Op::Align, 1},
    {"\x1b\x63\x30"sv, Op::Silent, 1},
    {"\x1b\x63\x31"sv, Op::Silent, 1},
    {"\x1b\x63\x33"sv, Op::Silent, 1},
    {"\x1b\x63\x34"sv, Op::Silent, 1},
    {"\x1b\x63\x35"sv, Op::Silent, 1},
    {"\x1b\x65"sv, Op::ReverseFeed, 1},
    {"\x1bi"sv, Op::CutFull, 0},
    {"\x1bm"sv, Op::CutPartial, 0},
    {"\x1bp"sv, Op::Drawer, 3},
    {"\x1br"sv, Op::Silent, 1},
    {"\x1bu"sv, Op::Silent, 1},
    {"\x1bv"sv, Op::Silent, 0},
    {"\x1b{"sv, Op::UpsideDown, 1},
    {"\x1c!"sv, Op::Silent, 1},
    {"\x1c&"sv, Op::Silent, 0},
    {"\x1c("sv, Op::LengthPrefixed, 1},
    {"\x1c-"sv, Op::Silent, 1},
    {"\x1c."sv, Op::Silent, 0},
    {"\x1c\x32"sv, Op::Silent, 74},
    {"\x1c?"sv, Op::Silent, 2},
    {"\x1c\x43"sv, Op::Silent, 1},
    {"\x1cS"sv, Op::Silent, 2},
    {"\x1cW"sv, Op::Silent, 1},
    {"\x1cp"sv, Op::NvImagePrint, 2},
    {"\x1cq"sv, Op::NvImageDefine, 0},
    {"\x1d!"sv, Op::CharSize, 1},
    {"\x1d$"sv, Op::Silent, 2},
    {"\x1d("sv, Op::LengthPrefixed, 1},
    {"\x1d(L"sv, Op::GraphicsGs, 0},
    {"\x1d(k"sv, Op::Symbol2dGs, 0},
    {"\x1d*"sv, Op::DownloadImage, 0},
    {"\x1d/"sv, Op::DownloadPrint, 1},
    {"\x1d\x38L"sv, Op::GraphicsGs8, 0},
    {"\x1d:"sv, Op::Silent, 0},
    {"\x1d\x42"sv, Op::Reverse, 1},
    {"\x1d\x45"sv, Op::Silent, 1},
    {"\x1dI"sv, Op::Silent, 1},
    {"\x1dL"sv, Op::LeftMargin, 2},
    {"\x1dP"sv, Op::Silent, 2},
    {"\x1dT"sv, Op::Silent, 1},
    {"\x1dV"sv, Op::CutGs, 0},
    {"\x1dW"sv, Op::AreaWidth, 2},
    {"\x1d\\"sv, Op::Silent, 2},
    {"\x1d^"sv, Op::Silent, 3},
    {"\x1d\x61"sv, Op::Silent, 1},
    {"\x1d\x62"sv, Op::Silent, 1},
    {"\x1d\x63"sv, Op::Silent, 0},
    {"\x1dg"sv, Op::Silent, 4},
    {"\x1dj"sv, Op::Silent, 1},
    {"\x1dr"sv, Op::Silent, 1},
    {"\x1dv0"sv, Op::RasterImage, 0},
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
    {"\x1dv0"sv, Op::RasterImage, 0},
};

constexpr Command kDarumaOnly[] = {
    {"\x1b!"sv, Op::PrintMode, 1},
    {"\x1b\x34"sv, Op::ItalicParam, 1},
    {"\x1bj"sv, Op::Align, 1},
    {"\x1b\x62"sv, Op::BarcodeDaruma, 0},
    {"\x1b\x81"sv, Op::QrDaruma, 0},
    {"\x1bp"sv, Op::Drawer, 0},
    {"\x1dv0"sv, Op::RasterImage, 0},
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
    {"\x1b*"sv, Op::BitImage, 0},
};

constexpr Command kPlainText[] = {
    {"\n"sv, Op::LineFeed, 0},
    {"\r"sv, Op::CarriageReturn, 0},
    {"\t"sv, Op::Tab, 0},
};
// clang-format on

// The commands of a set, indexed by their first byte.
struct CommandSetTable {
  std::array<std::vector<Command>, 32> ByFirst;
};

CommandSetTable Join(std::initializer_list<std::span<const Command>> parts) {
  CommandSetTable table;
  for (auto part : parts) {
    for (const Command& c : part) {
      auto& list = table.ByFirst[static_cast<unsigned char>(c.Code[0]) & 31];
      const auto same = std::find_if(list.begin(), list.end(),
                                     [&](const Command& o) { return o.Code == c.Code; });
      if (same != list.end()) {
        *same = c;
      } else {
        list.push_back(c);
      }
    }
  }
  return table;
}

const CommandSetTable& CommandsOf(TCommandSet set) {
  static const CommandSetTable kEscPosSet = Join({kReceiptBasics, kEscPosOnly});
  static const CommandSetTable kDatecsSet = Join({kReceiptBasics, kEscPosOnly, kDatecsOnly});
  static const CommandSetTable kDieboldSet = Join({kReceiptBasics, kEscPosOnly, kDieboldOnly});
  static const CommandSetTable kBematechSet = Join({kReceiptBasics, kSiFamily, kBematechOnly});
  static const CommandSetTable kDarumaSet = Join({kReceiptBasics, kSiFamily, kDarumaOnly});
  static const CommandSetTable kEscPSet = Join({kEscP});
  static const CommandSetTable kPlainSet = Join({kPlainText});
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
// A profile's print area wider than this is a mistake, not a printer (the
// widest receipt heads are 80 mm at 300 dpi).
constexpr int kMaxPaperDots = 1024;
constexpr size_t kMaxGlyphsPerLine = 256;  // overprinting with CR cannot grow a line forever
// All pictures of one receipt together: four times a full 2 m roll of 80 mm
// paper, one byte per dot (about 37 MB at most).
constexpr size_t kMaxRasterDots = 4 * 576 * static_cast<size_t>(kMaxReceiptDots);
constexpr int kMaxTabStops = 32;

struct PrintMode {
  bool Small = false;  // font B, SI condensed, or ESC/P condensed
  int WidthMul = 1;
  int HeightMul = 1;
  bool Bold = false;
  bool Italic = false;
  uint8_t Underline = 0;
  bool Reverse = false;
  bool UpsideDown = false;
  bool Rotated = false;
  int CharSpacing = 0;  // dots right of each character
  int Pitch = 10;       // ESC/P characters per inch
  int Alignment = 0;    // 0 left, 1 center, 2 right
  double LineSpacing = kDefaultLineSpacing;
  int LeftMargin = 0;  // dots
  int AreaWidth = 0;   // dots; 0 = to the paper's right edge
  int BarModule = 3;
  int BarHeight = 162;
  int HriPosition = 0;  // 0 none, 1 above, 2 below, 3 both
  bool HriSmall = false;
  int QrModule = 3;
  TQrLevel QrLevel = TQrLevel::L;
  const TCharTable* Table = nullptr;
  int NationalSet = 0;
  std::vector<double> TabStops;  // dots from the margin; empty = every 8 columns
};

// Settings of the other 2-D symbols of GS ( k.
struct Symbol2dSettings {
  int Pdf417Columns = 0;
  int Pdf417Rows = 0;
  int Pdf417Module = 3;
  int Pdf417RowHeight = 3;  // times the module width
  int Pdf417Level = -1;     // zint's default
  bool Pdf417Truncated = false;
  std::string Pdf417Data;
  int AztecModule = 3;
  int AztecLayers = 0;
  std::string AztecData;
  int MatrixModule = 3;
  std::string MatrixData;
};

// A monochrome picture in printer dots, one byte per dot.
struct Bitmap {
  int Width = 0;
  int Height = 0;
  std::vector<uint8_t> Dots;
};

class Interpreter {
 public:
  Interpreter(const TPreviewProfile& profile, std::string_view bytes)
      : profile_(profile), bytes_(bytes), commands_(CommandsOf(profile.CommandSet)) {
    textWidth_ = std::max(1, profile.Columns[0]) * kDotsPerColumn;
    paper_ = std::max(textWidth_, std::min(profile.Dots, kMaxPaperDots));
    receipt_.PaperWidth = paper_;
    mode_.Table = &DefaultCodeTable(profile.CommandSet);
  }

  TReceipt Run() {
    while (pos_ < bytes_.size() && !receipt_.Truncated) Step();
    if (!receipt_.Truncated) FlushLine(0);
    if (receipt_.Truncated) {
      receipt_.Marks.push_back({TMarkKind::Problem, kMaxReceiptDots,
                                "pré-visualização interrompida: recibo com mais de 2 m", pos_});
      y_ = kMaxReceiptDots + kMarkRow;
    }
    receipt_.Height = y_;
    return std::move(receipt_);
  }

 private:
  // ------------------------------------------------------------ dispatch

  const Command* Match(std::string_view rest, bool& partial) const {
    const Command* best = nullptr;
    partial = false;
    for (const Command& c : commands_.ByFirst[static_cast<unsigned char>(rest[0]) & 31]) {
      if (rest.starts_with(c.Code)) {
        if (!best || c.Code.size() > best->Code.size()) best = &c;
      } else if (c.Code.starts_with(rest)) {
        partial = true;  // the stream ends inside this command's code
      }
    }
    return best;
  }

  static bool IsPrefix(unsigned char byte) {
    return byte == 0x1b || byte == 0x1d || byte == 0x1c || byte == 0x10;
  }

  void Step() {
    const auto byte = static_cast<unsigned char>(bytes_[pos_]);
    start_ = pos_;
    if (byte >= 0x20) {
      AddChar(byte);
      ++pos_;
      return;
    }
    const std::string_view rest = bytes_.substr(pos_);
    bool partial = false;
    const Command* best = Match(rest, partial);
    if (!best) {
      if (partial) return Incomplete(rest.size());
      size_t len = IsPrefix(byte) && rest.size() > 1 ? 2 : 1;
      if (len == 1) {
        // A run of stray control bytes is one mark.
        while (len < rest.size()) {
          const auto next = static_cast<unsigned char>(rest[len]);
          bool more = false;
          if (next >= 0x20 || IsPrefix(next) || Match(rest.substr(len), more) || more) break;
          ++len;
        }
      }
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
    const auto P16 = [&](size_t i) { return P(i) | P(i + 1) << 8; };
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
        mode_.Table = &DefaultCodeTable(profile_.CommandSet);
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
      case Op::ReverseFeed:
        FlushLineIfPending();
        if (P(0) > 0) {
          Problem(FormatMessage("avanço reverso não desenhado: %s",
                                HexBytes(rest.substr(0, c.Code.size() + 1))));
        }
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
      case Op::CharSpacing:
        mode_.CharSpacing = P(0);
        break;
      case Op::AbsolutePosition:
        // Ignored, as on the printer, when it lies beyond the print area.
        if (P16(0) < AreaWidth()) x_ = P16(0);
        break;
      case Op::RelativePosition: {
        const double to = x_ + static_cast<int16_t>(P16(0));
        if (to >= 0 && to < AreaWidth()) x_ = to;
        break;
      }
      case Op::LeftMargin:
        // Takes effect at the start of a line, like the printer.
        FlushLineIfPending();
        mode_.LeftMargin = std::min(P16(0), paper_ - 1);
        break;
      case Op::AreaWidth:
        FlushLineIfPending();
        mode_.AreaWidth = P16(0);
        break;
      case Op::Reverse:
        mode_.Reverse = P(0) & 1;
        break;
      case Op::UpsideDown:
        mode_.UpsideDown = P(0) & 1;
        break;
      case Op::Rotate:
        mode_.Rotated = P(0) % 48 == 1 || P(0) % 48 == 2;
        break;
      case Op::CodeTable:
        SelectCodeTable(rest, c.Code.size() + 1, P(0));
        break;
      case Op::NationalSet:
        if (P(0) <= 12) {
          mode_.NationalSet = P(0);
        } else {
          Problem(FormatMessage("conjunto internacional %d não desenhado", P(0)));
        }
        break;
      case Op::TabStops:
        return TabStops(rest, c.Code.size());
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
      case Op::BarcodeDaruma:
        return BarcodeDaruma(rest, c.Code.size());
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
        return LengthPrefixed(rest, c.Code.size() + c.Params);
      case Op::BitImage:
        return BitImage(rest, c.Code.size());
      case Op::RasterImage:
        return RasterImage(rest, c.Code.size());
      case Op::GraphicsGs:
        return Graphics(rest, c.Code.size(), false);
      case Op::GraphicsGs8:
        return Graphics(rest, c.Code.size(), true);
      case Op::NvImagePrint:
        FlushLineIfPending();
        Problem(FormatMessage("imagem %d guardada na impressora (FS p): não desenhada", P(0)));
        break;
      case Op::NvImageDefine:
        return NvImageDefine(rest, c.Code.size());
      case Op::DownloadImage:
        return DownloadImage(rest, c.Code.size());
      case Op::DownloadPrint:
        if (download_.Width == 0) {
          Problem("imagem (GS /) não definida: nada impresso");
        } else {
          PlaceBitmap(download_, P(0) % 48 & 1 ? 2 : 1, P(0) % 48 & 2 ? 2 : 1);
        }
        break;
      case Op::UserChars:
        return UserChars(rest, c.Code.size());
      case Op::RealTimeDle:
        return RealTimeDle(rest, c.Code.size());
      case Op::NulTerminated: {
        const size_t end = rest.find('\0', c.Code.size());
        if (end == std::string_view::npos) return IncompleteAll(rest);
        return end + 1;
      }
    }
    return 0;
  }

  // -------------------------------------------------------------- marks

  void Mark(TMarkKind kind, std::string text) {
    FlushLineIfPending();
    if (receipt_.Truncated) return;
    receipt_.Marks.push_back({kind, y_, std::move(text), start_});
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
  size_t IncompleteAll(std::string_view rest) {
    Incomplete(rest.size());
    return rest.size();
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

  // The print area: from the left margin, GS W wide, never past the paper.
  int AreaWidth() const {
    const int room = paper_ - mode_.LeftMargin;
    return std::max(1, mode_.AreaWidth > 0 ? std::min(mode_.AreaWidth, room) : room);
  }

  // Width of one character cell in the current mode: the model's own column
  // counts for its three widths, scaled for anything else.
  double CellWidth() const {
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
        if (mode_.Small && mode_.WidthMul == 2) return per(2);
        if (mode_.WidthMul > 2) return per(0) * mode_.WidthMul;
        return (mode_.Small ? per(1) : per(0)) * mode_.WidthMul;
    }
  }

  double CellHeight() const {
    const bool fontB = mode_.Small && (profile_.CommandSet == TCommandSet::EscPos ||
                                       profile_.CommandSet == TCommandSet::Datecs ||
                                       profile_.CommandSet == TCommandSet::Diebold);
    return (fontB ? kFontBHeight : kFontAHeight) * mode_.HeightMul;
  }

  char32_t CharOf(unsigned char byte) const {
    if (byte < 0x80 && mode_.NationalSet != 0) return NationalChar(mode_.NationalSet, byte);
    return (*mode_.Table)[byte];
  }

  void AddChar(unsigned char byte) {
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
    g.Style = static_cast<uint8_t>((mode_.Bold ? gsBold : 0) | (mode_.Italic ? gsItalic : 0) |
                                   (mode_.Reverse ? gsInverted : 0) |
                                   (mode_.UpsideDown ? gsUpsideDown : 0) |
                                   (mode_.Rotated ? gsRotated : 0));
    g.Underline = mode_.Underline;
    line_.push_back(g);
    x_ += advance;
  }

  void StartLine() {
    lineAlignment_ = mode_.Alignment;
    lineLeft_ = mode_.LeftMargin;
    lineWidth_ = AreaWidth();
    lineUpsideDown_ = mode_.UpsideDown;
  }

  void Tab() {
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
  void PrintAndFeed(double feed) {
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
  }

  void FlushLine(double feed) {
    if (!line_.empty() || !lineImages_.empty()) PrintAndFeed(feed);
  }
  void FlushLineIfPending() { FlushLine(0); }

  // Where a symbol or picture of this width starts in the print area; one
  // wider than the area starts at the margin, is cut at the paper's edge
  // when drawn, and is marked.
  double AlignedX(double width) {
    const int area = AreaWidth();
    if (width > area) {
      Problem(FormatMessage("símbolo mais largo que a área de impressão (%d > %d pontos): cortado",
                            static_cast<int>(std::ceil(width)), area));
      return mode_.LeftMargin;
    }
    if (mode_.Alignment == 1) return mode_.LeftMargin + std::floor((area - width) / 2);
    if (mode_.Alignment == 2) return mode_.LeftMargin + area - width;
    return mode_.LeftMargin;
  }

  void SelectCodeTable(std::string_view rest, size_t len, int n) {
    if (const TCharTable* table = CodeTableFor(profile_.CommandSet, n)) {
      mode_.Table = table;
    } else {
      Problem("tabela de caracteres não desenhada: " + HexBytes(rest.substr(0, len)));
    }
  }

  // ESC D n1 ... nk NUL: tab stops in columns of the current cell width.
  size_t TabStops(std::string_view rest, size_t code) {
    const size_t end = rest.find('\0', code);
    if (end == std::string_view::npos || end > code + kMaxTabStops) {
      if (end == std::string_view::npos && rest.size() <= code + kMaxTabStops) {
        return IncompleteAll(rest);
      }
      Invalid(rest, code + kMaxTabStops + 1);
      return code + kMaxTabStops + 1;
    }
    mode_.TabStops.clear();
    const double cell = CellWidth() + mode_.CharSpacing * mode_.WidthMul;
    for (size_t i = code; i < end; ++i) {
      const double stop = static_cast<unsigned char>(rest[i]) * cell;
      if (!mode_.TabStops.empty() && stop <= mode_.TabStops.back()) break;
      mode_.TabStops.push_back(stop);
    }
    return end + 1;
  }

  // ----------------------------------------------------------- pictures

  // Whether another picture of this many dots still fits the receipt's
  // budget; marks the first one that does not.
  bool TakeRasterBudget(size_t dots) {
    if (rasterDots_ + dots > kMaxRasterDots) {
      Problem("imagens demais neste recibo: o resto não é desenhado");
      rasterDots_ = kMaxRasterDots;
      return false;
    }
    rasterDots_ += dots;
    return true;
  }

  // Row data (bytes of 8 dots, left to right, perRow bytes a row) as a
  // bitmap, only the part within maxWidth x maxHeight dots decoded.
  static Bitmap Rows(std::string_view data, size_t width, size_t height, size_t perRow,
                     size_t maxWidth, size_t maxHeight) {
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

  // The bitmap enlarged sx x sy times, cut to maxWidth x maxHeight dots;
  // false when nothing is left or the receipt's picture budget is spent. A
  // printer dot may be a fraction of rows high (ESC/P's 1/60 inch).
  bool Scaled(const Bitmap& b, int sx, double sy, int maxWidth, double maxHeight, TRaster& r) {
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
  void PlaceBitmap(const Bitmap& b, int sx, int sy, double fullWidth, double fullHeight) {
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
  void PlaceBitmap(const Bitmap& b, int sx, int sy) {
    PlaceBitmap(b, sx, sy, static_cast<double>(b.Width) * sx, static_cast<double>(b.Height) * sy);
  }

  // Column data (each column `bytesPerColumn` bytes top to bottom, most
  // significant bit on top) as a bitmap cut to maxWidth dots after scaling.
  static Bitmap Columns(std::string_view data, size_t columns, size_t bytesPerColumn,
                        int maxColumns) {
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

  // How ESC * mode m lays out its data: bytes a column, and preview dots a
  // printer dot across and down (0 across: a mode the preview does not
  // draw). False for a mode the command set lacks.
  struct BitImageMode {
    size_t PerColumn = 1;
    int Sx = 0;
    double Sy = 1;
  };
  bool BitImageModeOf(int m, BitImageMode& mode) const {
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
  size_t BitImage(std::string_view rest, size_t code) {
    if (rest.size() < code + 3) return IncompleteAll(rest);
    const auto m = static_cast<unsigned char>(rest[code]);
    const size_t n = static_cast<unsigned char>(rest[code + 1]) |
                     static_cast<size_t>(static_cast<unsigned char>(rest[code + 2])) << 8;
    BitImageMode mode;
    if (!BitImageModeOf(m, mode)) {
      Invalid(rest, code + 3);
      return code + 3;
    }
    const size_t perColumn = mode.PerColumn;
    const size_t total = code + 3 + n * perColumn;
    if (rest.size() < total) return IncompleteAll(rest);
    if (mode.Sx == 0) {
      Problem("imagem não desenhada: " + HexBytes(rest.substr(0, total)));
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
  size_t RasterImage(std::string_view rest, size_t code) {
    if (rest.size() < code + 5) return IncompleteAll(rest);
    const auto u = [&](size_t i) {
      return static_cast<size_t>(static_cast<unsigned char>(rest[i]));
    };
    const size_t m = u(code) % 48;
    const size_t x = u(code + 1) | u(code + 2) << 8;
    const size_t y = u(code + 3) | u(code + 4) << 8;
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

  // A raster picture from graphics data: a bx by c xL xH yL yH d...
  // (monochrome); returns false when the data is not one.
  static bool ParseGraphic(std::string_view body, Bitmap& b, int& sx, int& sy) {
    if (body.size() < 8 || body[0] != '0') return false;
    sx = body[1] == 2 ? 2 : 1;
    sy = body[2] == 2 ? 2 : 1;
    const auto u = [&](size_t i) {
      return static_cast<size_t>(static_cast<unsigned char>(body[i]));
    };
    const size_t width = u(4) | u(5) << 8;
    const size_t height = u(6) | u(7) << 8;
    const size_t perRow = (width + 7) / 8;
    if (width == 0 || height == 0 || body.size() < 8 + perRow * height) return false;
    // Pictures wider than any paper are cut here already.
    b = Rows(body.substr(8), width, height, perRow, 4096, static_cast<size_t>(kMaxReceiptDots));
    return true;
  }

  // GS ( L pL pH m fn ... and GS 8 L p1 p2 p3 p4 m fn ...: graphics. Raster
  // pictures are stored and printed; stored pictures are kept by key for
  // the job.
  size_t Graphics(std::string_view rest, size_t code, bool wide) {
    const size_t lengthBytes = wide ? 4 : 2;
    if (rest.size() < code + lengthBytes) return IncompleteAll(rest);
    uint64_t length = 0;
    for (size_t i = 0; i < lengthBytes; ++i) {
      length |= static_cast<uint64_t>(static_cast<unsigned char>(rest[code + i])) << (8 * i);
    }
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
        if (body.size() < 11 ||
            !ParseGraphic(std::string(1, body[2]) + "\x01\x01" + body[10] +
                              std::string(body.substr(6, 4)) + std::string(body.substr(11)),
                          b, sx, sy)) {
          Invalid(rest, std::min<size_t>(total, code + lengthBytes + 11));
        } else {
          stored_[keyOf(3)] = std::move(b);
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
          Problem(FormatMessage("imagem guardada na impressora (%s): não desenhada",
                                HexBytes(body.substr(2, 2))));
        } else {
          PlaceBitmap(found->second, body[4] == 2 ? 2 : 1, body[5] == 2 ? 2 : 1);
        }
        break;
      }
      case 113:
      case 68:
      case 84:
        Problem("imagem em colunas (GS ( L) não desenhada: " + HexBytes(rest.substr(0, 8)));
        break;
      default:
        break;  // capacity queries, deleting, density: nothing on paper
    }
    return total;
  }

  // FS q n [xL xH yL yH d...]...: stores n pictures in the printer; nothing
  // is printed.
  size_t NvImageDefine(std::string_view rest, size_t code) {
    if (rest.size() < code + 1) return IncompleteAll(rest);
    const size_t count = static_cast<unsigned char>(rest[code]);
    size_t at = code + 1;
    for (size_t i = 0; i < count; ++i) {
      if (rest.size() < at + 4) return IncompleteAll(rest);
      const auto u = [&](size_t k) {
        return static_cast<size_t>(static_cast<unsigned char>(rest[k]));
      };
      const size_t size = (u(at) | u(at + 1) << 8) * (u(at + 2) | u(at + 3) << 8) * 8;
      at += 4;
      if (rest.size() - at < size) return IncompleteAll(rest);
      at += size;
    }
    return at;
  }

  // GS * x y d...: a downloaded bit image of x*8 by y*8 dots, in columns.
  size_t DownloadImage(std::string_view rest, size_t code) {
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

  // ESC & y c1 c2 [x d1 ... d(y*x)]...: user-defined characters; the
  // preview keeps the standard ones.
  size_t UserChars(std::string_view rest, size_t code) {
    if (rest.size() < code + 3) return IncompleteAll(rest);
    const size_t y = static_cast<unsigned char>(rest[code]);
    const int c1 = static_cast<unsigned char>(rest[code + 1]);
    const int c2 = static_cast<unsigned char>(rest[code + 2]);
    size_t at = code + 3;
    for (int c = c1; c <= c2; ++c) {
      if (rest.size() < at + 1) return IncompleteAll(rest);
      const size_t x = static_cast<unsigned char>(rest[at]);
      at += 1 + x * y;
      if (rest.size() < at) return IncompleteAll(rest);
    }
    return at;
  }

  // DLE DC4 fn ...: real-time requests; fn 1 pulses the drawer.
  size_t RealTimeDle(std::string_view rest, size_t code) {
    if (rest.size() < code + 1) return IncompleteAll(rest);
    const auto fn = static_cast<unsigned char>(rest[code]);
    size_t total = 0;
    switch (fn) {
      case 1:
      case 2:
      case 3:
        total = code + 3;
        break;
      case 7:
        total = code + 2;
        break;
      case 8:
        total = code + 8;
        break;
      default:
        Invalid(rest, code + 1);
        return code + 1;
    }
    if (rest.size() < total) return IncompleteAll(rest);
    if (fn == 1) Mark(TMarkKind::Drawer, "gaveta acionada");
    return total;
  }

  // ----------------------------------------------------------- symbols

  // Draws a 1-D symbol with its human-readable text.
  void PlaceSymbol(const TSymbol& symbol, const std::string& hriText, int module, int height,
                   int hri, bool hriSmall) {
    const double width = static_cast<double>(symbol.Width) * module;
    const double x = AlignedX(width);
    if (hri & 1) PlaceHri(hriText, x, width, hriSmall);
    if (receipt_.Truncated) return;
    receipt_.Bars.push_back({x, y_, module, height, symbol.Modules});
    Advance(height);
    if (hri & 2) {
      Advance(kHriGap);
      PlaceHri(hriText, x, width, hriSmall);
    }
  }

  static std::string Printable(std::string_view content) {
    std::string text;
    for (char ch : content) {
      if (static_cast<unsigned char>(ch) >= 0x20) text += ch;
    }
    return text;
  }

  // Draws a Code 128 of the content with its human-readable text.
  void PlaceBars(std::string_view content, int module, int height, int hri, bool hriSmall) {
    FlushLineIfPending();
    const TSymbol symbol = EncodeCode128(content);
    if (!symbol.Ok) return Problem("Code 128 inválido: " + symbol.Error);
    PlaceSymbol(symbol, Printable(content), module, height, hri, hriSmall);
  }

  void PlaceHri(const std::string& text, double barsX, double barsWidth, bool small) {
    if (receipt_.Truncated) return;
    const double cell =
        small ? static_cast<double>(textWidth_) / std::max(1, profile_.Columns[1]) : kDotsPerColumn;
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
      g.Code = static_cast<unsigned char>(ch);
      line.Glyphs.push_back(g);
      x += cell;
    }
    receipt_.Lines.push_back(std::move(line));
    Advance(height);
  }

  void PlaceMatrix(const TSymbol& symbol, int moduleWidth, int moduleHeight) {
    if (receipt_.Truncated) return;
    const double width = static_cast<double>(symbol.Width) * moduleWidth;
    const double x = AlignedX(width);
    if (receipt_.Truncated) return;
    receipt_.Matrices.push_back(
        {x, y_, moduleWidth, moduleHeight, symbol.Width, symbol.Rows, symbol.Modules});
    Advance(static_cast<double>(symbol.Rows) * moduleHeight);
  }

  void PlaceQr(std::string_view data, int module, TQrLevel level) {
    FlushLineIfPending();
    if (data.empty()) return Problem("QR code sem dados: nada impresso");
    const TSymbol symbol = EncodeQr(data, level);
    if (!symbol.Ok) return Problem("QR code não impresso: " + symbol.Error);
    PlaceMatrix(symbol, module, module);
  }

  static TQrLevel LevelFrom(int index) { return static_cast<TQrLevel>(std::clamp(index, 0, 3)); }

  // GS V m [n]: cut, with a feed first for the forms that carry n.
  size_t CutGs(std::string_view rest, size_t code) {
    if (rest.size() <= code) return IncompleteAll(rest);
    const auto m = static_cast<unsigned char>(rest[code]);
    const bool withFeed = m >= 65;
    if (withFeed && rest.size() <= code + 1) return IncompleteAll(rest);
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

  // The symbologies of GS k, by m (0-6 NUL-terminated, 65-79 with a length).
  static bool LinearKind(int m, TZintKind& kind, const char*& name) {
    struct Entry {
      int M;
      TZintKind Kind;
      const char* Name;
    };
    static constexpr Entry kKinds[] = {
        {0, TZintKind::UpcA, "UPC-A"},
        {1, TZintKind::UpcE, "UPC-E"},
        {2, TZintKind::Ean13, "EAN-13"},
        {3, TZintKind::Ean8, "EAN-8"},
        {4, TZintKind::Code39, "Code 39"},
        {5, TZintKind::Itf, "ITF"},
        {6, TZintKind::Codabar, "Codabar"},
        {72, TZintKind::Code93, "Code 93"},
        {75, TZintKind::DataBarOmni, "GS1 DataBar"},
        {76, TZintKind::DataBarTruncated, "GS1 DataBar"},
        {77, TZintKind::DataBarLimited, "GS1 DataBar Limited"},
        {79, TZintKind::Code128, "Code 128"},
    };
    const int key = m >= 65 && m <= 71 ? m - 65 : m;
    for (const Entry& e : kKinds) {
      if (e.M != key) continue;
      kind = e.Kind;
      name = e.Name;
      return true;
    }
    return false;
  }

  // GS k m ...: ESC/POS bar codes, drawn by zint.
  size_t BarcodeGs(std::string_view rest, size_t code) {
    if (rest.size() <= code) return IncompleteAll(rest);
    const auto m = static_cast<unsigned char>(rest[code]);
    std::string_view data;
    size_t total = 0;
    if (m <= 6) {
      // NUL-terminated; the printer takes at most 255 data bytes.
      const size_t end = rest.find('\0', code + 1);
      if (end == std::string_view::npos) {
        if (rest.size() <= code + 256) return IncompleteAll(rest);
        Invalid(rest, code + 1);
        return code + 1;
      }
      data = rest.substr(code + 1, end - code - 1);
      total = end + 1;
    } else if (m >= 65 && m <= 79) {
      if (rest.size() < code + 2) return IncompleteAll(rest);
      const size_t n = static_cast<unsigned char>(rest[code + 1]);
      if (rest.size() < code + 2 + n) return IncompleteAll(rest);
      data = rest.substr(code + 2, n);
      total = code + 2 + n;
    } else {
      Invalid(rest, code + 1);
      return code + 1;
    }
    FlushLineIfPending();
    if (m == 73) return Code128Gs(data, total);
    TZintKind kind{};
    const char* name = nullptr;
    if (!LinearKind(m, kind, name)) {
      Problem("código de barras não desenhado: " + HexBytes(rest.substr(0, total)));
      return total;
    }
    PlaceLinear(kind, name, data, mode_.BarModule, mode_.BarHeight, mode_.HriPosition,
                mode_.HriSmall);
    return total;
  }

  // Draws a 1-D symbol of the data through zint, with its human-readable
  // text.
  void PlaceLinear(TZintKind kind, const char* name, std::string_view data, int module, int height,
                   int hri, bool hriSmall) {
    FlushLineIfPending();
    std::string content(data);
    if (kind == TZintKind::Code39) {
      // The printer's start and stop characters; zint adds its own.
      if (content.size() >= 2 && content.front() == '*' && content.back() == '*') {
        content = content.substr(1, content.size() - 2);
      }
    }
    const TSymbol symbol = EncodeZint(kind, content);
    if (!symbol.Ok) return Problem(FormatMessage("%s inválido: %s", name, symbol.Error));
    const std::string text = symbol.Text.empty() ? Printable(data) : symbol.Text;
    PlaceSymbol(symbol, text, module, height, hri, hriSmall);
  }

  size_t Code128Gs(std::string_view data, size_t total) {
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
  // GS ( k pL pH cn fn ...: two-dimensional symbols: QR (cn 49) by
  // libqrencode, PDF417 (48), Aztec (53) and Data Matrix (54) by zint.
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
    const auto arg = [&](size_t i) {
      return body.size() > i ? static_cast<int>(static_cast<unsigned char>(body[i])) : -1;
    };
    const auto invalid = [&] { Invalid(rest, std::min<size_t>(total, code + 2 + 8)); };
    switch (cn) {
      case 49:
        Qr2d(fn, arg, body, invalid);
        break;
      case 48:
        Pdf417(fn, arg, body, invalid);
        break;
      case 53:
      case 54:
        AztecOrMatrix(cn == 53, fn, arg, body, invalid);
        break;
      default:
        // MaxiCode, DataBar and composite symbols: settings are silent, the
        // print is marked.
        if (fn == 81) {
          FlushLineIfPending();
          Problem("símbolo 2D não desenhado: " + HexBytes(rest.substr(0, total)));
        }
    }
    return total;
  }

  template <typename Arg, typename Fail>
  void Qr2d(int fn, const Arg& arg, std::string_view body, const Fail& invalid) {
    switch (fn) {
      case 65:  // model
        if (arg(2) != 50) Problem("QR modelo " + std::to_string(arg(2) - 48) + " desenhado como 2");
        break;
      case 67:  // module size
        if (arg(2) >= 1 && arg(2) <= 16) {
          mode_.QrModule = arg(2);
        } else {
          invalid();
        }
        break;
      case 69:  // error correction
        if (arg(2) >= 48 && arg(2) <= 51) {
          mode_.QrLevel = LevelFrom(arg(2) - 48);
        } else {
          invalid();
        }
        break;
      case 80:  // store
        if (body.size() < 3) {
          invalid();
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
        invalid();
    }
  }

  template <typename Arg, typename Fail>
  void Pdf417(int fn, const Arg& arg, std::string_view body, const Fail& invalid) {
    Symbol2dSettings& s = symbols_;
    switch (fn) {
      case 65:  // columns, 0 = automatic
        if (arg(2) >= 0 && arg(2) <= 30)
          s.Pdf417Columns = arg(2);
        else
          invalid();
        break;
      case 66:  // rows: zint chooses them from the columns
        s.Pdf417Rows = arg(2);
        break;
      case 67:  // module width in dots
        if (arg(2) >= 1 && arg(2) <= 8)
          s.Pdf417Module = arg(2);
        else
          invalid();
        break;
      case 68:  // row height, times the module width
        if (arg(2) >= 2 && arg(2) <= 8)
          s.Pdf417RowHeight = arg(2);
        else
          invalid();
        break;
      case 69:  // error correction: m 48 and a level '0'-'8', or a ratio
        if (arg(2) == 48 && arg(3) >= 48 && arg(3) <= 56)
          s.Pdf417Level = arg(3) - 48;
        else if (arg(2) == 49 && arg(3) >= 1 && arg(3) <= 40)
          s.Pdf417Level = -1;
        else
          invalid();
        break;
      case 70:  // standard or truncated
        s.Pdf417Truncated = arg(2) == 1;
        break;
      case 80:
        if (body.size() < 3)
          invalid();
        else
          s.Pdf417Data = std::string(body.substr(3));
        break;
      case 81: {
        FlushLineIfPending();
        if (s.Pdf417Data.empty()) return Problem("PDF417 sem dados: nada impresso");
        const TSymbol symbol =
            EncodeZint(s.Pdf417Truncated ? TZintKind::Pdf417Truncated : TZintKind::Pdf417,
                       s.Pdf417Data, {s.Pdf417Level, s.Pdf417Columns});
        if (!symbol.Ok) return Problem("PDF417 não impresso: " + symbol.Error);
        PlaceMatrix(symbol, s.Pdf417Module, s.Pdf417Module * s.Pdf417RowHeight);
        break;
      }
      default:
        break;
    }
  }

  template <typename Arg, typename Fail>
  void AztecOrMatrix(bool aztec, int fn, const Arg& arg, std::string_view body,
                     const Fail& invalid) {
    Symbol2dSettings& s = symbols_;
    int& module = aztec ? s.AztecModule : s.MatrixModule;
    std::string& data = aztec ? s.AztecData : s.MatrixData;
    const char* name = aztec ? "Aztec" : "Data Matrix";
    switch (fn) {
      case 66:  // mode and layers / size: zint chooses
        if (aztec) s.AztecLayers = arg(3);
        break;
      case 67:
        if (arg(2) >= 2 && arg(2) <= 16)
          module = arg(2);
        else
          invalid();
        break;
      case 80:
        if (body.size() < 3)
          invalid();
        else
          data = std::string(body.substr(3));
        break;
      case 81: {
        FlushLineIfPending();
        if (data.empty()) return Problem(FormatMessage("%s sem dados: nada impresso", name));
        const TSymbol symbol = EncodeZint(aztec ? TZintKind::Aztec : TZintKind::DataMatrix, data);
        if (!symbol.Ok) return Problem(FormatMessage("%s não impresso: %s", name, symbol.Error));
        PlaceMatrix(symbol, module, module);
        break;
      }
      default:
        break;
    }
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

  // Daruma ESC b type width height hri data NUL. Code 128 (type 5) picks its
  // code sets itself.
  size_t BarcodeDaruma(std::string_view rest, size_t code) {
    if (rest.size() < code + 4) return IncompleteAll(rest);
    const size_t end = rest.find('\0', code + 4);
    if (end == std::string_view::npos) return IncompleteAll(rest);
    const size_t total = end + 1;
    const auto type = static_cast<unsigned char>(rest[code]);
    const auto module = static_cast<unsigned char>(rest[code + 1]);
    const auto height = static_cast<unsigned char>(rest[code + 2]);
    const auto hri = static_cast<unsigned char>(rest[code + 3]);
    struct Entry {
      int Type;
      TZintKind Kind;
      const char* Name;
    };
    static constexpr Entry kKinds[] = {
        {1, TZintKind::Ean13, "EAN-13"},   {2, TZintKind::Ean8, "EAN-8"},
        {4, TZintKind::Itf, "ITF"},        {5, TZintKind::Code128, "Code 128"},
        {6, TZintKind::Code39, "Code 39"}, {7, TZintKind::Code93, "Code 93"},
        {8, TZintKind::UpcA, "UPC-A"},     {9, TZintKind::Codabar, "Codabar"},
    };
    const Entry* kind = nullptr;
    for (const Entry& e : kKinds) {
      if (e.Type == type) kind = &e;
    }
    if (!kind) {
      Problem("código de barras não desenhado: " + HexBytes(rest.substr(0, total)));
      return total;
    }
    if (module < 1 || module > 6 || height < 1) {
      Invalid(rest, code + 4);
      return total;
    }
    const std::string_view data = rest.substr(code + 4, end - code - 4);
    const int hriPosition = hri & 1 ? 2 : 0;
    if (kind->Kind == TZintKind::Code128) {
      PlaceBars(data, module, height, hriPosition, false);
    } else {
      PlaceLinear(kind->Kind, kind->Name, data, module, height, hriPosition, false);
    }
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
  const CommandSetTable& commands_;
  size_t pos_ = 0;
  int paper_ = 0;      // dots across the print area
  int textWidth_ = 0;  // dots across the normal font's columns
  double y_ = 0;
  double x_ = 0;
  PrintMode mode_;
  std::vector<TGlyph> line_;
  int lineAlignment_ = 0;
  std::string qrData_;
  TReceipt receipt_;
  size_t start_ = 0;  // where the command being run starts
  std::vector<TRaster> lineImages_;
  double lineImageHeight_ = 0;  // the tallest of them, in fractional rows
  int lineLeft_ = 0;
  int lineWidth_ = 0;
  bool lineUpsideDown_ = false;
  size_t rasterDots_ = 0;
  Bitmap graphic_;  // GS ( L buffer
  int graphicSx_ = 1;
  int graphicSy_ = 1;
  Bitmap download_;  // GS *
  std::map<int, Bitmap> stored_;
  Symbol2dSettings symbols_;
};

}  // namespace

TReceipt InterpretReceipt(const TPreviewProfile& profile, std::string_view bytes) {
  return Interpreter(profile, bytes).Run();
}

}  // namespace tillvox::preview
