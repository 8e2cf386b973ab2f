#include "preview/Symbols.h"

#include <qrencode.h>
#include <zint.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace tillvox::preview {

namespace {

// zint's symbology for each kind; the data of UPC/EAN may carry its check
// digit or not, which zint takes as two symbologies.
int Symbology(TZintKind kind, size_t length) {
  switch (kind) {
    case TZintKind::UpcA:
      return length >= 12 ? BARCODE_UPCA_CHK : BARCODE_UPCA;
    case TZintKind::UpcE:
      return length >= 8 ? BARCODE_UPCE_CHK : BARCODE_UPCE;
    case TZintKind::Ean13:
      return length >= 13 ? BARCODE_EANX_CHK : BARCODE_EANX;
    case TZintKind::Ean8:
      return length >= 8 ? BARCODE_EANX_CHK : BARCODE_EANX;
    case TZintKind::Code39:
      return BARCODE_CODE39;
    case TZintKind::Itf:
      return BARCODE_C25INTER;
    case TZintKind::Codabar:
      return BARCODE_CODABAR;
    case TZintKind::Code93:
      return BARCODE_CODE93;
    case TZintKind::Code128:
      return BARCODE_CODE128;
    case TZintKind::DataBarOmni:
    case TZintKind::DataBarTruncated:
      return BARCODE_DBAR_OMN;
    case TZintKind::DataBarLimited:
      return BARCODE_DBAR_LTD;
    case TZintKind::DataBarExpanded:
      return BARCODE_DBAR_EXP;
    case TZintKind::Gs1_128:
      return BARCODE_GS1_128;
    case TZintKind::MaxiCode:
      return BARCODE_MAXICODE;
    case TZintKind::Pdf417:
      return BARCODE_PDF417;
    case TZintKind::Pdf417Truncated:
      return BARCODE_PDF417COMP;
    case TZintKind::Aztec:
      return BARCODE_AZTEC;
    case TZintKind::DataMatrix:
      return BARCODE_DATAMATRIX;
  }
  return BARCODE_CODE128;
}

}  // namespace

TSymbol EncodeZint(TZintKind kind, std::string_view data, TZintOptions options) {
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
  symbol->symbology = Symbology(kind, data.size());
  const bool gs1 = kind == TZintKind::DataBarExpanded || kind == TZintKind::Gs1_128;
  symbol->input_mode = gs1 ? GS1_MODE | GS1PARENS_MODE : DATA_MODE;
  if (options.Option1 >= 0) symbol->option_1 = options.Option1;
  symbol->option_2 = options.Option2;
  if (!options.Primary.empty()) {
    const size_t n = std::min(options.Primary.size(), sizeof symbol->primary - 1);
    std::memcpy(symbol->primary, options.Primary.data(), n);
    symbol->primary[n] = '\0';
  }
  const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
  const int length = static_cast<int>(data.size());
  if (kind == TZintKind::MaxiCode) {
    // A MaxiCode is about 28 x 27 mm whatever its data; zint draws its
    // hexagons and rings into a picture of about 225 dots across at this
    // scale, which stands for one module per dot.
    symbol->scale = 0.75f;
    const int rc = ZBarcode_Encode_and_Buffer(symbol.get(), bytes, length, 0);
    if (rc >= ZINT_ERROR) {
      out.Error = symbol->errtxt;
      return out;
    }
    out.Ok = true;
    out.Width = symbol->bitmap_width;
    out.Rows = symbol->bitmap_height;
    out.Modules.resize(static_cast<size_t>(out.Width) * out.Rows);
    for (size_t i = 0; i < out.Modules.size(); ++i) {
      out.Modules[i] = symbol->bitmap[3 * i] < 128;  // RGB, dark is ink
    }
    return out;
  }
  const int rc = ZBarcode_Encode(symbol.get(), bytes, length);
  if (rc >= ZINT_ERROR) {
    out.Error = symbol->errtxt;
    return out;
  }
  out.Ok = true;
  out.Width = symbol->width;
  out.Rows = symbol->rows;
  out.Text = reinterpret_cast<const char*>(symbol->text);
  out.Modules.resize(static_cast<size_t>(out.Width) * out.Rows);
  for (int r = 0; r < out.Rows; ++r) {
    for (int x = 0; x < out.Width; ++x) {
      // zint packs each row's modules as bits, least significant first.
      out.Modules[static_cast<size_t>(r) * out.Width + x] =
          ((symbol->encoded_data[r][x >> 3] >> (x & 7)) & 1) != 0;
    }
  }
  return out;
}

TSymbol EncodeCode128(std::string_view data) { return EncodeZint(TZintKind::Code128, data); }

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
