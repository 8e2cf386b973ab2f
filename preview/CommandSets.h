// The command sets the preview reads: which codes each model's command
// language has, what each does and how many fixed parameter bytes follow.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "preview/Preview.h"

namespace tillvox::preview::detail {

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
  LineSpacing144,  // ESC/Bema: n/144 inch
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
  CommandSetSwitch,  // Bematech GS F9h: ESC/Bema or ESC/POS from here on
  WideOn,            // Daruma SO / DC4: expanded on, back to normal
  WideOff,
  Condensed,
  CancelCondensed,
  DoubleWidth,
  DoubleWidthSwitch,  // ESC/Bema ESC W n: n 0/1 or 30h/31h only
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
  Star,            // a Star command: StarCommands.cpp reads it by its code
  RealTimeDle,     // DLE DC4 fn ...
};

constexpr size_t kOpCount = static_cast<size_t>(Op::RealTimeDle) + 1;

struct Command {
  std::string_view Code;
  Op Action;
  uint8_t Params;  // fixed parameter bytes after the code
};

// The commands of a set, indexed by their first byte.
struct CommandSetTable {
  std::array<std::vector<Command>, 32> ByFirst;
};

// The commands of a model's command set.
const CommandSetTable& CommandsOf(TCommandSet set);
// A Bematech's ESC/POS mode: ESC/POS and the commands that switch back.
const CommandSetTable& BematechEscPosCommands();

// Star's own commands (StarCommands.cpp): StarPRNT and Star Line Mode, and
// the QR commands Star's printers also take in their ESC/POS emulation.
std::span<const Command> StarCommandList();
std::span<const Command> StarQrCommandList();
// ESC/POS as a Star printer in its ESC/POS emulation reads it: with Star's
// QR commands.
const CommandSetTable& StarEscPosCommands();

}  // namespace tillvox::preview::detail
