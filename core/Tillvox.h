/// \file
/// The printer facade TTillvox, the registry of printer models and the base
/// driver TTillvoxGeneric with the two generic plain-text models.
#pragma once

#include <chrono>
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/CommandFamily.h"
#include "core/ModelCapabilities.h"
#include "core/SerialParams.h"
#include "core/TillvoxStatus.h"
#include "platform/Printers.h"
#include "platform/ResourceString.h"
#include "platform/Stream.h"

namespace tillvox {

/// Character width: normal, condensed (more characters per line) or expanded.
enum TTillvoxFontWidth : uint8_t { fwNormal = 0, fwCondensed = 1, fwExpanded = 2 };
/// Code 128 code set: A (upper case and controls), B (printable ASCII), C (digit pairs).
enum TCode128Subset : uint8_t { csA = 0, csB = 1, csC = 2 };
/// Horizontal alignment of the lines that follow.
enum TAlignment : int32_t { taLeftJustify = 0, taRightJustify = 1, taCenter = 2 };

/// One font style; several make a TFontStyles.
enum TFontStyle : uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

/// Where the human-readable digits of a bar code are printed.
enum TBarcodeText : uint8_t { btNone = 0, btAbove = 1, btBelow = 2, btBoth = 3 };

/// How PrintBarcode draws the symbol.
struct TBarcodeOptions {
  uint8_t ModuleWidth = 2;      ///< Dots of the narrowest bar, 2..6.
  uint8_t Height = 80;          ///< Dots, 1..255.
  TBarcodeText Text = btBelow;  ///< Where the digits go.
};

/// How PrintPDF417 draws the symbol.
struct TPDF417Options {
  uint8_t Columns = 0;      ///< Data columns, 1..30; 0 lets the printer choose.
  uint8_t ErrorLevel = 1;   ///< Error-correction level, 0..8.
  uint8_t ModuleWidth = 3;  ///< Dots, 2..8.
  uint8_t RowHeight = 3;    ///< Times the module width, 2..8.
};

/// How a picture becomes black dots: error diffusion or a plain threshold.
enum TDithering : uint8_t { dtDiffusion, dtThreshold };

/// How PrintImage fits a picture to the paper.
struct TImageOptions {
  TDithering Dithering = dtDiffusion;  ///< Floyd–Steinberg by default.
  /// A picture narrower than the paper is printed at its own size unless
  /// this asks for it to fill the printable width.
  bool ScaleUp = false;
};

/// A decoded picture: 8-bit red, green, blue and alpha per pixel, row by row.
struct TPicture {
  uint32_t Width = 0;   ///< Pixels across.
  uint32_t Height = 0;  ///< Pixels down.
  std::string Rgba;     ///< Width × Height × 4 bytes.
};

/// Black and white dots ready for a printer: rows of (Width + 7) / 8 bytes,
/// the leftmost dot in the high bit, 1 for black.
struct TMonoImage {
  uint16_t Width = 0;   ///< Dots across.
  uint16_t Height = 0;  ///< Dots down.
  std::string Bits;     ///< Height rows of RowBytes.
  /// Bytes of one row.
  size_t RowBytes() const { return (Width + 7u) / 8u; }
};

/// How PrintRule draws its line: single (-, or ─ in a code table that has
/// box-drawing characters) or double (=, or ═).
enum TRuleStyle : uint8_t { rsSingle, rsDouble };

/// QR error correction: about 7, 15, 25 or 30 % of the symbol can be lost.
enum TQRErrorLevel : uint8_t { qlLevelL, qlLevelM, qlLevelQ, qlLevelH };

/// How PrintQRCode draws the symbol.
struct TQRCodeOptions {
  /// Dots of one module's side, within the model's range (GetQRModuleRange);
  /// 0 keeps the size the model uses by default.
  uint8_t ModuleSize = 0;
  TQRErrorLevel Level = qlLevelL;  ///< Error correction.
};

/// One column of PrintRow: a width in characters (0: what the other columns
/// leave of the line, shared among the columns of width 0) and where a cell
/// sits in it.
struct TColumn {
  uint8_t Width = 0;                     ///< Characters; 0: the rest of the line.
  TAlignment Alignment = taLeftJustify;  ///< Left, right or centred in the column.
};

/// A set of font styles, held as the bit values of TFontStyle.
class TFontStyles {
 public:
  /// No style: plain text.
  constexpr TFontStyles() = default;
  /// The set of one style.
  constexpr TFontStyles(TFontStyle style) : bits_(style) {}  // NOLINT(google-explicit-constructor)
  /// The set whose bits are the TFontStyle values given.
  static constexpr TFontStyles FromBits(uint8_t bits) {
    TFontStyles s;
    s.bits_ = bits;
    return s;
  }
  /// Whether the style is in the set.
  constexpr bool Contains(TFontStyle style) const { return (bits_ & style) != 0; }
  /// Whether the set has no style.
  constexpr bool Empty() const { return bits_ == 0; }
  /// The TFontStyle bits of the set.
  constexpr uint8_t Bits() const { return bits_; }
  /// The union of two sets.
  constexpr TFontStyles operator+(TFontStyles other) const { return FromBits(bits_ | other.bits_); }
  /// Same styles.
  constexpr bool operator==(const TFontStyles&) const = default;

 private:
  uint8_t bits_ = 0;
};

/// The set of two styles: fsBold + fsUnderline.
constexpr TFontStyles operator+(TFontStyle a, TFontStyle b) {
  return TFontStyles(a) + TFontStyles(b);
}

class TTillvox;
class TTillvoxGeneric;

/// A registered printer model: what the registry keeps of a driver class.
/// Its display name is asked of the class, without an instance.
struct TTillvoxPrinterClass {
  /// The model's display name, in the current language.
  std::string (*GetName)();
  /// Makes a driver of the class for a facade, reading the model's table.
  std::unique_ptr<TTillvoxGeneric> (*Create)(TTillvox& owner);
  /// The command language of the model's bytes (the table's Family).
  TCommandFamily Family = TCommandFamily::PlainText;
  /// The model's capability table; null: the plain-text one.
  const TModelCapabilities* Capabilities = nullptr;
};

/// The class reference of a driver class D (one object per class, so
/// references compare by address). The model's table is D::Capabilities(),
/// which a class inherits from its parent unless it declares its own.
template <class D>
const TTillvoxPrinterClass& PrinterClassOf() {
  static const TTillvoxPrinterClass cls{&D::GetName,
                                        [](TTillvox& owner) -> std::unique_ptr<TTillvoxGeneric> {
                                          auto driver = std::make_unique<D>(owner);
                                          driver->UseCapabilities(D::Capabilities());
                                          return driver;
                                        },
                                        D::Capabilities().Family, &D::Capabilities()};
  return cls;
}

/// A model that is a row of the model table: a fixed name and a capability
/// table, printed by the driver class of its command family.
struct TModelRow {
  const char* Name;                 ///< The display name, the maker's.
  TModelCapabilities Capabilities;  ///< What the model can do.
};

/// The class reference of the model of row R printed by driver class D.
template <class D, const TModelRow& R>
const TTillvoxPrinterClass& ModelClassOf() {
  static const TTillvoxPrinterClass cls{[] { return std::string(R.Name); },
                                        [](TTillvox& owner) -> std::unique_ptr<TTillvoxGeneric> {
                                          auto driver = std::make_unique<D>(owner);
                                          driver->UseCapabilities(R.Capabilities);
                                          return driver;
                                        },
                                        R.Capabilities.Family, &R.Capabilities};
  return cls;
}

/// One entry of GetPrinterNames: a display name and its class.
struct TPrinterNameEntry {
  std::string Name;                   ///< The display name.
  const TTillvoxPrinterClass* Class;  ///< The registered class.
};

/// Appends a class to the registry (after the built-in models).
void RegisterPrinter(const TTillvoxPrinterClass& cls);
/// The first registered class whose display name equals the name, ignoring the
/// case of ASCII letters only. Raises "Impressora não registrada:" otherwise.
const TTillvoxPrinterClass& FindPrinterClass(const std::string& name);
/// Appends one entry per registered class, in registry order; does not clear.
void GetPrinterNames(std::vector<TPrinterNameEntry>& list);

/// The bytes that SendBytes sends for comma-separated byte codes (values
/// outside 0..255 skipped); raises the invalid-integer error on a token that is
/// not an integer. Lets a caller check a user's codes before opening a device.
std::string ParseByteCodes(std::string_view codes);

/// What Open makes of a device name, found without opening anything: a
/// network printer, an installed spooler printer, an existing path (a file,
/// a port, a device; a port name is never created), or a new file.
enum class TDeviceKind : uint8_t { Network, Printer, Existing, NewFile };
TDeviceKind DeviceKindOf(const std::string& name);  ///< See TDeviceKind.

/// "impresso", "retido", "cancelado", "falhou" or "imprimindo", with the
/// spooler's reason.
std::string JobEndText(const spooler::TJobEnd& end);

/// Whether a device name could only mean a spooler printer: not a path (no
/// "/"), not an existing file, not a serial port name ("COM1"), not the
/// demonstration's print-to-file entry in angle brackets ("<Arquivo>").
bool CouldOnlyBeAPrinter(const std::string& name);

/// The facade's translatable messages (see TResourceString).
namespace tillvoxstr {
extern TResourceString SSpoolerDown;      ///< The spooler cannot be reached.
extern TResourceString SGenericXColumns;  ///< "Genérica %d colunas": the generic models' names.
extern TResourceString SDefaultTitle;     ///< The spooler job's title when Title is empty.
extern TResourceString SPrinterNotReg;    ///< An unknown model name.
extern TResourceString SInvalidBarcode;   ///< Data a barcode cannot hold.
extern TResourceString SPrinterNotOpen;   ///< An operation on a closed printer.
extern TResourceString SShortWrite;       ///< A device that took fewer bytes than sent.
extern TResourceString SNoStatusDevice;   ///< A device that cannot tell a status.
extern TResourceString SNoStatusModel;    ///< A model with no status request.
extern TResourceString SInvalidStatus;    ///< An answer that is not a status.
extern TResourceString SInvalidAnswer;    ///< An answer that is not the one asked for.
extern TResourceString SShortWriteWhy;    ///< A short write with its cause.
extern TResourceString SNoGraphics;       ///< A model that cannot print pictures.
extern TResourceString SNoBarcode;        ///< A model without a bar-code kind.
extern TResourceString SNoPDF417;         ///< A model without PDF417.
extern TResourceString SNoCodePage;       ///< A model without a code table.
extern TResourceString STextSizeRange;    ///< A text size outside 1..8.
extern TResourceString SNoTextSize;       ///< A text size the model lacks.
extern TResourceString SNoInverted;       ///< A model without inverted text.
extern TResourceString SNoQROptions;      ///< A model whose QR has no options.
extern TResourceString SQRModuleRange;    ///< A QR module size the model lacks.
extern TResourceString SQRModuleFixed;    ///< A QR module size on a model of one size.
extern TResourceString SNoCutKind;        ///< A cut the model lacks.
extern TResourceString SNoColumns;        ///< PrintRow before SetColumns.
extern TResourceString SColumnsTooWide;   ///< Column widths wider than the line.
extern TResourceString SCellCount;        ///< A row whose cells are not one per column.
}  // namespace tillvoxstr

/// Base of every printer model: a plain-text printer that understands nothing
/// but text and line ends. Models override only what their printer does
/// differently.
class TTillvoxGeneric {
 public:
  /// The plain-text table: the class's own, inherited by a class that does
  /// not declare one (see TModelCapabilities).
  static const TModelCapabilities& Capabilities();
  /// A driver for the facade that owns it.
  explicit TTillvoxGeneric(TTillvox& owner);
  /// Closes the output, if open, without raising.
  virtual ~TTillvoxGeneric();
  TTillvoxGeneric(const TTillvoxGeneric&) = delete;
  TTillvoxGeneric& operator=(const TTillvoxGeneric&) = delete;

  // The virtual operations, in slot order (the display name, GetName, is a
  // static function of every registrable class).

  /// The bytes Initialize sends; none for a plain-text printer.
  virtual std::string GetInitCommand() const;
  /// The bytes that select the Windows-1252 code page; none by default.
  virtual std::string GetCodePageCommand() const;
  /// The bytes that end a line: CR LF by default.
  virtual std::string GetLineBreak() const;
  /// Opens the owner's DeviceName: an installed spooler printer, else a
  /// serial port or file. Raises when it cannot be opened.
  virtual void Open();
  /// Completes and releases the output (a spooler job is handed over here);
  /// raises when the job did not reach the printer.
  virtual void Close();
  /// Resets the printer: sends GetInitCommand and GetCodePageCommand.
  virtual void Initialize();
  /// Ends the line.
  virtual void NewLine();
  /// Characters that fit on a line at a width; the table's by default.
  virtual uint8_t GetCharsPerLine(TTillvoxFontWidth width) const;
  /// Longest Code 128 data the model prints in a subset; 0 when it has none.
  virtual uint8_t GetCode128MaxLength(TCode128Subset subset) const;
  /// Sets the styles of the text that follows (those the model has).
  virtual void SetFontStyles(TFontStyles styles);
  /// Sets the width of the text that follows.
  virtual void SetFontWidth(TTillvoxFontWidth width);
  /// Sets the alignment of the lines that follow.
  virtual void SetAlignment(TAlignment alignment);
  /// Writes bytes as they are; WriteBytes by default.
  virtual void WriteRaw(const std::string& text);
  /// Prints Windows-1252 text, then lineBreaks line ends.
  virtual void PrintText(const std::string& text, uint8_t lineBreaks);
  /// Prints a Code 128 barcode; humanReadable adds its text. Models whose
  /// command carries the code set raise on odd code set C data and on data
  /// longer than the command's length byte; the model's maximum
  /// (GetCode128MaxLength) and the code set's characters are the caller's
  /// to keep (TTillvox::CheckJob checks them).
  virtual void PrintCode128(const std::string& data, TCode128Subset subset, bool humanReadable);
  /// Prints a QR code of the data; nothing on models without QR codes.
  virtual void PrintQRCode(const std::string& data);
  /// Feeds count lines.
  virtual void LineFeed(uint8_t count);
  /// Cuts the paper (feeding first where the model needs it).
  virtual void CutPaper();
  /// Pulses the cash drawer.
  virtual void OpenDrawer();
  /// Asks the printer for its status. The base model has no way to ask and
  /// raises, as does a device that cannot answer (a file, a spooler queue).
  virtual TPrinterStatus ReadStatus();
  // Operations added after the ones above; a model without the feature
  // raises before anything is written.

  /// Dots across the printable width for pictures; 0 when the model has no
  /// graphics.
  virtual uint16_t GetPrintableDots() const;
  /// Prints dots already fitted to GetPrintableDots.
  virtual void PrintRaster(const TMonoImage& image);
  /// Prints a linear bar code of data already checked by the facade, check
  /// digit included.
  virtual void PrintBarcode(TBarcodeKind kind, const std::string& data,
                            const TBarcodeOptions& options);
  /// Prints a PDF417 symbol of options already checked by the facade.
  virtual void PrintPDF417(const std::string& data, const TPDF417Options& options);
  /// Selects the table on the printer; raises when the model lacks it.
  virtual void SetCodePage(TCodePage page);
  /// The largest text size at a font width; 1 by 1 when the model does not
  /// scale characters.
  virtual TTextSizeLimits GetTextSizeLimits(TTillvoxFontWidth width) const;
  /// Sets the text size, already checked against GetTextSizeLimits for the
  /// current font width by the facade. Initialize goes back to 1 by 1.
  virtual void SetTextSize(uint8_t width, uint8_t height);
  /// Whether the model prints white on black.
  virtual bool HasInverted() const;
  /// White on black on or off; raises on a model without it.
  virtual void SetInverted(bool inverted);
  /// The QR module sizes the model's command takes; all 0 when it has no
  /// QR options (or no QR code).
  virtual TQRModuleRange GetQRModuleRange() const;
  /// Prints a QR code with options already checked against
  /// GetQRModuleRange (a module size of 0 is the model's default).
  virtual void PrintQRCodeWithOptions(const std::string& data, const TQRCodeOptions& options);
  /// The cuts the model makes, as bits 1 << TCutKind; 0 without a cutter.
  virtual uint8_t GetCutKinds() const;
  /// Cuts with a kind of GetCutKinds (feeding first where CutPaper does).
  virtual void CutPaperAs(TCutKind kind);
  /// Asks the printer who it is. The base model has no way to ask and
  /// raises, as ReadStatus does.
  virtual TPrinterIdentity ReadIdentity();

  /// Opens the driver on a stream the caller supplies (tests, benchmarks, or
  /// an application with an output of its own). An open output is closed
  /// first.
  void OpenStream(std::unique_ptr<TStream> stream);
  /// Whether an output is open.
  bool IsOpen() const { return Stream != nullptr; }
  /// The registered model's table, which the figures above read unless a
  /// class overrides them; the plain-text one until the registry sets it.
  const TModelCapabilities& ModelCapabilities() const { return *capabilities_; }
  /// Sets the table ModelCapabilities gives; the registry's Create calls it
  /// with the model's row.
  void UseCapabilities(const TModelCapabilities& table) { capabilities_ = &table; }

  /// Writes the bytes to the output in one write of exactly their length.
  /// Raises when the output is closed or takes fewer bytes than given.
  void WriteBytes(std::string_view bytes);
  /// The width commands of the SI/DC2 family.
  static std::string GetFontWidthCommand(TTillvoxFontWidth width);
  /// The data part of a Code 128 command whose code set is announced inside
  /// the data: prefix, then A/B and the data, or C and one byte per digit pair.
  static std::string PrepareCode128(const std::string& data, TCode128Subset subset, char prefix);
  /// PrepareCode128 appended to out, which keeps its storage. On bad digits
  /// it raises as PrepareCode128 does, out then holding a partial part.
  static void AppendCode128(std::string& out, std::string_view data, TCode128Subset subset,
                            char prefix);
  /// A 16-bit value as two bytes, low byte first.
  static std::string Word16LE(uint16_t value);
  /// What AskMeasured's `measure` returns for bytes that begin no answer.
  static constexpr size_t kNotAnAnswer = SIZE_MAX;

 protected:
  /// Raises unless the output is open on a device that answers.
  void CheckCanAnswer() const;
  /// Sends a real-time request (not part of the receipt, so not reported to
  /// OnWrite) after discarding stale input, and returns the answer of
  /// exactly length bytes; empty when it did not come within the owner's
  /// StatusTimeoutMs.
  std::string Ask(const std::string& request, size_t length);
  /// Sends a request as Ask does and returns the block of the answer from
  /// its first byte `first` to its last byte `last` (both included), at
  /// most maxLength bytes; bytes before `first` are skipped. Empty when no
  /// byte came within StatusTimeoutMs; raises SInvalidAnswer when bytes
  /// came but no whole block in that time or length.
  std::string AskBlock(const std::string& request, char first, char last, size_t maxLength);
  /// Sends a request as Ask does and returns an answer whose length the
  /// answer itself tells: `measure` gets the bytes so far and returns 0
  /// while it cannot tell yet, the whole answer's length once it can, or
  /// kNotAnAnswer when the bytes cannot begin one. XON and XOFF of a serial
  /// line's flow control are dropped wherever they come. Empty when no byte
  /// came within StatusTimeoutMs; raises SInvalidAnswer when bytes came but
  /// no whole answer within that time and maxLength bytes.
  std::string AskMeasured(const std::string& request, size_t (*measure)(std::string_view got),
                          size_t maxLength);

  TTillvox& Owner;                  ///< The facade the driver prints for.
  int32_t SavedPrinterIndex = 0;    ///< The spooler's selection before Open, put back by Close.
  std::unique_ptr<TStream> Stream;  ///< The open output; null when closed.

  /// Empty storage for the bytes of one operation, kept from one operation to
  /// the next so that writing allocates nothing once it has grown.
  std::string& CommandBuffer() {
    command_.clear();
    // Grown at once to what the largest command of a receipt usually needs
    // (a fiscal QR code's address), not step by step on the way there.
    if (command_.capacity() < kCommandCapacity) command_.reserve(kCommandCapacity);
    return command_;
  }

 private:
  static constexpr size_t kCommandCapacity = 1024;
  const TModelCapabilities* capabilities_ = &Capabilities();
  bool opened_on_device_ = false;
  std::string command_;
  std::string line_;  // PrintText's current line
};

/// A plain-text printer of 40 columns at every width.
class TTillvoxGeneric40 : public TTillvoxGeneric {
 public:
  using TTillvoxGeneric::TTillvoxGeneric;
  static std::string GetName();                     ///< "Genérica 40 colunas".
  static const TModelCapabilities& Capabilities();  ///< Plain text, 40 columns.
};

/// A plain-text printer of 48 columns at every width.
class TTillvoxGeneric48 : public TTillvoxGeneric {
 public:
  using TTillvoxGeneric::TTillvoxGeneric;
  static std::string GetName();                     ///< "Genérica 48 colunas".
  static const TModelCapabilities& Capabilities();  ///< Plain text, 48 columns.
};

/// The one object through which an application prints a receipt.
class TTillvox {
 public:
  /// A printer on the default model, not open.
  TTillvox();
  /// Closes the output, if open, without raising.
  ~TTillvox();
  TTillvox(const TTillvox&) = delete;
  TTillvox& operator=(const TTillvox&) = delete;

  /// The current model's display name.
  std::string GetDriverName() const;
  /// Replaces the driver by a new one of the named model; on an unknown name
  /// raises and keeps the current driver.
  void SetDriverName(const std::string& name);
  /// The current driver; valid until the model changes.
  TTillvoxGeneric& Driver() const { return *driver_; }
  /// The current model's registered class.
  const TTillvoxPrinterClass& DriverClass() const { return *driver_class_; }
  /// What the current model can do: its table, with the figures its driver
  /// gives (columns, Code 128 maxima, dots, text sizes, inverted text, QR
  /// module sizes, cuts) as the driver gives them.
  TModelCapabilities GetCapabilities() const;

  /// Opens DeviceName (see TTillvoxGeneric::Open).
  void Open();
  /// Opens the driver on a stream of the caller's (see TTillvoxGeneric).
  void OpenStream(std::unique_ptr<TStream> stream);
  /// Completes the job and releases the output; raises when it failed.
  void Close();
  /// Resets the printer and selects its code page.
  void Initialize();
  /// Ends the line.
  void NewLine();
  /// Characters that fit on a line at a width, on the current model.
  uint8_t GetCharsPerLine(TTillvoxFontWidth width) const;
  /// Longest Code 128 data in a subset on the current model (0: none).
  uint8_t GetCode128MaxLength(TCode128Subset subset) const;
  /// Sets the styles of the text that follows.
  void SetFontStyles(TFontStyles styles);
  /// Sets the width of the text that follows.
  void SetFontWidth(TTillvoxFontWidth width);
  /// Sets the alignment of the lines that follow.
  void SetAlignment(TAlignment alignment);
  /// Converts the text to Windows-1252 (UTF-8 expected; anything else is taken
  /// as Windows-1252 already) and prints it followed by lineBreaks line ends.
  void Print(const std::string& text, uint8_t lineBreaks);
  /// The same for a view, which need not be copied into a string first.
  /// Only an argument that is a std::string_view chooses it, so a literal or
  /// {} still goes to the std::string one and no call means something else.
  template <class View>
  requires std::same_as<View, std::string_view>
  void Print(View text, uint8_t lineBreaks) { PrintConverted(text, lineBreaks); }
  /// Print for text that must be UTF-8: false, with nothing written, when it
  /// is not. The check is the conversion's own pass, not one more.
  bool PrintUtf8(std::string_view text, uint8_t lineBreaks);
  /// Prints a Code 128 barcode; humanReadable adds its text. Keeping the
  /// data within the model's GetCode128MaxLength and the code set's
  /// characters is the caller's duty, as on the printers this drives: data
  /// over the maximum is sent as given (CheckJob refuses it).
  void PrintCode128(const std::string& data, TCode128Subset subset, bool humanReadable);
  /// Prints a QR code of the data.
  void PrintQRCode(const std::string& data);
  /// Feeds count lines.
  void LineFeed(uint8_t count);
  /// Cuts the paper.
  void CutPaper();
  /// Pulses the cash drawer.
  void OpenDrawer();
  /// Prints a picture file (PNG, JPEG, BMP, GIF) in black and white across
  /// at most the model's printable width, placed by the current alignment.
  void PrintImage(const std::string& fileName, const TImageOptions& options = {});
  /// Prints a decoded picture as the file form does.
  void PrintImage(const TPicture& picture, const TImageOptions& options = {});
  /// Checks the data against the kind's rules (computing a check digit left
  /// out) and prints it; raises naming the kind and the rule otherwise.
  void PrintBarcode(TBarcodeKind kind, const std::string& data,
                    const TBarcodeOptions& options = {});
  /// Prints a PDF417 symbol of the data; raises on options out of range or
  /// a model without it.
  void PrintPDF417(const std::string& data, const TPDF417Options& options = {});
  /// Selects the table Print converts to from now on; Initialize and a change
  /// of model go back to Windows-1252.
  void SetCodePage(TCodePage page);
  /// The table Print converts to.
  TCodePage GetCodePage() const { return code_page_; }
  /// Dots across the current model's printable width; 0 without graphics.
  uint16_t GetPrintableDots() const;
  /// Characters on a line at the current font width and text size: the
  /// model's count for the width divided by the width multiplier.
  uint8_t Columns() const;
  /// Prints UTF-8 text broken at spaces into lines of at most Columns()
  /// characters (a word longer than the line is cut at the line's end), each
  /// line as Print prints it; lineBreaks line ends after the last. Line ends
  /// in the text start a new paragraph.
  void PrintWrapped(const std::string& text, uint8_t lineBreaks);
  /// Sets the columns of PrintRow, separated by one space. Raises, naming
  /// the widths and the line, when the fixed widths do not fit the line.
  void SetColumns(const std::vector<TColumn>& columns);
  /// The columns of SetColumns.
  const std::vector<TColumn>& GetColumns() const { return columns_; }
  /// Prints one cell per column, each padded to its column by its
  /// alignment; a cell longer than its column wraps at spaces onto the
  /// following lines inside its column, the other columns blank there.
  void PrintRow(const std::vector<std::string>& cells);
  /// A line across Columns(), then a line end.
  void PrintRule(TRuleStyle style = rsSingle);
  /// Width and height multipliers of the text that follows, 1..8 each
  /// within what the model has (GetTextSizeLimits); raises otherwise,
  /// naming what it has. Initialize and a change of model go back to 1 by 1.
  void SetTextSize(uint8_t width, uint8_t height);
  /// The text size of SetTextSize: width, height.
  TTextSizeLimits GetTextSize() const { return text_size_; }
  /// White on black on or off; raises on a model without it.
  void SetInverted(bool inverted);
  /// Prints a QR code with a module size and error correction; raises on a
  /// size outside the model's range or a model without QR options.
  void PrintQRCode(const std::string& data, const TQRCodeOptions& options);
  /// Cuts fully or partially; raises on a kind the model lacks. CutPaper()
  /// makes the model's usual cut.
  void CutPaper(TCutKind kind);
  /// Opens an output that keeps the bytes in memory instead of a device
  /// (an output already open is closed first); GetMemoryBytes gives them.
  void OpenMemory();
  /// Every byte written since the last OpenMemory; still there after Close,
  /// until the next OpenMemory. Empty when no memory output was opened.
  const std::string& GetMemoryBytes() const;

  /// Raises, as SetTextSize would, when the model lacks the size at the
  /// current font width; writes nothing.
  void CheckTextSize(uint8_t width, uint8_t height) const;
  /// Raises, as PrintQRCode would, on options the model cannot print.
  void CheckQRCodeOptions(const std::string& data, const TQRCodeOptions& options) const;
  /// Raises, as CutPaper would, when the model lacks the cut.
  void CheckCutKind(TCutKind kind) const;
  /// Raises, as SetInverted would, on a model without inverted text.
  void CheckInverted() const;

  /// Writes the bytes exactly as given, bypassing every driver.
  void SendText(const std::string& text);
  /// Parses comma-separated byte codes and sends them in one write; false when
  /// there was nothing to send.
  bool SendBytes(const std::string& codes);
  /// After Close: follows the spooler job of the last Open until it is
  /// printed, canceled or failed, or the time-out passes (spooler::
  /// WaitForJob). Bytes to a port, a file or a network printer have arrived
  /// once Close returned: Printed.
  spooler::TJobEnd WaitForJob(std::chrono::milliseconds timeout) const;
  /// Runs job on a printer of the current model, in the current code table,
  /// alignment, font width, text size, inverted state and columns, whose
  /// output goes nowhere (nothing is opened), and
  /// raises the first failure: an operation the model lacks, data over the
  /// model's limits (QR, PDF417, bar codes), a picture that cannot be read,
  /// decoded or is too large. Code 128 data is also checked against its
  /// code set and the model's maximum, which printing leaves to the caller.
  /// Call it before Open with the job that will then be printed, so that a
  /// job that cannot run whole prints nothing; the job must print through
  /// the printer it is given and not open or close it. A job may be run
  /// twice (check, then print), so pictures are read twice.
  void CheckJob(const std::function<void(TTillvox& printer)>& job) const;
  /// The printer's status, read from the open device (a serial port or a
  /// network printer). A printer that does not answer gives a record with
  /// Answered false; a garbled answer raises "resposta inválida".
  TPrinterStatus ReadStatus();
  /// Who the printer on the open device says it is, each answer waited for
  /// StatusTimeoutMs: Answered false when it did not tell its model; a
  /// garbled answer raises "resposta inválida".
  TPrinterIdentity ReadIdentity();

 private:
  friend class TTillvoxGeneric;
  int32_t spooler_job_ = 0;  ///< the spooler's number of the last Open's job
  std::unique_ptr<TTillvoxGeneric> driver_;
  const TTillvoxPrinterClass* driver_class_ = nullptr;
  TCodePage code_page_ = cpWindows1252;
  std::string print_buffer_;  // Print's converted text, kept for its storage
  void PrintConverted(std::string_view text, uint8_t lineBreaks);
  // Pictures are placed in software, so the printer's own justification
  // state is tracked here.
  TAlignment alignment_ = taLeftJustify;
  // What Columns() depends on.
  TTillvoxFontWidth font_width_ = fwNormal;
  TTextSizeLimits text_size_;
  bool inverted_ = false;  // for CheckJob's printer
  std::vector<TColumn> columns_;
  std::shared_ptr<std::string> memory_;  // the memory output's bytes
  std::string layout_buffer_;            // PrintWrapped's and PrintRow's lines
  void CheckColumnsFit(const std::vector<TColumn>& columns) const;
  // Raises on a model without QR codes that does not print the data as text.
  void CheckQRCode() const;
  void ResetLayoutState();
  bool checking_ = false;  // a CheckJob's printer: stricter, and writes nowhere

 public:
  /// Where Open sends the bytes: an installed printer, a port (COM1) or a file.
  std::string DeviceName;
  /// Serial settings for a port; 0 in a field keeps the port's own.
  TVkSerialCommParams SerialParams;
  /// The spooler job's title.
  std::string Title;
  /// How long ReadStatus waits for each answer, in milliseconds.
  uint32_t StatusTimeoutMs = 1000;
  /// Called with the bytes of every write that reached the output, in order:
  /// a copy of the job for whoever needs one (the receipt preview).
  std::function<void(const std::string& bytes)> OnWrite;
};

}  // namespace tillvox
