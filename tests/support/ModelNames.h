// Short names of the built-in models for the byte tables, and a hex helper
// for their long pieces.
#pragma once

#include <string>

namespace tillvox::test {

constexpr const char* kG40 = "Genérica 40 colunas";
constexpr const char* kG48 = "Genérica 48 colunas";
constexpr const char* kEP = "ESC/POS 48 colunas";
constexpr const char* kB25 = "Bematech MP-2500 TH";
constexpr const char* kB42 = "Bematech MP-4200 TH";
constexpr const char* kD7 = "Daruma DR700";
constexpr const char* kD8 = "Daruma DR800";
constexpr const char* kT20 = "Epson TM-T20";
constexpr const char* kT81 = "Epson TM-T81";
constexpr const char* kDC25 = "Datecs DPP-250";
constexpr const char* kDC35 = "Datecs DPP-350";
constexpr const char* kDB = "Diebold Procomp IM4X3T_A";
constexpr const char* kI9 = "Elgin i9";
constexpr const char* kP40 = "ESC/P 40 colunas";
constexpr const char* kP48 = "ESC/P 48 colunas";
constexpr const char* kXP = "Xprinter XP-58";
// The models that are rows of the model table on a family's class.
constexpr const char* kT88 = "Epson TM-T88V";
constexpr const char* kT20III = "Epson TM-T20III";
constexpr const char* kCT310 = "Citizen CT-S310II";
constexpr const char* kSRP350 = "Bixolon SRP-350plusIII";
constexpr const char* kXP80 = "Xprinter XP-80";
constexpr const char* kEP58 = "ESC/POS 58 mm";
// Star Line Mode.
constexpr const char* kTSP143 = "Star TSP143";
constexpr const char* kTSP650 = "Star TSP650II";
constexpr const char* kMCP3 = "Star mC-Print3";
// Rows after the Star models.
constexpr const char* kL90 = "Epson TM-L90";
constexpr const char* kT90 = "Epson TM-T90";
constexpr const char* kT88III = "Epson TM-T88III";
constexpr const char* kH5000 = "Epson TM-H5000II";
constexpr const char* kTH230 = "Wincor Nixdorf TH230";

// n times the hex byte, space-separated, for padding and long pieces.
inline std::string Times(int n, const char* hexByte) {
  std::string out;
  for (int i = 0; i < n; ++i) {
    if (i) out += ' ';
    out += hexByte;
  }
  return out;
}

}  // namespace tillvox::test
