// A tiny point-of-sale application built against the installed toolkit.
#include <core/Tillvox.h>
#include <localization/VkTranslation.h>

#include <iostream>
#include <string>
#include <vector>

// What the application does with the other installed libraries, when it is
// built with them (preview.cpp, controls.cpp, danfe.cpp).
std::string UsePreview();
std::string UseControls();
std::string UseDanfe();

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  tillvox::ApplyEmbeddedTranslations();
  std::vector<tillvox::TPrinterNameEntry> models;
  tillvox::GetPrinterNames(models);
  for (const auto& m : models) std::cout << m.Name << '\n';

  tillvox::TTillvox printer;
  printer.DeviceName = argv[1];
  printer.Open();
  printer.Print("Olá", 1);
  printer.Close();
#ifdef SHOP_APP_PREVIEW
  std::cout << UsePreview() << '\n';
#endif
#ifdef SHOP_APP_CONTROLS
  std::cout << UseControls() << '\n';
#endif
#ifdef SHOP_APP_DANFE
  std::cout << UseDanfe() << '\n';
#endif
  return 0;
}
