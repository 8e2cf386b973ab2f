// Fuzz target: the job-script reader over arbitrary text, and what it
// accepts run through a model's driver into a stream that keeps nothing. A
// bad line must end in EJobScriptError, a bad argument for the model in the
// toolkit's Exception; any other exception, crash, sanitizer report or run
// over the limits is a fault.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cli/JobScript.h"
#include "core/Tillvox.h"
#include "platform/Errors.h"
#include "platform/Stream.h"

namespace {

class NullStream : public tillvox::TStream {
 public:
  int64_t Write(const void*, int64_t count) override { return count; }
  int64_t Read(void*, int64_t) override { return 0; }
  std::string DeviceName() const override { return "fuzz"; }
};

const std::vector<tillvox::TPrinterNameEntry>& Models() {
  static const std::vector<tillvox::TPrinterNameEntry> models = [] {
    std::vector<tillvox::TPrinterNameEntry> list;
    tillvox::GetPrinterNames(list);
    return list;
  }();
  return models;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  tillvox::cli::TJobScript script;
  try {
    script = tillvox::cli::TJobScript::Parse(text);
  } catch (const tillvox::cli::EJobScriptError&) {
    return 0;  // refused with its line and reason
  }
  // Every model gets its turn as the inputs' lengths vary.
  tillvox::TTillvox printer;
  printer.SetDriverName(Models()[size % Models().size()].Name);
  printer.OpenStream(std::make_unique<NullStream>());
  for (const tillvox::cli::TJobOperation& op : script.Operations) {
    // Picture names point at files; the picture reader has its own target.
    if (op.Op == tillvox::cli::TJobOp::PrintImage) continue;
    try {
      tillvox::cli::RunJobOperation(op, printer);
    } catch (const tillvox::Exception&) {
      // What the model cannot do, refused with a message.
    }
  }
  return 0;
}
