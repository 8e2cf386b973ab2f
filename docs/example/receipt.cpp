// Prints a small receipt on the model and device given on the command line:
//   receipt DEVICE [MODEL]
// DEVICE is a file path (created or emptied), a serial port (COM1 to COM9,
// or a path under /dev such as /dev/ttyUSB0) or the name of a printer
// installed in the system spooler (CUPS), which gets the bytes as a raw job.
// MODEL is a registered model's name, such as "Epson TM-T20" or the shop's
// own "Loja 42 colunas" registered below.
#include <core/Tillvox.h>
#include <drivers/TillvoxESCPOS.h>
#include <localization/VkTranslation.h>
#include <platform/Errors.h>
#include <platform/TerminalText.h>

#include <iostream>
#include <string>
#include <vector>

namespace {

// A model of the shop's own: an ESC/POS printer with 42 columns whose cash
// drawer wants a longer pulse.
class TShopPrinter : public tillvox::TTillvoxESCPOS48 {
 public:
  using TTillvoxESCPOS48::TTillvoxESCPOS48;
  static std::string GetName() { return "Loja 42 colunas"; }
  uint8_t GetCharsPerLine(tillvox::TTillvoxFontWidth width) const override {
    return width == tillvox::fwExpanded ? 21 : 42;
  }
  void OpenDrawer() override { WriteBytes(std::string("\x1bp\x00\x32\xfa", 5)); }
};

void PrintReceipt(tillvox::TTillvox& printer) {
  using namespace tillvox;
  printer.Initialize();
  printer.SetAlignment(taCenter);
  printer.SetFontWidth(fwExpanded);
  printer.SetFontStyles(fsBold);
  printer.Print("Padaria Pão Quente", 1);
  printer.SetFontWidth(fwNormal);
  printer.SetFontStyles({});
  printer.SetAlignment(taLeftJustify);
  printer.Print("2 x Pão francês      R$ 1,60", 1);
  printer.Print("1 x Café com leite   R$ 6,50", 2);
  printer.SetAlignment(taCenter);
  printer.PrintCode128("35240112345678000190", csC, true);
  printer.PrintQRCode("https://example.com/nota/123");
  printer.LineFeed(3);
  printer.CutPaper();
  printer.OpenDrawer();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::cerr << "usage: receipt DEVICE [MODEL]\n";
    return 2;
  }
  // First thing: the library's messages in Brazilian Portuguese.
  tillvox::ApplyEmbeddedTranslations();
  // Once, before any other thread uses the registry.
  tillvox::RegisterPrinter(tillvox::PrinterClassOf<TShopPrinter>());

  tillvox::TTillvox printer;  // one per thread; owns its driver and output
  try {
    if (argc == 3) printer.SetDriverName(argv[2]);  // an unknown name raises
    printer.DeviceName = argv[1];
    printer.Title = "Recibo";  // the spooler's job title
    // Serial settings apply when the device is a port; 0 keeps the port's own.
    printer.SerialParams.Speed = 7;  // 9600 baud
    printer.SerialParams.Parity = tillvox::pbNone;
    printer.SerialParams.DataBits = tillvox::dbEight;
    printer.SerialParams.StopBits = tillvox::sbOne;
    printer.Open();
  } catch (const tillvox::Exception& e) {
    // Lines of a message are parted by CR; TerminalLines shows them all.
    std::cerr << tillvox::TerminalLines(e.what()) << '\n';  // nothing was sent
    return 1;
  }
  try {
    PrintReceipt(printer);
    printer.Close();  // completes the job; a spooler that refuses it raises here
  } catch (const tillvox::Exception& e) {
    std::cerr << tillvox::TerminalLines(e.what()) << '\n';
    return 1;  // the printer object closes the output when it goes
  }
  std::vector<tillvox::TPrinterNameEntry> models;
  tillvox::GetPrinterNames(models);
  std::cout << "Printed on " << printer.GetDriverName() << " (one of " << models.size()
            << " models)\n";
  return 0;
}
