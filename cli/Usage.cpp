#include "cli/Usage.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "core/Tillvox.h"
#include "platform/Format.h"
#include "platform/ResourceString.h"
#include "platform/Text.h"

namespace tillvox::cli {

namespace {

TResourceString SNotAnInteger("tillvoxcli.snotaninteger",
                              "\"%s\" is not a whole number from %d to %d");
TResourceString SNotANumber("tillvoxcli.snotanumber", "\"%s\" is not a number from %s to %s");
TResourceString SNotOneOf("tillvoxcli.snotoneof", "\"%s\" is not accepted; use one of: %s");
TResourceString SNotOneOfNear("tillvoxcli.snotoneofnear",
                              "\"%s\" is not accepted; did you mean %s? Accepted: %s");
TResourceString SUnknownModel(
    "tillvoxcli.sunknownmodel",
    "unknown printer model \"%s\"; nearest registered: %s (tillvox models lists them all)");
TResourceString SUnknownModelNoNear(
    "tillvoxcli.sunknownmodelnonear",
    "unknown printer model \"%s\"; tillvox models lists the registered ones");
TResourceString SOptionMessage("tillvoxcli.soptionmessage", "%s: %s");

std::string Folded(const std::string& s) {
  std::string out = s;
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

size_t Distance(const std::string& a, const std::string& b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

std::vector<std::string> RegisteredModels() {
  std::vector<TPrinterNameEntry> entries;
  GetPrinterNames(entries);
  std::vector<std::string> names;
  for (const TPrinterNameEntry& entry : entries) names.push_back(entry.Name);
  return names;
}

std::string OneOfMessage(const std::string& typed, const std::vector<std::string>& names) {
  const std::vector<std::string> near = NearestNames(typed, names);
  if (near.empty()) return FormatMessage(SNotOneOf.Value(), typed, JoinNames(names));
  return FormatMessage(SNotOneOfNear.Value(), typed, JoinNames(near), JoinNames(names));
}

}  // namespace

std::vector<std::string> NearestNames(const std::string& typed,
                                      const std::vector<std::string>& candidates) {
  // Outside input of any length: only a bounded prefix is compared.
  const std::string key = Folded(typed.substr(0, 64));
  struct Scored {
    size_t score;
    size_t index;
  };
  std::vector<Scored> scored;
  for (size_t i = 0; i < candidates.size(); ++i) {
    const std::string name = Folded(candidates[i]);
    const size_t distance = Distance(key, name.substr(0, 64));
    if (distance <= std::max<size_t>(2, key.size() / 3)) {
      scored.push_back({distance, i});
    } else if (!key.empty() &&
               (name.find(key) != std::string::npos ||
                name.compare(0, std::min<size_t>(3, key.size()),
                             key.substr(0, std::min<size_t>(3, key.size()))) == 0)) {
      // Contained or starting alike ("Epson" in "Epson TM-T20") ranks after
      // the close spellings.
      scored.push_back({1000 + distance, i});
    }
  }
  std::stable_sort(scored.begin(), scored.end(),
                   [](const Scored& a, const Scored& b) { return a.score < b.score; });
  std::vector<std::string> out;
  for (size_t i = 0; i < scored.size() && i < 3; ++i) out.push_back(candidates[scored[i].index]);
  return out;
}

size_t NameDistance(const std::string& a, const std::string& b) {
  return Distance(Folded(a.substr(0, 128)), Folded(b.substr(0, 128)));
}

std::string JoinNames(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& name : names) out += (out.empty() ? "" : ", ") + name;
  return out;
}

namespace {

// Empty when the model is registered; else why not, naming the nearest.
std::string ModelProblem(std::string& name) {
  const std::vector<std::string> names = RegisteredModels();
  for (const std::string& registered : names) {
    if (AsciiSameText(registered, name)) {
      name = registered;
      return {};
    }
  }
  const std::vector<std::string> near = NearestNames(name, names);
  if (near.empty()) return FormatMessage(SUnknownModelNoNear.Value(), name);
  return FormatMessage(SUnknownModel.Value(), name, JoinNames(near));
}

}  // namespace

std::string CheckModelName(const std::string& name) {
  std::string canonical = name;
  const std::string problem = ModelProblem(canonical);
  if (!problem.empty())
    throw EUsageError(FormatMessage(SOptionMessage.Value(), "--model", problem));
  return canonical;
}

int32_t ParseIntegerOption(const std::string& option, const std::string& text, int32_t min,
                           int32_t max) {
  int32_t value = 0;
  if (!TryStrToInt(Trim(text), value) || value < min || value > max) {
    throw EUsageError(FormatMessage(SOptionMessage.Value(), option,
                                    FormatMessage(SNotAnInteger.Value(), text, min, max)));
  }
  return value;
}

CLI::Validator IntegerIn(int32_t min, int32_t max) {
  return CLI::Validator(
      [min, max](std::string& text) -> std::string {
        int32_t value = 0;
        if (TryStrToInt(Trim(text), value) && value >= min && value <= max) return {};
        return FormatMessage(SNotAnInteger.Value(), text, min, max);
      },
      std::to_string(min) + ".." + std::to_string(max));
}

CLI::Validator NumberIn(double min, double max) {
  // Shown the Brazilian way ("0,1"); both separators are read, since people
  // here type a comma and scripts a point.
  const auto shown = [](double value) {
    std::string text = fmt::format("{:g}", value);
    std::replace(text.begin(), text.end(), '.', ',');
    return text;
  };
  return CLI::Validator(
      [min, max, shown](std::string& text) -> std::string {
        std::string plain = Trim(text);
        std::replace(plain.begin(), plain.end(), ',', '.');
        double value = 0;
        const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
        if (error == std::errc() && end == plain.data() + plain.size() && std::isfinite(value) &&
            value >= min && value <= max) {
          text = plain;
          return {};
        }
        return FormatMessage(SNotANumber.Value(), text, shown(min), shown(max));
      },
      shown(min) + ".." + shown(max));
}

CLI::Validator OneOf(std::vector<std::string> names) {
  std::string accepted = kOneOfPrefix;
  for (const std::string& name : names) accepted += (accepted == kOneOfPrefix ? "" : "|") + name;
  return CLI::Validator(
      [names = std::move(names)](std::string& text) -> std::string {
        for (const std::string& name : names) {
          if (name == text) return {};
        }
        return OneOfMessage(text, names);
      },
      "", accepted);
}

CLI::Validator RegisteredModel() {
  return CLI::Validator([](std::string& text) -> std::string { return ModelProblem(text); }, "");
}

}  // namespace tillvox::cli
