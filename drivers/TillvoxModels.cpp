// The model table: one capability row per built-in model. A maker's model
// is its family's row with only the figures its manual changes; the driver
// classes read their figures from here (TTillvoxGeneric::ModelCapabilities).
#include "drivers/TillvoxModels.h"

#include "core/CommandValues.h"
#include "drivers/TillvoxBematech.h"
#include "drivers/TillvoxDaruma.h"
#include "drivers/TillvoxDatecs.h"
#include "drivers/TillvoxDiebold.h"
#include "drivers/TillvoxESCP.h"
#include "drivers/TillvoxESCPOS.h"
#include "drivers/TillvoxEpson.h"
#include "drivers/TillvoxStar.h"
#include "drivers/TillvoxXprinter.h"

namespace tillvox {

namespace {

constexpr uint8_t kBothCuts = (1u << ckFull) | (1u << ckPartial);

// ESC/POS as Epson defines it (ESC/POS Application Programming Guide):
// 80 mm paper, 72 mm printed at 203 dpi (576 dots); font A 12 × 24 dots
// (48 columns), font B 9 × 17 (64); GS ! up to 8 × 8, 4 wide at the expanded
// width, which is already double; ESC t with the numbers of Epson's list
// (kEpsonCodeTables, core/CommandValues.h); GS k kinds 65 to 72;
// GS ( k QR and PDF417; GS B; GS V full and partial; ESC p on pin 2;
// DLE EOT status.
constexpr TModelCapabilities kEscPos = [] {
  TModelCapabilities t;
  t.Family = TCommandFamily::EscPos;
  t.Columns = {48, 64, 32};
  t.Code128 = {22, 44};
  t.PrintableDots = 576;
  t.Images = TImageCommand::RasterGSv0;
  t.Barcodes = kAllBarcodes;
  t.QRCode = true;
  // A model of the family without QR codes refuses them rather than print
  // the data as text.
  t.QRCodeAsText = false;
  t.QRModules = {1, 16, 1, 4};
  t.PDF417 = true;
  t.CodePageNumbers = CodePageNumbersOf(kEpsonCodeTables);
  t.Status = TStatusRequest::RealTimeDleEot;
  t.Cuts = kBothCuts;
  t.TextSizes = {{{8, 8}, {8, 8}, {4, 8}}};
  t.Inverted = true;
  t.DrawerPins = kDrawerPin2 | kDrawerPin5;
  return t;
}();

// Epson TM-T81: 180 dpi across 72 mm (512 dots), 42 columns.
constexpr TModelCapabilities kEpsonTMT81 = [] {
  TModelCapabilities t = kEscPos;
  t.Columns = {42, 56, 28};
  t.Code128 = {20, 40};
  t.PrintableDots = 512;
  return t;
}();

// 58 mm paper, 48 mm printed at 203 dpi: 384 dots, 32 columns.
constexpr TModelCapabilities Paper58(TModelCapabilities t) {
  t.Columns = {32, 42, 21};
  t.Code128 = {14, 28};
  t.PrintableDots = 384;
  return t;
}

constexpr TModelCapabilities kXprinterXP58 = Paper58(kEscPos);

// ESC W is the only scaling of the SI/DC2 makers: double width, and not on
// top of the expanded width, which already is.
constexpr std::array<TTextSizeLimits, 3> kDoubleWidthOnly = {{{2, 1}, {2, 1}, {1, 1}}};

// Bematech's own commands: its own ESC t number for Windows-1252 and no other,
// GS k Q for QR (modules 1 to 24, 8 by default), ESC w / ESC m cuts, ESC v
// drawer; no PDF417, no inverted text.
constexpr TModelCapabilities kBematech = [] {
  TModelCapabilities t = kEscPos;
  t.Family = TCommandFamily::Bematech;
  t.QRModules = {1, 24, 1, 8};
  t.PDF417 = false;
  t.CodePageNumbers = CodePageNumbersOf(kBematechCodeTables);
  t.TextSizes = kDoubleWidthOnly;
  t.Inverted = false;
  t.DrawerPins = kDrawerPin2;
  return t;
}();

constexpr TModelCapabilities kBematechMP4200 = [] {
  TModelCapabilities t = kBematech;
  t.Columns = {50, 66, 33};
  return t;
}();

// Daruma's own commands: ESC b bar codes (no UPC-E), ESC 0x81 QR, ESC m
// partial cut only, ESC p drawer; of Epson's ESC t tables Windows-1252 only.
constexpr TModelCapabilities kDaruma = [] {
  TModelCapabilities t = kEscPos;
  t.Family = TCommandFamily::Daruma;
  t.Columns = {48, 57, 28};
  t.Barcodes = kAllBarcodes & ~(1u << bkUPCE);
  t.PDF417 = false;
  t.CodePageNumbers = Windows1252NumberOf(kEpsonCodeTables);
  t.Cuts = 1u << ckPartial;
  t.TextSizes = kDoubleWidthOnly;
  t.Inverted = false;
  t.DrawerPins = kDrawerPin2;
  return t;
}();

// Datecs: ESC u selects Windows-1252, its only table; GS Q QR in modules
// of 4 to 16 dots; no PDF417.
constexpr TModelCapabilities kDatecs = [] {
  TModelCapabilities t = kEscPos;
  t.Family = TCommandFamily::Datecs;
  t.QRModules = {4, 16, 4, 4};
  t.PDF417 = false;
  t.CodePageNumbers = Windows1252NumberOf(kDatecsCodeTables);
  return t;
}();

constexpr TModelCapabilities kDatecsDPP250 = Paper58(kDatecs);

// Diebold Procomp: DC1 full cut only, ESC & drawer; no PDF417; of Epson's
// ESC t tables Windows-1252 only.
constexpr TModelCapabilities kDiebold = [] {
  TModelCapabilities t = kEscPos;
  t.Family = TCommandFamily::Diebold;
  t.PDF417 = false;
  t.CodePageNumbers = Windows1252NumberOf(kEpsonCodeTables);
  t.Cuts = 1u << ckFull;
  t.DrawerPins = kDrawerPin2;
  return t;
}();

// ESC/P dot-matrix printers at 10 cpi: ESC * pictures at 60 dpi, ESC W
// double width at every width; no bar codes, cutter, status or drawer.
constexpr TModelCapabilities EscPOf(TColumnCounts columns, uint16_t dots) {
  TModelCapabilities t;
  t.Family = TCommandFamily::EscP;
  t.Columns = columns;
  t.PrintableDots = dots;
  t.Images = TImageCommand::BitImage;
  t.TextSizes = {{{2, 1}, {2, 1}, {2, 1}}};
  return t;
}

constexpr TModelCapabilities kEscP40 = EscPOf({40, 46, 28}, 240);
constexpr TModelCapabilities kEscP48 = EscPOf({48, 56, 34}, 288);

}  // namespace

const TModelCapabilities& TTillvoxESCPOS::Capabilities() { return kEscPos; }
const TModelCapabilities& TTillvoxEpson_TMT81::Capabilities() { return kEpsonTMT81; }
const TModelCapabilities& TTillvoxXprinter_XP58::Capabilities() { return kXprinterXP58; }
const TModelCapabilities& TTillvoxBematech::Capabilities() { return kBematech; }
const TModelCapabilities& TTillvoxBematech_MP4200TH::Capabilities() { return kBematechMP4200; }
const TModelCapabilities& TTillvoxDaruma::Capabilities() { return kDaruma; }
const TModelCapabilities& TTillvoxDatecs::Capabilities() { return kDatecs; }
const TModelCapabilities& TTillvoxDatecs_DPP250::Capabilities() { return kDatecsDPP250; }
const TModelCapabilities& TTillvoxDieboldProcompIM4X3T_A::Capabilities() { return kDiebold; }
const TModelCapabilities& TTillvoxESCP::Capabilities() { return kEscP40; }
const TModelCapabilities& TTillvoxESCP40::Capabilities() { return kEscP40; }
const TModelCapabilities& TTillvoxESCP48::Capabilities() { return kEscP48; }

// ------------------------------------------------- models that are a row
// Each is its family's row with what its maker's manual changes, printed by
// the driver class whose commands the manual gives.

namespace {

// Epson TM-T88V: the TM-T88 series' 512-dot line at 180 dpi, 42 columns in
// font A and 56 in font B (Epson TM-T88 series Technical Reference Guide,
// p. 82, "512-dot print data for TM-T88 series models"; TM-T88V
// technical data sheet (STANDARD) Rev. B); the Epson code tables and commands of
// ESC/POS, as the TM-T81.
constexpr TModelRow kEpsonTMT88V{"Epson TM-T88V", kEpsonTMT81};

// Epson TM-T20III: the TM-T20's 80 mm paper at 203 dpi, 576 dots, 48 and 64
// columns (TM-T20 Technical Reference Guide M00028503 Rev. C, "Product
// Overview"; TM-T20III Technical Reference Guide, p. 86, the USB product
// name "TM-T20III").
constexpr TModelRow kEpsonTMT20III{"Epson TM-T20III", kEscPos};

// Citizen CT-S310II: 80 mm paper at 203 dpi (576 dots, 48 and 64 columns);
// ESC t numbers its tables as Epson does, and the model has PC437, PC850,
// PC860 and WPC1252 but not PC858 (Citizen Command Reference, CT-S310II:
// p. 269, the code pages of its memory switch; p. 342, GS I model
// "CT-S310II"). Code 128 takes its code set in the data; GS V cuts with no
// feed.
constexpr TModelRow kCitizenCTS310II{"Citizen CT-S310II", [] {
                                       TModelCapabilities t = kEscPos;
                                       t.CodePageNumbers[cpPC858] = kCodePageAbsent;
                                       return t;
                                     }()};

// Bixolon SRP-350plusIII: 512 dots at 180 dpi, 42 and 56 columns; ESC t
// with Epson's numbers 0, 2, 3, 16 and 19 (BIXOLON SRP-350/352plusIII
// Command Manual Rev. 1.00, ESC t; the same list in the SRP-500 Command
// Manual, p. 20).
constexpr TModelRow kBixolonSRP350{"Bixolon SRP-350plusIII", kEpsonTMT81};

// Xprinter XP-80: 80 mm paper, 576 dots, 48 and 64 columns; ESC p on pin 2
// or 5 (XP-80XX Programmer Manual, ESC p), the XP-58's commands.
constexpr TModelRow kXprinterXP80{"Xprinter XP-80", kEscPos};

// The 58 mm printers sold without a brand: the XP-58's mechanism and
// commands, 384 dots and 32 columns.
constexpr TModelRow kEscPos58{"ESC/POS 58 mm", kXprinterXP58};

// Star Line Mode (Star's Line Mode command manual for line thermal
// printers, Rev. 0.09; pages in drivers/TillvoxStar.cpp): 80 mm paper, 72 mm
// printed at 203 dpi (576 dots); font A 12 x 24 (48 columns), font B (64),
// expanded font B at double width (32); ESC i up to 6 x 6, 3 wide at the
// expanded width, which is already double; ESC GS t with Star's numbers
// (kStarCodeTables; no PC850); ESC b with every
// kind; ESC GS y QR in cells of 1 to 8 dots; ESC GS x PDF417; ESC 4
// inverted; ESC X pictures; ESC d 3 partial cut; BEL on the first drawer.
// Status is ESC ACK SOH's automatic status (drivers/TillvoxStarStatus.cpp).
// The cuts and the drawer pin are the command manual's; the models' own
// data sheets, which would confirm the cutter and the connector, were not
// found, so they stay as they were.
constexpr TModelCapabilities kStarLine = [] {
  TModelCapabilities t;
  t.Family = TCommandFamily::StarLine;
  t.Columns = {48, 64, 32};
  t.Code128 = {22, 44};
  t.PrintableDots = 576;
  t.Images = TImageCommand::StarBitImage;
  t.Barcodes = kAllBarcodes;
  t.QRCode = true;
  t.QRModules = {1, 8, 1, 4};
  t.PDF417 = true;
  t.CodePageNumbers = CodePageNumbersOf(kStarCodeTables);
  t.Status = TStatusRequest::StarAutomatic;
  t.Cuts = 1u << ckPartial;
  t.TextSizes = {{{6, 6}, {6, 6}, {3, 6}}};
  t.Inverted = true;
  t.DrawerPins = kDrawerPin2;
  return t;
}();

// Star TSP143 (TSP100 series, TSP143IV): 80 mm paper at 203 dpi, 72 mm
// printed, 48 and 64 columns; a partial-cut autocutter.
constexpr TModelRow kStarTSP143{"Star TSP143", kStarLine};

// Star TSP650II (TSP654II): the same 72 mm line of 576 dots, 48 and 64
// columns, partial cut.
constexpr TModelRow kStarTSP650II{"Star TSP650II", kStarLine};

// Star mC-Print3 (MCP31): 80 mm paper, 576 dots, 48 and 64 columns in Star
// Line Mode emulation, partial cut.
constexpr TModelRow kStarMCPrint3{"Star mC-Print3", kStarLine};

// Epson TM-L90 (receipt paper, 80 mm): 203 dpi, 72 mm printed, 576 dots,
// 48 columns in font A (TM-L90 technical sheets (STANDARD) Rev. E, sheet 1,
// 1.1 "Printing characteristics"; GS W default 576 on 80 mm, sheet 187);
// font A 12 x 24 and font B 9 x 17, so 64 in font B (ESC/POS Application
// Programming Guide Ver. 10.01, p. 110, ESC !, TM-L90). The Epson commands of
// the family: GS k with CODABAR among its kinds (Guide p. 353), GS ( k QR in
// modules of 1 to 16 dots (Guide p. 531) and PDF417 (technical sheets
// 164-165), GS V m = 0 / 1 (Guide p. 373; the cutter fitted decides whether
// it leaves a point, sheet 187), the code tables of the Guide's appendix
// (Page 16 WPC1252 p. 666, Page 19 PC858 p. 669).
constexpr TModelRow kEpsonTML90{"Epson TM-L90", kEscPos};

// Epson TM-T90 (not the Japanese model): 512 dots across 80 mm paper (ESC/POS
// Application Programming Guide Ver. 10.01, p. 189, GS W default; TM-T90
// technical sheets (STANDARD) Rev. F, sheet 164), font A 12 x 24 and font B
// 9 x 17 (Guide p. 109, ESC !), so 42 and 56 columns as the TM-T81. Its
// GS ( k QR prints (function 181, Guide pp. 535-536) but has no module-size
// function (p. 531, function 167, "does not support"), so its QR is sent
// without it and takes only the error-correction level. GS V m = 0, 1, 48,
// 49, the cutter fitted deciding whether a point is left (technical sheets
// sheet 163); GS ( k PDF417 (sheets 152-155); the code tables of the
// Guide's appendix, as the TM-L90.
constexpr TModelRow kEpsonTMT90{"Epson TM-T90", [] {
                                  TModelCapabilities t = kEpsonTMT81;
                                  t.QRModules = {};
                                  t.QRModuleSize = false;
                                  return t;
                                }()};

// Epson TM-T88III: 512 dots across 80 mm paper (Guide p. 189, GS W default),
// font A 12 x 24 and font B 9 x 17 (Guide p. 110, ESC !), 42 and 56 columns.
// It has no GS ( k, hence neither QR nor PDF417: the Guide gives the
// two-dimensional code ranges for the TM-T90 and TM-L90 only (pp. 518, 531),
// the TM-T88III technical sheets (STANDARD) Rev. B lists no GS ( k among its
// commands (3.1; GS k, sheet 137, its last bar-code command, kinds 65 to
// 73), and the TM-T90 technical sheets' comparison with the TM-T88II marks
// GS ( k as new (App. 18).
constexpr TModelRow kEpsonTMT88III{"Epson TM-T88III", [] {
                                     TModelCapabilities t = kEpsonTMT81;
                                     t.QRCode = false;
                                     t.QRModules = {};
                                     t.PDF417 = false;
                                     return t;
                                   }()};

// Epson TM-H5000II (its receipt station; TM-H5000II series technical sheets
// (STANDARD) Rev. J): 512 dots across the paper roll (sheet 88, printable
// area 512/180"; sheet 165, GS W default 512), font A 12 x 24 and font B
// 9 x 17 (sheet 104, ESC !), so 42 and 56 columns as the TM-T81. GS k kinds
// 65 to 73 (sheet 177), Code 128 with its code set in the data (sheet 181);
// GS v 0 (sheet 185); GS ! up to 8 x 8 (sheet 150); GS B (sheet 157);
// ESC p on pins 2 and 5 (sheet 140); DLE EOT (sheet 95). It has no GS ( k,
// hence neither QR nor PDF417: between GS * (sheet 153) and GS / (sheet 155)
// its one sheet holds GS ( A alone. GS V takes m = 1, 49 or 66 only, a partial
// cut with no full one (sheet 163), so its cut is the partial one. Its ESC t
// sheet was not found: the tables are the family's, as the manual implies
// (App. 13, F.2: ESC t 255 selects the space page, on Epson's numbering; its
// revision sheet records the multilingual pages as added).
constexpr TModelRow kEpsonTMH5000II{"Epson TM-H5000II", [] {
                                      TModelCapabilities t = kEpsonTMT81;
                                      t.QRCode = false;
                                      t.QRModules = {};
                                      t.PDF417 = false;
                                      t.Cuts = 1u << ckPartial;
                                      return t;
                                    }()};

// Wincor Nixdorf TH230 (TH230/TH230+ Programmers Guide, July 2013): 576 dots
// across 80 mm paper (p. 157, GS W default); font A 13 x 24 and font B
// 10 x 24, 44 and 57 columns on 80 mm (pp. 37 and 40), so 28 in font B at
// double width; GS ! up to 8 x 8 (p. 87); GS k kinds 65 to 73 (p. 169),
// Code 93 among them (p. 176); GS w 2 to 6 (p. 187); GS V full and partial
// cut, with no feed to the cutter (p. 155); ESC p on pins 2 and 5 (p. 72);
// DLE EOT 1 to 4 (p. 26). What the manual requires of its own:
// - ESC t numbers its pages from 0 without gaps: PC437 0, PC850 1, PC860 3,
//   PC858 6, WPC1252 8 (GS I 130, p. 152; the code tables, pp. 207-214),
//   kWincorTH230CodeTables.
// - GS k 73 takes Code 128 as its symbol values, a start code 103 to 105
//   first; the printer adds the check digit and the stop character
//   (p. 179; memory switch 2-1 leaves the check digit on, p. 98).
// - No QR code or PDF417: GS ( k exists on the TH230+ with firmware 01.07
//   or later only (pp. 135-141), and a TH230, or a TH230+ of older
//   firmware, would drop the symbol without a word; a receipt whose QR
//   code is missing must not look printed, so the row refuses them.
// The GS v 0, GS B and ESC t pages themselves were not found in the
// search; the raster pictures and inverted text stay the family's. The
// Xprinter class prints it: Code 128 from the code sets, a cut with no feed.
constexpr TModelRow kWincorNixdorfTH230{"Wincor Nixdorf TH230", [] {
                                          TModelCapabilities t = kEscPos;
                                          t.Columns = {44, 57, 28};
                                          t.Code128Values = true;
                                          t.QRCode = false;
                                          t.QRModules = {};
                                          t.PDF417 = false;
                                          t.CodePageNumbers =
                                              CodePageNumbersOf(kWincorTH230CodeTables);
                                          t.CodeTables = &kWincorTH230EscTCommand;
                                          return t;
                                        }()};

}  // namespace

void AppendModelRows(std::vector<const TTillvoxPrinterClass*>& registry) {
  // Append only at the end: the order is the one users see.
  registry.push_back(&ModelClassOf<TTillvoxEpson, kEpsonTMT88V>());
  registry.push_back(&ModelClassOf<TTillvoxEpson, kEpsonTMT20III>());
  registry.push_back(&ModelClassOf<TTillvoxXprinter, kCitizenCTS310II>());
  registry.push_back(&ModelClassOf<TTillvoxXprinter, kBixolonSRP350>());
  registry.push_back(&ModelClassOf<TTillvoxXprinter, kXprinterXP80>());
  registry.push_back(&ModelClassOf<TTillvoxXprinter, kEscPos58>());
  registry.push_back(&ModelClassOf<TTillvoxStarLine, kStarTSP143>());
  registry.push_back(&ModelClassOf<TTillvoxStarLine, kStarTSP650II>());
  registry.push_back(&ModelClassOf<TTillvoxStarLine, kStarMCPrint3>());
  registry.push_back(&ModelClassOf<TTillvoxEpson, kEpsonTML90>());
  registry.push_back(&ModelClassOf<TTillvoxEpson, kEpsonTMT90>());
  registry.push_back(&ModelClassOf<TTillvoxEpson, kEpsonTMT88III>());
  registry.push_back(&ModelClassOf<TTillvoxEpson, kEpsonTMH5000II>());
  registry.push_back(&ModelClassOf<TTillvoxXprinter, kWincorNixdorfTH230>());
}

}  // namespace tillvox
