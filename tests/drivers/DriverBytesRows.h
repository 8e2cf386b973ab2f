// The golden rows of the driver byte tests: the writes each model makes for
// each operation. DriverBytesTest checks the drivers against them, and the
// preview reads every row back (tests/preview/GoldenRowsTest.cpp).
#pragma once

#include <string>
#include <vector>

#include "core/Tillvox.h"
#include "support/ByteRows.h"
#include "support/ModelNames.h"

namespace tillvox::test::driverbytes {

using test::ByteCase;

const ByteCase kCases[] = {
    // ------------------------------------------------ every model, one row per family
    {{kG40, kG48}, "Initialize", [](TTillvox& p) { p.Initialize(); }, {}},
    {{kEP, kT20, kT81, kI9, kXP, kDB, kD7, kD8, kT88, kT90, kT88III, kH5000, kT20III, kL90, kCT310, kSRP350, kXP80, kEP58},
     "Initialize",
     [](TTillvox& p) { p.Initialize(); },
     {"1b 40", "1b 74 10", "1b 21 00"}},
    // The TH230 numbers WPC1252 8 (TH230/TH230+ Programmers Guide, p. 152).
    {{kTH230}, "Initialize", [](TTillvox& p) { p.Initialize(); }, {"1b 40", "1b 74 08", "1b 21 00"}},
    {{kB25, kB42},
     "Initialize",
     [](TTillvox& p) { p.Initialize(); },
     {"1b 40 1d f9 20 00 1b 74 02 1b 33 12"}},
    {{kDC25, kDC35},
     "Initialize",
     [](TTillvox& p) { p.Initialize(); },
     {"1b 40", "1b 75 0d", "1b 21 00", "1b 33 19"}},
    {{kP40, kP48},
     "Initialize",
     [](TTillvox& p) { p.Initialize(); },
     {"1b 40 1b 28 74 03 00 00 03 00 1b 74 00 1b 50 1b 0f"}},

    {{kG40, kG48, kEP,  kB25, kB42, kD7,     kD8,    kT20,    kT81,  kDB,
      kI9,  kP40, kP48, kXP,  kT88, kT90, kT88III, kH5000, kT20III, kL90, kCT310, kSRP350, kXP80, kTH230, kEP58},
     "Print Olá, 2 line breaks",
     [](TTillvox& p) { p.Print("Olá", 2); },
     {"4f 6c e1", "0d 0a 0d 0a"}},
    {{kDC25, kDC35},
     "Print Olá, 2 line breaks",
     [](TTillvox& p) { p.Print("Olá", 2); },
     {"4f 6c e1", "0a 0a"}},

    {{kG40, kG48, kP40, kP48},
     "SetAlignment right",
     [](TTillvox& p) { p.SetAlignment(taRightJustify); },
     {}},
    {{kEP, kB25, kB42, kT20, kT81, kDC25, kDC35, kDB, kI9, kXP, kT88, kT90, kT88III, kH5000, kT20III, kL90, kCT310, kSRP350,
      kXP80, kTH230, kEP58},
     "SetAlignment right",
     [](TTillvox& p) { p.SetAlignment(taRightJustify); },
     {"1b 61 02"}},
    {{kD7, kD8},
     "SetAlignment right",
     [](TTillvox& p) { p.SetAlignment(taRightJustify); },
     {"1b 6a 02"}},

    {{kG40, kG48},
     "SetFontStyles italic underline",
     [](TTillvox& p) { p.SetFontStyles(fsItalic + fsUnderline); },
     {}},
    {{kEP, kT20, kT81, kDC25, kDC35, kDB, kI9, kXP, kT88, kT90, kT88III, kH5000, kT20III, kL90, kCT310, kSRP350, kXP80, kTH230, kEP58},
     "SetFontStyles italic underline",
     [](TTillvox& p) { p.SetFontStyles(fsItalic + fsUnderline); },
     {"1b 21 80"}},
    {{kB25, kB42},
     "SetFontStyles italic underline",
     [](TTillvox& p) { p.SetFontStyles(fsItalic + fsUnderline); },
     {"1b 46 1b 34 1b 2d 01"}},
    {{kD7, kD8},
     "SetFontStyles italic underline",
     [](TTillvox& p) { p.SetFontStyles(fsItalic + fsUnderline); },
     {"1b 46 1b 34 01 1b 2d 01"}},
    {{kP40, kP48},
     "SetFontStyles italic underline",
     [](TTillvox& p) { p.SetFontStyles(fsItalic + fsUnderline); },
     {"1b 48 1b 34 1b 2d 01"}},

    {{kG40, kG48}, "SetFontWidth expanded", [](TTillvox& p) { p.SetFontWidth(fwExpanded); }, {}},
    {{kEP, kT20, kT81, kDC25, kDC35, kDB, kI9, kXP, kT88, kT90, kT88III, kH5000, kT20III, kL90, kCT310, kSRP350, kXP80, kTH230, kEP58},
     "SetFontWidth expanded",
     [](TTillvox& p) { p.SetFontWidth(fwExpanded); },
     {"1b 21 21"}},
    {{kB25, kB42, kD7, kD8},
     "SetFontWidth expanded",
     [](TTillvox& p) { p.SetFontWidth(fwExpanded); },
     {"0f 1b 57 01"}},
    {{kP40, kP48},
     "SetFontWidth expanded",
     [](TTillvox& p) { p.SetFontWidth(fwExpanded); },
     {"12 1b 4d"}},

    {{kG40, kG48, kP40, kP48},
     "PrintCode128 1234 csC readable",
     [](TTillvox& p) { p.PrintCode128("1234", csC, true); },
     {"31 32 33 34"}},
    {{kEP, kB25, kB42, kDB},
     "PrintCode128 1234 csC readable",
     [](TTillvox& p) { p.PrintCode128("1234", csC, true); },
     {"1d 77 02 1d 68 30 1d 48 02 1d 6b 49 04 31 32 33 34"}},
    {{kT20, kT81, kDC25, kDC35, kI9, kXP, kT88, kT90, kT88III, kH5000, kT20III, kL90, kCT310, kSRP350, kXP80, kEP58},
     "PrintCode128 1234 csC readable",
     [](TTillvox& p) { p.PrintCode128("1234", csC, true); },
     {"1d 77 02 1d 68 30 1d 48 02 1d 6b 49 04 7b 43 0c 22"}},
    // The TH230's GS k 73 takes symbol values: START C (105), then 12 and 34.
    {{kTH230},
     "PrintCode128 1234 csC readable",
     [](TTillvox& p) { p.PrintCode128("1234", csC, true); },
     {"1d 77 02 1d 68 30 1d 48 02 1d 6b 49 03 69 0c 22"}},
    // START B (104), then each character less 32.
    {{kTH230},
     "PrintCode128 Ab1~ csB, not readable",
     [](TTillvox& p) { p.PrintCode128("Ab1~", csB, false); },
     {"1d 77 02 1d 68 30 1d 48 00 1d 6b 49 05 68 21 42 11 5e"}},
    // START A (103): a control character is its value plus 64.
    {{kTH230},
     "PrintCode128 A TAB Z csA readable",
     [](TTillvox& p) { p.PrintCode128("A\tZ", csA, true); },
     {"1d 77 02 1d 68 30 1d 48 02 1d 6b 49 04 67 21 49 3a"}},
    {{kD7, kD8},
     "PrintCode128 1234 csC readable",
     [](TTillvox& p) { p.PrintCode128("1234", csC, true); },
     {"1b 62 05 02 32 01 31 32 33 34 00"}},

    {{kG40, kG48, kP40, kP48},
     "PrintQRCode abc",
     [](TTillvox& p) { p.PrintQRCode("abc"); },
     {"61 62 63"}},
    {{kEP, kT20, kT81, kDB, kI9, kXP, kT88, kT20III, kL90, kCT310, kSRP350, kXP80, kEP58},
     "PrintQRCode abc",
     [](TTillvox& p) { p.PrintQRCode("abc"); },
     {"1d 28 6b 04 00 31 41 32 00 1d 28 6b 03 00 31 43 04 1d 28 6b 03 00 31 45 30 "
      "1d 28 6b 06 00 31 50 30 61 62 63 1d 28 6b 03 00 31 51 30"}},
    // The TM-T90's GS ( k has no module-size function: model, level, data, print.
    {{kT90},
     "PrintQRCode abc",
     [](TTillvox& p) { p.PrintQRCode("abc"); },
     {"1d 28 6b 04 00 31 41 32 00 1d 28 6b 03 00 31 45 30 "
      "1d 28 6b 06 00 31 50 30 61 62 63 1d 28 6b 03 00 31 51 30"}},
    // An ESC/POS model without GS ( k refuses, naming the codes it prints.
    {{kT88III, kH5000, kTH230},
     "PrintQRCode abc",
     [](TTillvox& p) { p.PrintQRCode("abc"); },
     {},
     "não imprime códigos QR; imprime os códigos EAN-13, EAN-8, UPC-A, UPC-E, Code 39, ITF, "
     "Codabar, Code 93, Code 128"},
    {{kDC25, kDC35},
     "PrintQRCode abc",
     [](TTillvox& p) { p.PrintQRCode("abc"); },
     {"1d 53 00 1d 51 06 01 01 03 00 61 62 63"}},
    {{kB25, kB42},
     "PrintQRCode abc",
     [](TTillvox& p) { p.PrintQRCode("abc"); },
     {"1d 6b 51 00 08 08 01 03 00 61 62 63"}},
    {{kD7, kD8},
     "PrintQRCode abc",
     [](TTillvox& p) { p.PrintQRCode("abc"); },
     {"1b 81 05 00 04 30 61 62 63"}},

    {{kG40, kG48, kP40, kP48}, "CutPaper", [](TTillvox& p) { p.CutPaper(); }, {}},
    {{kEP, kXP, kCT310, kSRP350, kXP80, kTH230, kEP58},
     "CutPaper",
     [](TTillvox& p) { p.CutPaper(); },
     {"1d 56 00"}},
    {{kT20, kT81, kI9, kT88, kT90, kT88III, kT20III, kL90},
     "CutPaper",
     [](TTillvox& p) { p.CutPaper(); },
     {"0d 0a 0d 0a 0d 0a", "1d 56 00"}},
    // The TM-H5000II's GS V has no full cut: its cut is the partial one.
    {{kH5000}, "CutPaper", [](TTillvox& p) { p.CutPaper(); }, {"0d 0a 0d 0a 0d 0a", "1d 56 01"}},
    {{kDC25, kDC35}, "CutPaper", [](TTillvox& p) { p.CutPaper(); }, {"0a 0a 0a", "1d 56 00"}},
    {{kDB}, "CutPaper", [](TTillvox& p) { p.CutPaper(); }, {"11"}},
    {{kB25, kB42}, "CutPaper", [](TTillvox& p) { p.CutPaper(); }, {"1b 6d"}},
    {{kD7, kD8},
     "CutPaper",
     [](TTillvox& p) { p.CutPaper(); },
     {"0d 0a 0d 0a 0d 0a 0d 0a", "1b 6d"}},

    {{kG40, kG48, kP40, kP48}, "OpenDrawer", [](TTillvox& p) { p.OpenDrawer(); }, {}},
    {{kEP, kT20, kT81, kDC25, kDC35, kI9, kXP, kT88, kT90, kT88III, kH5000, kT20III, kL90, kCT310, kSRP350, kXP80, kTH230, kEP58},
     "OpenDrawer",
     [](TTillvox& p) { p.OpenDrawer(); },
     {"1b 70 00 64 64"}},
    {{kDB}, "OpenDrawer", [](TTillvox& p) { p.OpenDrawer(); }, {"1b 26 30 0c 30"}},
    {{kB25, kB42}, "OpenDrawer", [](TTillvox& p) { p.OpenDrawer(); }, {"1b 76 64"}},
    {{kD7, kD8}, "OpenDrawer", [](TTillvox& p) { p.OpenDrawer(); }, {"1b 70"}},

    // Star Line Mode; its other operations are in StarLineBytesRows.h.
    {{kTSP143, kTSP650, kMCP3},
     "Initialize",
     [](TTillvox& p) { p.Initialize(); },
     {"1b 40", "1b 1d 74 20"}},
    {{kTSP143, kTSP650, kMCP3},
     "Print Olá, 2 line breaks",
     [](TTillvox& p) { p.Print("Olá", 2); },
     {"4f 6c e1", "0a 0a"}},
    {{kTSP143, kTSP650, kMCP3},
     "SetAlignment right",
     [](TTillvox& p) { p.SetAlignment(taRightJustify); },
     {"1b 1d 61 02"}},
    {{kTSP143, kTSP650, kMCP3},
     "SetFontStyles italic underline",
     [](TTillvox& p) { p.SetFontStyles(fsItalic + fsUnderline); },
     {"1b 46 1b 2d 01"}},
    {{kTSP143, kTSP650, kMCP3},
     "SetFontWidth expanded",
     [](TTillvox& p) { p.SetFontWidth(fwExpanded); },
     {"1b 1e 46 01", "1b 69 00 01"}},
    {{kTSP143, kTSP650, kMCP3},
     "PrintCode128 1234 csC readable",
     [](TTillvox& p) { p.PrintCode128("1234", csC, true); },
     {"1b 62 06 02 01 30 31 32 33 34 1e"}},
    {{kTSP143, kTSP650, kMCP3},
     "PrintQRCode abc",
     [](TTillvox& p) { p.PrintQRCode("abc"); },
     {"1b 1d 79 53 30 02 1b 1d 79 53 32 04 1b 1d 79 53 31 00 "
      "1b 1d 79 44 31 00 03 00 61 62 63 1b 1d 79 50"}},
    {{kTSP143, kTSP650, kMCP3}, "CutPaper", [](TTillvox& p) { p.CutPaper(); }, {"1b 64 03"}},
    {{kTSP143, kTSP650, kMCP3},
     "OpenDrawer",
     [](TTillvox& p) { p.OpenDrawer(); },
     {"1b 07 14 14 07"}},

    // ------------------------------------------------------- ESC/POS print mode
    {{kEP},
     "width and styles compose one print mode",
     [](TTillvox& p) {
       p.Initialize();
       p.SetFontWidth(fwExpanded);
       p.SetFontStyles(fsBold + fsUnderline);
       p.SetFontWidth(fwCondensed);
       p.SetFontStyles(fsItalic);
     },
     {"1b 40", "1b 74 10", "1b 21 00", "1b 21 21", "1b 21 a9", "1b 21 89", "1b 21 01"}},
    {{kEP},
     "Initialize clears width and styles",
     [](TTillvox& p) {
       p.SetFontWidth(fwExpanded);
       p.SetFontStyles(fsBold);
       p.Initialize();
       p.SetFontStyles(fsUnderline);
     },
     {"1b 21 21", "1b 21 29", "1b 40", "1b 74 10", "1b 21 00", "1b 21 80"}},
    {{kEP},
     "cut and bar code keep the print mode",
     [](TTillvox& p) {
       p.SetFontWidth(fwExpanded);
       p.CutPaper();
       p.PrintCode128("", csA, false);
       p.SetFontStyles(fsBold);
     },
     {"1b 21 21", "1d 56 00", "1d 77 02 1d 68 30 1d 48 00 1d 6b 49 00", "1b 21 29"}},
    {{kEP},
     "unknown width is normal, unknown alignment writes nothing",
     [](TTillvox& p) {
       p.SetFontStyles(fsBold);
       p.SetFontWidth(static_cast<TTillvoxFontWidth>(7));
       p.SetAlignment(static_cast<TAlignment>(3));
     },
     {"1b 21 08", "1b 21 08"}},
    {{kEP, kT20, kT20III, kL90, kCT310, kXP80, kTH230},
     "SetAlignment left and center",
     [](TTillvox& p) {
       p.SetAlignment(taLeftJustify);
       p.SetAlignment(taCenter);
     },
     {"1b 61 00", "1b 61 01"}},
    {{kEP},
     "PrintQRCode of nothing still sends all five commands",
     [](TTillvox& p) { p.PrintQRCode(""); },
     {"1d 28 6b 04 00 31 41 32 00 1d 28 6b 03 00 31 43 04 1d 28 6b 03 00 31 45 30 "
      "1d 28 6b 03 00 31 50 30 1d 28 6b 03 00 31 51 30"}},

    // ------------------------------------------------------------- Code 128
    {{kEP, kB25, kDB},
     "PrintCode128 odd csC digits, not readable: sent as given",
     [](TTillvox& p) { p.PrintCode128("123456789012345", csC, false); },
     {"1d 77 02 1d 68 30 1d 48 00 1d 6b 49 0f "
      "31 32 33 34 35 36 37 38 39 30 31 32 33 34 35"}},
    {{kT20, kT20III, kL90, kCT310, kXP80},
     "PrintCode128 nine letters csA readable",
     [](TTillvox& p) { p.PrintCode128("ABCDEFGHI", csA, true); },
     {"1d 77 02 1d 68 30 1d 48 02 1d 6b 49 0b 7b 41 41 42 43 44 45 46 47 48 49"}},
    {{kTH230},
     "PrintCode128 nine letters csA readable",
     [](TTillvox& p) { p.PrintCode128("ABCDEFGHI", csA, true); },
     {"1d 77 02 1d 68 30 1d 48 02 1d 6b 49 0a 67 21 22 23 24 25 26 27 28 29"}},
    {{kXP, kDC25, kEP58},
     "PrintCode128 csB",
     [](TTillvox& p) { p.PrintCode128("ab", csB, false); },
     {"1d 77 02 1d 68 30 1d 48 00 1d 6b 49 04 7b 42 61 62"}},
    {{kI9},
     "PrintCode128 twenty digits csC",
     [](TTillvox& p) { p.PrintCode128("12345678901234567890", csC, true); },
     {"1d 77 02 1d 68 30 1d 48 02 1d 6b 49 0c 7b 43 0c 22 38 4e 5a 0c 22 38 4e 5a"}},
    {{kT81, kT88, kT90, kT88III, kH5000, kSRP350},
     "PrintCode128 unknown subset: data unchanged",
     [](TTillvox& p) { p.PrintCode128("12", static_cast<TCode128Subset>(5), true); },
     {"1d 77 02 1d 68 30 1d 48 02 1d 6b 49 02 31 32"}},
    {{kD8},
     "PrintCode128 123456 csA readable",
     [](TTillvox& p) { p.PrintCode128("123456", csA, true); },
     {"1b 62 05 02 32 01 31 32 33 34 35 36 00"}},
    {{kD7},
     "PrintCode128 not readable",
     [](TTillvox& p) { p.PrintCode128("9", csB, false); },
     {"1b 62 05 02 32 00 39 00"}},
    {{kB42},
     "PrintCode128 123456 not readable",
     [](TTillvox& p) { p.PrintCode128("123456", csC, false); },
     {"1d 77 02 1d 68 30 1d 48 00 1d 6b 49 06 31 32 33 34 35 36"}},

    // ------------------------------------------------------ model variants
    {{kDC25}, "NewLine", [](TTillvox& p) { p.NewLine(); }, {"0a"}},
    {{kDC35},
     "Print two lines, no line break",
     [](TTillvox& p) { p.Print("a\r\nb", 0); },
     {"61", "0a", "62", ""}},
    {{kDC35},
     "PrintQRCode of five bytes",
     [](TTillvox& p) { p.PrintQRCode("12345"); },
     {"1d 53 00 1d 51 06 01 01 05 00 31 32 33 34 35"}},
    {{kB25},
     "SetFontStyles bold, then none",
     [](TTillvox& p) {
       p.SetFontStyles(fsBold);
       p.SetFontStyles({});
     },
     {"1b 45 1b 35 1b 2d 00", "1b 46 1b 35 1b 2d 00"}},
    {{kD8},
     "SetFontStyles bold italic",
     [](TTillvox& p) { p.SetFontStyles(fsBold + fsItalic); },
     {"1b 45 1b 34 01 1b 2d 00"}},
    {{kB42, kD7},
     "SetFontWidth normal and condensed",
     [](TTillvox& p) {
       p.SetFontWidth(fwNormal);
       p.SetFontWidth(fwCondensed);
     },
     {"12 1b 57 00", "0f 1b 57 00"}},
    {{kB25}, "SetAlignment center", [](TTillvox& p) { p.SetAlignment(taCenter); }, {"1b 61 01"}},
    {{kD7},
     "SetAlignment left, center, unknown",
     [](TTillvox& p) {
       p.SetAlignment(taLeftJustify);
       p.SetAlignment(taCenter);
       p.SetAlignment(static_cast<TAlignment>(9));
     },
     {"1b 6a 00", "1b 6a 01"}},
    {{kB42},
     "PrintQRCode of ten bytes",
     [](TTillvox& p) { p.PrintQRCode("0123456789"); },
     {"1d 6b 51 00 08 08 01 0a 00 30 31 32 33 34 35 36 37 38 39"}},
    {{kD8},
     "PrintQRCode of ten bytes",
     [](TTillvox& p) { p.PrintQRCode("0123456789"); },
     {"1b 81 0c 00 04 30 30 31 32 33 34 35 36 37 38 39"}},

    // ------------------------------------------------------------------ ESC/P
    {{kP40},
     "center ABC on 40 columns",
     [](TTillvox& p) {
       p.SetAlignment(taCenter);
       p.Print("ABC", 0);
     },
     {Times(18, "20") + " 41 42 43", ""}},
    {{kP48},
     "right ABC on 56 condensed columns",
     [](TTillvox& p) {
       p.SetFontWidth(fwCondensed);
       p.SetAlignment(taRightJustify);
       p.Print("ABC", 1);
     },
     {"1b 4d 1b 0f", Times(53, "20") + " 41 42 43", "0d 0a"}},
    {{kP40},
     "100 characters cut at 40, left",
     [](TTillvox& p) { p.Print(std::string(100, 'x'), 0); },
     {Times(40, "78"), "0d 0a", Times(40, "78"), "0d 0a", Times(20, "78"), ""}},
    {{kP48},
     "a line of exactly 48 is one piece, right or center",
     [](TTillvox& p) {
       p.SetAlignment(taRightJustify);
       p.Print(std::string(48, 'y'), 0);
       p.SetAlignment(taCenter);
       p.Print(std::string(48, 'y'), 0);
     },
     {Times(48, "79"), "", Times(48, "79"), ""}},
    {{kP40},
     "each piece of a long centred line is centred by itself",
     [](TTillvox& p) {
       p.SetAlignment(taCenter);
       p.Print(std::string(43, 'z'), 0);
     },
     {Times(40, "7a"), "0d 0a", Times(18, "20") + " " + Times(3, "7a"), ""}},
    {{kP40},
     "expanded cuts at 28, and Initialize keeps the stored width",
     [](TTillvox& p) {
       p.SetFontWidth(fwExpanded);
       p.Initialize();
       p.Print(std::string(30, 'x'), 0);
     },
     {"12 1b 4d", "1b 40 1b 28 74 03 00 00 03 00 1b 74 00 1b 50 1b 0f", Times(28, "78"), "0d 0a",
      "78 78", ""}},
    {{kP48},
     "SetFontStyles bold underline, then normal width",
     [](TTillvox& p) {
       p.SetFontStyles(fsBold + fsUnderline);
       p.SetFontWidth(fwNormal);
     },
     {"1b 47 1b 35 1b 2d 01", "1b 50 1b 0f"}},
    {{kP48},
     "bar code printed as centred text, no line end",
     [](TTillvox& p) {
       p.SetAlignment(taCenter);
       p.PrintCode128("1234", csC, true);
     },
     {Times(22, "20") + " 31 32 33 34"}},
    {{kP40},
     "QR data printed as right-aligned text, empty data writes nothing",
     [](TTillvox& p) {
       p.SetAlignment(taRightJustify);
       p.PrintQRCode("abc");
       p.PrintQRCode("");
     },
     {Times(37, "20") + " 61 62 63"}},
    {{kP40},
     "a width without a column count keeps the text whole",
     [](TTillvox& p) {
       p.SetFontWidth(static_cast<TTillvoxFontWidth>(7));
       p.SetAlignment(taCenter);
       p.Print("abc", 0);
     },
     {"61 62 63", ""}},
};

}  // namespace tillvox::test::driverbytes
