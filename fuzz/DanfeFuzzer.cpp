// Fuzz target: the NFC-e XML reader and the DANFE laid out on a 48-column
// and a 32-column model over arbitrary bytes. Bad XML must end in the
// toolkit's Exception; any other exception, crash, sanitizer report or run
// over the limits is a fault.
#include <cstddef>
#include <cstdint>
#include <string>

#include "danfe/Danfe.h"
#include "platform/Errors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string xml(reinterpret_cast<const char*>(data), size);
  try {
    const tillvox::TNfce nota = tillvox::ReadNfce(xml);
    for (const char* model : {"Epson TM-T20", "Xprinter XP-58"}) {
      tillvox::TTillvox printer;
      printer.SetDriverName(model);
      printer.OpenMemory();
      tillvox::PrintDanfe(printer, nota);
      printer.Close();
    }
  } catch (const tillvox::Exception&) {
    // Refused with a message: what should happen to bad input.
  }
  return 0;
}
