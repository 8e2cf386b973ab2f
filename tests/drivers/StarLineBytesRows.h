// The golden rows of the Star Line Mode models beyond the operations every
// model has a row for in DriverBytesRows.h: the writes each makes, or its
// refusal. The pages are those of Star's Line Mode command manual for
// line thermal printers, Rev. 0.09 (ESC GS a: the line thermal and dot
// printer edition, Rev. 0.00).
#pragma once

#include <string>
#include <vector>

#include "core/Tillvox.h"
#include "support/ByteRows.h"
#include "support/ModelNames.h"

namespace tillvox::test::starbytes {

using test::ByteCase;

// A picture from rows of '#' (black) and '.' (white).
inline TPicture StarPicture(const std::vector<std::string>& rows) {
  TPicture p;
  p.Width = static_cast<uint32_t>(rows.front().size());
  p.Height = static_cast<uint32_t>(rows.size());
  for (const std::string& row : rows) {
    for (char c : row)
      p.Rgba += c == '.' ? std::string("\xff\xff\xff\xff", 4) : std::string(3, '\0') + '\xff';
  }
  return p;
}

const TImageOptions kStarThreshold{dtThreshold, false};

const ByteCase kCases[] = {
    // ------------------------------------ styles, fonts, sizes (p. 2-1, p. 3-11)
    {{kTSP143, kTSP650, kMCP3},
     "SetFontStyles bold: ESC E, underline off",
     [](TTillvox& p) { p.SetFontStyles(fsBold); },
     {"1b 45 1b 2d 00"}},
    {{kTSP143},
     "SetFontStyles none: ESC F, ESC - 0",
     [](TTillvox& p) { p.SetFontStyles({}); },
     {"1b 46 1b 2d 00"}},
    {{kTSP143},
     "SetFontWidth normal and condensed: ESC RS F 0 / 1, ESC i 0 0",
     [](TTillvox& p) {
       p.SetFontWidth(fwCondensed);
       p.SetFontWidth(fwNormal);
     },
     {"1b 1e 46 01", "1b 69 00 00", "1b 1e 46 00", "1b 69 00 00"}},
    {{kTSP143, kTSP650, kMCP3},
     "SetTextSize 3 wide, 2 high: ESC i height-1 width-1",
     [](TTillvox& p) { p.SetTextSize(3, 2); },
     {"1b 69 01 02"}},
    {{kTSP143},
     "SetTextSize 6 by 6, the largest",
     [](TTillvox& p) { p.SetTextSize(6, 6); },
     {"1b 69 05 05"}},
    // The expanded width doubles the width multiplier, and a size set
    // before goes out again with the width.
    {{kTSP143},
     "SetTextSize at expanded, then back to normal",
     [](TTillvox& p) {
       p.SetTextSize(1, 3);
       p.SetFontWidth(fwExpanded);
       p.SetTextSize(3, 6);
       p.SetFontWidth(fwNormal);
     },
     {"1b 69 02 00", "1b 1e 46 01", "1b 69 02 01", "1b 69 05 05", "1b 1e 46 00", "1b 69 05 02"}},
    {{kTSP143},
     "SetTextSize 7 wide: over ESC i's 6",
     [](TTillvox& p) { p.SetTextSize(7, 1); },
     {},
     "6"},
    {{kTSP143, kTSP650, kMCP3},
     "SetInverted on and off: ESC 4 / ESC 5",
     [](TTillvox& p) {
       p.SetInverted(true);
       p.SetInverted(false);
     },
     {"1b 34", "1b 35"}},
    {{kTSP143},
     "SetAlignment center, left: ESC GS a 1 / 0 (Rev. 0.00, p. 3-42)",
     [](TTillvox& p) {
       p.SetAlignment(taCenter);
       p.SetAlignment(taLeftJustify);
     },
     {"1b 1d 61 01", "1b 1d 61 00"}},
    {{kTSP143},
     "SetAlignment unknown: nothing",
     [](TTillvox& p) { p.SetAlignment(static_cast<TAlignment>(9)); },
     {}},

    // ------------------------------------------- code pages: ESC GS t n, Star's numbers
    {{kTSP143, kTSP650, kMCP3},
     "SetCodePage PC437, PC858, PC860, Windows-1252",
     [](TTillvox& p) {
       p.SetCodePage(cpPC437);
       p.SetCodePage(cpPC858);
       p.SetCodePage(cpPC860);
       p.SetCodePage(cpWindows1252);
     },
     {"1b 1d 74 01", "1b 1d 74 04", "1b 1d 74 06", "1b 1d 74 20"}},
    {{kTSP143},
     "SetCodePage PC850: not in Star's list",
     [](TTillvox& p) { p.SetCodePage(cpPC850); },
     {},
     "PC850"},
    {{kTSP143},
     "Print in PC860: converted, LF only",
     [](TTillvox& p) {
       p.SetCodePage(cpPC860);
       p.Print("ação", 1);
     },
     {"1b 1d 74 06", "61 87 84 6f", "0a"}},

    // ------------------------------------------------- line feeds and cuts (p. 3-79)
    {{kTSP143}, "LineFeed 3: LF LF LF", [](TTillvox& p) { p.LineFeed(3); }, {"0a 0a 0a"}},
    {{kTSP143, kTSP650, kMCP3},
     "CutPaper partial: ESC d 3, fed to the cutter",
     [](TTillvox& p) { p.CutPaper(ckPartial); },
     {"1b 64 03"}},
    {{kTSP143, kTSP650, kMCP3},
     "CutPaper full: the models cut partially only",
     [](TTillvox& p) { p.CutPaper(ckFull); },
     {},
     "total"},

    // ------------------------------------- bar codes: ESC b n1 n2 n3 n4 d... RS (p. 3-41)
    // % and the control characters in their two-character forms (p. 5-3):
    // a raw RS would end the symbol and run the rest as commands.
    {{kTSP143, kTSP650, kMCP3},
     "PrintCode128 with %, RS, DEL, not readable",
     [](TTillvox& p) {
       p.PrintCode128(
           "A%\x1e\x7f"
           "b",
           csB, false);
     },
     {"1b 62 06 01 01 30 41 25 30 25 5e 25 35 62 1e"}},
    {{kTSP143},
     "PrintBarcode EAN-13, check digit added, digits below, module 2, height 80",
     [](TTillvox& p) { p.PrintBarcode(bkEAN13, "789123456789"); },
     {"1b 62 03 02 01 50 37 38 39 31 32 33 34 35 36 37 38 39 35 1e"}},
    // ESC b takes UPC-E in its UPC-A form (p. 3-42).
    {{kTSP143},
     "PrintBarcode UPC-E 425261 as UPC-A 04210000526 4",
     [](TTillvox& p) { p.PrintBarcode(bkUPCE, "425261"); },
     {"1b 62 00 02 01 50 30 34 32 31 30 30 30 30 35 32 36 34 1e"}},
    {{kTSP143},
     "PrintBarcode Code 39 without digits, module 3, height 40",
     [](TTillvox& p) {
       p.PrintBarcode(bkCode39, "AB-12", {3, 40, btNone});
     },
     {"1b 62 04 01 02 28 41 42 2d 31 32 1e"}},
    {{kTSP143},
     "PrintBarcode ITF, digits above: printed below, module 4",
     [](TTillvox& p) {
       p.PrintBarcode(bkITF, "1234", {4, 60, btAbove});
     },
     {"1b 62 05 02 03 3c 31 32 33 34 1e"}},
    {{kTSP143},
     "PrintBarcode module 5: over ESC b's modes",
     [](TTillvox& p) {
       p.PrintBarcode(bkEAN8, "9638507", {5, 60, btBelow});
     },
     {},
     "de 2 a 4 pontos"},

    // ------------------------------------------------ QR: ESC GS y (from p. 3-119)
    {{kTSP143, kTSP650, kMCP3},
     "PrintQRCode module 8, level H",
     [](TTillvox& p) {
       p.PrintQRCode("abc", {8, qlLevelH});
     },
     {"1b 1d 79 53 30 02 1b 1d 79 53 32 08 1b 1d 79 53 31 03 "
      "1b 1d 79 44 31 00 03 00 61 62 63 1b 1d 79 50"}},
    {{kTSP143},
     "PrintQRCode module 9: over the cell sizes 1 to 8",
     [](TTillvox& p) {
       p.PrintQRCode("abc", {9, qlLevelL});
     },
     {},
     "9"},

    // ------------------------------------------- PDF417: ESC GS x (pp. 3-112, 3-113)
    {{kTSP143, kTSP650, kMCP3},
     "PrintPDF417 default options: the printer's ratio 1:2",
     [](TTillvox& p) { p.PrintPDF417("abc"); },
     {"1b 1d 78 53 30 00 01 02 1b 1d 78 53 32 03 1b 1d 78 53 33 03 1b 1d 78 53 31 01 "
      "1b 1d 78 44 03 00 61 62 63 1b 1d 78 50"}},
    {{kTSP143},
     "PrintPDF417 5 columns, level 4, module 2, rows 4",
     [](TTillvox& p) {
       p.PrintPDF417("abc", {5, 4, 2, 4});
     },
     {"1b 1d 78 53 30 01 00 05 1b 1d 78 53 32 02 1b 1d 78 53 33 04 1b 1d 78 53 31 04 "
      "1b 1d 78 44 03 00 61 62 63 1b 1d 78 50"}},
    {{kTSP143},
     "PrintPDF417 of 1025 bytes: over ESC GS x D's 1024",
     [](TTillvox& p) { p.PrintPDF417(std::string(1025, 'a')); },
     {},
     "1024"},

    // --------------------------------------------- pictures: ESC X (p. 3-36)
    {{kTSP143, kTSP650, kMCP3},
     "PrintImage 10x2: one band, three bytes a column",
     [](TTillvox& p) {
       p.PrintImage(StarPicture({"#........#", ".#........"}), kStarThreshold);
     },
     {"1b 30 1b 58 0a 00 80 00 00 40 00 00 " + Times(21, "00") + " 80 00 00 0a 1b 7a 01"}},
    // Row 24 starts the second band; rows 8 and 23 are the second and
    // third byte of the first.
    {{kTSP143},
     "PrintImage 1x25: two bands in one write",
     [](TTillvox& p) {
       std::vector<std::string> rows(25, ".");
       rows[8] = rows[23] = rows[24] = "#";
       p.PrintImage(StarPicture(rows), kStarThreshold);
     },
     {"1b 30 1b 58 01 00 00 80 01 0a 1b 58 01 00 80 00 00 0a 1b 7a 01"}},

};

}  // namespace tillvox::test::starbytes
