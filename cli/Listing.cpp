// The listing subcommands, models and devices, in one of three formats.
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

namespace tillvox::cli {

namespace {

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

int ListDevices(std::ostream& out, TListFormat format) {
  // The demonstration program's own list: the file entry, nine ports, then
  // the installed printers.
  const std::vector<std::string> names = demo::DemoDeviceNames();
  std::vector<std::vector<std::string>> rows;
  for (size_t i = 0; i < names.size(); ++i) {
    const char* kind = i == 0 ? "file" : i <= 9 ? "serial" : "printer";
    const char* label = i == 0 ? "arquivo" : i <= 9 ? "porta serial" : "impressora";
    rows.push_back({names[i], format == TListFormat::Human ? label : kind});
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
      "Lista os dispositivos de saída: <Arquivo>, COM1 a COM9 e as impressoras instaladas, com o "
      "tipo de cada um");
  auto format = std::make_shared<TListFormat>(TListFormat::Human);
  AddFormatOption(*sub, *format);
  auto server = std::make_shared<std::optional<std::string>>();
  AddServerOption(*sub, *server);
  return {sub, [format, server] {
            UseServer(*server);
            return ListDevices(std::cout, *format);
          }};
}

}  // namespace tillvox::cli
