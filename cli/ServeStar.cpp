// The Star side of `tillvox serve`. The manuals named are Star Micronics'
// Line Mode command manual for line thermal printers, Rev. 1.12 (the line
// thermal edition), its line thermal/dot printer edition, Rev. 0.00, and
// Star's command manual for dot impact printers, Rev. 0.70 (the dot impact
// manual), as in drivers/TillvoxStarStatus.cpp, which reads what this
// writes.
//
// Only the two requests are answered. ENQ and EOT, Star's one-byte
// real-time requests, are left unanswered: a picture's data is full of
// 05 and 04 bytes, and answering each would bury the client in bytes it
// never asked for.
#include "cli/ServeStar.h"

#include <algorithm>

namespace tillvox::cli {

namespace {

constexpr char kEsc = '\x1b';

// The automatic status of a network printer (line thermal edition, 5.2.3,
// pp. 5-7 to 5-12): header 1 0x23 for nine bytes (version 3, up to printer
// status 7), header 2 0x06 for version 3 with bit 7 set, as a network
// interface sends it (the dot impact manual, 5-1-4, p. 5-7), followed by the length of the status
// data after it, 0 for ESC ACK SOH (line thermal edition, p. 5-15).
std::string AutomaticStatus(const StarServeState& s) {
  const bool offline = s.CoverOpen || s.PaperOut;
  const bool nearEnd = s.PaperNearEnd || s.PaperOut;
  std::string asb(11, '\0');
  asb[0] = '\x23';
  asb[1] = static_cast<char>(0x06 | 0x80);
  // Printer status 1: cover open (bit 5), offline (bit 3); the compulsion
  // switch open, which the status reader takes as a closed drawer.
  asb[2] = static_cast<char>((s.CoverOpen ? 0x20 : 0) | (offline ? 0x08 : 0));
  // Printer status 4: paper end (bit 3), near end on the inner sensor (bit 2).
  asb[5] = static_cast<char>((s.PaperOut ? 0x08 : 0) | (nearEnd ? 0x04 : 0));
  return asb;
}

// ESC # * , model Ver. version LF NUL ("Inquire printer version", line
// thermal/dot edition, p. 3-87, whose example is "HSP7000 Ver. 1.0").
std::string VersionAnswer(const StarServeState& s) {
  return std::string("\x1b#*,") + s.Model + " Ver. 1.0" + std::string("\n\0", 2);
}

}  // namespace

int StarRequestAt(const std::string& job, size_t i) {
  static const std::string kStatus = "\x1b\x06\x01";
  static const std::string kVersion{"\x1b#*\n\0", 5};
  if (job[i] != kEsc) return 0;
  const size_t left = job.size() - i;
  for (const std::string* request : {&kStatus, &kVersion}) {
    const size_t n = std::min(left, request->size());
    if (job.compare(i, n, *request, 0, n) != 0) continue;
    return n < request->size() ? -1 : static_cast<int>(request->size());
  }
  return 0;
}

size_t AnswerStarRequests(const StarServeState& state, std::string& answers, const std::string& job,
                          size_t from) {
  size_t i = from;
  while (i < job.size()) {
    const int length = StarRequestAt(job, i);
    if (length < 0) break;
    if (length == 0) {
      ++i;
      continue;
    }
    answers += length == 3 ? AutomaticStatus(state) : VersionAnswer(state);
    i += static_cast<size_t>(length);
  }
  return i;
}

}  // namespace tillvox::cli
