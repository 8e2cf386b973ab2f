// The listing subcommands, models and devices, in one of three formats.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "cli/ServerOption.h"
#include "cli/Usage.h"
#include "core/Tillvox.h"
#include "core/TillvoxBarcode.h"
#include "demo/jobs/TillvoxDemoJobs.h"
#include "platform/Format.h"
#include "platform/Printers.h"
#include "platform/ResourceString.h"

namespace tillvox::cli {

namespace {

TResourceString SDevicesNoSpooler("tillvoxlisting.sdevicesnospooler",
                                  "O spooler não responde (%s): as impressoras instaladas não "
                                  "estão na lista.");

struct TDeviceRow {
  std::string name;
  const char* kind;   // for scripts: file, serial, usb, printer
  const char* label;  // for people
};

#ifdef _WIN32
// The system names its ports COM1 and up; the first nine are offered, as
// the demonstration program does.
void AddPorts(std::vector<TDeviceRow>& rows) {
  for (int i = 1; i <= 9; ++i)
    rows.push_back({"COM" + std::to_string(i), "serial", "porta serial"});
}
#else
// The ports that are there: COMn for each /dev/ttyS(n-1) with a UART behind
// it (the kernel makes the nodes for ports that have none, type 0), then
// USB printers and USB serial adapters, which shop printers use today.
void AddPorts(std::vector<TDeviceRow>& rows) {
  namespace fs = std::filesystem;
  std::error_code ec;
  for (int i = 1; i <= 9; ++i) {
    const std::string tty = "ttyS" + std::to_string(i - 1);
    if (!fs::exists("/dev/" + tty, ec)) continue;
    std::ifstream type("/sys/class/tty/" + tty + "/type");
    std::string value;
    if (!(type >> value) || value == "0") continue;
    rows.push_back({"COM" + std::to_string(i), "serial", "porta serial"});
  }
  const auto add = [&](const std::string& folder, const std::string& prefix, const char* kind,
                       const char* label) {
    std::vector<std::string> found;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string name = it->path().filename().string();
      if (name.rfind(prefix, 0) == 0) found.push_back(it->path().string());
    }
    // ttyUSB10 after ttyUSB9.
    std::sort(found.begin(), found.end(), [](const std::string& a, const std::string& b) {
      return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    for (const std::string& path : found) rows.push_back({path, kind, label});
  };
  add("/dev/usb", "lp", "usb", "impressora USB");
  add("/dev", "ttyUSB", "serial", "porta serial USB");
  add("/dev", "ttyACM", "serial", "porta serial USB");
}
#endif

std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      static const char kHex[] = "0123456789abcdef";
      out += "\\u00";
      out += kHex[(c >> 4) & 0xf];
      out += kHex[c & 0xf];
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// A table: the human header, the JSON keys, then the rows (all text; the
// columns named in numeric are numbers in JSON).
void PrintTable(std::ostream& out, TListFormat format, const std::vector<std::string>& header,
                const std::vector<std::string>& keys, const std::vector<bool>& numeric,
                const std::vector<std::vector<std::string>>& rows) {
  if (format == TListFormat::Json) {
    out << '[';
    for (size_t r = 0; r < rows.size(); ++r) {
      out << (r ? ",\n " : "\n ") << '{';
      for (size_t c = 0; c < keys.size(); ++c) {
        out << (c ? ", " : "") << JsonString(keys[c]) << ": "
            << (numeric[c] ? rows[r][c] : JsonString(rows[r][c]));
      }
      out << '}';
    }
    out << (rows.empty() ? "]\n" : "\n]\n");
    return;
  }
  std::vector<std::vector<std::string>> lines;
  if (format == TListFormat::Human) lines.push_back(header);
  lines.insert(lines.end(), rows.begin(), rows.end());
  for (const std::vector<std::string>& line : lines) {
    for (size_t c = 0; c < line.size(); ++c) out << (c ? "\t" : "") << line[c];
    out << '\n';
  }
}

}  // namespace

void AddFormatOption(CLI::App& sub, TListFormat& format) {
  sub.add_option_function<std::string>(
         "--format",
         [&format](const std::string& v) {
           format = v == "json"  ? TListFormat::Json
                    : v == "tsv" ? TListFormat::Tsv
                                 : TListFormat::Human;
         },
         "Formato: human (com cabeçalho, padrão), tsv (colunas separadas por tabulação, sem "
         "cabeçalho) ou json")
      ->check(OneOf({"human", "tsv", "json"}));
}

namespace {

const char* FamilyName(TCommandFamily family) {
  switch (family) {
    case TCommandFamily::PlainText:
      return "texto";
    case TCommandFamily::EscPos:
      return "ESC/POS";
    case TCommandFamily::Datecs:
      return "Datecs";
    case TCommandFamily::Diebold:
      return "Diebold";
    case TCommandFamily::Bematech:
      return "Bematech";
    case TCommandFamily::Daruma:
      return "Daruma";
    case TCommandFamily::EscP:
      return "ESC/P";
    case TCommandFamily::StarLine:
      return "Star Line Mode";
  }
  return "?";
}

const char* ImageCommandName(TImageCommand images) {
  switch (images) {
    case TImageCommand::RasterGSv0:
      return "GS v 0";
    case TImageCommand::BitImage:
      return "ESC *";
    case TImageCommand::StarBitImage:
      return "ESC X";
    case TImageCommand::None:
      break;
  }
  return nullptr;
}

std::string JsonList(const std::vector<std::string>& items) {
  std::string out = "[";
  for (size_t i = 0; i < items.size(); ++i) out += (i ? ", " : "") + items[i];
  return out + "]";
}

std::string SizeJson(TTextSizeLimits size) {
  return "[" + std::to_string(size.Width) + ", " + std::to_string(size.Height) + "]";
}

// The capability keys of one model, as JSON values in the order of kCapabilityKeys.
std::vector<std::string> CapabilityJson(const TModelCapabilities& t) {
  std::vector<std::string> barcodes, pages, cuts, pins;
  for (int kind = bkEAN13; kind <= bkCode93; ++kind) {
    if (t.HasBarcode(static_cast<TBarcodeKind>(kind))) {
      barcodes.push_back(JsonString(BarcodeKindName(static_cast<TBarcodeKind>(kind))));
    }
  }
  for (TCodePage page : {cpWindows1252, cpPC437, cpPC850, cpPC858, cpPC860}) {
    if (!t.HasCodePage(page)) continue;
    const int16_t number = t.CodePageNumbers[page];
    pages.push_back("{\"name\": " + JsonString(CodePageName(page)) +
                    ", \"number\": " + (number >= 0 ? std::to_string(number) : "null") + "}");
  }
  if (t.HasCut(ckFull)) cuts.push_back("\"full\"");
  if (t.HasCut(ckPartial)) cuts.push_back("\"partial\"");
  if (t.DrawerPins & kDrawerPin2) pins.push_back("2");
  if (t.DrawerPins & kDrawerPin5) pins.push_back("5");
  const char* images = ImageCommandName(t.Images);
  const TQRModuleRange& qr = t.QRModules;
  return {JsonString(FamilyName(t.Family)),
          images ? JsonString(images) : "null",
          JsonList(barcodes),
          JsonList(pages),
          t.PDF417 ? "true" : "false",
          t.QRCode ? "{\"moduleMin\": " + std::to_string(qr.Min) + ", \"moduleMax\": " +
                         std::to_string(qr.Max) + ", \"moduleStep\": " + std::to_string(qr.Step) +
                         ", \"moduleDefault\": " + std::to_string(qr.Default) + "}"
                   : "null",
          t.Status == TStatusRequest::RealTimeDleEot  ? JsonString("DLE EOT")
          : t.Status == TStatusRequest::StarAutomatic ? JsonString("ESC ACK SOH")
                                                      : "null",
          JsonList(cuts),
          "{\"normal\": " + SizeJson(t.TextSizes[fwNormal]) +
              ", \"condensed\": " + SizeJson(t.TextSizes[fwCondensed]) +
              ", \"expanded\": " + SizeJson(t.TextSizes[fwExpanded]) + "}",
          t.Inverted ? "true" : "false",
          JsonList(pins)};
}

const std::vector<std::string> kCapabilityKeys{"family",    "images",   "barcodes",  "codePages",
                                               "pdf417",    "qrCode",   "status",    "cuts",
                                               "textSizes", "inverted", "drawerPins"};

// One short line of what the model does beyond text, for people.
std::string CapabilitySummary(const TModelCapabilities& t) {
  std::vector<std::string> parts{FamilyName(t.Family)};
  if (const char* images = ImageCommandName(t.Images))
    parts.push_back(std::string("imagens ") + images);
  int barcodes = 0;
  for (int kind = bkEAN13; kind <= bkCode93; ++kind) {
    barcodes += t.HasBarcode(static_cast<TBarcodeKind>(kind)) ? 1 : 0;
  }
  if (barcodes > 0) parts.push_back(std::to_string(barcodes) + " códigos de barras");
  if (t.QRCode) parts.push_back("QR");
  if (t.PDF417) parts.push_back("PDF417");
  std::string pages;
  for (TCodePage page : {cpWindows1252, cpPC437, cpPC850, cpPC858, cpPC860}) {
    if (t.HasCodePage(page)) pages += std::string(pages.empty() ? "" : " ") + CodePageName(page);
  }
  parts.push_back("tabelas " + pages);
  if (t.Status != TStatusRequest::None) parts.push_back("estado");
  if (t.HasCut(ckFull) && t.HasCut(ckPartial)) {
    parts.push_back("corte total e parcial");
  } else if (t.Cuts != 0) {
    parts.push_back(t.HasCut(ckFull) ? "corte total" : "corte parcial");
  }
  const TTextSizeLimits& size = t.TextSizes[fwNormal];
  if (size.Width > 1 || size.Height > 1) {
    parts.push_back("texto até " + std::to_string(size.Width) + "×" + std::to_string(size.Height));
  }
  if (t.Inverted) parts.push_back("invertido");
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) out += (i ? ", " : "") + parts[i];
  return out;
}

}  // namespace

int ListModels(std::ostream& out, TListFormat format) {
  std::vector<TPrinterNameEntry> names;
  GetPrinterNames(names);
  std::vector<std::vector<std::string>> rows;
  for (const TPrinterNameEntry& entry : names) {
    TTillvox printer;
    printer.SetDriverName(entry.Name);
    const TModelCapabilities table = printer.GetCapabilities();
    std::vector<std::string> row{entry.Name};
    for (TTillvoxFontWidth w : {fwNormal, fwCondensed, fwExpanded}) {
      row.push_back(std::to_string(printer.GetCharsPerLine(w)));
    }
    for (TCode128Subset s : {csA, csB, csC}) {
      row.push_back(std::to_string(printer.GetCode128MaxLength(s)));
    }
    row.push_back(std::to_string(printer.GetPrintableDots()));
    // The figures above keep their columns; what the model can do follows,
    // in full as JSON and as one summary for people.
    if (format == TListFormat::Json) {
      for (std::string& value : CapabilityJson(table)) row.push_back(std::move(value));
    } else if (format == TListFormat::Human) {
      row.push_back(CapabilitySummary(table));
    }
    rows.push_back(row);
  }
  std::vector<std::string> header{
      "Modelo",         "Colunas normal", "Colunas condensada", "Colunas expandida",
      "Code128 A máx.", "Code128 B máx.", "Code128 C máx.",     "Pontos imprimíveis"};
  std::vector<std::string> keys{"name",     "normal",   "condensed", "expanded",
                                "code128A", "code128B", "code128C",  "printableDots"};
  std::vector<bool> numeric{false, true, true, true, true, true, true, true};
  if (format == TListFormat::Json) {
    keys.insert(keys.end(), kCapabilityKeys.begin(), kCapabilityKeys.end());
    numeric.resize(keys.size(), true);  // already JSON values
  } else if (format == TListFormat::Human) {
    header.push_back("Recursos");
  }
  PrintTable(out, format, header, keys, numeric, rows);
  return kExitDone;
}

int ListDevices(std::ostream& out, TListFormat format, std::ostream* err) {
  // The file entry, the ports that exist, then the installed printers.
  std::vector<TDeviceRow> devices{{demo::DemoDeviceNames().front(), "file", "arquivo"}};
  AddPorts(devices);
  TPrinter& printer = Printer();
  for (const std::string& name : printer.Printers()) {
    devices.push_back({name, "printer", "impressora"});
  }
  if (err != nullptr && !printer.SpoolerReachable()) {
    *err << FormatMessage(SDevicesNoSpooler.Value(), printer.SpoolerError()) << '\n';
  }
  std::vector<std::vector<std::string>> rows;
  for (const TDeviceRow& d : devices) {
    rows.push_back({d.name, format == TListFormat::Human ? d.label : d.kind});
  }
  PrintTable(out, format, {"Dispositivo", "Tipo"}, {"name", "kind"}, {false, false}, rows);
  return kExitDone;
}

Command AddModelsCommand(CLI::App& app) {
  CLI::App* sub = app.add_subcommand("models", "Lista os modelos de impressora registrados");
  auto format = std::make_shared<TListFormat>(TListFormat::Human);
  AddFormatOption(*sub, *format);
  return {sub, [format] { return ListModels(std::cout, *format); }};
}

Command AddDevicesCommand(CLI::App& app) {
  CLI::App* sub = app.add_subcommand(
      "devices",
      "Lista os dispositivos de saída: <Arquivo>, as portas seriais e USB presentes e as "
      "impressoras instaladas, com o tipo de cada um");
  auto format = std::make_shared<TListFormat>(TListFormat::Human);
  AddFormatOption(*sub, *format);
  auto server = std::make_shared<std::optional<std::string>>();
  AddServerOption(*sub, *server);
  return {sub, [format, server] {
            UseServer(*server);
            return ListDevices(std::cout, *format, &std::cerr);
          }};
}

}  // namespace tillvox::cli
