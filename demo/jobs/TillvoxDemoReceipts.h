// The receipts of the demonstration jobs: what each job prints between the
// opening and the closing of the device. The jobs (TillvoxDemoJobs.h) ask
// for the answers, open and close the device around these and run one per
// button of the window.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/Tillvox.h"

namespace tillvox::demo {

// The full receipt: every font width, style and alignment, the accents, the
// QR sample and the bar codes, showing the date and time given.
void PrintFullExample(TTillvox& p, const std::string& now);
// The Code 128 samples of the full receipt and the longest set C code.
void PrintBarCodes(TTillvox& p);
// A set C code of that many digits under a heading that tells its length.
void PrintCode128Sample(TTillvox& p, uint8_t digits);
// The QR code of the text under a heading that tells its size in bytes.
void PrintQRCodeSample(TTillvox& p, const std::string& text);
// The accented letters, one group a line.
void PrintAccents(TTillvox& p);
// A row of digits in each font width.
void PrintCharsPerLine(TTillvox& p);
// The text as given, then a new line.
void PrintText(TTillvox& p, const std::string& text);
// The lines, each ended by CR LF, after an initialisation.
void PrintLines(TTillvox& p, const std::vector<std::string>& lines);
// The picture centred above the shop's header.
void PrintLogo(TTillvox& p, const TPicture& logo);

}  // namespace tillvox::demo
