#include <iostream>
#include <string>

#include "cli/Commands.h"
#include "platform/Printers.h"

namespace tillvox::cli {

int ListDevices(std::ostream& out) {
  // The demonstration program's list: its print-to-file entry, nine fixed
  // ports whether or not they exist, then the installed printers.
  out << "<Arquivo>\n";
  for (int i = 1; i <= 9; ++i) out << "COM" << i << '\n';
  for (const std::string& name : Printer().Printers()) out << name << '\n';
  return 0;
}

Command AddDevicesCommand(CLI::App& app) {
  CLI::App* sub = app.add_subcommand(
      "devices",
      "Lista os dispositivos de saída: <Arquivo>, COM1 a COM9 e as impressoras instaladas");
  return {sub, [] { return ListDevices(std::cout); }};
}

}  // namespace tillvox::cli
