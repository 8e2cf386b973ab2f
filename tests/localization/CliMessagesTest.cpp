// The tillvox program applies the catalogues before anything else: its
// platform messages reach the user's terminal in Portuguese.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int exit_code = -1;
  std::string standard_error;
};

// Runs "tillvox run" over a one-script job on a device and collects what it
// writes to standard error.
Outcome RunJob(const std::string& script, const std::string& device) {
  const fs::path file =
      fs::temp_directory_path() / ("tillvox-l10n-" + std::to_string(::getpid()) + ".txt");
  std::ofstream(file, std::ios::binary) << script;
  // Appended piece by piece: GCC 12 at -O3 warns (-Wrestrict, falsely)
  // about long chains of + on std::string temporaries.
  std::string command = "'" TILLVOX_BINARY_DIR "/bin/tillvox' run --device '";
  command += device;
  command += "' '";
  command += file.string();
  command += "' 2>&1 >/dev/null";
  Outcome outcome;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return outcome;
  char buffer[512];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
    outcome.standard_error.append(buffer, n);
  }
  const int status = ::pclose(pipe);
  if (WIFEXITED(status)) outcome.exit_code = WEXITSTATUS(status);
  fs::remove(file);
  return outcome;
}

TEST(TillvoxProgram, ShowsThePlatformMessagesInPortuguese) {
  const std::string device = "/nonexistent-dir-of-tillvox/impressora";
  struct Case {
    const char* script;
    int exit_code;
    std::string portuguese;
    const char* english;
  } const cases[] = {
      // The bad code is found before the device is opened.
      {"SendBytes \"27,x\"\r\n", 2, "\"x\" não é um inteiro válido\n", "is an invalid integer"},
      {"Initialize\r\nSendBytes \"27,64\"\r\n", 1,
       "Não é possível abrir o arquivo \"" + device + "\": não existe\n", "No such file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const Outcome outcome = RunJob(c.script, device);
    EXPECT_EQ(outcome.exit_code, c.exit_code);
    EXPECT_NE(outcome.standard_error.find(c.portuguese), std::string::npos)
        << outcome.standard_error;
    EXPECT_EQ(outcome.standard_error.find(c.english), std::string::npos) << outcome.standard_error;
  }
  EXPECT_FALSE(fs::exists(fs::path(device).parent_path()));
}

}  // namespace
