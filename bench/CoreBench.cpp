// The facade's own work: text conversion and byte-code parsing, into a
// stream that discards the bytes.
#include <benchmark/benchmark.h>

#include <memory>

#include "core/Tillvox.h"

namespace {

class NullStream : public tillvox::TStream {
 public:
  int64_t Write(const void*, int64_t count) override { return count; }
  int64_t Read(void*, int64_t) override { return 0; }
  std::string DeviceName() const override { return "null"; }
};

void BM_PrintAccentedLine(benchmark::State& state) {
  tillvox::TTillvox printer;
  printer.OpenStream(std::make_unique<NullStream>());
  // 48 characters, a third of them accented.
  const std::string line = "Açaí, pão de queijo e café: R$ 12,50 à vista ção";
  for (auto _ : state) printer.Print(line, 1);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PrintAccentedLine);

void BM_SendBytes64Codes(benchmark::State& state) {
  tillvox::TTillvox printer;
  printer.OpenStream(std::make_unique<NullStream>());
  std::string codes;
  for (int i = 0; i < 64; ++i) codes += (i ? ", " : "") + std::to_string((i * 37) % 256);
  for (auto _ : state) benchmark::DoNotOptimize(printer.SendBytes(codes));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SendBytes64Codes);

}  // namespace
