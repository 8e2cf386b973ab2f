/// \file
/// What a model can do, in one table per model: its command family, its
/// columns and dots, pictures, bar codes, code tables, status, cuts, text
/// sizes and drawer. The drivers read their figures from it, the facade
/// refuses what a model lacks by it (naming what the model has), and the
/// preview and the `models` command read it.
#pragma once

#include <array>
#include <cstdint>

#include "core/CommandFamily.h"

namespace tillvox {

struct TCodeTableCommand;

/// The linear bar codes of PrintBarcode (Code 128 has an operation of its own).
enum TBarcodeKind : uint8_t {
  bkEAN13,
  bkEAN8,
  bkUPCA,
  bkUPCE,
  bkCode39,
  bkITF,
  bkCodabar,
  bkCode93
};

/// The character tables Print can convert to. Windows-1252 is the default
/// that Initialize selects.
enum TCodePage : uint8_t { cpWindows1252, cpPC437, cpPC850, cpPC858, cpPC860 };

/// The cut of CutPaper: through the paper, or leaving a tab that holds it.
enum TCutKind : uint8_t { ckFull, ckPartial };

/// The module sizes a model's QR command takes: Min to Max dots in steps of
/// Step; Default is what it prints without options. All 0: no QR options.
struct TQRModuleRange {
  uint8_t Min = 0;      ///< Smallest module, dots.
  uint8_t Max = 0;      ///< Largest module, dots.
  uint8_t Step = 0;     ///< Dots between two sizes.
  uint8_t Default = 0;  ///< The size of PrintQRCode without options.
};

/// The largest text size of a model at one font width (1 and 1: no scaling).
struct TTextSizeLimits {
  uint8_t Width = 1;   ///< Largest width multiplier.
  uint8_t Height = 1;  ///< Largest height multiplier.
};

/// Characters on a line at each font width (see TTillvoxFontWidth).
struct TColumnCounts {
  uint8_t Normal = 0;     ///< At fwNormal.
  uint8_t Condensed = 0;  ///< At fwCondensed.
  uint8_t Expanded = 0;   ///< At fwExpanded.
};

/// The longest Code 128 data a model prints in each code set; 0: no Code 128.
struct TCode128Limits {
  uint8_t SubsetAB = 0;  ///< Characters in code set A or B.
  uint8_t SubsetC = 0;   ///< Digits in code set C.
};

/// How a model prints pictures.
enum class TImageCommand : uint8_t {
  None,          ///< No pictures.
  RasterGSv0,    ///< GS v 0 raster bands.
  BitImage,      ///< ESC * 8-dot bit-image bands.
  StarBitImage,  ///< Star's ESC X 24-dot bit-image bands.
};

/// How a model is asked for its status.
enum class TStatusRequest : uint8_t {
  None,            ///< The model cannot be asked.
  RealTimeDleEot,  ///< DLE EOT 1 to 4, answered at once.
  StarAutomatic,   ///< Star's ESC ACK SOH, answered at once by the automatic status.
};

/// A code table's entry in TModelCapabilities::CodePageNumbers: the number
/// its select command takes, or one of these.
enum : int16_t {
  kCodePageAbsent = -1,  ///< The model lacks the table.
  kCodePageBuiltIn = -2  ///< The model's only table: nothing to select.
};

/// The cash-drawer pins of the drawer connector (bits of DrawerPins).
enum : uint8_t {
  kDrawerPin2 = 1,  ///< The first drawer, the one OpenDrawer pulses.
  kDrawerPin5 = 2   ///< The second drawer.
};

/// One model's capability table. Every built-in model has one
/// (TTillvoxPrinterClass::Capabilities); a model of an application's own
/// gets its parent model's unless its class declares a static
/// Capabilities() of its own.
struct TModelCapabilities {
  /// The command language of the model's bytes.
  TCommandFamily Family = TCommandFamily::PlainText;
  /// Columns per font width; a plain-text model has the normal count at
  /// every width.
  TColumnCounts Columns;
  /// Code 128 maxima per code set.
  TCode128Limits Code128;
  /// Dots across the printable width for pictures; 0 without pictures.
  uint16_t PrintableDots = 0;
  /// The command pictures are printed by.
  TImageCommand Images = TImageCommand::None;
  /// The linear bar codes of PrintBarcode, as bits 1 << TBarcodeKind.
  uint8_t Barcodes = 0;
  /// Whether GS k 73 takes Code 128's symbol values (a start code 103 to
  /// 105, then one value per character or digit pair) rather than the code
  /// sets announced in the data with {A, {B, {C.
  bool Code128Values = false;
  /// Whether PrintQRCode draws a symbol.
  bool QRCode = false;
  /// What PrintQRCode does on a model without QR codes: print the data as
  /// text (a printer of text only, where that is the best it can do), or
  /// refuse before writing, naming the symbols the model does print.
  bool QRCodeAsText = true;
  /// The QR module sizes of PrintQRCode's options; all 0: no module sizes.
  TQRModuleRange QRModules;
  /// Whether the QR command sets the module size. A model whose QR prints
  /// a size of its own takes only the error-correction level as option.
  bool QRModuleSize = true;
  /// Whether PrintPDF417 draws a symbol.
  bool PDF417 = false;
  /// Per TCodePage: the number the model's select command takes for the
  /// table, kCodePageAbsent or kCodePageBuiltIn.
  std::array<int16_t, 5> CodePageNumbers = {kCodePageBuiltIn, kCodePageAbsent, kCodePageAbsent,
                                            kCodePageAbsent, kCodePageAbsent};
  /// The model's own numbering of its family's code-table command, which
  /// the preview reads its ESC t by; nullptr: the family's numbering.
  const TCodeTableCommand* CodeTables = nullptr;
  /// How the model is asked for its status.
  TStatusRequest Status = TStatusRequest::None;
  /// The cuts the model makes, as bits 1 << TCutKind; 0 without a cutter.
  uint8_t Cuts = 0;
  /// The largest text size per font width (TTillvoxFontWidth).
  std::array<TTextSizeLimits, 3> TextSizes = {};
  /// Whether the model prints white on black.
  bool Inverted = false;
  /// The drawer pins the model drives (kDrawerPin2, kDrawerPin5); 0: none.
  uint8_t DrawerPins = 0;

  /// Whether the model prints the bar-code kind.
  constexpr bool HasBarcode(TBarcodeKind kind) const { return (Barcodes >> kind) & 1u; }
  /// Whether the model has the code table.
  constexpr bool HasCodePage(TCodePage page) const {
    return page < 5 && CodePageNumbers[page] != kCodePageAbsent;
  }
  /// Whether the model makes the cut.
  constexpr bool HasCut(TCutKind kind) const { return (Cuts >> kind) & 1u; }
};

/// The name a code table is known by: "Windows-1252", "PC850", ...
const char* CodePageName(TCodePage page);

/// Every linear bar-code kind, as TModelCapabilities::Barcodes bits.
constexpr uint8_t kAllBarcodes = 0xFF;

}  // namespace tillvox
