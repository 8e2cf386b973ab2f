#include "drivers/TillvoxDatecs.h"

#include "drivers/TillvoxDriverHelpers.h"

namespace tillvox {

using namespace std::string_literals;
using namespace std::string_view_literals;

std::string TTillvoxDatecs::GetLineBreak() const { return "\x0a"s; }

void TTillvoxDatecs::Initialize() {
  TTillvoxEpson::Initialize();
  WriteBytes("\x1b\x33\x19"sv);
}

void TTillvoxDatecs::PrintQRCode(const std::string& data) {
  CheckQRCodeLength(data, 0xFFFF);
  std::string& bytes = CommandBuffer();
  bytes += "\x1d\x53\x00\x1d\x51\x06\x01\x01"s;
  bytes += Word16LE(static_cast<uint16_t>(data.size()));
  bytes += data;
  WriteBytes(bytes);
}

void TTillvoxDatecs::PrintQRCodeWithOptions(const std::string& data,
                                            const TQRCodeOptions& options) {
  CheckQRCodeLength(data, 0xFFFF, options.Level);
  std::string& bytes = CommandBuffer();
  bytes += "\x1d\x53\x00\x1d\x51\x06"s;
  bytes += static_cast<char>(options.ModuleSize == 0 ? 1 : options.ModuleSize / 4);
  bytes += static_cast<char>(options.Level + 1);
  bytes += Word16LE(static_cast<uint16_t>(data.size()));
  bytes += data;
  WriteBytes(bytes);
}

void TTillvoxDatecs::PrintPDF417(const std::string& /*data*/, const TPDF417Options& /*options*/) {
  NoPDF417();
}

std::string TTillvoxDatecs_DPP250::GetName() { return "Datecs DPP-250"; }

std::string TTillvoxDatecs_DPP350::GetName() { return "Datecs DPP-350"; }

}  // namespace tillvox
