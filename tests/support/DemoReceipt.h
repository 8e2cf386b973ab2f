// The bytes the real full demonstration job sends to a model, caught in a
// temporary file: for tests and benchmarks that need a realistic receipt.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "demo/jobs/TillvoxDemoJobs.h"

namespace tillvox::test {

inline std::string FullReceiptBytes(const std::string& model,
                                    const std::string& dateTime = "12/06/2024 15:30:00") {
  class Host : public demo::TDemoHost {
   public:
    std::string Model, Device, DateTime;
    std::string ModelName() const override { return Model; }
    std::string DeviceName() const override { return Device; }
    std::array<uint8_t, 12> SerialSelections() const override { return {}; }
    bool InputValue(const std::string&, const std::string&, int32_t, int32_t, int32_t&) override {
      return false;
    }
    bool InputQuery(const std::string&, const std::string&, std::string&) override { return false; }
    bool EditLines(const std::string&, std::vector<std::string>&) override { return false; }
    std::string Now() const override { return DateTime; }
  };
  std::string path = (std::filesystem::temp_directory_path() / "tillvox-receipt-XXXXXX").string();
  const int fd = mkstemp(path.data());
  if (fd < 0) return {};
  close(fd);
  Host host;
  host.Model = model;
  host.Device = path;
  host.DateTime = dateTime;
  demo::RunDemoJob(demo::TDemoJob::FullExample, host);
  std::ifstream in(path, std::ios::binary);
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::remove(path.c_str());
  return bytes;
}

}  // namespace tillvox::test
