// The golden rows of the layout byte tests: text sizes, inverted text, QR
// options and cut kinds on every model, or the refusal of the models that
// lack them. LayoutBytesTest checks the drivers against them, and the preview
// reads every row back (tests/preview/GoldenRowsTest.cpp).
#pragma once

#include "core/Tillvox.h"
#include "support/ByteRows.h"
#include "support/ModelNames.h"

namespace tillvox::test::layoutbytes {

const TQRCodeOptions kQR6M{6, qlLevelM};

const ByteCase kCases[] = {
    // ----------------------------------------------------------- text size
    {{kEP, kT20, kT81, kDC25, kDC35, kDB, kI9, kXP, kT88, kT90, kT88III, kH5000, kT20III, kL90,
      kCT310, kSRP350, kXP80, kTH230, kEP58},
     "SetTextSize 2 1",
     [](TTillvox& p) { p.SetTextSize(2, 1); },
     {"1d 21 10"}},
    {{kEP, kT20, kXP, kT20III, kL90, kCT310, kXP80, kTH230, kEP58},
     "SetTextSize 8 8, then 1 1",
     [](TTillvox& p) {
       p.SetTextSize(8, 8);
       p.SetTextSize(1, 1);
     },
     {"1d 21 77", "1d 21 00"}},
    // The expanded width is already double: its size is doubled again.
    {{kEP, kT20, kT20III, kL90, kCT310, kXP80, kTH230},
     "expanded, then SetTextSize 4 2",
     [](TTillvox& p) {
       p.SetFontWidth(fwExpanded);
       p.SetTextSize(4, 2);
     },
     {"1b 21 21", "1d 21 71"}},
    // ESC ! also sets the size, so the size follows it.
    {{kEP, kXP, kEP58},
     "SetTextSize 2 2, then bold",
     [](TTillvox& p) {
       p.SetTextSize(2, 2);
       p.SetFontStyles(fsBold);
     },
     {"1d 21 11", "1b 21 08", "1d 21 11"}},
    {{kEP, kT20, kT20III, kL90, kCT310, kXP80, kTH230},
     "expanded, then SetTextSize 5 1",
     [](TTillvox& p) {
       p.SetFontWidth(fwExpanded);
       p.SetTextSize(5, 1);
     },
     {},
     "nesta largura de fonte, a largura vai de 1 a 4 e a altura de 1 a 8"},
    {{kB25, kB42, kD7, kD8, kP40, kP48},
     "SetTextSize 2 1",
     [](TTillvox& p) { p.SetTextSize(2, 1); },
     {"1b 57 01"}},
    // The width command switches ESC W too: the double width is set again.
    {{kB25, kD7},
     "SetTextSize 2 1, then normal width",
     [](TTillvox& p) {
       p.SetTextSize(2, 1);
       p.SetFontWidth(fwNormal);
     },
     {"1b 57 01", "12 1b 57 00", "1b 57 01"}},
    {{kB25, kB42, kD7, kD8, kP40, kP48},
     "SetTextSize 1 2",
     [](TTillvox& p) { p.SetTextSize(1, 2); },
     {},
     "a largura vai de 1 a 2 e a altura de 1 a 1"},
    {{kB42, kD8},
     "expanded, then SetTextSize 2 1",
     [](TTillvox& p) {
       p.SetFontWidth(fwExpanded);
       p.SetTextSize(2, 1);
     },
     {},
     "a largura vai de 1 a 1 e a altura de 1 a 1"},
    {{kG40, kG48},
     "SetTextSize 2 1",
     [](TTillvox& p) { p.SetTextSize(2, 1); },
     {},
     "não imprime texto no tamanho 2 × 1: nesta largura de fonte, a largura vai de 1 a 1"},
    {{kG40, kG48}, "SetTextSize 1 1", [](TTillvox& p) { p.SetTextSize(1, 1); }, {}},
    // --------------------------------------------------------- inverted text
    {{kEP, kT20, kT81, kDC25, kDC35, kDB, kI9, kXP, kT88, kT90, kT88III, kH5000, kT20III, kL90,
      kCT310, kSRP350, kXP80, kTH230, kEP58},
     "SetInverted true, false",
     [](TTillvox& p) {
       p.SetInverted(true);
       p.SetInverted(false);
     },
     {"1d 42 01", "1d 42 00"}},
    {{kG40, kG48, kB25, kB42, kD7, kD8, kP40, kP48},
     "SetInverted true",
     [](TTillvox& p) { p.SetInverted(true); },
     {},
     "não imprime texto invertido"},
    // ------------------------------------------------------------ QR options
    {{kEP, kT20, kT81, kDB, kI9, kXP, kT88, kT20III, kL90, kCT310, kSRP350, kXP80, kEP58},
     "PrintQRCode abc size 6 level M",
     [](TTillvox& p) { p.PrintQRCode("abc", kQR6M); },
     {"1d 28 6b 04 00 31 41 32 00 1d 28 6b 03 00 31 43 06 1d 28 6b 03 00 31 45 31 "
      "1d 28 6b 06 00 31 50 30 61 62 63 1d 28 6b 03 00 31 51 30"}},
    // The TM-T90 prints its own module size: the level is its only option.
    {{kT90},
     "PrintQRCode abc level H",
     [](TTillvox& p) {
       p.PrintQRCode("abc", {0, qlLevelH});
     },
     {"1d 28 6b 04 00 31 41 32 00 1d 28 6b 03 00 31 45 33 "
      "1d 28 6b 06 00 31 50 30 61 62 63 1d 28 6b 03 00 31 51 30"}},
    {{kT90},
     "PrintQRCode abc size 6 level M",
     [](TTillvox& p) { p.PrintQRCode("abc", kQR6M); },
     {},
     "não imprime módulos QR de 6 pontos: imprime o tamanho de módulo dele; use o tamanho 0"},
    {{kT88III, kH5000, kTH230},
     "PrintQRCode abc level H",
     [](TTillvox& p) {
       p.PrintQRCode("abc", {0, qlLevelH});
     },
     {},
     "não imprime códigos QR; imprime os códigos EAN-13"},
    {{kB25, kB42},
     "PrintQRCode abc size 6 level M",
     [](TTillvox& p) { p.PrintQRCode("abc", kQR6M); },
     {"1d 6b 51 01 06 08 01 03 00 61 62 63"}},
    {{kD7, kD8},
     "PrintQRCode abc size 6 level M",
     [](TTillvox& p) { p.PrintQRCode("abc", kQR6M); },
     {"1b 81 05 00 06 31 61 62 63"}},
    {{kDC25, kDC35},
     "PrintQRCode abc size 8 level H",
     [](TTillvox& p) {
       p.PrintQRCode("abc", {8, qlLevelH});
     },
     {"1d 53 00 1d 51 06 02 04 03 00 61 62 63"}},
    {{kDC25, kDC35},
     "PrintQRCode abc size 6",
     [](TTillvox& p) {
       p.PrintQRCode("abc", {6, qlLevelL});
     },
     {},
     "não imprime módulos QR de 6 pontos: o tamanho vai de 4 a 16 pontos, de 4 em 4"},
    {{kEP, kXP, kEP58},
     "PrintQRCode abc size 17",
     [](TTillvox& p) {
       p.PrintQRCode("abc", {17, qlLevelL});
     },
     {},
     "o tamanho vai de 1 a 16 pontos, de 1 em 1"},
    {{kG40, kG48, kP40, kP48},
     "PrintQRCode abc size 6 level M",
     [](TTillvox& p) { p.PrintQRCode("abc", kQR6M); },
     {},
     "não tem tamanho de módulo nem nível de correção"},
    // ---------------------------------------------------------------- cuts
    {{kEP, kXP, kCT310, kSRP350, kXP80, kTH230, kEP58},
     "CutPaper partial, full",
     [](TTillvox& p) {
       p.CutPaper(ckPartial);
       p.CutPaper(ckFull);
     },
     {"1d 56 01", "1d 56 00"}},
    {{kT20, kT81, kI9, kT88, kT90, kT88III, kH5000, kT20III, kL90},
     "CutPaper partial",
     [](TTillvox& p) { p.CutPaper(ckPartial); },
     {"0d 0a 0d 0a 0d 0a", "1d 56 01"}},
    {{kDC25, kDC35},
     "CutPaper partial",
     [](TTillvox& p) { p.CutPaper(ckPartial); },
     {"0a 0a 0a", "1d 56 01"}},
    {{kB25, kB42},
     "CutPaper full, partial",
     [](TTillvox& p) {
       p.CutPaper(ckFull);
       p.CutPaper(ckPartial);
     },
     {"1b 77", "1b 6d"}},
    {{kD7, kD8},
     "CutPaper partial",
     [](TTillvox& p) { p.CutPaper(ckPartial); },
     {"0d 0a 0d 0a 0d 0a 0d 0a", "1b 6d"}},
    {{kD7, kD8, kH5000},
     "CutPaper full",
     [](TTillvox& p) { p.CutPaper(ckFull); },
     {},
     "não faz o corte total; ele tem: corte parcial"},
    {{kDB}, "CutPaper full", [](TTillvox& p) { p.CutPaper(ckFull); }, {"11"}},
    {{kDB},
     "CutPaper partial",
     [](TTillvox& p) { p.CutPaper(ckPartial); },
     {},
     "não faz o corte parcial; ele tem: corte total"},
    {{kG40, kG48, kP40, kP48},
     "CutPaper partial",
     [](TTillvox& p) { p.CutPaper(ckPartial); },
     {},
     "ele tem: nenhum corte"},
};

}  // namespace tillvox::test::layoutbytes
