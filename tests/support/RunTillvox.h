// Runs the real tillvox program of the build, as a user would.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tillvox::test {

// Runs build/bin/tillvox with the arguments (quoted for the shell), its
// standard error going to errPath; returns the exit code and the error text,
// and when asked the standard output (kept in errPath + ".out").
inline int RunTillvox(const std::vector<std::string>& args, const std::string& errPath,
                      std::string& err, std::string* out = nullptr) {
  std::string command = std::string(TILLVOX_BINARY_DIR) + "/bin/tillvox";
  for (const std::string& arg : args) {
    std::string quoted = "'";
    for (char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    command += " " + quoted + "'";
  }
  if (out != nullptr) command += " >'" + errPath + ".out'";
  const int status = std::system((command + " 2>'" + errPath + "'").c_str());
  std::ifstream in(errPath, std::ios::binary);
  err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (out != nullptr) {
    std::ifstream o(errPath + ".out", std::ios::binary);
    out->assign(std::istreambuf_iterator<char>(o), std::istreambuf_iterator<char>());
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace tillvox::test
