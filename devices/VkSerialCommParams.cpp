#include <array>
#include <string>

#include "devices/VkSerialComm.h"

namespace tillvox {

namespace vkserialcomm {
TResourceString SDefault("vkserialcomm.sdefault", "Padrão");
TResourceString SParityNone("vkserialcomm.sparitynone", "Nenhuma");
TResourceString SParityEven("vkserialcomm.sparityeven", "Par");
TResourceString SParityOdd("vkserialcomm.sparityodd", "Odd");
TResourceString SParityMark("vkserialcomm.sparitymark", "Marca");
TResourceString SParitySpace("vkserialcomm.sparityspace", "Espaço");
TResourceString SDisable("vkserialcomm.sdisable", "Desabilitar");
TResourceString SEnable("vkserialcomm.senable", "Habilitar");
TResourceString SHandshake("vkserialcomm.shandshake", "Negociar");
TResourceString SToggle("vkserialcomm.stoggle", "Alternar");
TResourceString SNoProgress("vkserialcomm.snoprogress",
                            "tempo esgotado: o dispositivo parou de receber");
TResourceString SNotSent("vkserialcomm.snotsent",
                         "Falha ao enviar para \"%s\": %d bytes não saíram da porta (%s) e foram "
                         "descartados.");
}  // namespace vkserialcomm

namespace {

constexpr std::array<uint32_t, kSpeedCount> kBaudRates = {
    0, 110, 300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 38400, 57600, 115200, 128000, 256000};

// Label tables hold the translatable texts themselves, so a translation
// applied at start-up shows in the labels.
struct Label {
  const TResourceString* text;
  const char* fixed;
  std::string Get() const { return text ? text->Value() : std::string(fixed); }
};

template <size_t N>
std::string LabelOf(const std::array<Label, N>& table, uint8_t value) {
  return value < N ? table[value].Get() : std::string();
}

using namespace vkserialcomm;

const std::array<Label, kParityCount> kParityLabels = {{{&SDefault, nullptr},
                                                        {&SParityNone, nullptr},
                                                        {&SParityEven, nullptr},
                                                        {&SParityOdd, nullptr},
                                                        {&SParityMark, nullptr},
                                                        {&SParitySpace, nullptr}}};
const std::array<Label, kDataBitsCount> kDataBitsLabels = {{{&SDefault, nullptr},
                                                            {nullptr, "4"},
                                                            {nullptr, "5"},
                                                            {nullptr, "6"},
                                                            {nullptr, "7"},
                                                            {nullptr, "8"}}};
const std::array<Label, kStopBitsCount> kStopBitsLabels = {
    {{&SDefault, nullptr}, {nullptr, "1"}, {nullptr, "1.5"}, {nullptr, "2"}}};
const std::array<Label, kFlagStateCount> kFlagStateLabels = {
    {{&SDefault, nullptr}, {&SDisable, nullptr}, {&SEnable, nullptr}}};
const std::array<Label, kDTRControlCount> kDTRLabels = {
    {{&SDefault, nullptr}, {&SDisable, nullptr}, {&SEnable, nullptr}, {&SHandshake, nullptr}}};
const std::array<Label, kRTSControlCount> kRTSLabels = {{{&SDefault, nullptr},
                                                         {&SDisable, nullptr},
                                                         {&SEnable, nullptr},
                                                         {&SHandshake, nullptr},
                                                         {&SToggle, nullptr}}};

}  // namespace

uint32_t SpeedToBaudRate(uint8_t speed) { return speed < kSpeedCount ? kBaudRates[speed] : 0; }

std::string SpeedToStr(uint8_t speed) {
  if (speed == 0) return SDefault.Value();
  if (speed >= kSpeedCount) return std::string();
  return std::to_string(kBaudRates[speed]);
}

std::string ParityToStr(uint8_t value) { return LabelOf(kParityLabels, value); }
std::string DataBitsToStr(uint8_t value) { return LabelOf(kDataBitsLabels, value); }
std::string StopBitsToStr(uint8_t value) { return LabelOf(kStopBitsLabels, value); }
std::string FlagStateToStr(uint8_t value) { return LabelOf(kFlagStateLabels, value); }
std::string DTRControlToStr(uint8_t value) { return LabelOf(kDTRLabels, value); }
std::string RTSControlToStr(uint8_t value) { return LabelOf(kRTSLabels, value); }

}  // namespace tillvox
