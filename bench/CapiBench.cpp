// The reference receipt through the C interface, beside the same script
// through the C++ facade into its own memory output (BM_ReferenceReceiptMemory,
// the like-for-like figure: the C interface's only output in the process is
// memory) and into a stream that only counts (BM_ReferenceReceipt): each
// iteration makes a printer, opens it on memory, runs the operations as C
// calls, reads the length of the bytes and frees it.
// bench/callgrind-reference-receipt.sh counts the instructions of one
// receipt both ways.
#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "bench/ReceiptBench.h"
#include "cli/JobScript.h"
#include "core/Tillvox.h"
#include "tillvox/tillvox_c.h"

namespace tillvox::bench {
namespace {

void Check(int status) {
  if (status != TILLVOX_OK) throw std::runtime_error(tillvox_thread_error());
}

// One operation of the reference script as a C call.
void RunAsC(tillvox_printer* p, const cli::TJobOperation& op) {
  switch (op.Op) {
    case cli::TJobOp::Initialize:
      return Check(tillvox_initialize(p));
    case cli::TJobOp::SetAlignment:
      return Check(tillvox_set_alignment(p, op.Alignment));
    case cli::TJobOp::SetFontWidth:
      return Check(tillvox_set_font_width(p, op.Width));
    case cli::TJobOp::SetFontStyles:
      return Check(tillvox_set_font_styles(p, op.Styles.Bits()));
    case cli::TJobOp::Print:
      return Check(tillvox_print(p, op.Text.c_str(), op.Count));
    case cli::TJobOp::PrintCode128:
      return Check(tillvox_print_code128(p, op.Text.c_str(), op.Subset, op.HumanReadable));
    case cli::TJobOp::PrintQRCode:
      return Check(tillvox_print_qrcode(p, op.Text.c_str()));
    case cli::TJobOp::CutPaper:
      return Check(tillvox_cut_paper(p));
    case cli::TJobOp::OpenDrawer:
      return Check(tillvox_open_drawer(p));
    default:
      throw std::runtime_error("operação fora do recibo de referência");
  }
}

void ReferenceReceiptC(benchmark::State& state, const std::string& model,
                       const cli::TJobScript& script) {
  size_t bytes = 0;
  for (auto _ : state) {
    tillvox_printer* p = nullptr;
    Check(tillvox_create(model.c_str(), &p));
    Check(tillvox_open_memory(p));
    for (const cli::TJobOperation& op : script.Operations) RunAsC(p, op);
    Check(tillvox_close(p));
    size_t length = 0;
    tillvox_memory_bytes(p, nullptr, 0, &length);
    bytes += length;
    tillvox_free(p);
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

void ReferenceReceiptMemory(benchmark::State& state, const std::string& model,
                            const cli::TJobScript& script) {
  size_t bytes = 0;
  for (auto _ : state) {
    TTillvox printer;
    printer.SetDriverName(model);
    printer.OpenMemory();
    script.Run(printer);
    printer.Close();
    bytes += printer.GetMemoryBytes().size();
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

}  // namespace

void RegisterReferenceReceiptC() {
  static const cli::TJobScript script =
      cli::TJobScript::Load(TILLVOX_SOURCE_DIR "/bench/reference-receipt.job");
  int32_t count = 0;
  Check(tillvox_model_count(&count));
  for (int32_t i = 0; i < count; ++i) {
    tillvox_model_info info;
    Check(tillvox_model_at(i, &info));
    benchmark::RegisterBenchmark((std::string("BM_ReferenceReceiptMemory/") + info.name).c_str(),
                                 ReferenceReceiptMemory, std::string(info.name), script);
    benchmark::RegisterBenchmark((std::string("BM_ReferenceReceiptC/") + info.name).c_str(),
                                 ReferenceReceiptC, std::string(info.name), script);
  }
}

}  // namespace tillvox::bench
