// A host for the demonstration jobs with fixed selections and scripted dialog
// answers, writing into files of a private temporary folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "demo/jobs/TillvoxDemoJobs.h"

namespace tillvox::test {

struct DialogCall {
  std::string kind, title, prompt;
  std::string initialText;
  int32_t initialValue = 0, min = 0, max = 0;
  std::vector<std::string> initialLines;
};

class TScriptedHost : public demo::TDemoHost {
 public:
  std::string Model = "Genérica 48 colunas";
  std::string Device;
  std::array<uint8_t, 12> Serial{};
  // Answers; an empty optional means the user cancels.
  std::optional<int32_t> Value;
  std::optional<std::string> Text;
  std::optional<std::vector<std::string>> Lines;
  std::string DateTime = "15/12/2026 14:30:05";
  std::vector<DialogCall> Calls;

  std::string ModelName() const override { return Model; }
  std::string DeviceName() const override { return Device; }
  std::array<uint8_t, 12> SerialSelections() const override { return Serial; }
  bool InputValue(const std::string& title, const std::string& caption, int32_t min, int32_t max,
                  int32_t& value) override {
    Calls.push_back({"value", title, caption, "", value, min, max, {}});
    if (!Value) return false;
    value = *Value;
    return true;
  }
  bool InputQuery(const std::string& caption, const std::string& prompt,
                  std::string& text) override {
    Calls.push_back({"query", caption, prompt, text, 0, 0, 0, {}});
    if (!Text) return false;
    text = *Text;
    return true;
  }
  bool EditLines(const std::string& title, std::vector<std::string>& lines) override {
    Calls.push_back({"memo", title, "", "", 0, 0, 0, lines});
    if (!Lines) return false;
    lines = *Lines;
    return true;
  }
  std::string Now() const override { return DateTime; }
};

// A temporary folder removed with the fixture.
class TempDirTest : public testing::Test {
 protected:
  void SetUp() override {
    // create_directory fails on a name in use, so the folder is ours alone.
    std::random_device random;
    do {
      dir_ = std::filesystem::temp_directory_path() / ("tillvox-demo-" + std::to_string(random()));
    } while (!std::filesystem::create_directory(dir_));
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }
  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  std::filesystem::path dir_;
};

}  // namespace tillvox::test
