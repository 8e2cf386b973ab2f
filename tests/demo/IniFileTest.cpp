#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/Errors.h"
#include "platform/IniFile.h"

namespace tillvox {
namespace {

class IniFileTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "tillvox-ini-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    path_ = (dir_ / "TillvoxDemo.ini").string();
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Read() const {
    std::ifstream in(path_, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  void Write(const std::string& text) const { std::ofstream(path_, std::ios::binary) << text; }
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
    EXPECT_EQ(std::string(e.what()), "Unable to open file \"" + path_ + "\": Is a directory");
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

}  // namespace
}  // namespace tillvox
