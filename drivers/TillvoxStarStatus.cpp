// The status of the Star models: ESC ACK SOH and the automatic status it
// brings back; and who the printer is, ESC # * LF NUL.
//
// The manuals named here: Star Micronics' Line Mode command manual for line
// thermal printers, Rev. 1.12 (the line thermal edition, whose model
// columns include the TSP650), and its line thermal/dot printer edition,
// Rev. 0.00; Star's command manual for dot impact printers, Rev. 0.70 (the
// dot impact manual), for what a network interface adds to the automatic
// status.
#include <array>
#include <string_view>

#include "core/Tillvox.h"
#include "drivers/TillvoxStar.h"
#include "platform/Errors.h"
#include "platform/Format.h"
#include "platform/Text.h"

namespace tillvox {

namespace {

// ESC ACK SOH (line thermal edition, 3.3.13, "Real-time printer status
// (ASB Status)"): executed as it arrives, not from the receive buffer, so a
// busy or offline printer answers too.
constexpr std::string_view kStatusRequest = "\x1b\x06\x01";
// ESC # * LF NUL ("Inquire printer version", line thermal/dot edition,
// p. 3-87): the answer is ESC # * , then the model name and version
// ("HSP7000 Ver. 1.0"), then LF NUL. The manual gives no longest answer;
// a model name and a version fit in far less than this.
constexpr std::string_view kVersionRequest{"\x1b#*\n\0", 5};
constexpr size_t kVersionMaxBytes = 128;

// Header 1 (line thermal edition, 5.2.3, p. 5-7) holds the whole count of
// bytes, itself included, in bits 1-3 and 5; bit 0 is 1 and bit 4 is 0 only
// in it. The counts run from 7 (version 1, up to printer status 5) to 15.
constexpr size_t kStatusMinBytes = 7;
constexpr size_t kStatusMaxBytes = 15;

bool IsHeader1(unsigned char h) { return (h & 0x91) == 0x01; }

size_t CountOf(unsigned char header1) {
  return ((header1 >> 1) & 0x07u) | ((header1 >> 2) & 0x08u);
}

// Header 2's bit 7 (p. 5-8): on a network interface the automatic status is
// followed by two bytes of the length of the status data after it (the dot
// impact manual, 5-1-4, p. 5-7), 0 for ESC ACK SOH (the
// line thermal edition's table of status causes, p. 5-15).
constexpr unsigned char kExpanded = 0x80;
constexpr size_t kLengthBytes = 2;

size_t MeasureStatus(std::string_view got) {
  const auto h = static_cast<unsigned char>(got[0]);
  if (!IsHeader1(h) || CountOf(h) < kStatusMinBytes) return TTillvoxGeneric::kNotAnAnswer;
  if (got.size() < 2) return 0;
  const bool expanded = (static_cast<unsigned char>(got[1]) & kExpanded) != 0;
  return CountOf(h) + (expanded ? kLengthBytes : 0);
}

size_t MeasureVersion(std::string_view got) {
  if (got[0] != '\x1b') return TTillvoxGeneric::kNotAnAnswer;
  const size_t n = got.size();
  return n >= 5 && got[n - 1] == '\0' && got[n - 2] == '\n' ? n : 0;
}

}  // namespace

std::optional<TPrinterStatus> TTillvoxStarLine::DecodeAutomaticStatus(const std::string& answer) {
  if (answer.size() < 2) return std::nullopt;
  const auto h = static_cast<unsigned char>(answer[0]);
  if (!IsHeader1(h)) return std::nullopt;
  const size_t count = CountOf(h);
  if (count < kStatusMinBytes || count > kStatusMaxBytes) return std::nullopt;
  const auto h2 = static_cast<unsigned char>(answer[1]);
  const size_t whole = count + ((h2 & kExpanded) != 0 ? kLengthBytes : 0);
  if (answer.size() != whole || (h2 & 0x11) != 0) return std::nullopt;
  // Every byte after header 1 has bits 0, 4 and 7 at 0 ("Status
  // identification method", line thermal/dot edition, p. 5-11), header 2's
  // bit 7 aside.
  for (size_t i = 2; i < count; ++i) {
    if ((static_cast<unsigned char>(answer[i]) & 0x91) != 0) return std::nullopt;
  }
  const auto b = [&](size_t i) { return static_cast<unsigned char>(answer[i]); };
  TPrinterStatus s;
  s.Answered = true;
  // Printer status 1, the third byte (p. 5-9): bit 5 cover open, bit 3
  // offline, bit 2 the compulsion switch closed. The switch closes as the
  // drawer opens, as pin 3 of the ESC/POS connector goes low, so closed is
  // read as open, the same as the ESC/POS reader does.
  s.CoverOpen = (b(2) & 0x20) != 0;
  s.Online = (b(2) & 0x08) == 0;
  s.DrawerOpen = (b(2) & 0x04) != 0;
  // Printer status 2, the fourth byte (p. 5-9): bit 6 stopped by a hot head
  // (recovers by itself), bit 5 non-recoverable, bit 3 auto-cutter, bit 2
  // mechanical error (the TSP650's column has no bit 2; kept for the
  // models that set it).
  s.RecoverableError = (b(3) & 0x44) != 0;
  s.UnrecoverableError = (b(3) & 0x20) != 0;
  s.CutterError = (b(3) & 0x08) != 0;
  // Printer status 4, the sixth byte (line thermal/dot edition, p. 5-10):
  // bit 3 paper end, bit 2 near end on the inner sensor, bit 1 on the outer.
  s.PaperOut = (b(5) & 0x08) != 0;
  s.PaperNearEnd = (b(5) & 0x06) != 0;
  return s;
}

TPrinterStatus TTillvoxStarLine::ReadStatus() {
  CheckCanAnswer();
  const std::string answer =
      AskMeasured(std::string(kStatusRequest), &MeasureStatus, kStatusMaxBytes + kLengthBytes);
  if (answer.empty()) return {};  // no answer in time
  if (std::optional<TPrinterStatus> status = DecodeAutomaticStatus(answer)) return *status;
  throw Exception(
      FormatMessage(tillvoxstr::SInvalidStatus.Value(), Stream->DeviceName(), HexBytes(answer)));
}

TPrinterIdentity TTillvoxStarLine::DecodeVersion(const std::string& answer) {
  TPrinterIdentity id;
  if (answer.size() < 5 || answer.compare(0, 3, "\x1b#*") != 0 ||
      answer.compare(answer.size() - 2, 2, std::string("\n\0", 2)) != 0) {
    return id;
  }
  // The text between "ESC # *," and LF NUL, as printable ASCII so a garbled
  // byte cannot reach a terminal as a control.
  std::string text = answer.substr(3, answer.size() - 5);
  if (!text.empty() && text.front() == ',') text.erase(0, 1);
  for (char& c : text) {
    if (c < 0x20 || c > 0x7e) c = '?';
  }
  text = Trim(text);
  if (text.empty()) return id;
  id.Answered = true;
  id.Maker = "Star";
  // "HSP7000 Ver. 1.0": the model, then the version after "Ver".
  const size_t ver = text.find(" Ver");
  id.Model = Trim(text.substr(0, ver));
  if (ver != std::string::npos) {
    std::string version = Trim(text.substr(ver + 4));
    if (!version.empty() && version.front() == '.') version = Trim(version.substr(1));
    id.Firmware = version;
  }
  return id;
}

TPrinterIdentity TTillvoxStarLine::ReadIdentity() {
  CheckCanAnswer();
  const std::string answer =
      AskMeasured(std::string(kVersionRequest), &MeasureVersion, kVersionMaxBytes);
  if (answer.empty()) return {};
  TPrinterIdentity id = DecodeVersion(answer);
  if (!id.Answered) {
    throw Exception(FormatMessage(tillvoxstr::SInvalidAnswer.Value(), Stream->DeviceName(),
                                  HexBytes(std::string(kVersionRequest)),
                                  HexBytes(answer.substr(0, 32))));
  }
  return id;
}

std::string TTillvoxStarLine::RegisteredModelOf(const std::string& reported) {
  // Star names a printer by its product code and variant letters: the
  // TSP100 series as TSP143 (TSP143IIIU, TSP143IIILAN), the TSP650II as
  // TSP654II or TSP650II, the mC-Print3 as MCP31 (MCP31L, MCP31LB). A code
  // followed by another digit is another printer (TSP1000, TSP6540).
  struct Code {
    const char* Prefix;
    const char* Model;
  };
  static constexpr std::array<Code, 5> kCodes{{{"TSP143", "Star TSP143"},
                                               {"TSP100", "Star TSP143"},
                                               {"TSP650", "Star TSP650II"},
                                               {"TSP654", "Star TSP650II"},
                                               {"MCP31", "Star mC-Print3"}}};
  const std::string upper = AsciiUpperCase(Trim(reported));
  for (const Code& code : kCodes) {
    const std::string_view prefix = code.Prefix;
    if (upper.starts_with(prefix) && (upper.size() == prefix.size() || upper[prefix.size()] < '0' ||
                                      upper[prefix.size()] > '9')) {
      return code.Model;
    }
  }
  return {};
}

}  // namespace tillvox
