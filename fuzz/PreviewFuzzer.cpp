// Feeds arbitrary bytes to the receipt interpreter and renderer. The first
// byte picks the command set and the column counts (0xF0 and above: a Star
// profile, whose reading also decides between Star and its ESC/POS
// emulation), the rest is the job.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "preview/Preview.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tillvox::preview;
  if (size == 0) return 0;
  TPreviewProfile profile;
  profile.CommandSet = static_cast<TCommandSet>(data[0] % 7);
  static constexpr std::array<int, 3> kColumns[] = {{48, 64, 32}, {50, 66, 33}, {48, 57, 28},
                                                    {32, 42, 21}, {40, 46, 28}, {1, 255, 0}};
  profile.Columns = kColumns[(data[0] / 7) % 6];
  if (data[0] >= 0xF0) {
    profile = StarProfile();
    profile.Columns = kColumns[data[0] % 6];
  }
  const TReceipt receipt = InterpretReceipt(
      profile, std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
  // Drawing is what costs; short receipts are drawn too, so the renderer
  // meets every kind of item the interpreter makes.
  if (receipt.Height <= 600) DrawReceipt(receipt);
  return 0;
}
