// The manual page and the bash completion that the build writes, read as a
// user meets them: through man and through bash.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/Program.h"
#include "core/Tillvox.h"
#include "support/Devices.h"

namespace tillvox::cli {
namespace {

using test::Shell;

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
  std::vector<std::string> models;  // the registered names starting with E, quoted
  std::vector<TPrinterNameEntry> entries;
  GetPrinterNames(entries);
  for (const TPrinterNameEntry& entry : entries) {
    if (entry.Name[0] != 'E') continue;
    std::string quoted;
    for (char c : entry.Name) quoted += c == ' ' ? std::string("\\ ") : std::string(1, c);
    models.push_back(quoted);
  }
  ASSERT_GE(models.size(), 3u);
  struct Case {
    std::string words;
    std::vector<std::string> offered;
  } const cases[] = {
      {"run --model E", models},
      {"r", {"render", "run"}},
      {"run --dev", {"--device"}},
      {"demo f", {"full"}},
      {"models --format \"\"", {"human", "tsv", "json"}},
      {"demo full --device COM",
       {"COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7", "COM8", "COM9"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words);
    EXPECT_EQ(Complete(c.words), c.offered);
  }
}

}  // namespace
}  // namespace tillvox::cli
