// The twelve serial-port options shared by the subcommands that open a device.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The parser's header is heavy and only the files that add options need it.
namespace CLI {
class App;
}  // namespace CLI

namespace tillvox {
class TVkSerialCommParams;
}

namespace tillvox::cli {

// The option texts as typed, in the order of the serial parameter fields.
struct SerialOptionTexts {
  std::array<std::string, 12> values;
};

// --speed, --parity, --data-bits, --stop-bits, --tx-continue-on-xoff,
// --out-xon-xoff, --in-xon-xoff, --cts, --dsr, --dsr-sensitivity, --dtr, --rts.
void AddSerialOptions(CLI::App& sub, SerialOptionTexts& texts);

// The ordinals of the typed values: each an ordinal, its Portuguese label or
// its enumeration name (pbOdd); an option not given is 0 ("Padrão"). Raises
// a Portuguese error naming the option on anything else.
std::array<uint8_t, 12> ParseSerialOptions(const SerialOptionTexts& texts);

// The words the shell completion offers for --OPTION (without dashes): each
// value's label, or its enumeration name where the label would be read as
// another value's ordinal; empty when OPTION is not a serial option.
std::vector<std::string> SerialOptionWords(const std::string& option);

// Parses the typed values and sets the parameters of the options that were
// given; the others keep their values (the facade's defaults).
void ApplySerialOptions(const SerialOptionTexts& texts, TVkSerialCommParams& params);

}  // namespace tillvox::cli
