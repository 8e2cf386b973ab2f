#include "cli/SerialOptions.h"

#include <initializer_list>

#include "cli/Usage.h"
#include "devices/VkSerialComm.h"
#include "platform/Errors.h"
#include "platform/Format.h"
#include "platform/ResourceString.h"
#include "platform/Text.h"

namespace tillvox::cli {

namespace {

TResourceString SBadSerialValue("commands.sbadserialvalue",
                                "Valor inválido para --%s: \"%s\" (use %s)");
TResourceString SAmbiguousSerialValue(
    "commands.sambiguousserialvalue",
    "Valor ambíguo para --%s: \"%s\" é a posição de %s e o rótulo de %s; use o nome do valor");

struct SerialField {
  const char* option;
  const char* title;
  uint8_t count;
  std::string (*label)(uint8_t);
  std::initializer_list<const char*> names;
};

const std::array<SerialField, 12> kFields = {{
    {"speed", "Velocidade em bauds", kSpeedCount, &SpeedToStr, {}},
    {"parity",
     "Paridade",
     kParityCount,
     &ParityToStr,
     {"pbDefault", "pbNone", "pbEven", "pbOdd", "pbMark", "pbSpace"}},
    {"data-bits",
     "Bits de dados",
     kDataBitsCount,
     &DataBitsToStr,
     {"dbDefault", "dbFour", "dbFive", "dbSix", "dbSeven", "dbEight"}},
    {"stop-bits",
     "Bits de parada",
     kStopBitsCount,
     &StopBitsToStr,
     {"sbDefault", "sbOne", "sbOnePtFive", "sbTwo"}},
    {"tx-continue-on-xoff",
     "Continuar a transmissão após XOFF",
     kFlagStateCount,
     &FlagStateToStr,
     {"fsDefault", "fsDisable", "fsEnable"}},
    {"out-xon-xoff",
     "XON/XOFF na saída",
     kFlagStateCount,
     &FlagStateToStr,
     {"fsDefault", "fsDisable", "fsEnable"}},
    {"in-xon-xoff",
     "XON/XOFF na entrada",
     kFlagStateCount,
     &FlagStateToStr,
     {"fsDefault", "fsDisable", "fsEnable"}},
    {"cts",
     "Controle de fluxo por CTS",
     kFlagStateCount,
     &FlagStateToStr,
     {"fsDefault", "fsDisable", "fsEnable"}},
    {"dsr",
     "Controle de fluxo por DSR",
     kFlagStateCount,
     &FlagStateToStr,
     {"fsDefault", "fsDisable", "fsEnable"}},
    {"dsr-sensitivity",
     "Sensibilidade a DSR",
     kFlagStateCount,
     &FlagStateToStr,
     {"fsDefault", "fsDisable", "fsEnable"}},
    {"dtr",
     "Controle da linha DTR",
     kDTRControlCount,
     &DTRControlToStr,
     {"dtrDefault", "dtrDisable", "dtrEnable", "dtrHandshake"}},
    {"rts",
     "Controle da linha RTS",
     kRTSControlCount,
     &RTSControlToStr,
     {"rtsDefault", "rtsDisable", "rtsEnable", "rtsHandshake", "rtsToggle"}},
}};

// The identifier without its lower-case prefix: "pbOdd" -> "Odd".
std::string_view BareName(std::string_view name) {
  size_t i = 0;
  while (i < name.size() && name[i] >= 'a' && name[i] <= 'z') ++i;
  return name.substr(i);
}

std::string Choices(const SerialField& field) {
  std::string choices;
  for (uint8_t i = 0; i < field.count; ++i) {
    choices += (i ? ", " : "") + std::to_string(i) + " (" + field.label(i) + ")";
  }
  return choices;
}

std::string Describe(const SerialField& field, uint8_t value) {
  const std::string label = " (" + field.label(value) + ")";
  if (field.names.size() == 0) return std::to_string(value) + label;
  return std::string(field.names.begin()[value]) + label;
}

uint8_t ParseField(const SerialField& field, const std::string& typed) {
  const std::string text = Trim(typed);
  int32_t ordinal = 0;
  if (TryStrToInt(text, ordinal) && ordinal >= 0 && ordinal < field.count) {
    // A number that is one value's ordinal and another's label ("--data-bits
    // 5": dbEight or dbFive) is refused rather than guessed.
    for (uint8_t v = 0; v < field.count; ++v) {
      if (v != ordinal && field.label(v) == text) {
        throw EUsageError(FormatMessage(SAmbiguousSerialValue.Value(), field.option, typed,
                                        Describe(field, static_cast<uint8_t>(ordinal)),
                                        Describe(field, v)));
      }
    }
    return static_cast<uint8_t>(ordinal);
  }
  uint8_t i = 0;
  for (const char* name : field.names) {
    // pbOdd, and the bare word Odd as well.
    if (AsciiSameText(name, text) || AsciiSameText(BareName(name), text)) return i;
    ++i;
  }
  for (i = 0; i < field.count; ++i) {
    if (Utf8LowerCase(field.label(i)) == Utf8LowerCase(text)) return i;
  }
  throw EUsageError(FormatMessage(SBadSerialValue.Value(), field.option, typed, Choices(field)));
}

}  // namespace

void AddSerialOptions(CLI::App& sub, SerialOptionTexts& texts) {
  for (size_t i = 0; i < kFields.size(); ++i) {
    const SerialField& field = kFields[i];
    std::string help = std::string(field.title) + ": " + Choices(field);
    if (field.names.size() != 0) {
      help += "; ou o nome, de " + std::string(*field.names.begin()) + " a " +
              std::string(field.names.end()[-1]);
    }
    sub.add_option(std::string("--") + field.option, texts.values[i], help)
        ->group("Porta serial")
        ->option_text("VALOR");
  }
}

std::array<uint8_t, 12> ParseSerialOptions(const SerialOptionTexts& texts) {
  std::array<uint8_t, 12> ordinals{};
  for (size_t i = 0; i < kFields.size(); ++i) {
    if (!texts.values[i].empty()) ordinals[i] = ParseField(kFields[i], texts.values[i]);
  }
  return ordinals;
}

std::vector<std::string> SerialOptionWords(const std::string& option) {
  for (const SerialField& field : kFields) {
    if (option != field.option) continue;
    std::vector<std::string> labels;
    for (uint8_t v = 0; v < field.count; ++v) {
      labels.push_back(field.label(v));
      bool own = false;
      try {
        own = ParseField(field, labels.back()) == v;
      } catch (const EUsageError&) {
        // "2" of --stop-bits: ordinal 2 and the label of another value.
      }
      // One label read as another value: the names, all of them, so the
      // offered words stay of one kind.
      if (!own) return {field.names.begin(), field.names.end()};
    }
    return labels;
  }
  return {};
}

void ApplySerialOptions(const SerialOptionTexts& texts, TVkSerialCommParams& params) {
  const std::array<uint8_t, 12> ordinals = ParseSerialOptions(texts);
  uint8_t* fields[] = {&params.Speed,          &params.Parity,           &params.DataBits,
                       &params.StopBits,       &params.TxContinueOnXOff, &params.OutXOnXOff,
                       &params.InXOnXOff,      &params.CTSHandshaking,   &params.DSRHandshaking,
                       &params.DSRSensitivity, &params.DTRControl,       &params.RTSControl};
  for (size_t i = 0; i < ordinals.size(); ++i) {
    if (!texts.values[i].empty()) *fields[i] = ordinals[i];
  }
}

}  // namespace tillvox::cli
