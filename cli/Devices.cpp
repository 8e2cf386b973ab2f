#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "cli/Commands.h"
#include "cli/ServerOption.h"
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
  auto server = std::make_shared<std::optional<std::string>>();
  AddServerOption(*sub, *server);
  return {sub, [server] {
            UseServer(*server);
            return ListDevices(std::cout);
          }};
}

}  // namespace tillvox::cli
