#include <iostream>
#include <string>

#include "cli/Commands.h"
#include "demo/jobs/TillvoxDemoJobs.h"

namespace tillvox::cli {

int ListDevices(std::ostream& out) {
  // The demonstration program's own list.
  for (const std::string& name : demo::DemoDeviceNames()) out << name << '\n';
  return 0;
}

Command AddDevicesCommand(CLI::App& app) {
  CLI::App* sub = app.add_subcommand(
      "devices",
      "Lista os dispositivos de saída: <Arquivo>, COM1 a COM9 e as impressoras instaladas");
  return {sub, [] { return ListDevices(std::cout); }};
}

}  // namespace tillvox::cli
