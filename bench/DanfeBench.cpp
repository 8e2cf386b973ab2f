// Reading a 100-item NFC-e XML and laying its DANFE out on an 80 mm
// ESC/POS model into a memory output: what a point of sale pays per sale.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>

#include "danfe/Danfe.h"

namespace {

void BM_Danfe100Items(benchmark::State& state) {
  std::ifstream in(std::string(TILLVOX_SOURCE_DIR) + "/tests/danfe/fixtures/muitos-itens.xml",
                   std::ios::binary);
  const std::string xml{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  tillvox::TTillvox printer;
  printer.SetDriverName("Epson TM-T20");
  size_t bytes = 0;
  for (auto _ : state) {
    printer.OpenMemory();
    tillvox::PrintDanfe(printer, xml);
    printer.Close();
    bytes = printer.GetMemoryBytes().size();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_Danfe100Items)->Unit(benchmark::kMicrosecond);

// The reading alone.
void BM_ReadNfce100Items(benchmark::State& state) {
  std::ifstream in(std::string(TILLVOX_SOURCE_DIR) + "/tests/danfe/fixtures/muitos-itens.xml",
                   std::ios::binary);
  const std::string xml{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  for (auto _ : state) {
    const tillvox::TNfce nota = tillvox::ReadNfce(xml);
    benchmark::DoNotOptimize(nota.Items.data());
  }
}
BENCHMARK(BM_ReadNfce100Items)->Unit(benchmark::kMicrosecond);

}  // namespace
