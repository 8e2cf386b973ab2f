// Receipt preview: interprets the command bytes a job sends to a model and
// draws the receipt that model would print, as a PNG picture.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/CommandFamily.h"
#include "preview/Receipt.h"

namespace tillvox {
struct TCodeTableCommand;
}

namespace tillvox::preview {

// The command languages the models speak: each registered model names its
// own (core/CommandFamily.h).
using TCommandSet = TCommandFamily;

// What the interpreter needs to know of a model.
struct TPreviewProfile {
  TCommandSet CommandSet = TCommandSet::PlainText;
  // Columns of the normal, condensed and expanded widths.
  std::array<int, 3> Columns{48, 48, 48};
  // Dots across the print area, in the dots of its raster pictures, when
  // wider than the normal font's columns (TM-T81: 42 columns of 12 dots in
  // 512); 0 when the columns fill it.
  int Dots = 0;
  std::string ModelName;
  // The model's own numbering of its code-table command; nullptr: the
  // command set's (TModelCapabilities::CodeTables).
  const TCodeTableCommand* CodeTables = nullptr;
  // Whether GS k 73 carries Code 128's symbol values rather than code sets
  // announced with {A, {B, {C (TModelCapabilities::Code128Values).
  bool Code128Values = false;
};

// 12 dots per character of the normal font, 8 dots per mm.
constexpr int kDotsPerColumn = 12;
constexpr int kDotsPerMm = 8;
// Paper beyond this length is not drawn (2 m of receipt), so hostile input
// (a huge feed count, endless lines) cannot exhaust memory.
constexpr double kMaxReceiptDots = 16000;

// The profile of a registered model, found by its display name (raises the
// registry's "Impressora não registrada" error for an unknown name).
TPreviewProfile ProfileForModel(const std::string& modelName);

// The profile of a Star 80 mm printer (576 dots; 48 columns of font A, 64 of
// font B, 24 expanded), which every model of the StarLine family gets.
TPreviewProfile StarProfile(std::string modelName = {});

// Interprets the bytes in the model's command set. Never throws on any input:
// unknown or malformed commands become marks on the receipt. A Star profile
// reads an ESC/POS job as a Star printer in its ESC/POS emulation does.
TReceipt InterpretReceipt(const TPreviewProfile& profile, std::string_view bytes);

// The command language a job's first commands show, when they show one.
enum class TJobLanguage { Unknown, Star, EscPos };
TJobLanguage RecognisedLanguage(std::string_view bytes);

// Why the profile's model cannot read the job, in one line, or empty: a Star
// job on a model of any other command set ("é um trabalho Star ...; leia com
// --model ..."), which would draw as metres of noise.
std::string RefusedJob(const TPreviewProfile& profile, std::string_view bytes);

// A drawn picture in 8-bit grey (0 black, 255 white), row by row, Stride
// bytes a row: ink is black, annotations are in lighter greys.
struct TPreviewImage {
  int Width = 0;
  int Height = 0;
  int Stride = 0;
  std::vector<uint8_t> Pixels;
  uint8_t Grey(int x, int y) const { return Pixels[static_cast<size_t>(y) * Stride + x]; }
  // The pixel as 0x00RRGGBB.
  uint32_t At(int x, int y) const { return Grey(x, y) * 0x010101u; }
};

// The roll is wider than what the head reaches: 4 mm of blank paper on each
// side of the printable area (which is also the bar codes' quiet zone), then
// a little background. One pixel per dot; kImageMargin is where the
// printable area starts in the picture, across and down.
constexpr int kPaperMargin = 4 * kDotsPerMm;
constexpr int kImageMargin = kPaperMargin + 16;

TPreviewImage DrawReceipt(const TReceipt& receipt);
// Several receipts side by side, each under a caption (the model's name).
TPreviewImage DrawSideBySide(const std::vector<TReceipt>& receipts,
                             const std::vector<std::string>& captions);
// Encodes the picture as a grey PNG, compressed for speed.
std::string EncodePng(const TPreviewImage& image);
// Writes the PNG to a file (platform/FileReplace.h: a temporary file made
// exclusively beside it, renamed over it; a device or FIFO is written
// directly); raises a file-creation error naming the path.
void WritePng(const TPreviewImage& image, const std::string& path);

// The whole way: the receipt a registered model prints from the bytes, as a
// PNG file.
void WritePreviewPng(const std::string& modelName, std::string_view bytes, const std::string& path);

}  // namespace tillvox::preview
