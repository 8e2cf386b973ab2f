// The parts of tillvox serve (cli/ServeCommand.cpp) that are not its
// connection loop: the options of a run, the answers to the requests a job
// carries (cli/ServeAnswers.cpp) and the job folder (cli/ServeJobs.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>

namespace tillvox::cli::serve {

// The options of one run, as the command line gives them.
struct ServeOptions {
  std::string model;
  std::string listen = "127.0.0.1:9100";
  std::string out;
  size_t maxJobBytes = 16u << 20;
  double idleSeconds = 10;
  double jobSeconds = 300;
  int keepJobs = 0;  // 0 = every job
  int keepMegabytes = 0;
  int jobs = 0;  // 0 = until stopped
  bool paperNearEnd = false;
  bool paperOut = false;
  bool coverOpen = false;
};

// What serve says of itself when asked who it is (GS I): the model it
// imitates, fixed for the whole run.
struct Identity {
  std::string Maker;  // empty for a model named without its maker
  std::string Model;
  bool Cutter = false;
};

// Who the model of the run is (the maker is the first word of its name).
Identity IdentityOf(const std::string& name);

// Answers the status and identification requests in job[from, end) into
// answers; returns where to go on.
size_t AnswerRequests(const ServeOptions& o, const Identity& id, std::string& answers,
                      const std::string& job, size_t from);

// Whether the connection only asked for the status or who the printer is
// (or sent nothing): no receipt.
bool OnlyStatusRequests(const std::string& job, bool star);

// The jobs kept in the folder, oldest first: the name without extension and
// the bytes of its .bin and .png.
using KeptJobs = std::map<int, std::pair<std::string, uint64_t>>;

// The jobs already in the folder, read once at the start.
KeptJobs JobsInFolder(const std::string& dir);

// Writes a new file in the folder; false when the name is taken.
bool CreateFileIn(int dirFd, const std::string& dir, const std::string& name,
                  const std::string& bytes);

// Saves the job under the next free number; returns the name without
// extension.
std::string SaveJob(int dirFd, const std::string& dir, int& next, const std::string& bytes);

// Opens (and creates) the job folder, refusing one other users can write
// into.
int OpenOutputFolder(const std::string& dir);

}  // namespace tillvox::cli::serve
