// The reference receipt (title, rule, accented lines, styles, alignment,
// Code 128, a 422-character QR code, cut, drawer) on every model: the script
// is parsed once, then each iteration runs it through a fresh facade into a
// stream that only counts the bytes.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/AllocationCount.h"
#include "bench/ReceiptBench.h"
#include "cli/JobScript.h"
#include "core/Tillvox.h"

namespace tillvox::bench {
namespace {

class CountingStream : public TStream {
 public:
  explicit CountingStream(int64_t& total) : total_(total) {}
  int64_t Write(const void*, int64_t count) override {
    total_ += count;
    return count;
  }
  int64_t Read(void*, int64_t) override { return 0; }
  std::string DeviceName() const override { return "null"; }

 private:
  int64_t& total_;
};

void ReferenceReceipt(benchmark::State& state, const std::string& model,
                      const cli::TJobScript& script) {
  int64_t bytes = 0;
  int64_t writing = 0;  // allocations while the operations run
  const int64_t start = AllocationCount();
  for (auto _ : state) {
    TTillvox printer;
    printer.SetDriverName(model);
    printer.OpenStream(std::make_unique<CountingStream>(bytes));
    const int64_t before = AllocationCount();
    script.Run(printer);
    writing += AllocationCount() - before;
  }
  const auto perReceipt = [&](int64_t total) {
    return benchmark::Counter(static_cast<double>(total) / static_cast<double>(state.iterations()));
  };
  state.SetBytesProcessed(bytes);
  state.counters["bytes_per_receipt"] = perReceipt(bytes);
  // Those of setting the facade up (model, stream) and those of writing.
  state.counters["allocs_per_receipt"] = perReceipt(AllocationCount() - start);
  state.counters["allocs_writing"] = perReceipt(writing);
}

}  // namespace

void RegisterReferenceReceipt() {
  // Parsed once, before any timing; kept for the whole run.
  static const cli::TJobScript script =
      cli::TJobScript::Load(TILLVOX_SOURCE_DIR "/bench/reference-receipt.job");
  std::vector<TPrinterNameEntry> models;
  GetPrinterNames(models);
  for (const TPrinterNameEntry& model : models) {
    benchmark::RegisterBenchmark(("BM_ReferenceReceipt/" + model.Name).c_str(), ReferenceReceipt,
                                 model.Name, script);
  }
}

}  // namespace tillvox::bench
