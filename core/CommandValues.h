/// \file
/// The numbers the command families' commands take: print-mode bits,
/// bar-code kinds and code tables. The drivers write their bytes from these
/// tables and the preview reads the bytes back by the same ones, so the two
/// cannot disagree on what a number means. Commands of variable length keep
/// their encoder in the driver and their decoder in the preview.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/CommandFamily.h"
#include "core/ModelCapabilities.h"

namespace tillvox {

// ------------------------------------------------------------ print mode
// ESC ! n, the bits of the print-mode byte (Epson ESC/POS Command
// Reference, "ESC !: Select print mode(s)"; the same bits in Citizen's
// CMP-10 manual, ESC ! n). The preview reads Bematech's and Daruma's ESC !
// by them too.
inline constexpr uint8_t kPrintModeFontB = 0x01;
inline constexpr uint8_t kPrintModeBold = 0x08;
inline constexpr uint8_t kPrintModeDoubleHeight = 0x10;
inline constexpr uint8_t kPrintModeDoubleWidth = 0x20;
inline constexpr uint8_t kPrintModeUnderline = 0x80;

// -------------------------------------------------------------- bar codes

/// A bar-code kind and the number a family's bar-code command takes for it.
struct TBarcodeNumber {
  TBarcodeKind Kind;
  uint8_t Number;
};

/// A family's linear bar-code command: the numbers of the kinds it prints,
/// and the number of its Code 128.
struct TBarcodeCommand {
  std::span<const TBarcodeNumber> Kinds;
  uint8_t Code128;
};

// GS k m, function B: the data's length follows m (Epson ESC/POS Command
// Reference, "GS k: Print barcode"). Function A numbers the first seven
// kinds m - 65 and ends the data with NUL.
inline constexpr TBarcodeNumber kGsBarcodes[] = {
    {bkUPCA, 65},   {bkUPCE, 66}, {bkEAN13, 67},   {bkEAN8, 68},
    {bkCode39, 69}, {bkITF, 70},  {bkCodabar, 71}, {bkCode93, 72},
};
inline constexpr uint8_t kGsFunctionA = 65;
// GS k 73: Code 128, its code sets chosen in the data.
inline constexpr uint8_t kGsCode128 = 73;

// Daruma's ESC b type width height hri data NUL; it has no UPC-E.
inline constexpr TBarcodeNumber kDarumaBarcodes[] = {
    {bkEAN13, 1},  {bkEAN8, 2}, {bkITF, 4},     {bkCode39, 6},
    {bkCode93, 7}, {bkUPCA, 8}, {bkCodabar, 9},
};
// Its type 5: Code 128, the code sets picked by the printer.
inline constexpr uint8_t kDarumaCode128 = 5;

// Star's ESC b n1 n2 n3 n4 data RS (Star's Line Mode command manual,
// Rev. 0.09, 3.3.10, p. 3-41): 8 is NW-7, Star's name for Codabar.
inline constexpr TBarcodeNumber kStarBarcodes[] = {
    {bkUPCE, 0},   {bkUPCA, 1}, {bkEAN8, 2},   {bkEAN13, 3},
    {bkCode39, 4}, {bkITF, 5},  {bkCode93, 7}, {bkCodabar, 8},
};
// n1 6: Code 128, the start code picked by the printer.
inline constexpr uint8_t kStarCode128 = 6;

/// The bar-code command of a family; no kinds where it has none.
constexpr TBarcodeCommand BarcodeCommandOf(TCommandFamily family) {
  switch (family) {
    case TCommandFamily::EscPos:
    case TCommandFamily::Datecs:
    case TCommandFamily::Diebold:
    case TCommandFamily::Bematech:
      return {kGsBarcodes, kGsCode128};
    case TCommandFamily::Daruma:
      return {kDarumaBarcodes, kDarumaCode128};
    case TCommandFamily::StarLine:
      return {kStarBarcodes, kStarCode128};
    case TCommandFamily::PlainText:
    case TCommandFamily::EscP:
      break;
  }
  return {{}, 0};
}

/// The number of a kind in a bar-code command, or -1 when it lacks the kind.
constexpr int BarcodeNumberOf(std::span<const TBarcodeNumber> kinds, TBarcodeKind kind) {
  for (const TBarcodeNumber& k : kinds) {
    if (k.Kind == kind) return k.Number;
  }
  return -1;
}

/// The kind a bar-code command's number stands for; false for a number it
/// does not have.
constexpr bool BarcodeKindOf(std::span<const TBarcodeNumber> kinds, int number,
                             TBarcodeKind& kind) {
  for (const TBarcodeNumber& k : kinds) {
    if (k.Number != number) continue;
    kind = k.Kind;
    return true;
  }
  return false;
}

// ------------------------------------------------------------ code tables

/// A code table as a family's select command numbers it.
struct TCodeTable {
  uint8_t Number;
  /// The TCodePage it is, or -1 for a table Print does not convert to.
  int8_t Page;
  /// The name the makers' manuals give it.
  const char* Label;
  /// Its character set by the ICU converter's name, which the preview draws
  /// it with; nullptr for a table ICU lacks and the preview has of its own.
  const char* Charset;
};

/// A code-table command: the bytes before the number, and what the numbers
/// select.
struct TCodeTableCommand {
  std::string_view Prefix;
  std::span<const TCodeTable> Tables;
};

// Epson's numbering of ESC t (ESC/POS Command Reference, "ESC t: Select
// character code table"; the TM-T88 manual's p. 5-13 lists pages 0-5,
// Samsung's SRP-275 manual p. 5-33 the same numbers up to 30), which Elgin,
// Xprinter, Citizen, Bixolon, Diebold, Daruma and Datecs follow. The pages
// missing here (Hiragana and Kanji, PC853, the Thai, TCVN-3, PC1118/1119,
// KZ-1048 and Indian pages) have no converter in ICU: the preview draws
// them as boxes and marks the command.
inline constexpr TCodeTable kEpsonCodeTables[] = {
    {0, cpPC437, "PC437", "ibm-437"},
    {1, -1, "Katakana", nullptr},
    {2, cpPC850, "PC850", "ibm-850"},
    {3, cpPC860, "PC860", "ibm-860"},
    {4, -1, "PC863", "ibm-863"},
    {5, -1, "PC865", "ibm-865"},
    {11, -1, "PC851", "ibm-851"},
    {13, -1, "PC857", "ibm-857"},
    {14, -1, "PC737", "ibm-737"},
    {15, -1, "ISO8859-7", "iso-8859-7"},
    {16, cpWindows1252, "WPC1252", "windows-1252"},
    {17, -1, "PC866", "ibm-866"},
    {18, -1, "PC852", "ibm-852"},
    {19, cpPC858, "PC858", "ibm-858"},
    {32, -1, "PC720", "ibm-720"},
    {33, -1, "WPC775", "ibm-775"},
    {34, -1, "PC855", "ibm-855"},
    {35, -1, "PC861", "ibm-861"},
    {36, -1, "PC862", "ibm-862"},
    {37, -1, "PC864", "ibm-864"},
    {38, -1, "PC869", "ibm-869"},
    {39, -1, "ISO8859-2", "iso-8859-2"},
    {40, -1, "ISO8859-15", "iso-8859-15"},
    {41, -1, "PC1098", "ibm-1098"},
    {44, -1, "PC1125", "ibm-1125"},
    {45, -1, "WPC1250", "windows-1250"},
    {46, -1, "WPC1251", "windows-1251"},
    {47, -1, "WPC1253", "windows-1253"},
    {48, -1, "WPC1254", "windows-1254"},
    {49, -1, "WPC1255", "windows-1255"},
    {50, -1, "WPC1256", "windows-1256"},
    {51, -1, "WPC1257", "windows-1257"},
    {52, -1, "WPC1258", "windows-1258"},
};

// Bematech's own numbering of ESC t (ESC/Bema mode): table 2 is the one its
// jobs send Windows-1252 text under.
inline constexpr TCodeTable kBematechCodeTables[] = {
    {2, cpWindows1252, "WPC1252", "windows-1252"},
};

// Datecs' ESC u n (DATECS DPP-450 Programmer's Manual, 73. "Selecting Code
// table (ESC u)"), the tables ICU has a converter for. Left out: 3
// Lithuanian, 5 Polish, 8 Bulgarian, 10 Latvian and 20 Katakana, which have
// none, and 6 Turkish (857), whose euro sign the manual does not place.
inline constexpr TCodeTable kDatecsCodeTables[] = {
    {0, cpPC437, "PC437", "ibm-437"},
    {1, cpPC850, "PC850", "ibm-850"},
    {2, cpPC860, "PC860", "ibm-860"},
    {4, -1, "PC852", "ibm-852"},
    {7, -1, "WPC775", "ibm-775"},
    {9, -1, "PC866", "ibm-866"},
    {11, -1, "PC737", "ibm-737"},
    {12, -1, "PC862", "ibm-862"},
    {13, cpWindows1252, "WPC1252", "windows-1252"},
    {14, -1, "WPC1250", "windows-1250"},
    {15, -1, "WPC1254", "windows-1254"},
    {16, -1, "WPC1257", "windows-1257"},
    {17, -1, "WPC1251", "windows-1251"},
    {18, -1, "WPC1253", "windows-1253"},
    {19, -1, "WPC1255", "windows-1255"},
};

// Star's numbering of ESC GS t n ("Select code page" in Star's Line Mode
// command manual), the tables ICU has a converter for; 1, not 0 or 3, is
// the PC437 the drivers select.
inline constexpr TCodeTable kStarCodeTables[] = {
    {0, -1, "Normal", "ibm-437"},        {1, cpPC437, "PC437", "ibm-437"},
    {3, -1, "PC437", "ibm-437"},         {4, cpPC858, "PC858", "ibm-858"},
    {5, -1, "PC852", "ibm-852"},         {6, cpPC860, "PC860", "ibm-860"},
    {7, -1, "PC861", "ibm-861"},         {8, -1, "PC863", "ibm-863"},
    {9, -1, "PC865", "ibm-865"},         {10, -1, "PC866", "ibm-866"},
    {11, -1, "PC855", "ibm-855"},        {12, -1, "PC857", "ibm-857"},
    {13, -1, "PC862", "ibm-862"},        {14, -1, "PC864", "ibm-864"},
    {15, -1, "PC737", "ibm-737"},        {17, -1, "PC869", "ibm-869"},
    {21, -1, "PC874", "ibm-874"},        {32, cpWindows1252, "WPC1252", "windows-1252"},
    {33, -1, "WPC1250", "windows-1250"}, {34, -1, "WPC1251", "windows-1251"},
};

// Wincor Nixdorf's numbering of ESC t on the TH230 (TH230/TH230+ Programmers
// Guide, July 2013: the character sets GS I 130 reports, p. 152; the
// character code tables "Page 1" PC850 to "Page 8" WPC1252, pp. 207-214).
// Its pages follow one another from 0, so WPC1252 is 8, not Epson's 16.
inline constexpr TCodeTable kWincorTH230CodeTables[] = {
    {0, cpPC437, "PC437", "ibm-437"},
    {1, cpPC850, "PC850", "ibm-850"},
    {2, -1, "PC852", "ibm-852"},
    {3, cpPC860, "PC860", "ibm-860"},
    {4, -1, "PC863", "ibm-863"},
    {5, -1, "PC865", "ibm-865"},
    {6, cpPC858, "PC858", "ibm-858"},
    {7, -1, "PC866", "ibm-866"},
    {8, cpWindows1252, "WPC1252", "windows-1252"},
    {9, -1, "PC862", "ibm-862"},
    {10, -1, "PC737", "ibm-737"},
    {11, -1, "PC874", "ibm-874"},
};

inline constexpr TCodeTableCommand kEscTCommand{"\x1bt", kEpsonCodeTables};
inline constexpr TCodeTableCommand kBematechEscTCommand{"\x1bt", kBematechCodeTables};
inline constexpr TCodeTableCommand kDatecsEscUCommand{"\x1bu", kDatecsCodeTables};
inline constexpr TCodeTableCommand kStarEscGsTCommand{"\x1b\x1dt", kStarCodeTables};
inline constexpr TCodeTableCommand kWincorTH230EscTCommand{"\x1bt", kWincorTH230CodeTables};

inline constexpr TCodeTableCommand kEscPosCodeTableCommands[] = {kEscTCommand};
inline constexpr TCodeTableCommand kBematechCodeTableCommands[] = {kBematechEscTCommand};
// Datecs selects its tables by ESC u and also takes Epson's ESC t.
inline constexpr TCodeTableCommand kDatecsCodeTableCommands[] = {kDatecsEscUCommand, kEscTCommand};
inline constexpr TCodeTableCommand kStarCodeTableCommands[] = {kStarEscGsTCommand};

/// The code-table commands of a family, the one its drivers send first;
/// none for ESC/P, whose ESC t picks one of the tables ESC ( t assigned,
/// and plain text.
constexpr std::span<const TCodeTableCommand> CodeTableCommandsOf(TCommandFamily family) {
  switch (family) {
    case TCommandFamily::EscPos:
    case TCommandFamily::Diebold:
    case TCommandFamily::Daruma:
      return kEscPosCodeTableCommands;
    case TCommandFamily::Datecs:
      return kDatecsCodeTableCommands;
    case TCommandFamily::Bematech:
      return kBematechCodeTableCommands;
    case TCommandFamily::StarLine:
      return kStarCodeTableCommands;
    case TCommandFamily::PlainText:
    case TCommandFamily::EscP:
      break;
  }
  return {};
}

/// The table a number selects, or nullptr.
constexpr const TCodeTable* CodeTableOf(std::span<const TCodeTable> tables, int number) {
  for (const TCodeTable& t : tables) {
    if (t.Number == number) return &t;
  }
  return nullptr;
}

/// TModelCapabilities::CodePageNumbers of a model with every table of the
/// command that Print converts to.
constexpr std::array<int16_t, 5> CodePageNumbersOf(std::span<const TCodeTable> tables) {
  std::array<int16_t, 5> numbers = {kCodePageAbsent, kCodePageAbsent, kCodePageAbsent,
                                    kCodePageAbsent, kCodePageAbsent};
  for (const TCodeTable& t : tables) {
    if (t.Page >= 0) numbers[static_cast<size_t>(t.Page)] = t.Number;
  }
  return numbers;
}

/// The same for a model with the command's Windows-1252 table only.
constexpr std::array<int16_t, 5> Windows1252NumberOf(std::span<const TCodeTable> tables) {
  std::array<int16_t, 5> numbers = CodePageNumbersOf(tables);
  for (size_t page = cpWindows1252 + 1; page < numbers.size(); ++page) {
    numbers[page] = kCodePageAbsent;
  }
  return numbers;
}

}  // namespace tillvox
