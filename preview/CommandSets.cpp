// The command sets' tables.
#include "preview/CommandSets.h"

#include <algorithm>
#include <initializer_list>
#include <span>

#include "core/CommandValues.h"

namespace tillvox::preview::detail {

namespace {

using namespace std::string_view_literals;

// Which commands each command set has. The longest code that matches wins,
// so "GS k Q" (Bematech QR) comes before "GS k"; a later table replaces an
// earlier one's entry of the same code. Letters that are hex digits are
// written in hex (\x61 is 'a').
// clang-format off
constexpr Command kReceiptBasics[] = {
    {"\n"sv, Op::LineFeed, 0},
    {"\t"sv, Op::Tab, 0},
    {"\x1b@"sv, Op::Init, 0},
    {kEscTCommand.Prefix, Op::CodeTable, 1},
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
    {kDatecsEscUCommand.Prefix, Op::CodeTable, 1},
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

// Bematech's switch between its two command sets, in both of them: GS F9h
// SP n for the moment and GS F9h 1Fh 1 back (MP-4200 TH Programmer's Manual
// rev. 1.0, p. 10), GS F9h 5 n kept in the printer (MP-4000 TH
// Programmer's Manual rev. 1.4, p. 14); GS F9h C 00h asks which is in force.
constexpr Command kBematechSwitch[] = {
    {"\x1d\xf9 "sv, Op::CommandSetSwitch, 1},
    {"\x1d\xf9\x35"sv, Op::CommandSetSwitch, 1},
    {"\x1d\xf9\x1f"sv, Op::CommandSetSwitch, 1},
    {"\x1d\xf9\x43"sv, Op::Silent, 1},
};

// ESC/Bema. ESC ! n is its print mode (MP-4000 TH Programmer's Manual
// rev. 1.4, p. 30) and ESC * ! its 24-dot picture (MP-4200 TH Programmer's
// Manual rev. 1.0, p. 26).
constexpr Command kBematechOnly[] = {
    // n/144 inch, not dots (MP-4200 TH Programmer's Manual rev. 1.0, p. 18;
    // MP-4000 TH rev. 1.4, p. 24). The two give different least values (18
    // and 16), so none is marked.
    {"\x1b\x33"sv, Op::LineSpacing144, 1},
    // ESC W takes n = 0/1 or 30h/31h (MP-4200 TH rev. 1.0, p. 25); another
    // byte is not read as its n.
    {"\x1bW"sv, Op::DoubleWidthSwitch, 1},
    {"\x1b\x61"sv, Op::Align, 1},
    {"\x1b\x34"sv, Op::ItalicOn, 0},
    {"\x1b\x35"sv, Op::ItalicOff, 0},
    {"\x1bw"sv, Op::CutFull, 0},
    {"\x1bv"sv, Op::Drawer, 1},
    {"\x1b!"sv, Op::PrintMode, 1},
    {"\x1b*"sv, Op::BitImage, 0},
    {"\x1dkQ"sv, Op::QrBematech, 0},
    {"\x1dv0"sv, Op::RasterImage, 0},
};

// Daruma. SO starts the expanded mode and DC4 the normal one, DC1 and DC3
// the emphasized mode and its end; BEL sounds the buzzer (Manual da
// impressora DR700, rev. 06, command table).
constexpr Command kDarumaOnly[] = {
    {"\x0e"sv, Op::WideOn, 0},
    {"\x14"sv, Op::WideOff, 0},
    {"\x11"sv, Op::BoldOn, 0},
    {"\x13"sv, Op::BoldOff, 0},
    {"\x07"sv, Op::Silent, 0},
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

}  // namespace

const CommandSetTable& CommandsOf(TCommandSet set) {
  static const CommandSetTable kEscPosSet = Join({kReceiptBasics, kEscPosOnly});
  static const CommandSetTable kDatecsSet = Join({kReceiptBasics, kEscPosOnly, kDatecsOnly});
  static const CommandSetTable kDieboldSet = Join({kReceiptBasics, kEscPosOnly, kDieboldOnly});
  static const CommandSetTable kBematechSet =
      Join({kReceiptBasics, kSiFamily, kBematechOnly, kBematechSwitch});
  static const CommandSetTable kDarumaSet = Join({kReceiptBasics, kSiFamily, kDarumaOnly});
  static const CommandSetTable kEscPSet = Join({kEscP});
  static const CommandSetTable kPlainSet = Join({kPlainText});
  static const CommandSetTable kStarSet = Join({StarCommandList(), StarQrCommandList()});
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
    case TCommandSet::StarLine:
      return kStarSet;
    case TCommandSet::PlainText:
      break;
  }
  return kPlainSet;
}

const CommandSetTable& BematechEscPosCommands() {
  static const CommandSetTable kSet = Join({kReceiptBasics, kEscPosOnly, kBematechSwitch});
  return kSet;
}

const CommandSetTable& StarEscPosCommands() {
  static const CommandSetTable kSet = Join({kReceiptBasics, kEscPosOnly, StarQrCommandList()});
  return kSet;
}

}  // namespace tillvox::preview::detail
