// The preview library: a receipt drawn into PNG bytes.
#include <preview/Preview.h>

#include <string>

std::string UsePreview() {
  using namespace tillvox::preview;
  const std::string png =
      EncodePng(DrawReceipt(InterpretReceipt(ProfileForModel("Epson TM-T20"), "Olá\n")));
  return png.rfind("\x89PNG", 0) == 0 ? "preview: PNG" : "preview: no PNG";
}
