#include "cli/Commands.h"

#include <iostream>
#include <vector>

#include "core/Tillvox.h"

namespace tillvox::cli {

std::string ForTerminal(const std::string& message) {
  std::string out;
  for (size_t i = 0; i < message.size(); ++i) {
    if (message[i] != '\r') {
      out.push_back(message[i]);
    } else if (i + 1 >= message.size() || message[i + 1] != '\n') {
      out.push_back('\n');
    }
  }
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

int ListModels(std::ostream& out) {
  std::vector<TPrinterNameEntry> names;
  GetPrinterNames(names);
  TTillvox printer;
  for (const TPrinterNameEntry& entry : names) {
    const std::unique_ptr<TTillvoxGeneric> driver = entry.Class->Create(printer);
    out << entry.Name;
    for (TTillvoxFontWidth w : {fwNormal, fwCondensed, fwExpanded}) {
      out << '\t' << static_cast<int>(driver->GetCharsPerLine(w));
    }
    for (TCode128Subset s : {csA, csB, csC}) {
      out << '\t' << static_cast<int>(driver->GetCode128MaxLength(s));
    }
    out << '\n';
  }
  return 0;
}

Command AddModelsCommand(CLI::App& app) {
  CLI::App* sub = app.add_subcommand("models", "Lista os modelos de impressora registrados");
  return {sub, [] { return ListModels(std::cout); }};
}

}  // namespace tillvox::cli
