// The manual page and the bash completion that the build writes, read as a
// user meets them: through man and through bash.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "cli/Program.h"
#include "core/Tillvox.h"
#include "support/Devices.h"

namespace tillvox::cli {
namespace {

using test::Shell;
using test::TempDir;

const std::string kShare = TILLVOX_BINARY_DIR "/share";
const std::string kTillvox = TILLVOX_BINARY_DIR "/bin/tillvox";

TEST(Manual, ManShowsEverySubcommandOptionAndExitCode) {
  std::string page, warnings;
  ASSERT_EQ(Shell("MANWIDTH=100 LC_ALL=C.UTF-8 man --warnings -l " + kShare +
                      "/man/man1/tillvox.1 2>" + kShare + "/man-warnings.txt | col -bx",
                  &page),
            0);
  ASSERT_EQ(Shell("cat " + kShare + "/man-warnings.txt", &warnings), 0);
  EXPECT_EQ(warnings, "");
  Program program = MakeProgram();
  for (const CLI::App* sub : program.app->get_subcommands({})) {
    SCOPED_TRACE(sub->get_name());
    EXPECT_NE(page.find("\n   " + sub->get_name() + "\n"), std::string::npos) << page;
    for (const CLI::Option* opt : sub->get_options()) {
      for (const std::string& name : opt->get_lnames()) {
        EXPECT_NE(page.find("--" + name), std::string::npos) << name;
      }
    }
  }
  for (const char* text : {"CÓDIGOS DE SAÍDA", "ROTEIROS DE IMPRESSÃO", "--version",
                           "PrintCode128 \"35240112345678000190\" csC true"}) {
    EXPECT_NE(page.find(text), std::string::npos) << text;
  }
  // Every model by name, the Star Line Mode ones among them.
  std::vector<TPrinterNameEntry> models;
  GetPrinterNames(models);
  for (const TPrinterNameEntry& model : models) {
    EXPECT_NE(page.find("\n       " + model.Name + "\n"), std::string::npos) << model.Name;
  }
  for (const char* code : {"0", "1", "2", "3"}) {
    EXPECT_NE(page.find("\n       " + std::string(code) + "      "), std::string::npos) << code;
  }
}

// Completes the words as bash would after sourcing the installed script.
std::vector<std::string> Complete(const std::string& words) {
  std::string out;
  Shell("CUPS_SERVER=/nonexistent/cups.sock bash -c 'source " + kShare +
            "/bash-completion/completions/tillvox; COMP_WORDS=(" + kTillvox + " " + words +
            "); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _tillvox; printf \"%s\\n\" "
            "\"${COMPREPLY[@]}\"'",
        &out);
  std::vector<std::string> lines;
  for (size_t start = 0, end; (end = out.find('\n', start)) != std::string::npos; start = end + 1) {
    if (end > start) lines.push_back(out.substr(start, end - start));
  }
  return lines;
}

TEST(Completion, OffersSubcommandsOptionsModelsAndDevices) {
  std::vector<std::string> models;  // the registered names starting with E
  std::vector<TPrinterNameEntry> entries;
  GetPrinterNames(entries);
  for (const TPrinterNameEntry& entry : entries) {
    if (entry.Name[0] == 'E') models.push_back(entry.Name);
  }
  ASSERT_GE(models.size(), 3u);
  std::string listing;
  Shell("{ CUPS_SERVER=/nonexistent/cups.sock " + kTillvox + " devices --format tsv 2>/dev/null; }",
        &listing);
  std::vector<std::string> ports;
  for (size_t start = 0, end; (end = listing.find('\n', start)) != std::string::npos;
       start = end + 1) {
    const std::string row = listing.substr(start, end - start);
    if (row.rfind("COM", 0) == 0) ports.push_back(row.substr(0, row.find('\t')));
  }
  struct Case {
    std::string words;
    std::vector<std::string> offered;
  } const cases[] = {
      {"run --model E", models},
      {"r", {"render", "run"}},
      {"i", {"identify"}},
      {"identify --t", {"--tx-continue-on-xoff", "--timeout"}},
      {"run --dev", {"--device"}},
      {"demo f", {"full"}},
      {"models --format \"\"", {"human", "tsv", "json"}},
      {"models --", {"--help", "--format"}},
      {"run --parity N", {"Nenhuma"}},
      {"run --stop-bits \"\"", {"sbDefault", "sbOne", "sbOnePtFive", "sbTwo"}},
      {"run --repeat \"\"", {}},
      // The ports the machine has, as tillvox devices lists them.
      {"demo full --device COM", ports},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words);
    EXPECT_EQ(Complete(c.words), c.offered);
  }
}

// An interactive bash on a pseudo-terminal, as a user has it: bash-completion
// loads the built completion on demand, and a stand-in tillvox first in PATH
// prints the arguments it receives ([ARG] a line) and passes the completion's
// own questions (models and devices) on to the real program.
class InteractiveBash {
 public:
  explicit InteractiveBash(const TempDir& dir) {
    const std::string stub = dir / "tillvox";
    std::ofstream(stub)
        << "#!/bin/sh\ncase \"$*\" in 'models --format tsv'|'devices --format tsv') exec "
        << kTillvox
        << " \"$@\" ;; esac\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done\n"
           "echo ARGS-END\n";
    ::chmod(stub.c_str(), 0755);
    const std::string path = dir.Path() + ":" + std::getenv("PATH");
    pid_ = ::forkpty(&fd_, nullptr, nullptr, nullptr);
    if (pid_ == 0) {
      if (::chdir(dir.Path().c_str()) != 0) ::_exit(127);
      ::setenv("PATH", path.c_str(), 1);
      ::setenv("HOME", dir.Path().c_str(), 1);
      ::setenv("XDG_DATA_DIRS", (kShare + ":/usr/share").c_str(), 1);
      ::setenv("INPUTRC", "/dev/null", 1);
      ::setenv("HISTFILE", "/dev/null", 1);
      ::setenv("TERM", "dumb", 1);
      ::setenv("LC_ALL", "C.UTF-8", 1);
      ::setenv("CUPS_SERVER", "/nonexistent/cups.sock", 1);
      ::execl("/bin/bash", "bash", "--norc", "--noprofile", "-i", nullptr);
      ::_exit(127);
    }
  }
  ~InteractiveBash() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (fd_ >= 0) ::close(fd_);
  }
  InteractiveBash(const InteractiveBash&) = delete;
  InteractiveBash& operator=(const InteractiveBash&) = delete;

  // Types the keys and returns what the terminal showed up to the marker
  // (empty when it did not come within 20 s).
  std::string Type(const std::string& keys, const std::string& marker) {
    if (::write(fd_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) return {};
    std::string shown;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (shown.find(marker) == std::string::npos) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          end - std::chrono::steady_clock::now());
      pollfd p{fd_, POLLIN, 0};
      if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) return {};
      char buffer[4096];
      const ssize_t n = ::read(fd_, buffer, sizeof buffer);
      if (n <= 0) return {};
      shown.append(buffer, static_cast<size_t>(n));
    }
    return shown;
  }

  // Types a command line (a tab completes where it stands), presses Enter
  // and returns the arguments the stand-in received.
  std::vector<std::string> Run(const std::string& keys) {
    const std::string shown = Type(keys + "\n", "ARGS-END");
    std::vector<std::string> args;
    size_t at = 0;
    for (size_t end; (end = shown.find('\n', at)) != std::string::npos; at = end + 1) {
      std::string line = shown.substr(at, end - at);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
        args.push_back(line.substr(1, line.size() - 2));
      }
    }
    return args;
  }

 private:
  int fd_ = -1;
  pid_t pid_ = -1;
};

TEST(Completion, CompletedWordsReachTheProgramAsOneArgumentEach) {
  TempDir dir;
  std::ofstream(dir / "meu recibo.prn") << "x";
  std::vector<TPrinterNameEntry> entries;
  GetPrinterNames(entries);
  // The prefixes below each name one model only.
  for (const char* prefix : {"Elg", "Datecs DPP-2"}) {
    size_t matches = 0;
    for (const TPrinterNameEntry& entry : entries) matches += entry.Name.rfind(prefix, 0) == 0;
    ASSERT_EQ(matches, 1u) << prefix;
  }
  InteractiveBash bash(dir);
  ASSERT_NE(
      bash.Type("source /usr/share/bash-completion/bash_completion; echo READY''-1\n", "READY-1"),
      "");
  struct Case {
    std::string keys;
    std::vector<std::string> received;
  } const cases[] = {
      {"tillvox run --model Elg\t job", {"run", "--model", "Elgin i9", "job"}},
      {"tillvox run --model \"Datecs DPP-2\t job", {"run", "--model", "Datecs DPP-250", "job"}},
      {"tillvox run --model 'Datecs DPP-2\t job", {"run", "--model", "Datecs DPP-250", "job"}},
      {"tillvox run --model=Elg\t job", {"run", "--model=Elgin i9", "job"}},
      {"tillvox demo fu\t --model Elgin\\ \t", {"demo", "full", "--model", "Elgin i9"}},
      {"tillvox run --device meu\t job", {"run", "--device", "meu recibo.prn", "job"}},
      {"tillvox run --device soc\t10.0.0.5:9100 job",
       {"run", "--device", "socket://10.0.0.5:9100", "job"}},
      {"tillvox run --parity Nen\t --stop-bits sbOneP\t job",
       {"run", "--parity", "Nenhuma", "--stop-bits", "sbOnePtFive", "job"}},
      {"tillvox models --form\t js\t", {"models", "--format", "json"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    EXPECT_EQ(bash.Run(c.keys), c.received);
  }
}

}  // namespace
}  // namespace tillvox::cli
