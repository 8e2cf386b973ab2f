// Rendering the full demonstration receipt to PNG, the whole way a user's
// `tillvox render` goes: interpret the bytes, draw, encode.
#include <benchmark/benchmark.h>

#include <string>

#include "preview/Preview.h"
#include "support/DemoReceipt.h"

namespace {

using namespace tillvox::preview;

void BM_PreviewFullReceiptToPng(benchmark::State& state, const char* model) {
  const TPreviewProfile profile = ProfileForModel(model);
  const std::string bytes = tillvox::test::FullReceiptBytes(model);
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
BENCHMARK_CAPTURE(BM_PreviewInterpretOnly, epson_tmt20, "Epson TM-T20")
    ->Unit(benchmark::kMicrosecond);

}  // namespace
