/// \file
/// The command languages the models speak. Each registered model names its
/// own (TTillvoxPrinterClass::Family), so whatever reads a model's bytes back,
/// such as the preview, knows which language they are in without asking the
/// driver's class.
#pragma once

#include <cstdint>

namespace tillvox {

/// A model's command language; the makers' variants of ESC/POS differ in
/// which commands exist and what their bytes mean.
enum class TCommandFamily : uint8_t {
  PlainText,  ///< Generic models: text and line ends only.
  EscPos,     ///< ESC/POS 48, Epson, Elgin, Xprinter.
  Datecs,     ///< ESC/POS plus Datecs' code page and QR commands.
  Diebold,    ///< ESC/POS plus Diebold's cut and drawer.
  Bematech,   ///< Bematech's ESC/POS variant.
  Daruma,     ///< Daruma's ESC/POS variant.
  EscP,       ///< ESC/P.
  StarLine,   ///< Star Line Mode (Star TSP100, TSP650II, mC-Print3).
};

}  // namespace tillvox
