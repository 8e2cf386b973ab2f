// Serial parameters and their labels.
#include <gtest/gtest.h>

#include <set>

#include "devices/VkSerialComm.h"

namespace tillvox {
namespace {

TEST(SerialParams, StartAllDefault) {
  const TVkSerialCommParams p;
  const std::vector<int> fields = {p.Speed,          p.Parity,           p.DataBits,
                                   p.StopBits,       p.TxContinueOnXOff, p.OutXOnXOff,
                                   p.InXOnXOff,      p.CTSHandshaking,   p.DSRHandshaking,
                                   p.DSRSensitivity, p.DTRControl,       p.RTSControl};
  EXPECT_EQ(fields, std::vector<int>(12, 0));
}

TEST(SerialParams, BaudRatesAndSpeedLabels) {
  const uint32_t bauds[] = {0,     110,   300,   600,   1200,   2400,   4800,  9600,
                            14400, 19200, 38400, 57600, 115200, 128000, 256000};
  for (uint8_t i = 0; i < kSpeedCount; ++i) EXPECT_EQ(SpeedToBaudRate(i), bauds[i]);
  EXPECT_EQ(SpeedToStr(0), "Padrão");
  EXPECT_EQ(SpeedToStr(7), "9600");
  EXPECT_EQ(SpeedToStr(12), "115200");
}

TEST(SerialParams, LabelsOfEveryEnumeration) {
  using Labels = std::vector<std::string>;
  auto all = [](std::string (*f)(uint8_t), uint8_t count) {
    Labels out;
    for (uint8_t i = 0; i < count; ++i) out.push_back(f(i));
    return out;
  };
  EXPECT_EQ(all(ParityToStr, kParityCount),
            (Labels{"Padrão", "Nenhuma", "Par", "Odd", "Marca", "Espaço"}));
  EXPECT_EQ(all(DataBitsToStr, kDataBitsCount), (Labels{"Padrão", "4", "5", "6", "7", "8"}));
  EXPECT_EQ(all(StopBitsToStr, kStopBitsCount), (Labels{"Padrão", "1", "1.5", "2"}));
  EXPECT_EQ(all(FlagStateToStr, kFlagStateCount), (Labels{"Padrão", "Desabilitar", "Habilitar"}));
  EXPECT_EQ(all(DTRControlToStr, kDTRControlCount),
            (Labels{"Padrão", "Desabilitar", "Habilitar", "Negociar"}));
  EXPECT_EQ(all(RTSControlToStr, kRTSControlCount),
            (Labels{"Padrão", "Desabilitar", "Habilitar", "Negociar", "Alternar"}));
  // Lists are restored by label text, so no two values of one list may share one.
  using LabelFn = std::string (*)(uint8_t);
  for (auto [f, n] : {std::pair<LabelFn, uint8_t>{ParityToStr, kParityCount},
                      {DataBitsToStr, kDataBitsCount},
                      {StopBitsToStr, kStopBitsCount},
                      {FlagStateToStr, kFlagStateCount},
                      {DTRControlToStr, kDTRControlCount},
                      {RTSControlToStr, kRTSControlCount}}) {
    const Labels labels = all(f, n);
    EXPECT_EQ(std::set<std::string>(labels.begin(), labels.end()).size(), labels.size());
  }
}

TEST(SerialParams, LabelsFollowATranslationAppliedLater) {
  vkserialcomm::SToggle.SetValue("Toggle");
  EXPECT_EQ(RTSControlToStr(rtsToggle), "Toggle");
  vkserialcomm::SToggle.Reset();
  EXPECT_EQ(RTSControlToStr(rtsToggle), "Alternar");
}

}  // namespace
}  // namespace tillvox
