// tillvox danfe: the DANFE NFC-e of an NFC-e XML on a model and a device.
#pragma once

#include <istream>
#include <optional>
#include <ostream>
#include <string>

#include "cli/Commands.h"

namespace tillvox::cli {

struct DanfeJobOptions {
  std::optional<std::string> model;  // the facade's default model when absent
  std::string device;
  std::optional<std::string> title;
  SerialOptionTexts serial;
  bool summary = false;  // --resumido: without the items
  std::string input;     // the XML's path, or "-" for standard input
  std::optional<std::string> preview;
  std::optional<std::string> server;
  DeliveryOptions delivery;
};

// tillvox danfe --model NAME --device NAME [serial options] [--resumido]
// [--preview PNG] NOTA.xml
Command AddDanfeCommand(CLI::App& app);
// The exit codes of run: kExitUsage with one Portuguese line and nothing
// opened when the XML is wrong (the whole DANFE is laid out in memory
// before the device is opened); kExitFailed when the device failed.
int PrintDanfeJob(const DanfeJobOptions& options, std::istream& in, std::ostream& err);

}  // namespace tillvox::cli
