// The answers of tillvox serve to the real-time status and identification
// requests a job carries, as a printer of the run's model and state gives
// them.
#include <string>

#include "cli/Serve.h"
#include "cli/ServeStar.h"
#include "core/Tillvox.h"

namespace tillvox::cli::serve {

namespace {

// The answer to a status request, as an ESC/POS printer in that state gives
// it; -1 for a request it does not answer.
int StatusAnswer(const ServeOptions& o, unsigned char command, unsigned char n) {
  const bool nearEnd = o.paperNearEnd || o.paperOut;
  if (command == 0x04) {  // DLE EOT n
    switch (n) {
      case 1:  // printer: offline when the cover is open or the paper ran out;
               // drawer connector pin 3 high, which the status reader takes
               // as a closed drawer
        return 0x16 | (o.coverOpen || o.paperOut ? 0x08 : 0);
      case 2:  // offline cause
        return 0x12 | (o.coverOpen ? 0x04 : 0) | (o.paperOut ? 0x20 : 0);
      case 3:  // errors
        return 0x12;
      case 4:  // paper roll sensors
        return 0x12 | (nearEnd ? 0x0C : 0) | (o.paperOut ? 0x60 : 0);
      default:
        return -1;
    }
  }
  switch (n) {  // GS r n
    case 1:
    case 49:  // paper sensors
      return (nearEnd ? 0x03 : 0) | (o.paperOut ? 0x0C : 0);
    case 2:
    case 50:  // drawer connector pin 3 high: closed
      return 0x01;
    default:
      return -1;
  }
}

}  // namespace

// The maker is the first word of the model's name ("Epson TM-T20III"),
// unless the name has none ("ESC/POS 58 mm").
Identity IdentityOf(const std::string& name) {
  Identity id;
  const size_t space = name.find(' ');
  const std::string first = name.substr(0, space);
  if (space == std::string::npos || first.find('/') != std::string::npos) {
    id.Model = name;
  } else {
    id.Maker = first;
    id.Model = name.substr(space + 1);
  }
  const TModelCapabilities* table = FindPrinterClass(name).Capabilities;
  id.Cutter = table != nullptr && table->Cuts != 0;
  return id;
}

namespace {

// GS I n, as Epson's ESC/POS Command Reference (Ver. 10.01, pp. 456-460,
// "GS I") defines it: n = 1/49 model ID, 2/50 type ID, 3/51 version ID,
// one byte each of the form 0xx0xxxx; n = 65..69 the printer information
// as 5F, text, 00 (firmware version, maker, model, serial number, the font
// of a country's language), a piece of information the printer does not
// have being 5F 00. The model ID is the TM-T88 series' 20h for every model
// (TM-T88 Information Manual, p. 5-17), the type ID says only whether there
// is an autocutter, the firmware is "1.00" (version ID 01h) and the serial
// number "0000000000". Empty for an n the printer ignores.
std::string IdAnswer(const Identity& id, unsigned char n) {
  const auto block = [](const std::string& text) { return "\x5f" + text + std::string(1, '\0'); };
  switch (n) {
    case 1:
    case 49:
      return "\x20";
    case 2:
    case 50:
      return id.Cutter ? "\x02" : std::string(1, '\0');
    case 3:
    case 51:
      return "\x01";
    case 65:
      return block("1.00");
    case 66:
      return block(id.Maker);
    case 67:
      return block(id.Model);
    case 68:
      return block("0000000000");
    case 69:
      return block("");  // no multi-byte font
    default:
      return {};
  }
}

// The automatic status back of GS a n (Epson ESC/POS Command Reference,
// Ver. 10.01, pp. 318-324, "GS a"): four bytes, the first of the form
// 0xx1xx00, sent when a status item is enabled. The state of a serve run
// never changes, so that is the only time they are sent.
std::string AutomaticStatus(const ServeOptions& o) {
  const bool offline = o.coverOpen || o.paperOut;
  const bool nearEnd = o.paperNearEnd || o.paperOut;
  std::string asb(4, '\0');
  // Drawer connector pin 3 high (closed), as DLE EOT 1 says.
  asb[0] = static_cast<char>(0x14 | (offline ? 0x08 : 0) | (o.coverOpen ? 0x20 : 0));
  asb[2] = static_cast<char>((nearEnd ? 0x03 : 0) | (o.paperOut ? 0x0C : 0));
  return asb;
}

// The length of the request starting at job[i]: 3 (DLE EOT n, GS r n,
// GS I n, GS a n) or 4 (DLE EOT 7 a); 0 when none starts there, -1 when
// the bytes there so far may still become one.
int RequestAt(const std::string& job, size_t i) {
  const size_t left = job.size() - i;
  const auto at = [&](size_t k) { return static_cast<unsigned char>(job[i + k]); };
  if (at(0) != 0x10 && at(0) != 0x1d) return 0;
  if (left < 2) return -1;
  const bool dle = at(0) == 0x10 && at(1) == 0x04;
  const bool gs = at(0) == 0x1d && (at(1) == 'r' || at(1) == 'I' || at(1) == 'a');
  if (!dle && !gs) return 0;
  if (left < 3) return -1;
  if (!dle || at(2) != 7) return 3;
  return left < 4 ? -1 : 4;
}

}  // namespace

// Answers the status and identification requests in job[from, end);
// returns where to go on (a request cut by the end of what arrived is
// looked at again).
size_t AnswerRequests(const ServeOptions& o, const Identity& id, std::string& answers,
                      const std::string& job, size_t from) {
  size_t i = from;
  while (i < job.size()) {
    const int length = RequestAt(job, i);
    if (length < 0) break;
    if (length == 0) {
      ++i;
      continue;
    }
    const unsigned char b = static_cast<unsigned char>(job[i + 1]);
    const unsigned char n = static_cast<unsigned char>(job[i + 2]);
    if (b == 'I') {
      answers += IdAnswer(id, n);
    } else if (b == 'a') {
      // Bits 0-3 and 6 select the items; with none, ASB is off.
      if ((n & 0x4f) != 0) answers += AutomaticStatus(o);
    } else if (length == 4) {
      // DLE EOT 7 a: ink status A (a = 1) or B (a = 2); a thermal printer
      // with nothing wrong gives the fixed bits only, 0 0 0 1 0 0 1 0
      // (Epson ESC/POS Command Reference, Ver. 10.01, pp. 305-306).
      const unsigned char a = static_cast<unsigned char>(job[i + 3]);
      if (a == 1 || a == 2) answers.push_back('\x12');
    } else {
      const int answer = StatusAnswer(o, b == 'r' ? 'r' : 0x04, n);
      if (answer >= 0) answers.push_back(static_cast<char>(answer));
    }
    i += static_cast<size_t>(length);
  }
  return i;
}

// A connection that only asked for the status or who the printer is (or
// sent nothing) is no receipt: tillvox status and identify polls and port
// probes would otherwise fill the folder with blank pictures. A Star model
// takes Star's requests too (identify asks GS I before Star's ESC # *).
bool OnlyStatusRequests(const std::string& job, bool star) {
  size_t i = 0;
  while (i < job.size()) {
    int length = RequestAt(job, i);
    if (length == 0 && star) length = StarRequestAt(job, i);
    // A request cut short by the end of the connection is still no receipt.
    if (length < 0) return true;
    if (length == 0) return false;
    i += static_cast<size_t>(length);
  }
  return true;
}

}  // namespace tillvox::cli::serve
