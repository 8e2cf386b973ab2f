// The rules of the linear bar codes of PrintBarcode, checked before any
// printer sees the data.
#pragma once

#include <string>

#include "core/Tillvox.h"

namespace tillvox {

/// The name a kind is known by: "EAN-13", "Code 39", ...
const char* BarcodeKindName(TBarcodeKind kind);

/// The data as the printers take it: the check digit of EAN-13, EAN-8, UPC-A
/// and UPC-E appended when left out (UPC-E as its 8 digits, number system 0),
/// an odd ITF completed by its check digit, Codabar wrapped in A...A when it
/// has no start and stop characters. Raises, naming the kind and the rule,
/// when the data breaks one.
std::string CheckBarcodeData(TBarcodeKind kind, const std::string& data);

/// Raises, naming the rule, when Code 128 data breaks the code set's
/// characters (A: ASCII 0 to 95; B: printable ASCII 32 to 127; C: digits,
/// an even number of them) or is longer than maxLength (the model's
/// GetCode128MaxLength; 0 checks no length), or is empty.
void CheckCode128Data(const std::string& data, TCode128Subset subset, size_t maxLength,
                      const std::string& model);

/// Raises when a module width or height is outside what printers take.
void CheckBarcodeOptions(const TBarcodeOptions& options);
/// Raises "<what> fora do intervalo" unless low <= value <= high; for models
/// whose commands take narrower ranges.
void CheckBarcodeRange(const char* what, int value, int low, int high);
/// Raises when a PDF417 setting is outside what printers take or the data
/// does not fit a symbol.
void CheckPDF417(const std::string& data, const TPDF417Options& options);

}  // namespace tillvox
