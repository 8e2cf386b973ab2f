/// \file
/// The ESC/POS command set and the plain ESC/POS model of 48 columns, parent of
/// every maker's ESC/POS-derived model.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "core/Tillvox.h"
#include "platform/ResourceString.h"

namespace tillvox {

/// The ESC/POS drivers' translatable messages.
namespace tillvoxescposstr {
extern TResourceString SEscPos48Columns;  ///< "ESC/POS 48 colunas".
extern TResourceString SCode128TooLong;   ///< Code 128 data longer than the model prints.
extern TResourceString SQRCodeTooLong;    ///< QR data longer than the model's command holds.
}  // namespace tillvoxescposstr

/// The ESC/POS command set, parent of every ESC/POS model.
class TTillvoxESCPOS : public TTillvoxGeneric {
 public:
  /// The ESC/POS 48 row of the model table.
  static const TModelCapabilities& Capabilities();
  using TTillvoxGeneric::TTillvoxGeneric;

  std::string GetInitCommand() const override;
  std::string GetCodePageCommand() const override;
  void Initialize() override;
  void SetFontStyles(TFontStyles styles) override;
  void SetFontWidth(TTillvoxFontWidth width) override;
  void SetAlignment(TAlignment alignment) override;
  void PrintCode128(const std::string& data, TCode128Subset subset, bool humanReadable) override;
  void PrintQRCode(const std::string& data) override;
  void CutPaper() override;
  void OpenDrawer() override;
  /// DLE EOT 1 to 4: printer, offline-cause, error-cause and paper-sensor
  /// status, one byte each.
  TPrinterStatus ReadStatus() override;
  /// GS I 67, 66 and 65: model, maker and firmware (see TPrinterIdentity).
  TPrinterIdentity ReadIdentity() override;
  /// The record of the four answers; nullopt when one lacks the bits every
  /// answer has fixed (0xx1xx10), which is not an answer but noise.
  static std::optional<TPrinterStatus> DecodeRealTimeStatus(const std::string& answers);
  /// GS v 0 in bands of at most 24 lines, all in one write.
  void PrintRaster(const TMonoImage& image) override;
  /// GS w, GS h, GS H, then GS k m n with the kind's number m.
  void PrintBarcode(TBarcodeKind kind, const std::string& data,
                    const TBarcodeOptions& options) override;
  /// GS ( k of symbol 48: columns, rows, module, row height, error level,
  /// options, store, print.
  void PrintPDF417(const std::string& data, const TPDF417Options& options) override;
  /// ESC t with the table's number in the model's row; Windows-1252 is the
  /// model's GetCodePageCommand.
  void SetCodePage(TCodePage page) override;
  /// GS ! with the width multiplied by the expanded width's doubling.
  void SetTextSize(uint8_t width, uint8_t height) override;
  /// GS B.
  void SetInverted(bool inverted) override;
  void PrintQRCodeWithOptions(const std::string& data, const TQRCodeOptions& options) override;
  /// GS V 0 (full, the usual cut) and GS V 1 (partial).
  void CutPaperAs(TCutKind kind) override;
  /// Raises before anything is written when the QR data does not fit the
  /// length field of the model's command or a symbol at the level; public
  /// for the drivers of other families, whose printers print nothing either.
  static void CheckQRCodeLength(const std::string& data, size_t maxLength,
                                TQRErrorLevel level = qlLevelL);

 protected:
  /// The bar-code settings GS w, GS h and GS H.
  static std::string BarcodeSettings(const TBarcodeOptions& options);
  /// Writes ESC ! with the bits of the current width and styles.
  void SendPrintMode();
  /// Writes ESC command n, n being the justification; nothing for an unknown
  /// alignment.
  void SendJustification(char command, TAlignment alignment);
  /// Code 128 whose code set ({A, {B or {C) is announced inside the data, for
  /// printers that do not pick one themselves.
  void PrintCode128WithCodeSet(const std::string& data, TCode128Subset subset, bool humanReadable);
  /// Writes GS ! for the text size and the expanded width's doubling.
  void SendTextSize();
  /// Raises that the model lacks the bar-code kind.
  [[noreturn]] void NoBarcode(TBarcodeKind kind) const;
  /// Raises that the model lacks PDF417.
  [[noreturn]] void NoPDF417() const;
  /// GS ( k function 167, the QR module size of dots, unless the model's
  /// QR prints a size of its own (TModelCapabilities::QRModuleSize).
  void AppendQRModuleSize(std::string& bytes, uint8_t dots) const;

  bool SmallFont = false;    ///< Condensed width selected.
  TFontStyles Styles;        ///< The styles selected.
  bool DoubleWidth = false;  ///< Expanded width selected.
  uint8_t TextWidth = 1;     ///< Width multiplier of SetTextSize.
  uint8_t TextHeight = 1;    ///< Height multiplier of SetTextSize.
};

/// The plain ESC/POS model of 48 columns.
class TTillvoxESCPOS48 : public TTillvoxESCPOS {
 public:
  using TTillvoxESCPOS::TTillvoxESCPOS;
  static std::string GetName();  ///< "ESC/POS 48 colunas".
};

}  // namespace tillvox
