// PrintImage of a 576 x 200 colour picture with transparency on an 80 mm
// model: decoding the PNG, composing on white, error diffusion and the
// GS v 0 bands, into a stream that only counts the bytes.
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "core/Tillvox.h"
#include "core/TillvoxImage.h"

namespace tillvox::bench {
namespace {

class CountingStream : public TStream {
 public:
  int64_t Write(const void*, int64_t count) override { return count; }
  int64_t Read(void*, int64_t) override { return 0; }
  std::string DeviceName() const override { return "null"; }
};

void BM_PrintImage(benchmark::State& state) {
  std::ifstream in(TILLVOX_SOURCE_DIR "/bench/picture-576x200.png", std::ios::binary);
  std::ostringstream png;
  png << in.rdbuf();
  const std::string bytes = png.str();
  TTillvox printer;
  printer.SetDriverName("Epson TM-T20");
  printer.OpenStream(std::make_unique<CountingStream>());
  for (auto _ : state) {
    printer.PrintImage(DecodePicture(bytes, "picture-576x200.png"));
  }
}
BENCHMARK(BM_PrintImage)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tillvox::bench
