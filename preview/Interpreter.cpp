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
#include "preview/Interpreter.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "platform/Format.h"

namespace tillvox::preview::detail {

namespace {

bool IsPrefix(unsigned char byte) {
  return byte == 0x1b || byte == 0x1d || byte == 0x1c || byte == 0x10;
}

}  // namespace

Interpreter::Interpreter(const TPreviewProfile& profile, std::string_view bytes,
                         const CommandSetTable* commands)
    : profile_(profile),
      bytes_(bytes),
      commands_(commands ? commands : &CommandsOf(profile.CommandSet)),
      set_(profile.CommandSet) {
  textWidth_ = std::max(1, profile.Columns[0]) * kDotsPerColumn;
  paper_ = std::max(textWidth_, std::min(profile.Dots, kMaxPaperDots));
  receipt_.PaperWidth = paper_;
  mode_.Table = &DefaultCodeTable(profile.CommandSet);
}

TReceipt Interpreter::Run() {
  while (pos_ < bytes_.size() && !receipt_.Truncated) Step();
  if (!receipt_.Truncated) FlushLine(0);
  if (receipt_.Truncated) {
    receipt_.Marks.push_back({TMarkKind::Problem, kMaxReceiptDots, STruncated, pos_});
    y_ = kMaxReceiptDots + kMarkRow;
  }
  receipt_.Height = y_;
  return std::move(receipt_);
}

const Command* Interpreter::Match(std::string_view rest, bool& partial) const {
  const Command* best = nullptr;
  partial = false;
  for (const Command& c : commands_->ByFirst[static_cast<unsigned char>(rest[0]) & 31]) {
    if (rest.starts_with(c.Code)) {
      if (!best || c.Code.size() > best->Code.size()) best = &c;
    } else if (c.Code.starts_with(rest)) {
      partial = true;  // the stream ends inside this command's code
    }
  }
  return best;
}

void Interpreter::Step() {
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
    Problem(FormatMessage(SUnknownCommand.Value(), MarkHex(rest.substr(0, len))));
    pos_ += len;
    return;
  }
  const size_t head = best->Code.size() + best->Params;
  if (rest.size() < head) return Incomplete(rest.size());
  const std::string_view params = rest.substr(best->Code.size(), best->Params);
  take_ = 0;
  const size_t consumed = Execute(*best, rest, params);
  pos_ += take_ != 0 ? take_ : std::max(consumed, head);
}

constexpr Interpreter::HandlerTable Interpreter::Handlers() {
  HandlerTable table;
  const auto set = [&](std::initializer_list<Op> ops, Handler handler) {
    for (Op op : ops) {
      table.handlers[static_cast<size_t>(op)] = handler;
      table.given[static_cast<size_t>(op)] = true;
    }
  };
  set({Op::LineFeed, Op::CarriageReturn, Op::Tab, Op::FormFeed, Op::Init, Op::Silent,
       Op::LengthPrefixed, Op::RealTimeDle, Op::CommandSetSwitch},
      &Interpreter::Flow);
  set({Op::PrintMode,       Op::BoldParam,   Op::BoldOn,           Op::BoldOff,    Op::ItalicParam,
       Op::ItalicOn,        Op::ItalicOff,   Op::Underline,        Op::FontSelect, Op::CharSize,
       Op::CharSpacing,     Op::Reverse,     Op::UpsideDown,       Op::Rotate,     Op::Condensed,
       Op::CancelCondensed, Op::DoubleWidth, Op::Pitch10,          Op::Pitch12,    Op::Pitch15,
       Op::WideOn,          Op::WideOff,     Op::DoubleWidthSwitch},
      &Interpreter::Style);
  set({Op::FeedLines, Op::FeedDots, Op::FeedDots180, Op::ReverseFeed, Op::LineSpacing,
       Op::LineSpacing180, Op::LineSpacing144, Op::LineSpacingEighth, Op::DefaultSpacing},
      &Interpreter::Feed);
  set({Op::Align, Op::AbsolutePosition, Op::RelativePosition, Op::LeftMargin, Op::AreaWidth,
       Op::TabStops},
      &Interpreter::Position);
  set({Op::CodeTable, Op::NationalSet, Op::UserChars}, &Interpreter::Characters);
  set({Op::Star}, &Interpreter::Star);
  set({Op::BarWidth, Op::BarHeight, Op::HriPosition, Op::HriFont}, &Interpreter::BarSettings);
  set({Op::Drawer, Op::CutFull, Op::CutPartial, Op::CutGs}, &Interpreter::Paper);
  set({Op::BitImage, Op::RasterImage, Op::GraphicsGs, Op::GraphicsGs8, Op::NvImagePrint,
       Op::NvImageDefine, Op::DownloadImage, Op::DownloadPrint},
      &Interpreter::Pictures);
  set({Op::BarcodeGs, Op::Symbol2dGs, Op::QrBematech, Op::QrDatecs, Op::QrDaruma,
       Op::BarcodeDaruma},
      &Interpreter::Symbols);
  return table;
}

// Returns how many bytes the command took, when more than its code and
// fixed parameters (variable-length commands).
size_t Interpreter::Execute(const Command& c, std::string_view rest, std::string_view params) {
  static constexpr HandlerTable kTable = Handlers();
  static_assert(
      [] {
        for (bool given : kTable.given) {
          if (!given) return false;
        }
        return true;
      }(),
      "every command kind has a handler");
  return (this->*kTable.handlers[static_cast<size_t>(c.Action)])(c, rest, params);
}

namespace {

unsigned P(std::string_view params, size_t i) { return static_cast<unsigned char>(params[i]); }

// 0/48, 1/49 and 2/50: the values 0 to 2 as a number or a digit.
bool SmallValue(unsigned value) { return value <= 2 || (value >= '0' && value <= '2'); }

}  // namespace

size_t Interpreter::Flow(const Command& c, std::string_view rest, std::string_view p) {
  switch (c.Action) {
    case Op::LineFeed:
    case Op::FormFeed:
      PrintAndFeed(mode_.LineSpacing);
      break;
    case Op::CarriageReturn:
      x_ = 0;
      break;
    case Op::Tab:
      Tab();
      break;
    case Op::Init:
      Initialize();
      break;
    case Op::CommandSetSwitch:
      SwitchCommandSet(c, rest, P(p, 0));
      break;
    case Op::LengthPrefixed:
      return LengthPrefixed(rest, c.Code.size() + c.Params);
    case Op::RealTimeDle:
      return RealTimeDle(rest, c.Code.size());
    default:
      break;
  }
  return 0;
}

size_t Interpreter::Style(const Command& c, std::string_view rest, std::string_view p) {
  switch (c.Action) {
    case Op::PrintMode:
      mode_.Small = P(p, 0) & kPrintModeFontB;
      mode_.FontC = false;
      mode_.Bold = P(p, 0) & kPrintModeBold;
      mode_.HeightMul = P(p, 0) & kPrintModeDoubleHeight ? 2 : 1;
      mode_.WidthMul = P(p, 0) & kPrintModeDoubleWidth ? 2 : 1;
      mode_.Underline = P(p, 0) & kPrintModeUnderline ? 1 : 0;
      break;
    case Op::BoldParam:
      mode_.Bold = P(p, 0) & 1;
      break;
    case Op::BoldOn:
    case Op::BoldOff:
      mode_.Bold = c.Action == Op::BoldOn;
      break;
    case Op::ItalicParam:
      // Daruma's ESC 4 n takes 0/1 or '0'/'1' (an encoder's bare ESC/P
      // ESC 4 is followed by text).
      if (P(p, 0) <= 1 || P(p, 0) == '0' || P(p, 0) == '1') {
        mode_.Italic = P(p, 0) & 1;
      } else {
        Unfit(c, rest);
      }
      break;
    case Op::ItalicOn:
    case Op::ItalicOff:
      mode_.Italic = c.Action == Op::ItalicOn;
      break;
    case Op::Underline:
      // 0/48 off, 1/49 one dot, 2/50 two dots.
      if (SmallValue(P(p, 0))) {
        mode_.Underline = static_cast<uint8_t>(P(p, 0) % 48);
      } else {
        Invalid(rest, c.Code.size() + 1);
      }
      break;
    case Op::FontSelect: {
      // 0/48 font A, 1/49 font B, 2/50 font C; the fonts D, E and the
      // special ones of a few models are marked and leave the font as it is.
      const unsigned n = P(p, 0) >= 48 ? P(p, 0) - 48 : P(p, 0);
      if (n <= 2) {
        mode_.Small = n == 1;
        mode_.FontC = n == 2;
      } else {
        Invalid(rest, c.Code.size() + 1);
      }
      break;
    }
    case Op::CharSize:
      mode_.WidthMul = static_cast<int>(P(p, 0) >> 4 & 7) + 1;
      mode_.HeightMul = static_cast<int>(P(p, 0) & 7) + 1;
      break;
    case Op::CharSpacing:
      mode_.CharSpacing = static_cast<int>(P(p, 0));
      break;
    case Op::Reverse:
      mode_.Reverse = P(p, 0) & 1;
      break;
    case Op::UpsideDown:
      mode_.UpsideDown = P(p, 0) & 1;
      break;
    case Op::Rotate:
      mode_.Rotated = P(p, 0) % 48 == 1 || P(p, 0) % 48 == 2;
      break;
    case Op::Condensed:
    case Op::CancelCondensed:
      mode_.Small = c.Action == Op::Condensed;
      break;
    case Op::DoubleWidth:
      mode_.WidthMul = P(p, 0) & 1 ? 2 : 1;
      break;
    case Op::DoubleWidthSwitch:
      if (P(p, 0) <= 1 || P(p, 0) == '0' || P(p, 0) == '1') {
        mode_.WidthMul = P(p, 0) & 1 ? 2 : 1;
      } else {
        Unfit(c, rest);
      }
      break;
    case Op::WideOn:
    case Op::WideOff:
      mode_.WidthMul = c.Action == Op::WideOn ? 2 : 1;
      break;
    case Op::Pitch10:
    case Op::Pitch12:
    case Op::Pitch15:
      mode_.Pitch = c.Action == Op::Pitch10 ? 10 : c.Action == Op::Pitch12 ? 12 : 15;
      break;
    default:
      break;
  }
  return 0;
}

size_t Interpreter::Feed(const Command& c, std::string_view rest, std::string_view p) {
  switch (c.Action) {
    case Op::FeedLines:
      PrintAndFeed(P(p, 0) == 0 ? 0 : mode_.LineSpacing);
      for (unsigned i = 1; i < P(p, 0) && !receipt_.Truncated; ++i) Advance(mode_.LineSpacing);
      break;
    case Op::FeedDots:
      PrintAndFeed(P(p, 0));
      break;
    case Op::FeedDots180:
      PrintAndFeed(P(p, 0) * 203.0 / 180.0);
      break;
    case Op::ReverseFeed:
      FlushLineIfPending();
      if (P(p, 0) > 0) {
        Problem(FormatMessage(SReverseFeed.Value(), MarkHex(rest.substr(0, c.Code.size() + 1))));
      }
      break;
    case Op::LineSpacing:
      mode_.LineSpacing = P(p, 0);
      break;
    case Op::LineSpacing180:
      mode_.LineSpacing = P(p, 0) * 203.0 / 180.0;
      break;
    case Op::LineSpacing144:
      mode_.LineSpacing = P(p, 0) * 203.0 / 144.0;
      break;
    case Op::LineSpacingEighth:
      mode_.LineSpacing = 203.0 / 8.0;
      break;
    case Op::DefaultSpacing:
      mode_.LineSpacing = kDefaultLineSpacing;
      break;
    default:
      break;
  }
  return 0;
}

size_t Interpreter::Position(const Command& c, std::string_view rest, std::string_view p) {
  const auto value = static_cast<int>(c.Params >= 2 ? Le16(p, 0) : 0);
  switch (c.Action) {
    case Op::Align:
      if (SmallValue(P(p, 0))) {
        mode_.Alignment = static_cast<int>(P(p, 0) % 48);
      } else {
        Invalid(rest, c.Code.size() + 1);
      }
      break;
    case Op::AbsolutePosition:
      // Ignored, as on the printer, when it lies beyond the print area.
      if (value < AreaWidth()) x_ = value;
      break;
    case Op::RelativePosition: {
      const double to = x_ + static_cast<int16_t>(value);
      if (to >= 0 && to < AreaWidth()) x_ = to;
      break;
    }
    case Op::LeftMargin:
      // Takes effect at the start of a line, like the printer.
      FlushLineIfPending();
      mode_.LeftMargin = std::min(value, paper_ - 1);
      break;
    case Op::AreaWidth:
      FlushLineIfPending();
      mode_.AreaWidth = value;
      break;
    case Op::TabStops:
      return TabStops(rest, c.Code.size());
    default:
      break;
  }
  return 0;
}

size_t Interpreter::Characters(const Command& c, std::string_view rest, std::string_view p) {
  switch (c.Action) {
    case Op::CodeTable:
      SelectCodeTable(rest, c.Code, static_cast<int>(P(p, 0)));
      break;
    case Op::NationalSet:
      if (P(p, 0) <= 12) {
        mode_.NationalSet = static_cast<int>(P(p, 0));
      } else {
        Problem(FormatMessage(SNationalSet.Value(), P(p, 0)));
      }
      break;
    case Op::UserChars:
      return UserChars(rest, c.Code.size());
    default:
      break;
  }
  return 0;
}

size_t Interpreter::BarSettings(const Command& c, std::string_view rest, std::string_view p) {
  const unsigned n = P(p, 0);
  switch (c.Action) {
    case Op::BarWidth:
      if (n >= 1 && n <= 6) {
        mode_.BarModule = static_cast<int>(n);
      } else {
        Invalid(rest, c.Code.size() + 1);
      }
      break;
    case Op::BarHeight:
      if (n >= 1) {
        mode_.BarHeight = static_cast<int>(n);
      } else {
        Invalid(rest, c.Code.size() + 1);
      }
      break;
    case Op::HriPosition:
      mode_.HriPosition = static_cast<int>(n % 48 & 3);
      break;
    case Op::HriFont:
      mode_.HriSmall = n % 48 == 1;
      break;
    default:
      break;
  }
  return 0;
}

size_t Interpreter::Paper(const Command& c, std::string_view rest, std::string_view) {
  switch (c.Action) {
    case Op::Drawer:
      Mark(TMarkKind::Drawer, SDrawer);
      break;
    case Op::CutFull:
    case Op::CutPartial:
      Cut(c.Action == Op::CutPartial);
      break;
    case Op::CutGs:
      return CutGs(rest, c.Code.size());
    default:
      break;
  }
  return 0;
}

size_t Interpreter::Pictures(const Command& c, std::string_view rest, std::string_view p) {
  const size_t code = c.Code.size();
  switch (c.Action) {
    case Op::BitImage:
      return BitImage(rest, code);
    case Op::RasterImage:
      return RasterImage(rest, code);
    case Op::GraphicsGs:
    case Op::GraphicsGs8:
      return Graphics(rest, code, c.Action == Op::GraphicsGs8);
    case Op::NvImagePrint:
      FlushLineIfPending();
      Problem(FormatMessage(SNvPicture.Value(), P(p, 0)));
      break;
    case Op::NvImageDefine:
      return NvImageDefine(rest, code);
    case Op::DownloadImage:
      return DownloadImage(rest, code);
    case Op::DownloadPrint:
      if (download_.Width == 0) {
        Problem(SNoDownload);
      } else {
        PlaceBitmap(download_, P(p, 0) % 48 & 1 ? 2 : 1, P(p, 0) % 48 & 2 ? 2 : 1);
      }
      break;
    default:
      break;
  }
  return 0;
}

size_t Interpreter::Symbols(const Command& c, std::string_view rest, std::string_view) {
  const size_t code = c.Code.size();
  switch (c.Action) {
    case Op::BarcodeGs:
      return BarcodeGs(rest, code);
    case Op::Symbol2dGs:
      return Symbol2dGs(rest, code);
    case Op::QrBematech:
      return QrBematech(rest, code);
    case Op::QrDatecs:
      return QrDatecs(rest, code);
    case Op::QrDaruma:
      return QrDaruma(rest, code);
    case Op::BarcodeDaruma:
      return BarcodeDaruma(rest, code);
    default:
      return 0;
  }
}

void Interpreter::SelectCodeTable(std::string_view rest, std::string_view command, int n) {
  const size_t len = command.size() + 1;
  // A model with its own numbering has it in its own command set only.
  const bool own = profile_.CodeTables && set_ == profile_.CommandSet;
  if (const TCharTable* table =
          own ? CodeTableFor(*profile_.CodeTables, command, n) : CodeTableFor(set_, command, n)) {
    mode_.Table = table;
  } else {
    // The printer prints this table's characters, not the previous one's:
    // boxes until a known table comes, and one mark here.
    mode_.Table = &ReplacementTable();
    Problem(FormatMessage(SCodeTable.Value(), MarkHex(rest.substr(0, len))));
  }
}

// ESC @, and the start of a command set: the print mode as at power on.
void Interpreter::Initialize() {
  FlushLineIfPending();
  mode_ = PrintMode{};
  mode_.Table = &DefaultCodeTable(set_);
  starPdf417_ = {};
}

// Bematech GS F9h SP n / GS F9h 5 n: ESC/Bema for n = 0 or 30h, ESC/POS for
// 1 or 31h, the second kept as the configured set; GS F9h 1Fh 1 returns to
// that. The printer starts the set as ESC @ leaves it (MP-4200 TH
// Programmer's Manual rev. 1.0, p. 10).
void Interpreter::SwitchCommandSet(const Command& c, std::string_view rest, unsigned n) {
  bool escPos = configuredEscPos_;
  if (c.Code[2] == '\x1f') {
    if (n != '1') return Invalid(rest, c.Code.size() + 1);
  } else if (n <= 1 || n == '0' || n == '1') {
    escPos = n % 48 == 1;
    if (c.Code[2] == '5') configuredEscPos_ = escPos;
  } else {
    return Invalid(rest, c.Code.size() + 1);
  }
  set_ = escPos ? TCommandSet::EscPos : profile_.CommandSet;
  commands_ = escPos ? &BematechEscPosCommands() : &CommandsOf(profile_.CommandSet);
  Initialize();
}

// A parameter byte that is not one the command takes: marked, and the
// printer reads it as what follows the command.
void Interpreter::Unfit(const Command& c, std::string_view rest) {
  Invalid(rest, c.Code.size() + c.Params);
  take_ = c.Code.size();
}

// ESC D n1 ... nk NUL: tab stops in columns of the current cell width.
size_t Interpreter::TabStops(std::string_view rest, size_t code) {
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

// GS V m [n]: cut, with a feed first for the forms that carry n.
size_t Interpreter::CutGs(std::string_view rest, size_t code) {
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
bool Interpreter::LengthField(std::string_view rest, size_t at, size_t& length) {
  if (rest.size() < at + 2) return false;
  length = Le16(rest, at);
  return rest.size() >= at + 2 + length;
}

// ESC & y c1 c2 [x d1 ... d(y*x)]...: user-defined characters; the
// preview keeps the standard ones.
size_t Interpreter::UserChars(std::string_view rest, size_t code) {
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
size_t Interpreter::RealTimeDle(std::string_view rest, size_t code) {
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
  if (fn == 1) Mark(TMarkKind::Drawer, SDrawer);
  return total;
}

// ESC ( c nL nH ...: an ESC/P setting with its own length.
size_t Interpreter::LengthPrefixed(std::string_view rest, size_t code) {
  size_t length = 0;
  if (!LengthField(rest, code, length)) return IncompleteAll(rest);
  return code + 2 + length;
}

}  // namespace tillvox::preview::detail

namespace tillvox::preview {

TReceipt InterpretReceipt(const TPreviewProfile& profile, std::string_view bytes) {
  if (profile.CommandSet == TCommandSet::StarLine) return detail::InterpretStar(profile, bytes);
  return detail::Interpreter(profile, bytes).Run();
}

}  // namespace tillvox::preview
