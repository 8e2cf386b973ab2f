// tillvox demo JOB: one demonstration job of TillvoxDemo without a window.
// The options stand in for the window's lists and the dialogs' answers.
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "cli/SerialOptions.h"
#include "cli/ServerOption.h"
#include "cli/Usage.h"
#include "core/TillvoxImage.h"
#include "demo/jobs/TillvoxDemoJobs.h"
#include "devices/VkSerialComm.h"
#include "localization/RawResources.h"
#include "platform/Printers.h"
#include "platform/ResourceString.h"
#include "platform/Text.h"

namespace tillvox {
// The files compiled into the command line (cli/CMakeLists.txt).
const TRawResourceTable& CliResources();
}  // namespace tillvox

namespace tillvox::cli {

namespace {

TResourceString SNoBytes("commands.snobytes",
                         "sendbytes: nada a enviar; dê os códigos dos bytes em --text, separados "
                         "por vírgula (por exemplo --text 27,64)");
TResourceString SNoText("commands.snotext", "sendtext: nada a enviar; dê o texto em --text");

// The job of the command line alone: the logo above the shop's header.
constexpr const char* kLogoJob = "logo";

void RunLogoJob(const demo::TDemoHost& host) {
  demo::RunLogoJob(host, DecodePicture(CliResources().Read("TILLVOX_LOGO"), "logo.png"));
}

// Answers the dialogs from the command line: a missing answer is the dialog's
// initial value, and an integer outside the dialog's bounds is refused as the
// dialog would refuse it, before anything is opened.
class TCommandLineHost : public demo::TDemoHost {
 public:
  std::string Model;
  std::string Device;
  std::array<uint8_t, 12> Serial{};
  std::optional<std::string> Value;
  std::optional<std::string> Text;
  std::optional<std::vector<std::string>> Lines;
  std::optional<std::string> DateTime;

  std::string ModelName() const override { return Model; }
  std::string DeviceName() const override { return Device; }
  std::array<uint8_t, 12> SerialSelections() const override { return Serial; }

  bool InputValue(const std::string& /*title*/, const std::string& /*caption*/, int32_t min,
                  int32_t max, int32_t& value) override {
    // The answer is checked before the device is opened: a wrong one is a
    // wrong command line.
    if (Value) value = ParseIntegerOption("--value", *Value, min, max);
    try {
      demo::CheckAnswer(value, min, max);
    } catch (const Exception& e) {
      throw EUsageError(e.what());
    }
    return true;
  }
  bool InputQuery(const std::string& /*caption*/, const std::string& /*prompt*/,
                  std::string& text) override {
    if (Text) text = *Text;
    return true;
  }
  bool EditLines(const std::string& /*title*/, std::vector<std::string>& lines) override {
    if (Lines) lines = *Lines;
    return true;
  }
  std::string Now() const override { return DateTime ? *DateTime : TDemoHost::Now(); }
  // With --preview: every byte the job sends, for the picture.
  std::shared_ptr<std::string> Sent;
  void PrinterCreated(TTillvox& printer) const override {
    if (!Sent) return;
    printer.OnWrite = [sent = Sent](const std::string& bytes) { *sent += bytes; };
  }
};

struct DemoOptions {
  std::string job;
  TCommandLineHost host;
  SerialOptionTexts serial;
  std::vector<std::string> lines;
  std::string value, text, dateTime, preview;
  std::optional<std::string> server;
  DeliveryOptions delivery;
};

}  // namespace

Command AddDemoCommand(CLI::App& app) {
  auto options = std::make_shared<DemoOptions>();
  CLI::App* sub =
      app.add_subcommand("demo", "Imprime um dos trabalhos de demonstração do TillvoxDemo");
  std::vector<std::string> names;
  for (const demo::TDemoJobInfo& info : demo::DemoJobs()) names.emplace_back(info.Name);
  names.emplace_back(kLogoJob);
  sub->add_option("TRABALHO", options->job, "Trabalho: " + JoinNames(names))
      ->required()
      ->check(OneOf(names));
  options->host.Model = TTillvox().GetDriverName();
  sub->add_option("--model", options->host.Model, "Modelo de impressora")
      ->capture_default_str()
      ->check(RegisteredModel());
  sub->add_option(
         "--device", options->host.Device,
         "Dispositivo de saída, como em run: impressora instalada, porta, socket://HOST[:PORTA] ou "
         "caminho de arquivo (./recibo.prn)")
      ->required();
  AddSerialOptions(*sub, options->serial);
  AddServerOption(*sub, options->server);
  AddDeliveryOptions(*sub, options->delivery);
  CLI::Option* value = sub->add_option("--value", options->value,
                                       "Resposta dos diálogos de número (code128, qrcode)");
  CLI::Option* text = sub->add_option("--text", options->text,
                                      "Resposta dos diálogos de texto (sendtext, sendbytes)");
  CLI::Option* lines =
      sub->add_option("--line", options->lines, "Uma linha do texto longo (textwithbreak)");
  CLI::Option* dateTime = sub->add_option("--date-time", options->dateTime,
                                          "Data e hora impressas no lugar das atuais (full)");
  CLI::Option* preview =
      sub->add_option("--preview", options->preview,
                      "Desenha também em PNG o recibo que o trabalho enviou (tillvox render)");
  return {sub, [options, value, text, lines, dateTime, preview] {
            TCommandLineHost& host = options->host;
            UseServer(options->server);
            host.Serial = ParseSerialOptions(options->serial);
            if (*value) host.Value = options->value;
            if (*text) host.Text = options->text;
            if (*lines) host.Lines = options->lines;
            if (*dateTime) host.DateTime = options->dateTime;
            if (*preview) host.Sent = std::make_shared<std::string>();
            // The window's dialog starts empty and sends nothing; here the
            // command would open the device for nothing and say where it wrote.
            if (options->job == "sendbytes" && (!host.Text || host.Text->empty())) {
              throw EUsageError(SNoBytes.Value());
            }
            if (options->job == "sendtext" && host.Text && host.Text->empty()) {
              throw EUsageError(SNoText.Value());
            }
            const bool newFile = CheckNewFile(options->delivery, host.Device);
            const int32_t jobBefore = Printer().JobId();
            try {
              if (options->job == kLogoJob) {
                RunLogoJob(host);
              } else {
                demo::RunDemoJob(demo::FindDemoJob(options->job)->Job, host);
              }
            } catch (const EUsageError&) {
              throw;  // a wrong answer on the command line: exit 2, nothing opened
            } catch (const std::exception& e) {
              // The job's own error comes first; a preview that fails too
              // is said after it.
              std::cerr << ForTerminal(e.what()) << '\n';
              try {
                if (host.Sent) WriteSentPreview(host.Model, *host.Sent, options->preview, true);
              } catch (const std::exception& p) {
                std::cerr << ForTerminal(p.what()) << '\n';
              }
              return 1;
            }
            if (host.Sent) WriteSentPreview(host.Model, *host.Sent, options->preview, false);
            return ReportDelivery(options->delivery, host.Device, newFile, TTillvox().Title,
                                  jobBefore, std::cerr);
          }};
}

}  // namespace tillvox::cli
