#include <benchmark/benchmark.h>

#include "bench/ReceiptBench.h"

int main(int argc, char** argv) {
  tillvox::bench::RegisterReferenceReceipt();
  tillvox::bench::RegisterReferenceReceiptC();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
