/// \file
/// Star printers in Star Line Mode (Star Micronics' Line Mode command manual
/// for line thermal printers, Rev. 0.09; the sections and pages
/// named beside each command are that manual's).
#pragma once

#include <optional>
#include <string>

#include "core/Tillvox.h"
#include "platform/ResourceString.h"

namespace tillvox {

/// The Star driver's translatable messages.
namespace tillvoxstarstr {
extern TResourceString SPDF417TooLong;  ///< PDF417 data longer than ESC GS x D takes.
extern TResourceString SBarcodeModule;  ///< A module width ESC b has no mode for.
}  // namespace tillvoxstarstr

/// Star Line Mode, printed by the rows of the Star models (TSP143, TSP650II,
/// mC-Print3). The figures come from the model's row; the status is Star's
/// automatic status, asked by ESC ACK SOH, and the printer names itself by
/// ESC # * (drivers/TillvoxStarStatus.cpp).
class TTillvoxStarLine : public TTillvoxGeneric {
 public:
  using TTillvoxGeneric::TTillvoxGeneric;

  /// ESC ACK SOH, answered at once by the automatic status; Answered false
  /// when nothing came within StatusTimeoutMs.
  TPrinterStatus ReadStatus() override;
  /// ESC # * LF NUL: the model name and version the printer sends back;
  /// Maker is "Star".
  TPrinterIdentity ReadIdentity() override;
  /// The status record of a whole automatic status (headers included);
  /// nullopt when the bytes are not one.
  static std::optional<TPrinterStatus> DecodeAutomaticStatus(const std::string& answer);
  /// The identity in a whole answer to ESC # * LF NUL; Answered false when
  /// the bytes are not one.
  static TPrinterIdentity DecodeVersion(const std::string& answer);
  /// The registered Star model a name the printer gives belongs to
  /// ("TSP143IIIU", "MCP31L"); empty when none does.
  static std::string RegisteredModelOf(const std::string& reported);

  /// ESC @.
  std::string GetInitCommand() const override;
  /// ESC GS t with Star's number of Windows-1252.
  std::string GetCodePageCommand() const override;
  /// LF alone: CR also feeds a line on these printers.
  std::string GetLineBreak() const override;
  void Initialize() override;
  /// ESC E / ESC F and ESC - 1 / ESC - 0; Star has no italic.
  void SetFontStyles(TFontStyles styles) override;
  /// ESC RS F: font A, or font B for condensed and, at double width,
  /// expanded; the width goes out again by ESC i.
  void SetFontWidth(TTillvoxFontWidth width) override;
  /// ESC GS a.
  void SetAlignment(TAlignment alignment) override;
  /// ESC b 6, the printer choosing the code set; '%' and the control
  /// characters are written as the two-character forms the printer takes.
  void PrintCode128(const std::string& data, TCode128Subset subset, bool humanReadable) override;
  void PrintQRCode(const std::string& data) override;
  /// ESC d 3: fed to the cutter, then cut.
  void CutPaper() override;
  /// ESC BEL with 200 ms on and off, then BEL: the first drawer.
  void OpenDrawer() override;
  /// ESC X in bands of 24 dots at 24-dot line spacing, then the usual 4 mm.
  void PrintRaster(const TMonoImage& image) override;
  /// ESC b with the kind's number, the mode of the module width and the
  /// height.
  void PrintBarcode(TBarcodeKind kind, const std::string& data,
                    const TBarcodeOptions& options) override;
  /// ESC GS x S, D and P.
  void PrintPDF417(const std::string& data, const TPDF417Options& options) override;
  /// ESC GS t with the table's number in the model's row.
  void SetCodePage(TCodePage page) override;
  /// ESC i: height and width multipliers, the width doubled at expanded.
  void SetTextSize(uint8_t width, uint8_t height) override;
  /// ESC 4 / ESC 5.
  void SetInverted(bool inverted) override;
  /// ESC GS y S 0, 2, 1, then D 1 and P.
  void PrintQRCodeWithOptions(const std::string& data, const TQRCodeOptions& options) override;
  /// ESC d 3 for the partial cut; a full cut is refused by the row.
  void CutPaperAs(TCutKind kind) override;

 private:
  void SendSize();
  bool Expanded = false;
  uint8_t TextWidth = 1;
  uint8_t TextHeight = 1;
};

}  // namespace tillvox
