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

int ListModels(std::ostream& out, TListFormat format) {
  std::vector<TPrinterNameEntry> names;
  GetPrinterNames(names);
  TTillvox printer;
  std::vector<std::vector<std::string>> rows;
  for (const TPrinterNameEntry& entry : names) {
    const std::unique_ptr<TTillvoxGeneric> driver = entry.Class->Create(printer);
    std::vector<std::string> row{entry.Name};
    for (TTillvoxFontWidth w : {fwNormal, fwCondensed, fwExpanded}) {
      row.push_back(std::to_string(driver->GetCharsPerLine(w)));
    }
    for (TCode128Subset s : {csA, csB, csC}) {
      row.push_back(std::to_string(driver->GetCode128MaxLength(s)));
    }
    row.push_back(std::to_string(driver->GetPrintableDots()));
    rows.push_back(row);
  }
  PrintTable(out, format,
             {"Modelo", "Colunas normal", "Colunas condensada", "Colunas expandida",
              "Code128 A máx.", "Code128 B máx.", "Code128 C máx.", "Pontos imprimíveis"},
             {"name", "normal", "condensed", "expanded", "code128A", "code128B", "code128C",
              "printableDots"},
             {false, true, true, true, true, true, true, true}, rows);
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
