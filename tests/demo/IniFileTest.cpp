// The settings file on Linux and, under Wine, on Windows; the cases that
// need POSIX modes, links or another user run on Linux only.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "platform/Errors.h"
#include "platform/IniFile.h"
#include "platform/Utf8Path.h"

namespace tillvox {
namespace {

#ifdef _WIN32
// A process id that no process has: a child that has ended. The child is
// this program, running no test.
unsigned long DeadPid() {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring command = L"\"" + std::wstring(self) + L"\" --gtest_filter=NoSuchTest";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(self, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                      nullptr, &startup, &process)) {
    return 0;
  }
  WaitForSingleObject(process.hProcess, 60000);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return process.dwProcessId;
}
// A process that runs while the test does.
unsigned long LivePid() { return GetCurrentProcessId(); }
#else
// A process id that no process has: a child that has ended and been reaped.
pid_t DeadPid() {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(0);
  ::waitpid(pid, nullptr, 0);
  return pid;
}
pid_t LivePid() { return ::getppid(); }
#endif

class IniFileTest : public testing::Test {
 protected:
  void SetUp() override {
    std::random_device random;
    do {
      dir_ = std::filesystem::temp_directory_path() / ("tillvox-ini-" + std::to_string(random()));
    } while (!std::filesystem::create_directory(dir_));
    path_ = (dir_ / "TillvoxDemo.ini").string();
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Read() const {
    std::ifstream in(Utf8Path(path_), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  void Write(const std::string& text) const {
    std::ofstream(Utf8Path(path_), std::ios::binary) << text;
  }
  std::filesystem::path dir_;
  std::string path_;
};

TEST_F(IniFileTest, NewFileGetsKeysInWriteOrderWithCrLf) {
  {
    TIniFile ini(path_);  // no file yet: empty
    EXPECT_EQ(ini.ReadString("Form1", "cbxSpeed", "none"), "none");
    ini.WriteString("Form1", "cbxDeviceName", "<Arquivo>");
    ini.WriteString("Form1", "cbxDriverName", "Bematech MP-2500 TH");
    ini.WriteString("Form1", "cbxSpeed", "");
    ini.UpdateFile();
  }
  EXPECT_EQ(Read(),
            "[Form1]\r\ncbxDeviceName=<Arquivo>\r\ncbxDriverName=Bematech MP-2500 TH\r\n"
            "cbxSpeed=\r\n");
  // Nothing is left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 1);
  TIniFile again(path_);
  EXPECT_EQ(again.ReadString("Form1", "cbxDriverName", ""), "Bematech MP-2500 TH");
  EXPECT_EQ(again.ReadString("Form1", "cbxSpeed", "x"), "");
}

TEST_F(IniFileTest, KeepsWhatItDoesNotKnowAndIgnoresCase) {
  Write("; kept comment\n[Other]\nkey=value\n\n[form1]\nCBXSPEED=9600\nextra=1\n");
  TIniFile ini(path_);
  EXPECT_EQ(ini.ReadString("Form1", "cbxSpeed", ""), "9600");
  ini.WriteString("Form1", "cbxSpeed", "19200");
  ini.WriteString("Form1", "cbxParity", "Par");
  ini.UpdateFile();
  const std::string text = Read();
  EXPECT_EQ(text.rfind("; kept comment\r\n", 0), 0u) << text;
  EXPECT_NE(text.find("[Other]\r\nkey=value\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("[form1]\r\nCBXSPEED=19200\r\nextra=1\r\ncbxParity=Par\r\n"),
            std::string::npos)
      << text;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') {
      EXPECT_EQ(text[i - 1], '\r') << i;
    }
  }
}

TEST_F(IniFileTest, ReadsUtf8AndCrLfFiles) {
  Write("\xef\xbb\xbf[Form1]\r\ncbxParity=Espaço\r\n");
  EXPECT_EQ(TIniFile(path_).ReadString("FORM1", "CBXPARITY", ""), "Espaço");
}

TEST_F(IniFileTest, UnreadableFileRaisesTheOpenError) {
  std::filesystem::create_directory(path_);  // unreadable even for root
  try {
    TIniFile ini(path_);
    FAIL() << "no error";
  } catch (const EFOpenError& e) {
#ifdef _WIN32
    const std::string reason = "Permission denied";  // ERROR_ACCESS_DENIED, in our words
#else
    const std::string reason = "Is a directory";
#endif
    EXPECT_EQ(std::string(e.what()), "Unable to open file \"" + path_ + "\": " + reason);
  }
}

TEST_F(IniFileTest, FailedWriteRaisesTheCreateErrorAndKeepsTheOldFile) {
  Write("[Form1]\r\ncbxSpeed=9600\r\n");
  TIniFile ini(path_);
  ini.WriteString("Form1", "cbxSpeed", "19200");
  // A folder where the file was cannot be replaced, even by root.
  std::filesystem::remove(path_);
  std::filesystem::create_directory(path_);
  std::ofstream((std::filesystem::path(path_) / "inside").string()) << "x";
  try {
    ini.UpdateFile();
    FAIL() << "no error";
  } catch (const EFCreateError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Unable to create file \"" + path_ + "\": ", 0), 0u)
        << e.what();
  }
  EXPECT_TRUE(std::filesystem::is_directory(path_));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 1);  // no temp left
}

// Settings files as users and installers leave them: each fault keeps what
// the file held and what its owner set.
TEST_F(IniFileTest, FileWithANulByteIsReportedAndNeverRewritten) {
  const std::string text("[Form1]\r\ncbxSpeed=9600\r\n\0[Other]\r\nkey=kept\r\n", 43);
  Write(text);
  try {
    TIniFile ini(path_);
    FAIL() << "no error";
  } catch (const EFOpenError& e) {
    EXPECT_EQ(std::string(e.what()), "Unable to open file \"" + path_ +
                                         "\": contém um byte nulo (posição 25), então não pode "
                                         "ser lido inteiro e não será regravado");
  }
  EXPECT_EQ(Read(), text);
}

TEST_F(IniFileTest, SaveKeepsTheLinkTheModeAndTheOwner) {
#ifdef _WIN32
  GTEST_SKIP() << "Wine makes no symbolic links (CreateSymbolicLinkW does nothing) and files "
                  "have no POSIX mode or owner";
#else
  const std::filesystem::path real = dir_ / "real.ini";
  std::ofstream(real.string(), std::ios::binary) << "[Form1]\r\ncbxSpeed=9600\r\n";
  ASSERT_EQ(::chmod(real.c_str(), 0600), 0);
  // Root saving another user's file (an administrator's tool, a service)
  // must leave it that user's; only root can hand a file to someone else.
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(real.c_str(), 65534, 65534), 0);
  }
  std::filesystem::create_symlink("real.ini", path_);
  {
    TIniFile ini(path_);
    ini.WriteString("Form1", "cbxSpeed", "19200");
    ini.UpdateFile();
  }
  EXPECT_TRUE(std::filesystem::is_symlink(path_));
  EXPECT_EQ(Read(), "[Form1]\r\ncbxSpeed=19200\r\n");
  struct stat st {};
  ASSERT_EQ(::stat(real.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  if (root) {
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
  }
#endif
}

// Left by saves that were killed: removed once their process is gone, never
// while it runs. The folder and file names are not ASCII.
TEST_F(IniFileTest, SaveRemovesTemporariesOfEndedSavesOnly) {
  const std::filesystem::path folder = dir_ / Utf8Path("Configuração");
  std::filesystem::create_directory(folder);
  const std::u8string name = (folder / Utf8Path("Caixa nº 1.ini")).u8string();
  path_.assign(name.begin(), name.end());
  Write("[Form1]\r\ncbxSpeed=9600\r\n");
  const auto dead = DeadPid();
  ASSERT_TRUE(dead > 0);
  const std::string stale = path_ + ".tmp" + std::to_string(dead);
  const std::string alive = path_ + ".tmp" + std::to_string(LivePid()) + "-zzzzzz";
  for (const std::string& temporary : {stale, stale + "-a1b2c3", alive}) {
    std::ofstream(Utf8Path(temporary)) << "half";
  }
  {
    TIniFile ini(path_);
    ini.WriteString("Form1", "cbxSpeed", "19200");
    ini.UpdateFile();
  }
  EXPECT_EQ(Read(), "[Form1]\r\ncbxSpeed=19200\r\n");
  EXPECT_FALSE(std::filesystem::exists(Utf8Path(stale)));
  EXPECT_FALSE(std::filesystem::exists(Utf8Path(stale + "-a1b2c3")));
  EXPECT_TRUE(std::filesystem::exists(Utf8Path(alive)));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 2);
}

// A system-wide install: the folder is not the user's, the file is. Run as
// another user where the tests run as root, for root ignores the folder's
// permissions.
TEST_F(IniFileTest, WritableFileInAReadOnlyFolderIsSavedInPlace) {
#ifdef _WIN32
  GTEST_SKIP() << "needs a folder its user cannot write in: under Wine the tests run as root, "
                  "which ignores the folder's permissions";
#else
  Write("; comentário\r\n[Form1]\r\ncbxSpeed=9600\r\nextra=um valor que vai encurtar\r\n");
  ASSERT_EQ(::chmod(path_.c_str(), 0666), 0);
  ASSERT_EQ(::chmod(dir_.c_str(), 0555), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
    try {
      TIniFile ini(path_);
      ini.WriteString("Form1", "cbxSpeed", "19200");
      ini.WriteString("Form1", "extra", "");
      ini.UpdateFile();
    } catch (...) {
      ::_exit(1);
    }
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ::chmod(dir_.c_str(), 0755);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const std::string text = Read();
  EXPECT_EQ(text.rfind("; comentário\r\n", 0), 0u) << text;
  EXPECT_EQ(text.substr(text.find("[Form1]")), "[Form1]\r\ncbxSpeed=19200\r\nextra=\r\n");
#endif
}

}  // namespace
}  // namespace tillvox
