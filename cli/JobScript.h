// Job scripts: a print job as text, one facade operation per line.
//
// The format is public and stable. UTF-8 text, one operation per line (LF or
// CR LF); blank lines and lines whose first non-blank character is # are
// skipped. A line is an operation name (compared without regard to case) and
// its arguments, separated by blanks (spaces or tabs). Text arguments are
// double-quoted, with the escapes \\ \" \r \n \t \0 and \xHH (one byte of
// value HH, so a script can pass bytes that are not UTF-8). Counts are
// decimal 0..255. Font widths fwNormal, fwCondensed, fwExpanded; subsets
// csA, csB, csC; alignments taLeftJustify, taRightJustify, taCenter; styles
// zero or more of fsBold fsItalic fsUnderline fsStrikeOut; Booleans true,
// false. Operations:
//   Initialize            NewLine               LineFeed n
//   CutPaper              OpenDrawer            SetFontWidth w
//   SetFontStyles [s ...] SetAlignment a        Print "text" n
//   PrintCode128 "data" subset bool
//   PrintQRCode "data" [size n] [level L|M|Q|H]
//   SendText "text"       SendBytes "codes"
//   PrintImage "file" [threshold|diffusion]   (a relative file name is taken
//                                             from the script's folder)
//   PrintBarcode kind "data" [height n] [width n] [text above|below|both|none]
//       kinds ean13 ean8 upca upce code39 itf codabar code93
//   PrintPDF417 "data" [columns n] [level n] [module n]
//   SetCodePage windows1252|pc437|pc850|pc858|pc860
//   CutPaper [partial|full]
//   PrintWrapped "text" n                       (broken at spaces to the line)
//   SetColumns width left|right|center [width left|right|center ...]
//                                               (width 0: the rest of the line)
//   PrintRow "cell" ["cell" ...]                (one cell per column)
//   PrintRule [single|double]
//   SetTextSize width height                    (1..8 each)
//   SetInverted true|false
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "core/Tillvox.h"
#include "platform/Errors.h"

namespace tillvox::cli {

enum class TJobOp {
  Initialize,
  NewLine,
  LineFeed,
  CutPaper,
  OpenDrawer,
  SetFontWidth,
  SetFontStyles,
  SetAlignment,
  Print,
  PrintCode128,
  PrintQRCode,
  SendText,
  SendBytes,
  PrintImage,
  PrintBarcode,
  PrintPDF417,
  SetCodePage,
  PrintWrapped,
  SetColumns,
  PrintRow,
  PrintRule,
  SetTextSize,
  SetInverted
};

// One operation and its arguments; only those of its kind are meaningful.
struct TJobOperation {
  int Line = 0;
  TJobOp Op = TJobOp::Initialize;
  std::string Text;  // text, data or byte codes
  uint8_t Count = 0;
  TTillvoxFontWidth Width = fwNormal;
  TFontStyles Styles;
  TAlignment Alignment = taLeftJustify;
  TCode128Subset Subset = csA;
  bool HumanReadable = false;
  TImageOptions Image;
  TBarcodeKind Barcode = bkEAN13;
  TBarcodeOptions BarcodeOptions;
  TPDF417Options PDF417;
  TCodePage CodePage = cpWindows1252;
  std::vector<TColumn> Columns;    // SetColumns
  std::vector<std::string> Cells;  // PrintRow
  TRuleStyle Rule = rsSingle;
  uint8_t TextWidth = 1;  // SetTextSize
  uint8_t TextHeight = 1;
  bool Inverted = false;
  bool HasQROptions = false;  // PrintQRCode with size or level
  TQRCodeOptions QR;
  bool HasCutKind = false;  // CutPaper partial|full
  TCutKind Cut = ckFull;
};

// A bad line, or an operation that failed: the message is "linha N: " and
// the reason.
class EJobScriptError : public Exception {
 public:
  EJobScriptError(int line, const std::string& reason);
  int Line;
  std::string Reason;
};

class TJobScript {
 public:
  // Parses a whole script; raises EJobScriptError at the first bad line.
  static TJobScript Parse(std::string_view text);
  // Reads and parses a file; the file-open error when it cannot be read,
  // and a usage error past kMaxScriptBytes.
  // Relative picture names become relative to the file's folder.
  static TJobScript Load(const std::string& path);

  // Checks the whole script on the printer's model before anything is
  // opened (TTillvox::CheckJob): raises EJobScriptError for the first line
  // that could not run, so a job either runs whole or not at all. A new
  // operation needs nothing here: running it is its check, and a rule that
  // only a check should apply goes into the facade's checking printer.
  void Check(const TTillvox& printer) const;

  // Runs the operations in order on an open printer. A failing one raises
  // EJobScriptError with its line and the failure's message; what was
  // written before stays written.
  void Run(TTillvox& printer) const;

  std::vector<TJobOperation> Operations;
};

// Largest job script read: far more than any receipt, and a bound on what
// an endless input (/dev/zero) can take.
inline constexpr size_t kMaxScriptBytes = size_t{16} << 20;

// Reads a script's text from a stream, refusing more than kMaxScriptBytes
// (source names the input in the message).
std::string ReadScriptText(std::istream& in, const std::string& source);

// Runs one operation.
void RunJobOperation(const TJobOperation& op, TTillvox& printer);

// The form of every operation, as the error messages show it
// ("LineFeed n"), in the order of the format's description.
std::vector<std::string> JobOperationForms();

}  // namespace tillvox::cli
