#include <array>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "cli/JobScript.h"
#include "core/Tillvox.h"
#include "platform/Format.h"
#include "platform/ResourceString.h"
#include "platform/Text.h"

namespace tillvox::cli {

namespace tillvoxclirun {
TResourceString SBadSerialValue("tillvoxclirun.sbadserialvalue",
                                "valor inválido para --%s: %s (use %s)");
TResourceString SAmbiguousSerialValue(
    "tillvoxclirun.sambiguousserialvalue",
    "valor ambíguo para --%s: %s é a posição de %s e o rótulo de %s; use o nome do valor");
}  // namespace tillvoxclirun

using namespace tillvoxclirun;

namespace {

// One serial parameter as the command line names it.
struct SerialOption {
  const char* option;
  uint8_t TVkSerialCommParams::*field;
  uint8_t count;
  std::string (*label)(uint8_t);
  std::vector<const char*> names;  // value names in ordinal order; none for the speed
};

const std::array<SerialOption, 12>& SerialOptions() {
  using P = TVkSerialCommParams;
  static const std::vector<const char*> kFlags = {"fsDefault", "fsDisable", "fsEnable"};
  static const std::array<SerialOption, 12> options = {{
      {"speed", &P::Speed, kSpeedCount, SpeedToStr, {}},
      {"parity",
       &P::Parity,
       kParityCount,
       ParityToStr,
       {"pbDefault", "pbNone", "pbEven", "pbOdd", "pbMark", "pbSpace"}},
      {"data-bits",
       &P::DataBits,
       kDataBitsCount,
       DataBitsToStr,
       {"dbDefault", "dbFour", "dbFive", "dbSix", "dbSeven", "dbEight"}},
      {"stop-bits",
       &P::StopBits,
       kStopBitsCount,
       StopBitsToStr,
       {"sbDefault", "sbOne", "sbOnePtFive", "sbTwo"}},
      {"tx-continue-on-xoff", &P::TxContinueOnXOff, kFlagStateCount, FlagStateToStr, kFlags},
      {"out-xon-xoff", &P::OutXOnXOff, kFlagStateCount, FlagStateToStr, kFlags},
      {"in-xon-xoff", &P::InXOnXOff, kFlagStateCount, FlagStateToStr, kFlags},
      {"cts", &P::CTSHandshaking, kFlagStateCount, FlagStateToStr, kFlags},
      {"dsr", &P::DSRHandshaking, kFlagStateCount, FlagStateToStr, kFlags},
      {"dsr-sensitivity", &P::DSRSensitivity, kFlagStateCount, FlagStateToStr, kFlags},
      {"dtr",
       &P::DTRControl,
       kDTRControlCount,
       DTRControlToStr,
       {"dtrDefault", "dtrDisable", "dtrEnable", "dtrHandshake"}},
      {"rts",
       &P::RTSControl,
       kRTSControlCount,
       RTSControlToStr,
       {"rtsDefault", "rtsDisable", "rtsEnable", "rtsHandshake", "rtsToggle"}},
  }};
  return options;
}

std::string Describe(const SerialOption& o, uint8_t value) {
  const std::string label = "\"" + o.label(value) + "\"";
  return o.names.empty() ? label : std::string(o.names[value]) + " " + label;
}

// An ordinal, a label ("Par", "115200") or a name (pbEven). A number that is
// the ordinal of one value and the label of another ("--data-bits 5") is
// refused rather than guessed.
uint8_t ResolveSerialValue(const SerialOption& o, const std::string& text) {
  for (uint8_t v = 0; v < o.names.size(); ++v) {
    if (AsciiSameText(o.names[v], text)) return v;
  }
  std::optional<uint8_t> ordinal;
  int32_t n = 0;
  if (!text.empty() && text.find_first_not_of("0123456789") == std::string::npos &&
      TryStrToInt(text, n) && n < o.count) {
    ordinal = static_cast<uint8_t>(n);
  }
  std::optional<uint8_t> labelled;
  for (uint8_t v = 0; v < o.count; ++v) {
    if (Utf8LowerCase(o.label(v)) == Utf8LowerCase(text)) labelled = v;
  }
  if (ordinal && labelled && *ordinal != *labelled) {
    throw Exception(FormatMessage(SAmbiguousSerialValue.Value(), o.option, text,
                                  Describe(o, *ordinal), Describe(o, *labelled)));
  }
  if (ordinal) return *ordinal;
  if (labelled) return *labelled;
  std::string choices = "0 a " + std::to_string(o.count - 1);
  for (uint8_t v = 0; v < o.count; ++v) choices += ", " + o.label(v);
  for (const char* name : o.names) choices += std::string(", ") + name;
  throw Exception(FormatMessage(SBadSerialValue.Value(), o.option, text, choices));
}

}  // namespace

int RunJob(const RunOptions& options, std::istream& in, std::ostream& err) {
  // Everything that can be wrong with the input is found before the device
  // is opened.
  TJobScript script;
  TTillvox printer;
  try {
    if (options.script == "-") {
      script = TJobScript::Parse(
          std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    } else {
      script = TJobScript::Load(options.script);
    }
    if (options.model) printer.SetDriverName(*options.model);
    printer.DeviceName = options.device;
    if (options.title) printer.Title = *options.title;
    for (size_t i = 0; i < options.serial.size(); ++i) {
      if (!options.serial[i]) continue;
      const SerialOption& o = SerialOptions()[i];
      printer.SerialParams.*o.field = ResolveSerialValue(o, *options.serial[i]);
    }
  } catch (const std::exception& e) {
    err << ForTerminal(e.what()) << '\n';
    return 2;
  }

  try {
    printer.Open();
  } catch (const std::exception& e) {
    err << ForTerminal(e.what()) << '\n';
    return 1;
  }
  int code = 0;
  try {
    for (int i = 0; i < options.repeat; ++i) script.Run(printer);
  } catch (const std::exception& e) {
    err << ForTerminal(e.what()) << '\n';
    code = 1;
  }
  try {
    printer.Close();
  } catch (const std::exception& e) {
    err << ForTerminal(e.what()) << '\n';
    code = 1;
  }
  return code;
}

Command AddRunCommand(CLI::App& app) {
  auto options = std::make_shared<RunOptions>();
  CLI::App* sub = app.add_subcommand(
      "run",
      "Executa um roteiro de impressão (uma operação por linha) num modelo e num dispositivo");
  sub->add_option_function<std::string>(
      "--model", [options](const std::string& v) { options->model = v; },
      "Modelo de impressora (padrão: o modelo padrão da fachada)");
  sub->add_option("--device", options->device,
                  "Dispositivo: impressora instalada, porta (COM1) ou caminho de arquivo")
      ->required();
  sub->add_option_function<std::string>(
      "--title", [options](const std::string& v) { options->title = v; },
      "Título do trabalho no spooler");
  for (size_t i = 0; i < SerialOptions().size(); ++i) {
    const SerialOption& o = SerialOptions()[i];
    sub->add_option_function<std::string>(
        std::string("--") + o.option,
        [options, i](const std::string& v) { options->serial[i] = v; },
        "Parâmetro serial: posição, rótulo ou nome do valor");
  }
  sub->add_option("--repeat", options->repeat, "Quantas vezes executar o roteiro (padrão 1)")
      ->check(CLI::NonNegativeNumber);
  sub->add_option("SCRIPT", options->script, "Roteiro: caminho do arquivo, ou - para a entrada")
      ->required();
  return {sub, [options] { return RunJob(*options, std::cin, std::cerr); }};
}

}  // namespace tillvox::cli
