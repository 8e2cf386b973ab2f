// Where `tillvox render -o` and --preview put their picture when the output
// path is not a plain new file: a link planted at a temporary name, a link,
// a FIFO, a folder. Each row checks the exit code, the message, what the
// path and its neighbours hold afterwards, and a time bound.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "demo_jobs/DemoHost.h"
#include "support/RunTillvox.h"

namespace tillvox::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

bool IsPng(const std::string& bytes) { return bytes.rfind("\x89PNG\r\n", 0) == 0; }

class PictureOutputFaults : public TempDirTest {};

TEST_F(PictureOutputFaults, OutputNeverReplacesWhatIsNotItsOwnFile) {
  WriteFile(PathOf("job.bin"), "Recibo\n");
  struct Row {
    const char* fault;
    std::string output;
    std::function<void()> setUp;
    int code;
    std::string message;
    std::function<void()> check;
  };
  std::string fifoBytes;
  std::thread fifoReader;
  const Row rows[] = {
      {"a link planted at the old temporary name", PathOf("y.png"),
       [&] {
         WriteFile(PathOf("victim"), "victim");
         fs::create_symlink(PathOf("victim"), PathOf("y.png.tmp"));
       },
       0, "",
       [&] {
         EXPECT_EQ(ReadFile(PathOf("victim")), "victim");
         EXPECT_TRUE(IsPng(ReadFile(PathOf("y.png"))));
       }},
      {"the output is a link", PathOf("link.png"),
       [&] {
         WriteFile(PathOf("real.png"), "old");
         fs::create_symlink("real.png", PathOf("link.png"));
       },
       0, "",
       [&] {
         EXPECT_TRUE(fs::is_symlink(PathOf("link.png")));
         EXPECT_TRUE(IsPng(ReadFile(PathOf("real.png"))));
       }},
      // A device node stands for any file that is not a plain one: it takes
      // the bytes and stays what it is.
      {"the output is a FIFO", PathOf("fifo.png"),
       [&] {
         ASSERT_EQ(::mkfifo(PathOf("fifo.png").c_str(), 0600), 0);
         // Open before the program writes, read until it closes (bounded).
         const int fd = ::open(PathOf("fifo.png").c_str(), O_RDONLY | O_NONBLOCK);
         ASSERT_GE(fd, 0);
         fifoReader = std::thread([&fifoBytes, fd] {
           const auto end = std::chrono::steady_clock::now() + 10s;
           char buffer[4096];
           while (std::chrono::steady_clock::now() < end) {
             pollfd pfd{fd, POLLIN, 0};
             ::poll(&pfd, 1, 100);
             const ssize_t n = ::read(fd, buffer, sizeof buffer);
             if (n > 0) fifoBytes.append(buffer, static_cast<size_t>(n));
             if (n == 0 && !fifoBytes.empty()) break;  // the writer closed
           }
           ::close(fd);
         });
       },
       0, "",
       [&] {
         fifoReader.join();
         EXPECT_TRUE(fs::is_fifo(PathOf("fifo.png")));
         EXPECT_TRUE(IsPng(fifoBytes));
       }},
      {"the output is a folder", PathOf("folder.png"),
       [&] {
         fs::create_directory(PathOf("folder.png"));
         WriteFile(PathOf("folder.png/inside"), "kept");
       },
       1, "Não é possível criar o arquivo \"" + PathOf("folder.png") + "\"",
       [&] { EXPECT_EQ(ReadFile(PathOf("folder.png/inside")), "kept"); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.fault);
    row.setUp();
    std::string err;
    const auto start = std::chrono::steady_clock::now();
    const int code =
        RunTillvox({"render", "--model", "Epson TM-T20", PathOf("job.bin"), "-o", row.output},
                   PathOf("stderr.txt"), err);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
    EXPECT_EQ(code, row.code) << err;
    if (row.message.empty()) {
      EXPECT_EQ(err, "");
    } else {
      EXPECT_NE(err.find(row.message), std::string::npos) << err;
    }
    row.check();
    // No temporary file is left beside the output.
    for (const auto& entry : fs::directory_iterator(dir_)) {
      const std::string name = entry.path().filename().string();
      EXPECT_EQ(name.find(".tmp") == std::string::npos || name == "y.png.tmp", true) << name;
    }
  }
}

}  // namespace
}  // namespace tillvox::test
