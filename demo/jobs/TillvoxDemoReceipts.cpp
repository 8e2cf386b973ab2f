#include "demo/jobs/TillvoxDemoReceipts.h"

#include "demo/jobs/TillvoxDemoJobs.h"
#include "platform/Format.h"

namespace tillvox::demo {

using namespace utillvoxdemo;

namespace {

const TFontStyles kNone;

std::string Dashes(const TTillvox& p) { return std::string(p.GetCharsPerLine(fwNormal), '-'); }

std::string Code128CHeading(uint8_t digits) {
  return "Code128C - " + std::to_string(digits) + " dígitos";
}

// Rows 30 to 32 of the full receipt, shared with the bar-code job.
void Code128Samples(TTillvox& p) {
  p.Print("Code128A", 1);
  p.PrintCode128("KORVADYNE", csA, true);
  p.LineFeed(1);
  p.Print("Code128B", 1);
  p.PrintCode128("Korvadyne", csB, true);
  p.LineFeed(1);
  p.Print(Code128CHeading(20), 1);
  p.PrintCode128(DigitString(20), csC, true);
  p.LineFeed(1);
}

void MaxCode128C(TTillvox& p) {
  const uint8_t m = p.GetCode128MaxLength(csC);
  p.Print(Code128CHeading(m), 1);
  p.PrintCode128(DigitString(m), csC, true);
}

// A section heading in expanded bold centered type, then a dash line in
// normal left-aligned type, with the calls in the order each row gives them.
void Heading(TTillvox& p, const char* text) {
  p.SetFontWidth(fwExpanded);
  p.SetAlignment(taCenter);
  p.SetFontStyles(fsBold);
  p.Print(text, 1);
  p.SetAlignment(taLeftJustify);
  p.SetFontStyles(kNone);
  p.SetFontWidth(fwNormal);
  p.Print(Dashes(p), 1);
}

}  // namespace

void PrintFullExample(TTillvox& p, const std::string& now) {
  p.Initialize();              // 1
  p.SetFontWidth(fwExpanded);  // 2
  p.SetFontStyles(fsBold);
  p.SetAlignment(taCenter);
  p.Print("Tillvox", 1);
  p.SetFontWidth(fwNormal);  // 3
  p.SetFontStyles(kNone);
  p.SetAlignment(taLeftJustify);
  p.Print(Dashes(p), 1);
  p.Print("DriverName: " + p.GetDriverName(), 1);  // 4
  p.Print("DeviceName: " + p.DeviceName, 1);
  p.Print("Date/time: " + now, 2);
  p.SetAlignment(taCenter);  // 5
  p.SetFontWidth(fwExpanded);
  p.SetFontStyles(fsBold);
  p.Print("FontWidth", 1);
  p.SetAlignment(taLeftJustify);  // 6
  p.SetFontWidth(fwNormal);
  p.SetFontStyles(kNone);
  p.Print(Dashes(p), 1);
  p.SetFontWidth(fwCondensed);  // 7
  p.Print("fwCondensed", 1);
  p.Print(DigitString(p.GetCharsPerLine(fwCondensed)), 1);
  p.SetFontWidth(fwNormal);  // 8
  p.Print("fwNormal", 1);
  p.Print(DigitString(p.GetCharsPerLine(fwNormal)), 1);
  p.SetFontWidth(fwExpanded);  // 9
  p.Print("fwExpanded", 1);
  p.Print(DigitString(p.GetCharsPerLine(fwExpanded)), 2);
  Heading(p, "FontStyles");                          // 10, 11
  p.SetFontStyles(fsBold + fsItalic + fsUnderline);  // 12
  p.Print("BOLD + ITALIC + UNDERLINE", 1);
  p.SetFontStyles(fsBold + fsItalic);  // 13
  p.Print("BOLD + ITALIC", 1);
  p.SetFontStyles(fsBold);  // 14
  p.Print("BOLD", 1);
  p.SetFontStyles(fsItalic + fsUnderline);  // 15
  p.Print("ITALIC + UNDERLINE", 1);
  p.SetFontStyles(fsItalic);  // 16
  p.Print("ITALIC", 1);
  p.SetFontStyles(fsUnderline);  // 17
  p.Print("UNDERLINE", 1);
  p.SetFontStyles(kNone);  // 18
  p.Print("NORMAL", 2);
  Heading(p, "Alignment");   // 19, 20
  p.SetAlignment(taCenter);  // 21
  p.Print("CENTER", 1);
  p.SetAlignment(taRightJustify);
  p.Print("RIGHT", 1);
  p.SetAlignment(taLeftJustify);
  p.Print("LEFT", 1);
  p.LineFeed(1);
  Heading(p, "Accents");             // 22, 23
  p.Print("áàâãÁÀÂÃÄ, éèêÉÈÊË", 1);  // 24
  p.Print("íìîÍÌÎÏ, óòôõÓÒÔÕÖ", 1);
  p.Print("úùûÚÙÛÜ, çÇ, ªº", 1);
  p.LineFeed(1);
  // A model that refuses QR codes leaves the section out; a printer of text
  // only prints the data.
  if (const TModelCapabilities t = p.GetCapabilities(); t.QRCode || t.QRCodeAsText) {
    p.SetAlignment(taCenter);  // 25
    p.SetFontWidth(fwExpanded);
    p.SetFontStyles(fsBold);
    p.Print("QRCode", 1);
    p.SetFontWidth(fwNormal);  // 26
    p.Print(Dashes(p), 1);
    p.SetFontStyles(kNone);  // 27
    p.PrintQRCode(SQRCodeExemplo.Value());
    p.LineFeed(1);
    p.SetAlignment(taLeftJustify);
    p.LineFeed(1);
  }
  p.SetAlignment(taCenter);  // 28
  p.SetFontWidth(fwExpanded);
  p.SetFontStyles(fsBold);
  p.Print("BarCode", 1);
  p.SetFontStyles(kNone);  // 29
  p.SetFontWidth(fwNormal);
  p.Print(Dashes(p), 1);
  Code128Samples(p);       // 30-32
  MaxCode128C(p);          // 33
  p.SetFontStyles(kNone);  // 34
  p.SetFontWidth(fwNormal);
  p.Print(Dashes(p), 1);
  p.NewLine();  // 35
  p.CutPaper();
  p.OpenDrawer();
}

void PrintBarCodes(TTillvox& p) {
  p.Initialize();
  p.SetFontWidth(fwCondensed);
  p.SetAlignment(taCenter);
  Code128Samples(p);
  MaxCode128C(p);
  p.LineFeed(1);
  p.NewLine();
  p.CutPaper();
}

void PrintAccents(TTillvox& p) {
  p.Initialize();
  for (const char* line : {"áàâãÁÀÂÃÄ", "éèêÉÈÊË", "íìîÍÌÎÏ", "óòôõÓÒÔÕÖ", "úùûÚÙÛÜ", "çÇ", "ªº"}) {
    p.Print(line, 1);
  }
  p.NewLine();
}

void PrintCharsPerLine(TTillvox& p) {
  p.Initialize();
  p.SetAlignment(taLeftJustify);
  p.SetFontStyles(kNone);
  p.SetFontWidth(fwCondensed);
  p.Print("fwCondensed", 1);
  p.Print(DigitString(80), 2);
  p.SetFontWidth(fwNormal);
  p.Print("fwNormal", 1);
  p.Print(DigitString(60), 2);
  p.SetFontWidth(fwExpanded);
  p.Print("fwExpanded", 1);
  p.Print(DigitString(40), 1);
  p.NewLine();
  p.CutPaper();
}

void PrintCode128Sample(TTillvox& p, uint8_t digits) {
  p.Initialize();
  p.SetFontWidth(fwCondensed);
  p.SetAlignment(taCenter);
  p.Print("CODE128 - " + std::to_string(digits) + " dígitos", 1);
  p.PrintCode128(DigitString(digits), csC, true);
  p.LineFeed(2);
  p.NewLine();
}

void PrintQRCodeSample(TTillvox& p, const std::string& text) {
  p.Initialize();
  p.SetFontWidth(fwNormal);
  p.SetAlignment(taCenter);
  p.Print(FormatMessage(SQRCodeXBytes.Value(), static_cast<int>(text.size())), 1);
  p.PrintQRCode(text);
  p.NewLine();
  p.CutPaper();
}

void PrintText(TTillvox& p, const std::string& text) {
  p.Print(text, 0);
  p.NewLine();
}

void PrintLines(TTillvox& p, const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  p.Initialize();
  p.Print(text, 0);
  p.NewLine();
}

void PrintLogo(TTillvox& p, const TPicture& logo) {
  p.Initialize();
  p.SetAlignment(taCenter);
  p.PrintImage(logo);
  p.SetFontStyles(fsBold);
  p.Print("Loja Exemplo", 1);
  p.SetFontStyles(kNone);
  p.Print("Rua das Flores, 100 - Centro", 1);
  p.SetAlignment(taLeftJustify);
  p.PrintRule();
  p.LineFeed(2);
  p.CutPaper();
}

}  // namespace tillvox::demo
