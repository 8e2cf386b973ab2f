// A private CUPS scheduler for a test suite or a benchmark, started and
// stopped by tests/infra/cups.sh (by its process id), with raw queues whose
// "capture" backend keeps every job's bytes and title in files.
#pragma once

#include <cups/cups.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "support/Devices.h"

namespace tillvox::test {

class PrivateCups {
 public:
  // With a port, the scheduler is also a print server on 127.0.0.1:port.
  explicit PrivateCups(int port = 0)
      : owned_(std::make_unique<TempDir>()), dir_(owned_->Path()), port_(port) {
    const std::string script = TILLVOX_SOURCE_DIR "/tests/infra/cups.sh";
    std::string output;
    const std::string portArg = port != 0 ? " " + std::to_string(port) : "";
    if (Shell(script + " start " + dir_ + portArg, &output) != 0) {
      throw std::runtime_error("cannot start cupsd: " + output);
    }
    Use();
  }
  // The running scheduler another program started in dir (the CTest
  // fixture's); it is neither stopped nor signalled from here.
  static std::unique_ptr<PrivateCups> Attach(const std::string& dir) {
    if (::access((dir + "/cups.sock").c_str(), F_OK) != 0) {
      throw std::runtime_error("no scheduler at " + dir + " (TILLVOX_TEST_CUPS): run the case " +
                               "through ctest, which starts it, or without the variable");
    }
    return std::unique_ptr<PrivateCups>(new PrivateCups(dir));
  }
  ~PrivateCups() {
    if (owned_) Stop();
  }
  PrivateCups(const PrivateCups&) = delete;
  PrivateCups& operator=(const PrivateCups&) = delete;

  // Makes this scheduler the one this process and its children print to.
  // Child programs (lpadmin, lp) read the variable; libcups in this process
  // caches the server, so it is told directly too.
  void Use() const {
    ::setenv("CUPS_SERVER", Socket().c_str(), 1);
    cupsSetServer(Socket().c_str());
  }

  void Stop() {
    Owned();
    Shell(TILLVOX_SOURCE_DIR "/tests/infra/cups.sh stop " + dir_);
  }

  // Sends a signal to the scheduler (SIGSTOP freezes it, SIGCONT thaws it,
  // SIGKILL ends it without any cleanup). kill() returns before the stop
  // takes hold, and on a loaded machine a scheduler still running could
  // answer what the test sends next, so a freeze is waited for.
  void Signal(int signal) const {
    Owned();
    const std::string pid = ReadFile(dir_ + "/cupsd.pid");
    if (pid.empty()) return;
    ::kill(static_cast<pid_t>(std::stol(pid)), signal);
    if (signal != SIGSTOP) return;
    const std::string stat = "/proc/" + std::to_string(std::stol(pid)) + "/stat";
    for (int i = 0; i < 2000 && !Stopped(ReadFile(stat)); ++i) ::usleep(1000);
  }

  std::string Socket() const { return dir_ + "/cups.sock"; }
  // Where clients on other machines reach a print server.
  std::string Server() const { return "127.0.0.1:" + std::to_string(port_); }
  std::string Out() const { return dir_ + "/out"; }

  // An enabled raw queue (no driver) that captures its jobs.
  void AddRawQueue(const std::string& name) const {
    Admin("lpadmin -p " + name + " -E -v capture:" + Out());
  }
  // Runs a CUPS administration command against this scheduler (also when
  // another one was started after it).
  void Admin(const std::string& command) const {
    std::string output;
    if (Shell("CUPS_SERVER='" + Socket() + "' " + command, &output) != 0) {
      throw std::runtime_error(command + ": " + output);
    }
  }

  // The bytes and title of job id, once the backend has written them.
  bool WaitForJob(int id, std::string& bytes, std::string& title,
                  std::chrono::milliseconds timeout = std::chrono::seconds(10),
                  std::chrono::milliseconds step = std::chrono::milliseconds(10)) const {
    const std::string base = Out() + "/job-" + std::to_string(id);
    if (!WaitFor([&] { return ::access((base + ".bin").c_str(), F_OK) == 0; }, timeout, step)) {
      return false;
    }
    bytes = ReadFile(base + ".bin");
    title = ReadFile(base + ".title");
    if (!title.empty() && title.back() == '\n') title.pop_back();
    return true;
  }
  bool JobCaptured(int id) const {
    return ::access((Out() + "/job-" + std::to_string(id) + ".bin").c_str(), F_OK) == 0;
  }

 private:
  // The state field of /proc/PID/stat, after the name in parentheses.
  static bool Stopped(const std::string& stat) {
    const size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() &&
           (stat[close + 2] == 'T' || stat[close + 2] == 't');
  }

  explicit PrivateCups(std::string dir) : dir_(std::move(dir)) {}
  // A scheduler other cases share must go on running for them.
  void Owned() const {
    if (!owned_)
      throw std::logic_error("the shared scheduler is stopped by its CTest fixture only");
  }

  std::unique_ptr<TempDir> owned_;  // null for a scheduler attached to
  std::string dir_;
  int port_ = 0;
};

}  // namespace tillvox::test
