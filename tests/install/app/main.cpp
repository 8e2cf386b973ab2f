// A tiny point-of-sale application built against the installed toolkit.
#include <core/Tillvox.h>

#include <iostream>
#include <vector>

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  std::vector<tillvox::TPrinterNameEntry> models;
  tillvox::GetPrinterNames(models);
  for (const auto& m : models) std::cout << m.Name << '\n';

  tillvox::TTillvox printer;
  printer.DeviceName = argv[1];
  printer.Open();
  printer.Print("Olá", 1);
  printer.Close();
  return 0;
}
