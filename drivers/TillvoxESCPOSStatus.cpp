// The real-time status of the ESC/POS family: DLE EOT n, answered at once
// even while the printer is busy or offline; and who the printer is, GS I.

#include "core/Tillvox.h"
#include "drivers/TillvoxESCPOS.h"
#include "platform/Errors.h"
#include "platform/Format.h"

namespace tillvox {

std::optional<TPrinterStatus> TTillvoxESCPOS::DecodeRealTimeStatus(const std::string& answers) {
  if (answers.size() != 4) return std::nullopt;
  uint8_t b[4];
  for (size_t i = 0; i < 4; ++i) {
    b[i] = static_cast<uint8_t>(answers[i]);
    if ((b[i] & 0x93) != 0x12) return std::nullopt;
  }
  TPrinterStatus s;
  s.Answered = true;
  s.DrawerOpen = (b[0] & 0x04) == 0;
  s.Online = (b[0] & 0x08) == 0;
  s.CoverOpen = (b[1] & 0x04) != 0;
  // The error-cause byte says which error; the offline byte's "error" bit
  // alone (bit 6) is covered by it.
  s.RecoverableError = (b[2] & 0x44) != 0;  // mechanical, or recovers by itself
  s.CutterError = (b[2] & 0x08) != 0;
  s.UnrecoverableError = (b[2] & 0x20) != 0;
  s.PaperNearEnd = (b[3] & 0x0C) != 0;
  // Paper end: the roll sensor, or printing stopped at the paper end.
  s.PaperOut = (b[3] & 0x60) != 0 || (b[1] & 0x20) != 0;
  return s;
}

TPrinterStatus TTillvoxESCPOS::ReadStatus() {
  CheckCanAnswer();
  std::string answers;
  for (char n = 1; n <= 4; ++n) {
    const std::string answer = Ask(std::string{'\x10', '\x04', n}, 1);
    if (answer.empty()) return {};  // no answer in time
    answers += answer;
  }
  if (std::optional<TPrinterStatus> status = DecodeRealTimeStatus(answers)) return *status;
  throw Exception(
      FormatMessage(tillvoxstr::SInvalidStatus.Value(), Stream->DeviceName(), HexBytes(answers)));
}

namespace {

// GS I n = 65..69 answers 5F, up to 80 bytes of text, 00 (Epson ESC/POS
// Command Reference, Ver. 10.01, p. 460, "Notes for printer information
// B"); an XON or XOFF of the serial line's flow control may come inside it
// and is dropped; the text as printable ASCII, so a garbled byte cannot
// reach a terminal as a control.
constexpr size_t kInformationBytes = 82;

std::string InformationText(const std::string& block) {
  std::string text;
  for (const char c : block.substr(1, block.size() - 2)) {
    if (c == '\x11' || c == '\x13') continue;
    text.push_back(c < 0x20 || c > 0x7e ? '?' : c);
  }
  return text;
}

}  // namespace

TPrinterIdentity TTillvoxESCPOS::ReadIdentity() {
  CheckCanAnswer();
  TPrinterIdentity id;
  // The model first: a printer that does not name it is not asked the rest.
  const std::string model = AskBlock("\x1dI\x43", '\x5f', '\0', kInformationBytes);
  if (model.empty()) return id;
  id.Answered = true;
  id.Model = InformationText(model);
  const std::string maker = AskBlock("\x1dI\x42", '\x5f', '\0', kInformationBytes);
  if (!maker.empty()) id.Maker = InformationText(maker);
  const std::string firmware = AskBlock("\x1dI\x41", '\x5f', '\0', kInformationBytes);
  if (!firmware.empty()) id.Firmware = InformationText(firmware);
  return id;
}

}  // namespace tillvox
