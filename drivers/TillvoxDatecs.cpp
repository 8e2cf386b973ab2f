#include "drivers/TillvoxDatecs.h"

#include "drivers/TillvoxDriverHelpers.h"

namespace tillvox {

using namespace std::string_literals;

std::string TTillvoxDatecs::GetCodePageCommand() const { return "\x1b\x75\x0d"s; }
std::string TTillvoxDatecs::GetLineBreak() const { return "\x0a"s; }

void TTillvoxDatecs::Initialize() {
  TTillvoxEpson::Initialize();
  WriteBytes("\x1b\x33\x19"s);
}

void TTillvoxDatecs::PrintQRCode(const std::string& data) {
  CheckQRCodeLength(data, 0xFFFF);
  WriteBytes("\x1d\x53\x00\x1d\x51\x06\x01\x01"s + Word16LE(static_cast<uint16_t>(data.size())) +
             data);
}

std::string TTillvoxDatecs_DPP250::GetName() { return "Datecs DPP-250"; }

uint8_t TTillvoxDatecs_DPP250::GetCharsPerLine(TTillvoxFontWidth width) const {
  return CharsPerLineOf({32, 42, 21}, width);
}

uint8_t TTillvoxDatecs_DPP250::GetCode128MaxLength(TCode128Subset subset) const {
  return Code128MaxLengthOf({14, 28}, subset);
}

std::string TTillvoxDatecs_DPP350::GetName() { return "Datecs DPP-350"; }

}  // namespace tillvox
