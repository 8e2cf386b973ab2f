// What `tillvox serve` answers as a Star printer in Star Line Mode: the
// automatic status to ESC ACK SOH and the model and version to ESC # * LF
// NUL, as a network Star printer gives them.
#pragma once

#include <cstddef>
#include <string>

namespace tillvox::cli {

// The state a Star serve run reports, fixed for the whole run.
struct StarServeState {
  std::string Model;  // the name after the maker's word: "TSP143"
  bool PaperNearEnd = false;
  bool PaperOut = false;
  bool CoverOpen = false;
};

// The length of the Star request starting at job[i]: 3 (ESC ACK SOH) or 5
// (ESC # * LF NUL); 0 when none starts there, -1 when the bytes there so
// far may still become one.
int StarRequestAt(const std::string& job, size_t i);

// Answers the Star requests in job[from, end) into answers; returns where
// to go on (a request cut by the end of what arrived is looked at again).
size_t AnswerStarRequests(const StarServeState& state, std::string& answers, const std::string& job,
                          size_t from);

}  // namespace tillvox::cli
