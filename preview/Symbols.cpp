#include "preview/Symbols.h"

#include <qrencode.h>
#include <zint.h>

#include <memory>

namespace tillvox::preview {

TSymbol EncodeCode128(std::string_view data) {
  TSymbol out;
  if (data.empty()) {
    out.Error = "sem dados";
    return out;
  }
  const std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> symbol(ZBarcode_Create(),
                                                                    &ZBarcode_Delete);
  if (!symbol) {
    out.Error = "sem memória";
    return out;
  }
  symbol->symbology = BARCODE_CODE128;
  symbol->input_mode = DATA_MODE;
  const int rc = ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(data.data()),
                                 static_cast<int>(data.size()));
  if (rc >= ZINT_ERROR) {
    out.Error = symbol->errtxt;
    return out;
  }
  out.Ok = true;
  out.Width = symbol->width;
  out.Modules.resize(static_cast<size_t>(out.Width));
  for (int x = 0; x < out.Width; ++x) {
    // zint packs each row's modules as bits, least significant first.
    out.Modules[static_cast<size_t>(x)] = ((symbol->encoded_data[0][x >> 3] >> (x & 7)) & 1) != 0;
  }
  return out;
}

TSymbol EncodeQr(std::string_view data, TQrLevel level) {
  TSymbol out;
  static constexpr QRecLevel kLevels[] = {QR_ECLEVEL_L, QR_ECLEVEL_M, QR_ECLEVEL_Q, QR_ECLEVEL_H};
  const std::unique_ptr<QRcode, void (*)(QRcode*)> code(
      QRcode_encodeData(static_cast<int>(data.size()),
                        reinterpret_cast<const unsigned char*>(data.data()), 0,
                        kLevels[static_cast<int>(level)]),
      &QRcode_free);
  if (!code) {
    out.Error = data.size() > 2953 ? "dados demais para um QR code" : "dados não codificáveis";
    return out;
  }
  out.Ok = true;
  out.Width = code->width;
  out.Rows = code->width;
  out.Modules.resize(static_cast<size_t>(code->width) * code->width);
  for (size_t i = 0; i < out.Modules.size(); ++i) out.Modules[i] = (code->data[i] & 1) != 0;
  return out;
}

}  // namespace tillvox::preview
