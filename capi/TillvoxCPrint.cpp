// The C interface's calls on an open printer: text, layout, codes,
// pictures, the DANFE and the status.
#include "tillvox/tillvox_c.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "capi/Arguments.h"
#include "capi/Failures.h"
#include "capi/Handles.h"
#include "core/Tillvox.h"
#include "core/TillvoxImage.h"
#include "danfe/Danfe.h"

namespace tillvox::capi {
namespace {

TImageOptions ImageOptions(int32_t dithering, int32_t scaleUp) {
  TImageOptions options;
  options.Dithering = static_cast<TDithering>(InRange(dithering, "dithering", 0, 1));
  options.ScaleUp = InRange(scaleUp, "scale_up", 0, 1) != 0;
  return options;
}

// The DANFE laid out on a printer of the same model in memory first, as
// `tillvox danfe` does: bad XML and whatever the model cannot print are
// found before a byte reaches the output, which then gets it whole.
void PrintDanfeXml(tillvox_printer& p, std::string_view xml, bool summary) {
  // One byte past the limit is enough for ReadNfce to name an XML too large.
  const TNfce nota = ReadNfce(std::string(xml.substr(0, kNfceMaxXmlBytes + 1)));
  TTillvox layout;
  layout.SetDriverName(p.Facade.GetDriverName());
  layout.OpenMemory();
  TDanfeOptions options;
  options.Summary = summary;
  PrintDanfe(layout, nota, options);
  layout.Close();
  p.Facade.SendText(layout.GetMemoryBytes());
}

}  // namespace
}  // namespace tillvox::capi

using namespace tillvox;
using namespace tillvox::capi;

extern "C" {

int tillvox_initialize(tillvox_printer* printer) {
  return OnPrinter(printer, [](tillvox_printer& p) { p.Facade.Initialize(); });
}

int tillvox_new_line(tillvox_printer* printer) {
  return OnPrinter(printer, [](tillvox_printer& p) { p.Facade.NewLine(); });
}

int tillvox_line_feed(tillvox_printer* printer, int32_t count) {
  return OnPrinter(printer, [&](tillvox_printer& p) { p.Facade.LineFeed(Count(count, "count")); });
}

int tillvox_cut_paper(tillvox_printer* printer) {
  return OnPrinter(printer, [](tillvox_printer& p) { p.Facade.CutPaper(); });
}

int tillvox_open_drawer(tillvox_printer* printer) {
  return OnPrinter(printer, [](tillvox_printer& p) { p.Facade.OpenDrawer(); });
}

int tillvox_set_font_styles(tillvox_printer* printer, int32_t styles) {
  return OnPrinter(printer, [&](tillvox_printer& p) {
    p.Facade.SetFontStyles(
        TFontStyles::FromBits(static_cast<uint8_t>(InRange(styles, "styles", 0, 15))));
  });
}

int tillvox_set_font_width(tillvox_printer* printer, int32_t width) {
  return OnPrinter(printer, [&](tillvox_printer& p) {
    p.Facade.SetFontWidth(static_cast<TTillvoxFontWidth>(InRange(width, "width", 0, 2)));
  });
}

int tillvox_set_alignment(tillvox_printer* printer, int32_t alignment) {
  return OnPrinter(printer, [&](tillvox_printer& p) {
    p.Facade.SetAlignment(static_cast<TAlignment>(InRange(alignment, "alignment", 0, 2)));
  });
}

int tillvox_print(tillvox_printer* printer, const char* text, int32_t line_breaks) {
  return OnPrinter(printer, [&](tillvox_printer& p) {
    NotNull(text, "text");
    const uint8_t breaks = Count(line_breaks, "line_breaks");
    // The text as the caller holds it: the conversion refuses what is not
    // UTF-8 before a byte is written, so it needs no copy or check here.
    if (!p.Facade.PrintUtf8(std::string_view(text), breaks)) ThrowNotUtf8("text");
  });
}

int tillvox_print_code128(tillvox_printer* printer, const char* data, int32_t subset,
                          int32_t human_readable) {
  return OnPrinter(printer, [&](tillvox_printer& p) {
    p.Facade.PrintCode128(Text(p.Argument, data, "data"),
                          static_cast<TCode128Subset>(InRange(subset, "subset", 0, 2)),
                          InRange(human_readable, "human_readable", 0, 1) != 0);
  });
}

int tillvox_print_qrcode(tillvox_printer* printer, const char* data) {
  return OnPrinter(
      printer, [&](tillvox_printer& p) { p.Facade.PrintQRCode(Text(p.Argument, data, "data")); });
}

int tillvox_print_barcode(tillvox_printer* printer, int32_t kind, const char* data, int32_t height,
                          int32_t module_width, int32_t text) {
  return OnPrinter(printer, [&](tillvox_printer& p) {
    TBarcodeOptions options;
    // The facade checks the ranges of its options and names them; these
    // bounds only keep the values inside their fields.
    options.Height = Count(height, "height");
    options.ModuleWidth = Count(module_width, "module_width");
    options.Text = static_cast<TBarcodeText>(InRange(text, "text", 0, 3));
    p.Facade.PrintBarcode(static_cast<TBarcodeKind>(InRange(kind, "kind", 0, 7)),
                          Text(data, "data"), options);
  });
}

int tillvox_print_pdf417(tillvox_printer* printer, const char* data, int32_t columns,
                         int32_t error_level, int32_t module_width, int32_t row_height) {
  return OnPrinter(printer, [&](tillvox_printer& p) {
    TPDF417Options options;
    options.Columns = Count(columns, "columns");
    options.ErrorLevel = Count(error_level, "error_level");
    options.ModuleWidth = Count(module_width, "module_width");
    options.RowHeight = Count(row_height, "row_height");
    p.Facade.PrintPDF417(Text(data, "data"), options);
  });
}

int tillvox_print_image_file(tillvox_printer* printer, const char* path, int32_t dithering,
                             int32_t scale_up) {
  return OnPrinter(printer, [&](tillvox_printer& p) {
    p.Facade.PrintImage(Text(path, "path"), ImageOptions(dithering, scale_up));
  });
}

int tillvox_print_image_data(tillvox_printer* printer, const void* data, size_t size,
                             int32_t dithering, int32_t scale_up) {
  return OnPrinter(printer, [&](tillvox_printer& p) {
    NotNull(data, "data");
    const TImageOptions options = ImageOptions(dithering, scale_up);
    p.Facade.PrintImage(
        DecodePicture(std::string_view(static_cast<const char*>(data), size), "<memória>"),
        options);
  });
}

int tillvox_print_image_rgba(tillvox_printer* printer, uint32_t width, uint32_t height,
                             const void* rgba, int32_t dithering, int32_t scale_up) {
  return OnPrinter(printer, [&](tillvox_printer& p) {
    NotNull(rgba, "rgba");
    const TImageOptions options = ImageOptions(dithering, scale_up);
    InRange(static_cast<int32_t>(std::min<uint32_t>(width, kMaxPictureSide + 1)), "width", 1,
            kMaxPictureSide);
    InRange(static_cast<int32_t>(std::min<uint32_t>(height, kMaxPictureSide + 1)), "height", 1,
            kMaxPictureSide);
    TPicture picture;
    picture.Width = width;
    picture.Height = height;
    picture.Rgba.assign(static_cast<const char*>(rgba), size_t{width} * height * 4);
    p.Facade.PrintImage(picture, options);
  });
}

int tillvox_set_code_page(tillvox_printer* printer, int32_t page) {
  return OnPrinter(printer, [&](tillvox_printer& p) {
    p.Facade.SetCodePage(static_cast<TCodePage>(InRange(page, "page", 0, 4)));
  });
}

int tillvox_send_raw(tillvox_printer* printer, const void* bytes, size_t size) {
  return OnPrinter(printer, [&](tillvox_printer& p) {
    if (size != 0) NotNull(bytes, "bytes");
    p.Facade.SendText(std::string(static_cast<const char*>(bytes), bytes ? size : 0));
  });
}

int tillvox_send_bytes(tillvox_printer* printer, const char* codes, int32_t* sent) {
  return OnPrinter(printer, [&](tillvox_printer& p) {
    const bool any = p.Facade.SendBytes(Text(codes, "codes"));
    if (sent) *sent = any ? 1 : 0;
  });
}

int tillvox_columns(tillvox_printer* printer, int32_t* columns) {
  return OnPrinter(printer, [&](tillvox_printer& p) {
    NotNull(columns, "columns");
    *columns = p.Facade.Columns();
  });
}

int tillvox_print_wrapped(tillvox_printer* printer, const char* text, int32_t line_breaks) {
  return OnPrinter(printer, [&](tillvox_printer& p) {
    p.Facade.PrintWrapped(Text(p.Argument, text, "text"), Count(line_breaks, "line_breaks"));
  });
}

int tillvox_set_columns(tillvox_printer* printer, const tillvox_column* columns, int32_t count) {
  return OnPrinter(printer, [&](tillvox_printer& p) {
    NotNull(columns, "columns");
    std::vector<TColumn> set(InRange(count, "count", 1, 255));
    for (size_t i = 0; i < set.size(); ++i) {
      set[i].Width = Count(columns[i].width, "width");
      set[i].Alignment = static_cast<TAlignment>(InRange(columns[i].alignment, "alignment", 0, 2));
    }
    p.Facade.SetColumns(set);
  });
}

int tillvox_print_row(tillvox_printer* printer, const char* const* cells, int32_t count) {
  return OnPrinter(printer, [&](tillvox_printer& p) {
    NotNull(cells, "cells");
    std::vector<std::string> row(InRange(count, "count", 1, 255));
    for (size_t i = 0; i < row.size(); ++i) row[i] = Text(cells[i], "cells");
    p.Facade.PrintRow(row);
  });
}

int tillvox_print_rule(tillvox_printer* printer, int32_t style) {
  return OnPrinter(printer, [&](tillvox_printer& p) {
    p.Facade.PrintRule(static_cast<TRuleStyle>(InRange(style, "style", 0, 1)));
  });
}

int tillvox_set_text_size(tillvox_printer* printer, int32_t width, int32_t height) {
  return OnPrinter(printer, [&](tillvox_printer& p) {
    p.Facade.SetTextSize(static_cast<uint8_t>(InRange(width, "width", 1, 8)),
                         static_cast<uint8_t>(InRange(height, "height", 1, 8)));
  });
}

int tillvox_set_inverted(tillvox_printer* printer, int32_t inverted) {
  return OnPrinter(printer, [&](tillvox_printer& p) {
    p.Facade.SetInverted(InRange(inverted, "inverted", 0, 1) != 0);
  });
}

int tillvox_print_qrcode_options(tillvox_printer* printer, const char* data, int32_t module_size,
                                 int32_t level) {
  return OnPrinter(printer, [&](tillvox_printer& p) {
    TQRCodeOptions options;
    options.ModuleSize = Count(module_size, "module_size");
    options.Level = static_cast<TQRErrorLevel>(InRange(level, "level", 0, 3));
    p.Facade.PrintQRCode(Text(p.Argument, data, "data"), options);
  });
}

int tillvox_cut_paper_as(tillvox_printer* printer, int32_t kind) {
  return OnPrinter(printer, [&](tillvox_printer& p) {
    p.Facade.CutPaper(static_cast<TCutKind>(InRange(kind, "kind", 0, 1)));
  });
}

int tillvox_print_danfe(tillvox_printer* printer, const char* xml, size_t length, int32_t summary) {
  return OnPrinter(printer, [&](tillvox_printer& p) {
    if (length != 0) NotNull(xml, "xml");
    const bool resumido = InRange(summary, "summary", 0, 1) != 0;
    PrintDanfeXml(p, std::string_view(xml ? xml : "", xml ? length : 0), resumido);
  });
}

int tillvox_read_status(tillvox_printer* printer, tillvox_printer_status* status) {
  return OnPrinter(printer, [&](tillvox_printer& p) {
    NotNull(status, "status");
    const TPrinterStatus s = p.Facade.ReadStatus();
    *status = tillvox_printer_status{
        s.Answered,   s.Online,           s.CoverOpen,          s.PaperNearEnd, s.PaperOut,
        s.DrawerOpen, s.RecoverableError, s.UnrecoverableError, s.CutterError,  s.Ready()};
  });
}

}  // extern "C"