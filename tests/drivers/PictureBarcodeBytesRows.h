// The golden rows of the picture, bar-code and code-table byte tests: the
// writes each model makes, or its refusal. PictureBarcodeBytesTest checks the
// drivers against them, and the preview reads every row back
// (tests/preview/GoldenRowsTest.cpp).
#pragma once

#include <string>
#include <vector>

#include "core/Tillvox.h"
#include "core/TillvoxImage.h"
#include "support/ByteRows.h"
#include "support/ModelNames.h"

namespace tillvox::test::picturebytes {

// A picture from rows of '#' (black), '.' (white) and 't' (black but fully
// transparent, so white on paper).
inline TPicture Picture(const std::vector<std::string>& rows) {
  TPicture p;
  p.Width = static_cast<uint32_t>(rows.front().size());
  p.Height = static_cast<uint32_t>(rows.size());
  for (const std::string& row : rows) {
    for (char c : row)
      p.Rgba += c == '.' ? std::string("\xff\xff\xff\xff", 4)
                         : std::string(3, '\0') + (c == 't' ? '\0' : '\xff');
  }
  return p;
}

const TImageOptions kThreshold{dtThreshold, false};
// 10 x 2: rows 80 40 and 40 00.
const TPicture kSmall = Picture({"#........#", ".#...t...."});

using test::ByteCase;

const ByteCase kCases[] = {
    // ------------------------------------------------------------ pictures
    {{kEP,  kB25, kB42,    kD7,    kD8,     kT20, kT81,   kDC25,   kDC35, kDB,    kI9,  kXP,
      kT88, kT90, kT88III, kH5000, kT20III, kL90, kCT310, kSRP350, kXP80, kTH230, kEP58},
     "PrintImage 10x2 threshold",
     [](TTillvox& p) { p.PrintImage(kSmall, kThreshold); },
     {"1d 76 30 00 02 00 02 00 80 40 40 00"}},
    {{kP40, kP48},
     "PrintImage 10x2 threshold",
     [](TTillvox& p) { p.PrintImage(kSmall, kThreshold); },
     {"1b 33 18 1b 2a 00 0a 00 80 40 00 00 00 00 00 00 00 80 0d 0a 1b 32"}},
    {{kG40, kG48},
     "PrintImage 10x2 threshold",
     [](TTillvox& p) { p.PrintImage(kSmall, kThreshold); },
     {},
     "não imprime imagens"},
    // Taller than a band: two commands, still one write.
    {{kEP},
     "PrintImage 8x30 black",
     [](TTillvox& p) {
       p.PrintImage(Picture(std::vector<std::string>(30, "########")), kThreshold);
     },
     {"1d 76 30 00 01 00 18 00 " + Times(24, "ff") + " 1d 76 30 00 01 00 06 00 " + Times(6, "ff")}},
    // Centred and right-justified pictures fill the printable width.
    {{kXP, kEP58},
     "PrintImage centred",
     [](TTillvox& p) {
       p.SetAlignment(taCenter);
       p.PrintImage(kSmall, kThreshold);
     },
     {"1b 61 01", "1d 76 30 00 30 00 02 00 " + Times(23, "00") + " 10 08 " + Times(23, "00") + " " +
                      Times(23, "00") + " 08 " + Times(24, "00")}},
    {{kP40},
     "PrintImage right-justified",
     [](TTillvox& p) {
       p.SetAlignment(taRightJustify);
       p.PrintImage(Picture({"#"}), kThreshold);
     },
     {"1b 33 18 1b 2a 00 f0 00 " + Times(239, "00") + " 80 0d 0a 1b 32"}},
    // Initialize resets the justification of an ESC/POS printer.
    {{kEP},
     "PrintImage after Initialize",
     [](TTillvox& p) {
       p.SetAlignment(taRightJustify);
       p.Initialize();
       p.PrintImage(Picture({"#"}), kThreshold);
     },
     {"1b 61 02", "1b 40", "1b 74 10", "1b 21 00", "1d 76 30 00 01 00 01 00 80"}},

    // ---------------------------------------------------------- bar codes
    {{kEP,  kB25,    kB42,   kT20,    kT81, kDC25,  kDC35,   kDB,   kI9,    kXP,  kT88,
      kT90, kT88III, kH5000, kT20III, kL90, kCT310, kSRP350, kXP80, kTH230, kEP58},
     "PrintBarcode EAN-13 without its check digit",
     [](TTillvox& p) { p.PrintBarcode(bkEAN13, "789123456789"); },
     {"1d 77 02 1d 68 50 1d 48 02 1d 6b 43 0d 37 38 39 31 32 33 34 35 36 37 38 39 35"}},
    {{kD7, kD8},
     "PrintBarcode EAN-13 without its check digit",
     [](TTillvox& p) { p.PrintBarcode(bkEAN13, "789123456789"); },
     {"1b 62 01 02 50 01 37 38 39 31 32 33 34 35 36 37 38 39 35 00"}},
    {{kG40, kG48, kP40, kP48},
     "PrintBarcode EAN-13 without its check digit",
     [](TTillvox& p) { p.PrintBarcode(bkEAN13, "789123456789"); },
     {},
     "não imprime códigos de barras EAN-13"},
    {{kEP},
     "PrintBarcode options",
     [](TTillvox& p) {
       p.PrintBarcode(bkEAN8, "96385074", {3, 120, btBoth});
     },
     {"1d 77 03 1d 68 78 1d 48 03 1d 6b 44 08 39 36 33 38 35 30 37 34"}},
    {{kT20, kT20III, kL90, kCT310, kXP80, kTH230},
     "PrintBarcode UPC-A",
     [](TTillvox& p) {
       p.PrintBarcode(bkUPCA, "03600029145", {2, 80, btNone});
     },
     {"1d 77 02 1d 68 50 1d 48 00 1d 6b 41 0c 30 33 36 30 30 30 32 39 31 34 35 32"}},
    {{kT20, kT20III, kL90, kCT310, kXP80, kTH230},
     "PrintBarcode UPC-E as 8 digits",
     [](TTillvox& p) { p.PrintBarcode(bkUPCE, "425261"); },
     {"1d 77 02 1d 68 50 1d 48 02 1d 6b 42 08 30 34 32 35 32 36 31 34"}},
    {{kD7},
     "PrintBarcode UPC-E",
     [](TTillvox& p) { p.PrintBarcode(bkUPCE, "425261"); },
     {},
     "não imprime códigos de barras UPC-E"},
    {{kI9},
     "PrintBarcode Code 39",
     [](TTillvox& p) { p.PrintBarcode(bkCode39, "AB-12"); },
     {"1d 77 02 1d 68 50 1d 48 02 1d 6b 45 05 41 42 2d 31 32"}},
    {{kD8},
     "PrintBarcode Code 39",
     [](TTillvox& p) {
       p.PrintBarcode(bkCode39, "AB-12", {2, 80, btNone});
     },
     {"1b 62 06 02 50 00 41 42 2d 31 32 00"}},
    // An odd ITF gets its check digit, making the pairs whole.
    {{kXP, kEP58},
     "PrintBarcode ITF odd",
     [](TTillvox& p) { p.PrintBarcode(bkITF, "12345"); },
     {"1d 77 02 1d 68 50 1d 48 02 1d 6b 46 06 31 32 33 34 35 37"}},
    {{kD7},
     "PrintBarcode ITF even",
     [](TTillvox& p) { p.PrintBarcode(bkITF, "1234"); },
     {"1b 62 04 02 50 01 31 32 33 34 00"}},
    {{kDB},
     "PrintBarcode Codabar without start and stop",
     [](TTillvox& p) { p.PrintBarcode(bkCodabar, "40156"); },
     {"1d 77 02 1d 68 50 1d 48 02 1d 6b 47 07 41 34 30 31 35 36 41"}},
    {{kDC35},
     "PrintBarcode Code 93",
     [](TTillvox& p) { p.PrintBarcode(bkCode93, "Ab1"); },
     {"1d 77 02 1d 68 50 1d 48 02 1d 6b 48 03 41 62 31"}},

    // ------------------------------------------------------------- PDF417
    {{kEP, kT20, kT81, kI9, kXP, kT88, kT90, kT20III, kL90, kCT310, kSRP350, kXP80, kEP58},
     "PrintPDF417 abc",
     [](TTillvox& p) { p.PrintPDF417("abc"); },
     {"1d 28 6b 03 00 30 41 00 1d 28 6b 03 00 30 42 00 1d 28 6b 03 00 30 43 03 "
      "1d 28 6b 03 00 30 44 03 1d 28 6b 04 00 30 45 30 31 1d 28 6b 03 00 30 46 00 "
      "1d 28 6b 06 00 30 50 30 61 62 63 1d 28 6b 03 00 30 51 30"}},
    {{kEP},
     "PrintPDF417 options",
     [](TTillvox& p) {
       p.PrintPDF417("x", {4, 5, 2, 8});
     },
     {"1d 28 6b 03 00 30 41 04 1d 28 6b 03 00 30 42 00 1d 28 6b 03 00 30 43 02 "
      "1d 28 6b 03 00 30 44 08 1d 28 6b 04 00 30 45 30 35 1d 28 6b 03 00 30 46 00 "
      "1d 28 6b 04 00 30 50 30 78 1d 28 6b 03 00 30 51 30"}},
    {{kG40, kG48, kB25, kB42, kD7, kD8, kDC25, kDC35, kDB, kP40, kP48},
     "PrintPDF417 abc",
     [](TTillvox& p) { p.PrintPDF417("abc"); },
     {},
     "não imprime códigos PDF417"},
    // The refusal names what the model does print.
    {{kB25, kB42},
     "PrintPDF417 abc",
     [](TTillvox& p) { p.PrintPDF417("abc"); },
     {},
     "não imprime códigos PDF417; imprime os códigos QR, EAN-13"},
    {{kT88III, kH5000, kTH230},
     "PrintPDF417 abc",
     [](TTillvox& p) { p.PrintPDF417("abc"); },
     {},
     "não imprime códigos PDF417; imprime os códigos EAN-13, EAN-8, UPC-A, UPC-E, Code 39, ITF, "
     "Codabar, Code 93, Code 128"},

    // -------------------------------------------------------- code tables
    {{kEP, kT20, kT81, kI9, kXP, kT88, kT90, kT88III, kH5000, kT20III, kL90, kSRP350, kXP80, kEP58},
     "SetCodePage and Print on each table",
     [](TTillvox& p) {
       for (TCodePage page : {cpPC437, cpPC850, cpPC858, cpPC860, cpWindows1252}) {
         p.SetCodePage(page);
         p.Print("ãç€", 1);
       }
     },
     {"1b 74 00", "61 87 3f", "0d 0a", "1b 74 02", "c6 87 3f", "0d 0a", "1b 74 13", "c6 87 d5",
      "0d 0a", "1b 74 03", "84 87 3f", "0d 0a", "1b 74 10", "e3 e7 80", "0d 0a"}},
    // The TH230's own numbers (TH230/TH230+ Programmers Guide, p. 152): PC850 1,
    // PC858 6, WPC1252 8.
    {{kTH230},
     "SetCodePage and Print on each table",
     [](TTillvox& p) {
       for (TCodePage page : {cpPC437, cpPC850, cpPC858, cpPC860, cpWindows1252}) {
         p.SetCodePage(page);
         p.Print("ãç€", 1);
       }
     },
     {"1b 74 00", "61 87 3f", "0d 0a", "1b 74 01", "c6 87 3f", "0d 0a", "1b 74 06", "c6 87 d5",
      "0d 0a", "1b 74 03", "84 87 3f", "0d 0a", "1b 74 08", "e3 e7 80", "0d 0a"}},
    // Initialize goes back to the default table.
    {{kEP},
     "SetCodePage then Initialize",
     [](TTillvox& p) {
       p.SetCodePage(cpPC850);
       p.Initialize();
       p.Print("ç", 1);
     },
     {"1b 74 02", "1b 40", "1b 74 10", "1b 21 00", "e7", "0d 0a"}},
    {{kB25, kB42},
     "SetCodePage Windows-1252",
     [](TTillvox& p) { p.SetCodePage(cpWindows1252); },
     {"1b 74 02"}},
    {{kDC25, kDC35},
     "SetCodePage Windows-1252",
     [](TTillvox& p) { p.SetCodePage(cpWindows1252); },
     {"1b 75 0d"}},
    {{kG40, kG48, kP40, kP48},
     "SetCodePage Windows-1252",
     [](TTillvox& p) { p.SetCodePage(cpWindows1252); },
     {}},
    // The CT-S310II has every table but PC858.
    {{kCT310},
     "SetCodePage and Print on each table but PC858",
     [](TTillvox& p) {
       for (TCodePage page : {cpPC437, cpPC850, cpPC860, cpWindows1252}) {
         p.SetCodePage(page);
         p.Print("ãç", 1);
       }
     },
     {"1b 74 00", "61 87", "0d 0a", "1b 74 02", "c6 87", "0d 0a", "1b 74 03", "84 87", "0d 0a",
      "1b 74 10", "e3 e7", "0d 0a"}},
    {{kCT310},
     "SetCodePage PC858",
     [](TTillvox& p) { p.SetCodePage(cpPC858); },
     {},
     "não tem a tabela de caracteres PC858; tem Windows-1252, PC437, PC850, PC860."},
    {{kG40, kG48, kB25, kB42, kD7, kD8, kDC25, kDC35, kDB, kP40, kP48},
     "SetCodePage PC850",
     [](TTillvox& p) { p.SetCodePage(cpPC850); },
     {},
     "não tem a tabela de caracteres PC850"},
};

}  // namespace tillvox::test::picturebytes
