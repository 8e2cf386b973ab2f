// tillvox identify: asks a printer on a serial port or the network who it
// is (ESC/POS GS I), or reads a USB printer's IEEE 1284 device ID, and names
// the closest registered model. A Star printer in Star Line Mode is asked
// by its own version request, ESC # * LF NUL.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#ifdef __linux__
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#endif

#include "cli/Commands.h"
#include "cli/DeliveryOptions.h"
#include "cli/SerialOptions.h"
#include "cli/Usage.h"
#include "core/Tillvox.h"
#include "drivers/TillvoxESCPOS.h"
#include "drivers/TillvoxStar.h"
#include "platform/Errors.h"
#include "platform/Format.h"
#include "platform/ResourceString.h"
#include "platform/SystemErrors.h"
#include "platform/Text.h"

namespace tillvox::cli {

namespace {

TResourceString SIdentifyNotHere(
    "tillvoxidentify.sidentifynothere",
    "Este dispositivo não diz qual é a impressora: \"%s\" %s. A identificação vem de uma porta "
    "serial (COM1, /dev/ttyUSB0), de uma impressora de rede (socket://HOST[:PORTA]) ou, no Linux, "
    "de uma impressora USB (/dev/usb/lp0).");
TResourceString SNoIdentity("tillvoxidentify.snoidentity",
                            "\"%s\" não respondeu em %d ms ao pedido de identificação (%s).");
TResourceString SNoUsbId("tillvoxidentify.snousbid",
                         "Não foi possível ler a identificação USB (IEEE 1284) de \"%s\": %s");
TResourceString SUsbIdEmpty("tillvoxidentify.susbidempty",
                            "a impressora não informa fabricante nem modelo");
TResourceString SUsbOnlyLinux(
    "tillvoxidentify.susbonlylinux",
    "A identificação de impressoras USB (/dev/usb/lp*) só existe no Linux.");

bool IsUsbPrinterPath(const std::string& device) { return device.starts_with("/dev/usb/lp"); }

// The value of one of the keys in an IEEE 1284 device ID
// ("MFG:EPSON;CMD:ESC/POS;MDL:TM-T20III;"), as printable ASCII.
std::string DeviceIdField(const std::string& id, std::initializer_list<const char*> keys) {
  size_t start = 0;
  while (start < id.size()) {
    size_t end = id.find(';', start);
    if (end == std::string::npos) end = id.size();
    const std::string pair = id.substr(start, end - start);
    const size_t colon = pair.find(':');
    if (colon != std::string::npos) {
      const std::string key = Trim(pair.substr(0, colon));
      for (const char* wanted : keys) {
        if (AsciiSameText(key, wanted)) {
          std::string value = Trim(pair.substr(colon + 1));
          for (char& c : value) {
            if (c < 0x20 || c > 0x7e) c = '?';
          }
          return value;
        }
      }
    }
    start = end + 1;
  }
  return {};
}

}  // namespace

TPrinterIdentity IdentityFromDeviceId(const std::string& id) {
  TPrinterIdentity identity;
  identity.Maker = DeviceIdField(id, {"MFG", "MANUFACTURER"});
  identity.Model = DeviceIdField(id, {"MDL", "MODEL"});
  identity.Answered = !identity.Maker.empty() || !identity.Model.empty();
  return identity;
}

namespace {

// The device ID a Linux USB printer-class device gives (its driver's
// LPIOC_GET_DEVICE_ID: two bytes of length, big-endian and counting
// themselves, then the ID).
TPrinterIdentity ReadUsbIdentity(const std::string& device) {
#ifdef __linux__
  const int fd = ::open(device.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) throw EPrinter(FormatMessage(SNoUsbId.Value(), device, ErrnoText(errno)));
  char buffer[1024] = {};
  // LPIOC_GET_DEVICE_ID(len) of the kernel's usblp driver, which no
  // installed header declares.
  const unsigned long request = _IOC(_IOC_READ, 'P', 1, sizeof buffer);
  const int rc = ::ioctl(fd, request, buffer);
  const int code = errno;
  ::close(fd);
  if (rc < 0) throw EPrinter(FormatMessage(SNoUsbId.Value(), device, ErrnoText(code)));
  size_t length = (static_cast<size_t>(static_cast<unsigned char>(buffer[0])) << 8) |
                  static_cast<unsigned char>(buffer[1]);
  length = std::clamp<size_t>(length, 2, sizeof buffer) - 2;
  const std::string id(buffer + 2, strnlen(buffer + 2, length));
  const TPrinterIdentity identity = IdentityFromDeviceId(id);
  if (!identity.Answered) {
    throw EPrinter(FormatMessage(SNoUsbId.Value(), device, SUsbIdEmpty.Value()));
  }
  return identity;
#else
  (void)device;
  throw EPrinter(SUsbOnlyLinux.Value());
#endif
}

// Asks with the commands of the driver named: an ESC/POS printer's GS I is
// the question every ESC/POS maker answers, a Star model's ESC # * is
// Star's.
TPrinterIdentity AskIdentity(const IdentifyOptions& options, const std::string& driver) {
  TTillvox printer;
  printer.SetDriverName(driver);
  printer.DeviceName = options.device;
  ApplySerialOptions(options.serial, printer.SerialParams);
  printer.StatusTimeoutMs = options.timeoutMs;
  try {
    printer.Open();
    TPrinterIdentity identity = printer.ReadIdentity();
    printer.Close();
    return identity;
  } catch (...) {
    try {
      printer.Close();
    } catch (const std::exception&) {
      // The first error is the one that matters.
    }
    throw;
  }
}

// The Star model that asks with Star's version request.
constexpr const char* kStarDriver = "Star TSP143";

bool IsStarModel(const std::string& model) {
  const TModelCapabilities* table = FindPrinterClass(model).Capabilities;
  return table != nullptr && table->Family == TCommandFamily::StarLine;
}

// GS I first unless the model named is a Star; a printer that does not
// answer GS I is then asked Star's version request, which costs a second
// wait on a printer that answers neither.
TPrinterIdentity AskNetworkOrSerial(const IdentifyOptions& options, std::string& asked) {
  const bool star = !options.model.empty() && IsStarModel(options.model);
  if (!star) {
    asked = "GS I";
    const TPrinterIdentity identity = AskIdentity(options, TTillvoxESCPOS48::GetName());
    if (identity.Answered || !options.model.empty()) return identity;
  }
  asked = star ? "ESC # *" : "GS I, ESC # *";
  return AskIdentity(options, star ? options.model : kStarDriver);
}

}  // namespace

namespace {

// Whether two names are close: a letter apart, or one the other with more
// letters after it ("TM-T20IIIL", "MP-4200 TH ADV": a variant of the
// model), letter case aside.
bool Close(const std::string& a, const std::string& b, size_t distance) {
  if (distance <= 1) return true;
  const std::string x = AsciiLowerCase(a), y = AsciiLowerCase(b);
  const std::string& shorter = x.size() < y.size() ? x : y;
  const std::string& longer = x.size() < y.size() ? y : x;
  return shorter.size() >= 5 && longer.starts_with(shorter);
}

}  // namespace

TModelMatch MatchRegisteredModel(const std::string& maker, const std::string& model) {
  std::vector<TPrinterNameEntry> entries;
  GetPrinterNames(entries);
  const std::string full = Trim(maker.empty() ? model : maker + " " + model);
  for (const TPrinterNameEntry& e : entries) {
    if (AsciiSameText(e.Name, full) || AsciiSameText(e.Name, model)) {
      return {e.Name, TModelMatch::Exact};
    }
  }
  if (AsciiSameText(Trim(maker), "Star")) {
    const std::string star = TTillvoxStarLine::RegisteredModelOf(model);
    if (!star.empty()) return {star, TModelMatch::Near};
  }
  // The close name the fewest letters apart: the whole name or, when the
  // makers agree, the model after the maker's word; the first registered
  // on a tie.
  size_t best = SIZE_MAX;
  std::string name;
  for (const TPrinterNameEntry& e : entries) {
    const auto consider = [&](const std::string& ours, const std::string& theirs) {
      const size_t distance = NameDistance(ours, theirs);
      if (distance < best && Close(ours, theirs, distance)) {
        best = distance;
        name = e.Name;
      }
    };
    consider(full, e.Name);
    const size_t space = e.Name.find(' ');
    if (space != std::string::npos && !maker.empty() &&
        AsciiSameText(e.Name.substr(0, space), maker)) {
      consider(model, e.Name.substr(space + 1));
    }
  }
  if (name.empty() || Trim(model).empty()) return {{}, TModelMatch::None};
  return {name, TModelMatch::Near};
}

int IdentifyPrinter(const IdentifyOptions& options, std::ostream& out, std::ostream& err) {
  try {
    ParseSerialOptions(options.serial);
  } catch (const std::exception& e) {
    err << ForTerminal(e.what()) << '\n';
    return kExitUsage;
  }
  TPrinterIdentity identity;
  std::string asked = "GS I";
  try {
    CheckDeviceCanAnswer(options.device, SIdentifyNotHere.Value());
    identity = IsUsbPrinterPath(options.device) ? ReadUsbIdentity(options.device)
                                                : AskNetworkOrSerial(options, asked);
  } catch (const std::exception& e) {
    err << ForTerminal(DeviceOpenFailure(options.device, e.what())) << '\n';
    return kExitFailed;
  }
  if (!identity.Answered) {
    out << "resposta: sem resposta\n";
    err << ForTerminal(FormatMessage(SNoIdentity.Value(), options.device,
                                     static_cast<int>(options.timeoutMs), asked))
        << '\n';
    return kExitNotReady;
  }
  const TModelMatch match = MatchRegisteredModel(identity.Maker, identity.Model);
  out << "resposta: sim\n"
      << "fabricante: " << identity.Maker << '\n'
      << "modelo: " << identity.Model << '\n'
      << "firmware: " << identity.Firmware << '\n';
  if (match.Kind != TModelMatch::None) out << "modelo registrado: " << match.Name << '\n';
  out << "semelhança: "
      << (match.Kind == TModelMatch::Exact  ? "exata"
          : match.Kind == TModelMatch::Near ? "aproximada"
                                            : "nenhuma")
      << '\n';
  return kExitDone;
}

Command AddIdentifyCommand(CLI::App& app) {
  auto options = std::make_shared<IdentifyOptions>();
  CLI::App* sub = app.add_subcommand(
      "identify",
      "Pergunta à impressora (GS I, ou ESC # * de uma Star) o fabricante, o modelo e o firmware "
      "(porta serial, impressora de rede socket:// ou, no Linux, impressora USB /dev/usb/lp*) e "
      "diz o modelo registrado mais próximo");
  sub->add_option("--device", options->device,
                  "Dispositivo: porta (COM1, /dev/ttyUSB0), socket://HOST[:PORTA] ou /dev/usb/lp0")
      ->required();
  sub->add_option("--model", options->model,
                  "Modelo esperado: um modelo Star é perguntado só por ESC # *, os outros só por "
                  "GS I; sem --model, GS I e, se não houver resposta, ESC # *")
      ->check(RegisteredModel());
  AddSerialOptions(*sub, options->serial);
  sub->add_option("--timeout", options->timeoutMs,
                  "Espera máxima por resposta, em milissegundos (padrão 1000)")
      ->check(IntegerIn(1, 600000));
  return {sub, [options] { return IdentifyPrinter(*options, std::cout, std::cerr); }};
}

}  // namespace tillvox::cli
