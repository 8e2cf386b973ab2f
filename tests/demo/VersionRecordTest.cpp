#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/FileVersion.h"

namespace tillvox {
namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class VersionRecordTest : public testing::Test {
 protected:
  void SetUp() override {
    self_ = GetExecutableFileName();
    copy_ =
        (std::filesystem::temp_directory_path() / ("tillvox-version-" + std::to_string(::getpid())))
            .string();
  }
  void TearDown() override { std::filesystem::remove(copy_); }
  void WriteCopy(const std::string& bytes) { std::ofstream(copy_, std::ios::binary) << bytes; }
  std::string self_, copy_;
};

TEST_F(VersionRecordTest, ReadsTheRecordTheBuildWroteIntoTheProgram) {
  ASSERT_TRUE(std::filesystem::is_regular_file(self_)) << self_;
  const TFileVersion v = GetFileVersion(self_);
  EXPECT_EQ(v, (TFileVersion{1 << 16 | 0, 1 << 16 | 0}));
  EXPECT_EQ(FormatVersion(v, true), "1.0.1.0");
  EXPECT_EQ(FormatVersion(v, false), "1.0.1");
}

TEST_F(VersionRecordTest, FilesWithoutARecordGiveZero) {
  WriteCopy("not an executable");
  for (const std::string& file : {std::string("/bin/sh"), copy_, copy_ + ".missing",
                                  std::string("/proc/self"), std::string()}) {
    EXPECT_EQ(FormatVersion(GetFileVersion(file), true), "0.0.0.0") << file;
  }
}

TEST_F(VersionRecordTest, DamagedFilesNeverReadOutsideThemselves) {
  const std::string exe = ReadFile(self_);
  ASSERT_GT(exe.size(), 4096u);
  const TFileVersion good = GetFileVersion(self_);
  // Cut short: before the section table (at the end) nothing is found.
  for (size_t size : {size_t{0}, size_t{4}, size_t{63}, size_t{64}, size_t{4096}}) {
    WriteCopy(exe.substr(0, size));
    EXPECT_EQ(GetFileVersion(copy_), TFileVersion{}) << size;
  }
  WriteCopy(exe.substr(0, exe.size() - 1));
  const TFileVersion cut = GetFileVersion(copy_);
  EXPECT_TRUE(cut == TFileVersion{} || cut == good);
  // Header fields pointing anywhere: every byte of the ELF header and of the
  // last section headers set to 0xff, one at a time, in place.
  WriteCopy(exe);
  std::fstream file(copy_, std::ios::binary | std::ios::in | std::ios::out);
  const size_t table = exe.size() - 512;
  for (size_t n = 0; n < 64 + 512; ++n) {
    const size_t at = n < 64 ? n : table + (n - 64);
    file.seekp(static_cast<std::streamoff>(at)).put('\xff').flush();
    const TFileVersion v = GetFileVersion(copy_);
    EXPECT_TRUE(v == TFileVersion{} || v == good) << at;
    file.seekp(static_cast<std::streamoff>(at)).put(exe[at]).flush();
  }
}

TEST(FormatVersion, EveryWordInPlainDecimal) {
  EXPECT_EQ(FormatVersion({0xFFFF0000u | 12, 0x00030000u | 65535}, true), "65535.12.3.65535");
  EXPECT_EQ(FormatVersion({}, false), "0.0.0");
}

}  // namespace
}  // namespace tillvox
