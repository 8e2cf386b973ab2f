// tillvox demo logo, run as the real program: the README's logo above the
// shop's header on a model with graphics, a clear refusal without a byte
// written on a model without.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/TillvoxImage.h"
#include "demo/jobs/TillvoxDemoJobs.h"
#include "demo_jobs/DemoHost.h"
#include "support/CaptureStream.h"
#include "support/RunTillvox.h"

namespace tillvox::test {
namespace {

using namespace std::string_literals;

class DemoLogoTest : public TempDirTest {};

TEST_F(DemoLogoTest, PrintsTheLogoAboveTheHeaderOrRefusesWithoutGraphics) {
  const std::string out = PathOf("logo.bin");
  std::string err;
  ASSERT_EQ(RunTillvox({"demo", "logo", "--model", "Xprinter XP-58", "--device", out},
                       PathOf("err.txt"), err),
            0)
      << err;
  const std::string fromCli = ReadFile(out);
  // The program carries the very picture of the repository.
  TScriptedHost host;
  host.Model = "Xprinter XP-58";
  host.Device = PathOf("expected.bin");
  demo::RunLogoJob(host, LoadPicture(TILLVOX_SOURCE_DIR "/docs/logo.png"));
  EXPECT_EQ(Hex(fromCli), Hex(ReadFile(host.Device)));
  // Centred on the 384 dots of 58 mm paper, then the header's text.
  EXPECT_NE(fromCli.find("\x1b\x61\x01\x1d\x76\x30\x00\x30\x00\x18\x00"s), std::string::npos);
  EXPECT_NE(fromCli.find("Loja Exemplo"), std::string::npos);

  const std::string none = PathOf("none.bin");
  EXPECT_EQ(RunTillvox({"demo", "logo", "--model", "Genérica 48 colunas", "--device", none},
                       PathOf("err.txt"), err),
            1);
  EXPECT_EQ(err, "O modelo \"Genérica 48 colunas\" não imprime imagens.\n");
  EXPECT_FALSE(std::filesystem::exists(none));
}

}  // namespace
}  // namespace tillvox::test
