// The bytes of the full demonstration receipt on a model, made through the
// facade exactly as the demonstration job makes them.
#pragma once

#include <string>

#include "core/Tillvox.h"
#include "support/CaptureStream.h"

namespace tillvox::preview::test {

// A fiscal-receipt style QR payload: access key, time stamp, amount,
// customer number and signature, joined by "|" (422 characters).
inline std::string QrSample() {
  std::string signature;
  const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (int i = 0; i < 342; ++i) signature += alphabet[(i * 37 + 11) % 64];
  return "35240612345678000190650010000012341000012345|20240612153000|12.34|12345678909|" +
         signature + "==";
}

inline std::string DigitString(int n) {
  std::string s;
  for (int i = 1; i <= n; ++i) s += static_cast<char>('0' + i % 10);
  return s;
}

inline std::string FullReceiptBytes(const std::string& model) {
  TTillvox p;
  p.SetDriverName(model);
  p.DeviceName = "previa.bin";
  const auto log = tillvox::test::Capture(p);
  const std::string dashes(p.GetCharsPerLine(fwNormal), '-');
  const auto heading = [&](const char* text) {
    p.SetFontWidth(fwExpanded);
    p.SetAlignment(taCenter);
    p.SetFontStyles(fsBold);
    p.Print(text, 1);
    p.SetAlignment(taLeftJustify);
    p.SetFontStyles({});
    p.SetFontWidth(fwNormal);
    p.Print(dashes, 1);
  };
  p.Initialize();
  heading("Tillvox");
  p.Print("DriverName: " + p.GetDriverName(), 1);
  p.Print("DeviceName: " + p.DeviceName, 1);
  p.Print("Date/time: 12/06/2024 15:30:00", 2);
  heading("FontWidth");
  for (auto [w, name] : {std::pair{fwCondensed, "fwCondensed"}, std::pair{fwNormal, "fwNormal"},
                         std::pair{fwExpanded, "fwExpanded"}}) {
    p.SetFontWidth(w);
    p.Print(name, 1);
    p.Print(DigitString(p.GetCharsPerLine(w)), w == fwExpanded ? 2 : 1);
  }
  heading("FontStyles");
  const std::pair<TFontStyles, const char*> styles[] = {
      {fsBold + fsItalic + TFontStyles(fsUnderline), "BOLD + ITALIC + UNDERLINE"},
      {fsBold + fsItalic, "BOLD + ITALIC"},
      {fsBold, "BOLD"},
      {fsItalic + fsUnderline, "ITALIC + UNDERLINE"},
      {fsItalic, "ITALIC"},
      {fsUnderline, "UNDERLINE"}};
  for (const auto& [style, text] : styles) {
    p.SetFontStyles(style);
    p.Print(text, 1);
  }
  p.SetFontStyles({});
  p.Print("NORMAL", 2);
  heading("Alignment");
  p.SetAlignment(taCenter);
  p.Print("CENTER", 1);
  p.SetAlignment(taRightJustify);
  p.Print("RIGHT", 1);
  p.SetAlignment(taLeftJustify);
  p.Print("LEFT", 1);
  p.LineFeed(1);
  heading("Accents");
  p.Print("áàâãÁÀÂÃÄ, éèêÉÈÊË", 1);
  p.Print("íìîÍÌÎÏ, óòôõÓÒÔÕÖ", 1);
  p.Print("úùûÚÙÛÜ, çÇ, ªº", 1);
  p.LineFeed(1);
  p.SetAlignment(taCenter);
  p.SetFontWidth(fwExpanded);
  p.SetFontStyles(fsBold);
  p.Print("QRCode", 1);
  p.SetFontWidth(fwNormal);
  p.Print(dashes, 1);
  p.SetFontStyles({});
  p.PrintQRCode(QrSample());
  p.LineFeed(1);
  p.SetAlignment(taLeftJustify);
  p.LineFeed(1);
  p.SetAlignment(taCenter);
  p.SetFontWidth(fwExpanded);
  p.SetFontStyles(fsBold);
  p.Print("BarCode", 1);
  p.SetFontStyles({});
  p.SetFontWidth(fwNormal);
  p.Print(dashes, 1);
  p.Print("Code128A", 1);
  p.PrintCode128("KORVADYNE", csA, true);
  p.LineFeed(1);
  p.Print("Code128B", 1);
  p.PrintCode128("Korvadyne", csB, true);
  p.LineFeed(1);
  p.Print("Code128C - 20 dígitos", 1);
  p.PrintCode128(DigitString(20), csC, true);
  p.LineFeed(1);
  const int m = p.GetCode128MaxLength(csC);
  p.Print("Code128C - " + std::to_string(m) + " dígitos", 1);
  p.PrintCode128(DigitString(m), csC, true);
  p.SetFontStyles({});
  p.SetFontWidth(fwNormal);
  p.Print(dashes, 1);
  p.NewLine();
  p.CutPaper();
  p.OpenDrawer();
  return log->All();
}

}  // namespace tillvox::preview::test
