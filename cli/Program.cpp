#include "cli/Program.h"

#include <algorithm>
#include <exception>
#include <iostream>
#include <sstream>

#include "cli/DanfeCommand.h"
#include "cli/Usage.h"
#include "platform/FileVersion.h"
#include "platform/Format.h"
#include "platform/ResourceString.h"

namespace tillvox::cli {

namespace {

// The parser's own wording, translated by the catalogue like every other text.
TResourceString SUsage("tillvoxcli.susage", "Usage");
TResourceString SOptionsBadge("tillvoxcli.soptionsbadge", "OPTIONS");
TResourceString SSubcommandBadge("tillvoxcli.ssubcommandbadge", "SUBCOMMAND");
TResourceString SOptionsGroup("tillvoxcli.soptionsgroup", "Options");
TResourceString SPositionalsGroup("tillvoxcli.spositionalsgroup", "Arguments");
TResourceString SSubcommandsGroup("tillvoxcli.ssubcommandsgroup", "Subcommands");
TResourceString SRequired("tillvoxcli.srequired", "REQUIRED");
TResourceString STextType("tillvoxcli.stexttype", "TEXT");
TResourceString SIntegerType("tillvoxcli.sintegertype", "INTEGER");
TResourceString SNumberType("tillvoxcli.snumbertype", "NUMBER");
TResourceString SHelpFlag("tillvoxcli.shelpflag", "Print this help message and exit");
TResourceString SVersionFlag("tillvoxcli.sversionflag", "Print the program's version and exit");
TResourceString SHelpCommand("tillvoxcli.shelpcommand",
                             "Print the help of the program or of one subcommand");
TResourceString SHelpTopic("tillvoxcli.shelptopic", "The subcommand");
TResourceString SProgramDescription("tillvoxcli.sprogramdescription",
                                    "Tillvox: receipt printing on roll printers");

TResourceString SSubcommandRequired("tillvoxcli.ssubcommandrequired",
                                    "a subcommand is required; use one of: %s");
TResourceString SUnknownSubcommand("tillvoxcli.sunknownsubcommand",
                                   "unknown subcommand \"%s\"; use one of: %s");
TResourceString SUnknownSubcommandNear("tillvoxcli.sunknownsubcommandnear",
                                       "unknown subcommand \"%s\"; did you mean %s?");
TResourceString SUnknownOption("tillvoxcli.sunknownoption",
                               "unknown option \"%s\"; tillvox help%s lists the options");
TResourceString SUnknownOptionNear("tillvoxcli.sunknownoptionnear",
                                   "unknown option \"%s\"; did you mean %s?");
TResourceString SExtraArgument("tillvoxcli.sextraargument",
                               "unexpected argument \"%s\"; tillvox help%s shows what is accepted");
TResourceString SMissing("tillvoxcli.smissing", "%s is missing (%s)");
TResourceString SNeedsValue("tillvoxcli.sneedsvalue", "%s needs a value");
TResourceString SNotConverted("tillvoxcli.snotconverted", "%s: \"%s\" is not accepted");
TResourceString SBadCommandLine("tillvoxcli.sbadcommandline",
                                "the command line is wrong; tillvox help%s shows what is accepted");

const std::string& Translated(const std::string& word) {
  for (const TResourceString* text :
       {&SUsage, &SOptionsBadge, &SSubcommandBadge, &SRequired, &STextType}) {
    if (text->Source() == word) return text->Value();
  }
  if (word == "INT" || word == "UINT") return SIntegerType.Value();
  if (word == "FLOAT" || word == "NUMBER") return SNumberType.Value();
  return word;
}

// CLI11's layout with our wording: no English label is left in a help text.
class TFormatter : public CLI::Formatter {
 public:
  std::string make_description(const CLI::App* app) const override {
    const std::string& description = app->get_description();
    return description.empty() ? std::string() : description + "\n";
  }
  std::string make_usage(const CLI::App* app, std::string name) const override {
    std::string out = SUsage.Value() + ": " + name;
    if (!app->get_options([](const CLI::Option* o) { return o->nonpositional(); }).empty()) {
      out += " [" + SOptionsBadge.Value() + "]";
    }
    for (const CLI::Option* o :
         app->get_options([](const CLI::Option* x) { return x->get_positional(); })) {
      out += " " + make_option_usage(o);
    }
    if (!app->get_subcommands({}).empty()) out += " " + SSubcommandBadge.Value();
    return out + "\n";
  }
  std::string make_positionals(const CLI::App* app) const override {
    const std::vector<const CLI::Option*> opts = app->get_options(
        [](const CLI::Option* o) { return !o->get_group().empty() && o->get_positional(); });
    return opts.empty() ? std::string() : make_group(SPositionalsGroup.Value(), true, opts);
  }
  // CLI11 pads the left column by bytes; our words have accents
  // ("OBRIGATÓRIO"), so pad by characters to keep the descriptions aligned.
  std::string make_option(const CLI::Option* opt, bool isPositional) const override {
    const std::string left = "  " + make_option_name(opt, isPositional) + make_option_opts(opt);
    const std::string description = make_option_desc(opt);
    const size_t column = get_column_width();
    const auto shown = static_cast<size_t>(std::count_if(left.begin(), left.end(), [](char c) {
      return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
    std::string out = left;
    if (!description.empty()) {
      out += shown >= column ? "\n" + std::string(column, ' ') : std::string(column - shown, ' ');
      for (const char c : description) {
        out += c;
        if (c == '\n') out += std::string(column, ' ');
      }
    }
    return out + "\n";
  }
  std::string make_option_opts(const CLI::Option* opt) const override {
    if (!opt->get_option_text().empty()) return " " + opt->get_option_text();
    std::string out;
    if (opt->get_type_size() != 0) {
      // "TEXT:0..100": the type word translated, the validator's part kept.
      const std::string type = opt->get_type_name();
      const size_t colon = type.find(':');
      if (!type.empty()) {
        out += " " + Translated(type.substr(0, colon));
        if (colon != std::string::npos) out += type.substr(colon);
      }
      if (!opt->get_default_str().empty()) out += "=" + opt->get_default_str();
      if (opt->get_expected_max() == CLI::detail::expected_max_vector_size) out += " ...";
      if (opt->get_required()) out += " " + SRequired.Value();
    }
    return out;
  }
};

std::vector<std::string> SubcommandNames(const CLI::App& app) {
  std::vector<std::string> names;
  for (const CLI::App* sub : app.get_subcommands({})) names.push_back(sub->get_name());
  return names;
}

std::vector<std::string> OptionNames(const CLI::App& app) {
  std::vector<std::string> names;
  for (const CLI::Option* o : app.get_options()) {
    for (const std::string& name : o->get_lnames()) names.push_back("--" + name);
  }
  return names;
}

std::string Describe(const CLI::App& app, const CLI::App* sub, const CLI::ParseError& error) {
  const std::string name = error.get_name();
  const std::string message = error.what();
  const CLI::App& where = sub ? *sub : app;
  const std::string topic = sub ? " " + sub->get_name() : std::string();
  // Words the parser could not place come first: a misspelt option is what
  // went wrong, even when it also left a required one missing.
  const std::vector<std::string> extras = where.remaining();
  if (!extras.empty()) {
    const std::string& extra = extras.front();
    if (!sub && extra[0] != '-') {
      const std::vector<std::string> near = NearestNames(extra, SubcommandNames(app));
      if (!near.empty())
        return FormatMessage(SUnknownSubcommandNear.Value(), extra, JoinNames(near));
      return FormatMessage(SUnknownSubcommand.Value(), extra, JoinNames(SubcommandNames(app)));
    }
    if (extra[0] == '-') {
      const std::string option = extra.substr(0, extra.find('='));
      const std::vector<std::string> near = NearestNames(option, OptionNames(where));
      if (!near.empty()) return FormatMessage(SUnknownOptionNear.Value(), option, JoinNames(near));
      return FormatMessage(SUnknownOption.Value(), option, topic);
    }
    return FormatMessage(SExtraArgument.Value(), extra, topic);
  }
  if (name == "RequiredError") {
    if (!sub) return FormatMessage(SSubcommandRequired.Value(), JoinNames(SubcommandNames(app)));
    const size_t end = message.rfind(" is required");
    const std::string missing = message.substr(0, end);
    const CLI::Option* opt =
        end == std::string::npos ? nullptr : where.get_option_no_throw(missing);
    if (opt) return FormatMessage(SMissing.Value(), missing, opt->get_description());
  } else if (name == "ArgumentMismatch") {
    const std::string option = message.substr(0, message.find(':'));
    if (where.get_option_no_throw(option)) return FormatMessage(SNeedsValue.Value(), option);
  } else if (name == "ValidationError") {
    // Our validators word their reasons in Portuguese (cli/Usage.h).
    return message;
  } else if (name == "ConversionError") {
    static const std::string kPrefix = "Could not convert: ";
    const size_t equals = message.find(" = ");
    if (message.rfind(kPrefix, 0) == 0 && equals != std::string::npos) {
      return FormatMessage(SNotConverted.Value(),
                           message.substr(kPrefix.size(), equals - kPrefix.size()),
                           message.substr(equals + 3));
    }
  }
  return FormatMessage(SBadCommandLine.Value(), topic);
}

// The help of the program, or of one subcommand, as --help prints it.
std::string HelpText(const CLI::App& app, const CLI::App* sub) {
  const CLI::App& of = sub ? *sub : app;
  return of.get_formatter()->make_help(&of, sub ? "tillvox " + sub->get_name() : "tillvox",
                                       CLI::AppFormatMode::Normal);
}

const CLI::App* ChosenSubcommand(const CLI::App& app) {
  const std::vector<CLI::App*> chosen = app.get_subcommands();
  return chosen.empty() ? nullptr : chosen.front();
}

}  // namespace

std::string ProgramVersion() {
  return FormatVersion(GetFileVersion(GetExecutableFileName()), false);
}

std::string DescribeParseError(const CLI::App& app, const CLI::ParseError& error) {
  const CLI::App* sub = ChosenSubcommand(app);
  std::string line =
      "tillvox" + (sub ? " " + sub->get_name() : std::string()) + ": " + Describe(app, sub, error);
  for (char& c : line) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return line;
}

Program MakeProgram() {
  Program program;
  program.app = std::make_unique<CLI::App>(SProgramDescription.Value(), "tillvox");
  CLI::App& app = *program.app;
  auto formatter = std::make_shared<TFormatter>();
  formatter->column_width(34);
  app.formatter(formatter);
  app.option_defaults()->group(SOptionsGroup.Value());
  app.set_help_flag("-h,--help", SHelpFlag.Value());
  app.set_version_flag(
      "--version", [] { return "tillvox " + ProgramVersion(); }, SVersionFlag.Value());
  app.require_subcommand(1);
  // The same command line on every system: on Windows a path such as
  // /tmp/recibo.job stays a path instead of becoming an option.
  app.allow_windows_style_options(false);

  // One line per subcommand; each lives in its own cli/*.cpp.
  program.commands.push_back(AddModelsCommand(app));
  program.commands.push_back(AddDemoCommand(app));
  program.commands.push_back(AddRenderCommand(app));
  program.commands.push_back(AddServeCommand(app));
  program.commands.push_back(AddDevicesCommand(app));
  program.commands.push_back(AddRunCommand(app));
  program.commands.push_back(AddDanfeCommand(app));
  program.commands.push_back(AddStatusCommand(app));
  program.commands.push_back(AddIdentifyCommand(app));

  // tillvox help [SUBCOMMAND]: the same text as --help.
  std::vector<std::string> topics = SubcommandNames(app);
  auto topic = std::make_shared<std::string>();
  CLI::App* help = app.add_subcommand("help", SHelpCommand.Value());
  help->add_option("SUBCOMANDO", *topic, SHelpTopic.Value() + ": " + JoinNames(topics))
      ->check(OneOf(topics));
  program.commands.push_back({help, [&app, topic] {
                                const CLI::App* sub =
                                    topic->empty() ? nullptr : app.get_subcommand(*topic);
                                std::cout << HelpText(app, sub);
                                return static_cast<int>(kExitDone);
                              }});
  for (CLI::App* sub : app.get_subcommands({})) {
    sub->group(SSubcommandsGroup.Value());
    // A subcommand makes its help flag before it takes our option defaults,
    // which would leave it alone under CLI11's English group name.
    if (CLI::Option* flag = sub->get_help_ptr()) flag->group(SOptionsGroup.Value());
  }
  return program;
}

int RunProgram(int argc, const char* const* argv) {
  Program program = MakeProgram();
  CLI::App& app = *program.app;
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::cout << HelpText(app, ChosenSubcommand(app));
    return kExitDone;
  } catch (const CLI::CallForVersion& e) {
    std::cout << e.what() << '\n';
    return kExitDone;
  } catch (const CLI::ParseError& e) {
    if (e.get_exit_code() == 0) return kExitDone;
    std::cerr << DescribeParseError(app, e) << '\n';
    return kExitUsage;
  }
  for (const Command& command : program.commands) {
    if (!*command.sub) continue;
    try {
      return command.run();
    } catch (const EUsageError& e) {
      std::cerr << ForTerminal(e.what()) << '\n';
      return kExitUsage;
    } catch (const std::exception& e) {
      std::cerr << ForTerminal(e.what()) << '\n';
      return kExitFailed;
    }
  }
  return kExitDone;
}

}  // namespace tillvox::cli
