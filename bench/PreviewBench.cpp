// Rendering receipts to PNG the whole way a user's `tillvox render` goes:
// interpret the bytes, draw, encode. The full demonstration receipt on three
// models, and a long receipt of text, a picture and bar codes.
#include <benchmark/benchmark.h>

#include <string>

#include "preview/Preview.h"
#include "support/DemoReceipt.h"

namespace {

using namespace tillvox::preview;

void Render(benchmark::State& state, const TPreviewProfile& profile, const std::string& bytes) {
  std::string png;
  TPreviewImage image;
  for (auto _ : state) {
    image = DrawReceipt(InterpretReceipt(profile, bytes));
    png = EncodePng(image);
    benchmark::DoNotOptimize(png.data());
  }
  state.counters["width_px"] = image.Width;
  state.counters["height_px"] = image.Height;
  state.counters["png_bytes"] = static_cast<double>(png.size());
  state.counters["job_bytes"] = static_cast<double>(bytes.size());
}

void BM_PreviewFullReceiptToPng(benchmark::State& state, const char* model) {
  Render(state, ProfileForModel(model), tillvox::test::FullReceiptBytes(model));
}

// 200 lines of items, a 256 x 128 raster picture and ten bar codes.
std::string LongReceipt() {
  std::string bytes = "\x1b@\x1bt\x10\x1b\x61\x01";
  bytes += std::string("\x1dv0\x00\x20\x00\x80\x00", 8);
  for (int y = 0; y < 128; ++y) {
    for (int x = 0; x < 32; ++x) bytes += static_cast<char>((x + y) % 3 == 0 ? 0xF0 : 0x0F);
  }
  bytes += "\x1b\x61";
  bytes += '\0';
  for (int i = 0; i < 200; ++i) {
    std::string line = "Item " + std::to_string(i) +
                       " p\xe3o de a\xe7\xfa"
                       "car";
    line.resize(38, ' ');
    bytes += line + "R$ " + std::to_string(i % 97) + ",90\n";
  }
  bytes += "\x1dh\x40\x1dH\x02";
  for (int i = 0; i < 10; ++i) {
    const std::string data = "{B" + std::to_string(1000000 + i * 7919);
    bytes += "\x1dkI" + std::string(1, static_cast<char>(data.size())) + data + "\n";
  }
  return bytes + "\x1dV\x41\x10";
}

void BM_PreviewLongReceiptToPng(benchmark::State& state) {
  Render(state, ProfileForModel("Epson TM-T20"), LongReceipt());
}

void BM_PreviewInterpretOnly(benchmark::State& state, const char* model) {
  const TPreviewProfile profile = ProfileForModel(model);
  const std::string bytes = tillvox::test::FullReceiptBytes(model);
  for (auto _ : state) benchmark::DoNotOptimize(InterpretReceipt(profile, bytes));
}

BENCHMARK_CAPTURE(BM_PreviewFullReceiptToPng, epson_tmt20, "Epson TM-T20")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PreviewFullReceiptToPng, bematech_mp4200th, "Bematech MP-4200 TH")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PreviewFullReceiptToPng, datecs_dpp250, "Datecs DPP-250")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreviewLongReceiptToPng)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PreviewInterpretOnly, epson_tmt20, "Epson TM-T20")
    ->Unit(benchmark::kMicrosecond);

}  // namespace
