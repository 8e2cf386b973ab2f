// The command interpreter's state and its parts: the flow and layout
// (Interpreter.cpp), marks (Marks.cpp), pictures (InterpreterPictures.cpp)
// and symbols (InterpreterSymbols.cpp). Internal to the preview.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/CommandValues.h"
#include "platform/ResourceString.h"
#include "preview/CodeTables.h"
#include "preview/CommandSets.h"
#include "preview/Preview.h"
#include "preview/Symbols.h"

namespace tillvox::preview::detail {

constexpr double kDefaultLineSpacing = 30;  // dots, about 3.75 mm
constexpr double kMarkRow = 22;             // room taken by an annotation
constexpr double kMarkLine = 16;            // each further line of a long one
constexpr double kHriGap = 4;               // between bars and their text
constexpr int kFontAHeight = 24;
constexpr int kFontBHeight = 17;
// Font C: 8 x 16 dots (Epson's ESC/POS Application Programming Guide,
// Ver. 10.01 p. 110, ESC !: "Font C (8 x 16)").
constexpr int kFontCWidth = 8;
constexpr int kFontCHeight = 16;
// A profile's print area wider than this is a mistake, not a printer (the
// widest receipt heads are 80 mm at 300 dpi).
constexpr int kMaxPaperDots = 1024;
constexpr size_t kMaxGlyphsPerLine = 256;  // overprinting with CR cannot grow a line forever
// All pictures of one receipt together: four times a full 2 m roll of 80 mm
// paper, one byte per dot (about 37 MB at most). Stored pictures count a
// byte for every 8 dots, the memory they hold.
constexpr size_t kMaxRasterDots = 4 * 576 * static_cast<size_t>(kMaxReceiptDots);
constexpr int kMaxTabStops = 32;

struct PrintMode {
  bool Small = false;  // font B, SI condensed, or ESC/P condensed
  bool FontC = false;  // ESC/POS font C (ESC M 2)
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
  int QrModel = 2;  // 1 or 2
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
  int MaxiMode = 2;  // the printers' default
  std::string MaxiData;
};

// A monochrome picture in printer dots, one byte per dot.
struct Bitmap {
  int Width = 0;
  int Height = 0;
  std::vector<uint8_t> Dots;
};

// A picture stored by key (GS ( L fn 67/83): kept as the printer got it,
// rows of 8 dots a byte, and decoded only when printed, so a job of stored
// pictures costs about its own size, not eight times it.
struct StoredPicture {
  size_t Width = 0;   // dots, cut to what any paper can show
  size_t Height = 0;  // dots, cut to the 2 m of a receipt
  size_t PerRow = 0;  // bytes of one row in Rows
  std::string Rows;
};

// The little-endian number of `count` bytes at bytes[at]; the caller has
// checked that they arrived.
inline uint64_t LittleEndian(std::string_view bytes, size_t at, size_t count) {
  uint64_t value = 0;
  for (size_t i = 0; i < count; ++i) {
    value |= static_cast<uint64_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  }
  return value;
}
inline size_t Le16(std::string_view bytes, size_t at) {
  return static_cast<size_t>(LittleEndian(bytes, at, 2));
}

// The texts of the marks, translatable (Marks.cpp).
extern TResourceString STruncated;
extern TResourceString SUnknownCommand;
extern TResourceString SIncomplete;
extern TResourceString SInvalidParameter;
extern TResourceString SFullCut;
extern TResourceString SPartialCut;
extern TResourceString SDrawer;
extern TResourceString SReverseFeed;
extern TResourceString SNationalSet;
extern TResourceString SCodeTable;
extern TResourceString STooWide;
extern TResourceString STooManyPictures;
extern TResourceString SPictureNotDrawn;
extern TResourceString SNvPicture;
extern TResourceString SStoredPicture;
extern TResourceString SColumnPicture;
extern TResourceString SNoDownload;
extern TResourceString SBarcodeNotDrawn;
extern TResourceString SSymbol2dNotDrawn;
extern TResourceString SSymbolInvalid;
extern TResourceString SSymbolEmpty;
extern TResourceString SSymbolFailed;
extern TResourceString SCode128Automatic;
extern TResourceString SCode128Selection;
extern TResourceString SCode128SetC;
extern TResourceString SCode128Value;
extern TResourceString SQrModelNotDrawn;

// Up to 12 bytes in hex, for marks (longer runs end in "…").
std::string MarkHex(std::string_view bytes);

class Interpreter {
 public:
  // commands: the table to read with, when not the profile's own (a Star
  // printer's ESC/POS emulation).
  Interpreter(const TPreviewProfile& profile, std::string_view bytes,
              const CommandSetTable* commands = nullptr);
  TReceipt Run();

 private:
  // A command's handler: returns how many bytes the command took, when more
  // than its code and fixed parameters (variable-length commands).
  using Handler = size_t (Interpreter::*)(const Command& c, std::string_view rest,
                                          std::string_view params);
  // Which kinds were given a handler is kept beside the handlers: pointers
  // to members cannot be compared at compile time in a sanitizer build.
  struct HandlerTable {
    std::array<Handler, kOpCount> handlers{};
    std::array<bool, kOpCount> given{};
  };
  static constexpr HandlerTable Handlers();

  // Flow: Interpreter.cpp.
  const Command* Match(std::string_view rest, bool& partial) const;
  void Step();
  size_t Execute(const Command& c, std::string_view rest, std::string_view params);
  size_t Flow(const Command& c, std::string_view rest, std::string_view params);
  size_t Style(const Command& c, std::string_view rest, std::string_view params);
  size_t Feed(const Command& c, std::string_view rest, std::string_view params);
  size_t Position(const Command& c, std::string_view rest, std::string_view params);
  size_t Characters(const Command& c, std::string_view rest, std::string_view params);
  size_t BarSettings(const Command& c, std::string_view rest, std::string_view params);
  size_t Paper(const Command& c, std::string_view rest, std::string_view params);
  size_t Pictures(const Command& c, std::string_view rest, std::string_view params);
  size_t Symbols(const Command& c, std::string_view rest, std::string_view params);
  size_t CutGs(std::string_view rest, size_t code);
  size_t TabStops(std::string_view rest, size_t code);
  size_t UserChars(std::string_view rest, size_t code);
  size_t RealTimeDle(std::string_view rest, size_t code);
  size_t LengthPrefixed(std::string_view rest, size_t code);
  bool LengthField(std::string_view rest, size_t at, size_t& length);
  void SelectCodeTable(std::string_view rest, std::string_view command, int n);
  void Initialize();
  void SwitchCommandSet(const Command& c, std::string_view rest, unsigned n);
  void Unfit(const Command& c, std::string_view rest);

  // Layout: Interpreter.cpp.
  void Advance(double dots);
  int AreaWidth() const;
  double CellWidth() const;
  double CellHeight() const;
  char32_t CharOf(unsigned char byte) const;
  void AddChar(unsigned char byte);
  void StartLine();
  void Tab();
  void PrintAndFeed(double feed);
  void FlushLine(double feed);
  void FlushLineIfPending();
  double AlignedX(double width);

  // Marks: Marks.cpp.
  void Mark(TMarkKind kind, std::string text);
  void PlaceMark(TMark mark);
  void Problem(std::string text);
  void Invalid(std::string_view rest, size_t len);
  void Incomplete(size_t len);
  size_t IncompleteAll(std::string_view rest);
  void Cut(bool partial);

  // Pictures: InterpreterPictures.cpp.
  struct BitImageMode {
    size_t PerColumn = 1;
    int Sx = 0;
    double Sy = 1;
  };
  bool TakeRasterBudget(size_t dots);
  bool StorePicture(std::string_view body, int key);
  bool Scaled(const Bitmap& b, int sx, double sy, int maxWidth, double maxHeight, TRaster& r);
  void PlaceBitmap(const Bitmap& b, int sx, int sy, double fullWidth, double fullHeight);
  void PlaceBitmap(const Bitmap& b, int sx, int sy);
  bool BitImageModeOf(int m, BitImageMode& mode) const;
  size_t BitImage(std::string_view rest, size_t code);
  size_t RasterImage(std::string_view rest, size_t code);
  size_t Graphics(std::string_view rest, size_t code, bool wide);
  size_t NvImageDefine(std::string_view rest, size_t code);
  size_t DownloadImage(std::string_view rest, size_t code);

  // Symbols: InterpreterSymbols.cpp.
  void PlaceSymbol(const TSymbol& symbol, const std::string& hriText, int module, int height,
                   int hri, bool hriSmall);
  void PlaceBars(std::string_view content, int module, int height, int hri, bool hriSmall);
  void PlaceHri(const std::string& text, double barsX, double barsWidth, bool small);
  void PlaceMatrix(const TSymbol& symbol, int moduleWidth, int moduleHeight);
  void PlaceQr(std::string_view data, int module, TQrLevel level);
  // The QR of GS ( k and Star's ESC GS y, in the model last chosen.
  void PrintStoredQr(std::string_view command);
  void PlaceLinear(TZintKind kind, const char* name, std::string_view data, int module, int height,
                   int hri, bool hriSmall);
  size_t BarcodeGs(std::string_view rest, size_t code);
  size_t Code128Gs(std::string_view data, size_t total);
  size_t Symbol2dGs(std::string_view rest, size_t code);
  template <typename Arg, typename Fail>
  void Qr2d(int fn, const Arg& arg, std::string_view body, std::string_view command,
            const Fail& invalid);
  template <typename Arg, typename Fail>
  void Pdf417(int fn, const Arg& arg, std::string_view body, const Fail& invalid);
  template <typename Arg, typename Fail>
  void MaxiCode(int fn, const Arg& arg, std::string_view body, const Fail& invalid);
  template <typename Arg, typename Fail>
  void AztecOrMatrix(bool aztec, int fn, const Arg& arg, std::string_view body,
                     const Fail& invalid);
  size_t QrBematech(std::string_view rest, size_t code);
  size_t QrDatecs(std::string_view rest, size_t code);
  size_t QrDaruma(std::string_view rest, size_t code);
  size_t BarcodeDaruma(std::string_view rest, size_t code);

  // Star: StarCommands.cpp.
  size_t Star(const Command& c, std::string_view rest, std::string_view params);
  size_t StarBarcode(std::string_view rest, size_t code);
  size_t StarQr(std::string_view rest, size_t code);
  size_t StarPdf417(std::string_view rest, size_t code);
  size_t StarBitImage(std::string_view rest, size_t code, bool rows);
  size_t StarRaster(std::string_view rest, size_t code);
  size_t StarPrintStart(std::string_view rest, size_t code);

  const TPreviewProfile& profile_;
  std::string_view bytes_;
  const CommandSetTable* commands_;
  // The command set in force: the model's own, or ESC/POS on a Bematech
  // switched to it (GS F9h); configuredEscPos_ is the one it returns to.
  TCommandSet set_;
  bool configuredEscPos_ = false;
  size_t pos_ = 0;
  int paper_ = 0;      // dots across the print area
  int textWidth_ = 0;  // dots across the normal font's columns
  double y_ = 0;
  double x_ = 0;
  PrintMode mode_;
  std::vector<TGlyph> line_;
  std::vector<TMark> lineMarks_;  // problems met inside the pending line, placed under it
  int lineAlignment_ = 0;
  std::string qrData_;
  TReceipt receipt_;
  size_t start_ = 0;  // where the command being run starts
  size_t take_ = 0;   // set by Unfit: the command ends at its code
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
  std::map<int, StoredPicture> stored_;
  Symbol2dSettings symbols_;
  // Star's PDF417 settings (ESC GS x S), with Star's defaults.
  struct StarPdf417Settings {
    int Columns = 0;  // 0 = automatic
    int Module = 2;
    int Aspect = 3;  // row height, times the module
    int Level = 1;
    std::string Data;
  };
  StarPdf417Settings starPdf417_;
};

// A job on a Star profile: read in Star's command set, or as ESC/POS when
// its start shows it is one (StarCommands.cpp).
TReceipt InterpretStar(const TPreviewProfile& profile, std::string_view bytes);

}  // namespace tillvox::preview::detail
