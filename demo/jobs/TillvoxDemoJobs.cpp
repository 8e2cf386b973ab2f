#include "demo/jobs/TillvoxDemoJobs.h"

#include "demo/jobs/TillvoxDemoReceipts.h"
#include "platform/DateTime.h"
#include "platform/Format.h"
#include "platform/Printers.h"

namespace tillvox::demo {

namespace utillvoxdemo {
TResourceString SEnterAsciiCodes("utillvoxdemo.senterasciicodes",
                                 "Digite os códigos ASCII separados por vírgula");
TResourceString SEnterText("utillvoxdemo.sentertext", "Digite o texto");
TResourceString STestText("utillvoxdemo.stesttext", "Texto para teste");
TResourceString SMaxSize("utillvoxdemo.smaxsize", "Tamanho máximo");
TResourceString SLength("utillvoxdemo.slength", "Comprimento");
TResourceString SQRCodeXBytes("utillvoxdemo.sqrcodexbytes", "QRCode %d bytes");
// Sample data in the layout of a fiscal-receipt QR code: access key (44
// digits) | timestamp (14) | amount (5) | customer (11) | signature (344).
TResourceString SQRCodeExemplo(
    "utillvoxdemo.sqrcodeexemplo",
    "35261212345678000190650010000047111234567890|20261215143005|25.90|12345678909|"
    "3kSt2axqK/ej/hDk4cc+NH+ZpM1ZTtkrPmPfYUr8Vf10phri3JiwzgWTkOoLwCiIaHlVo4yoM5Xicu65XB/rU0"
    "EJ0YY2H9C/rmNTUbvvfsUH1oe/loVjtLsFD1pzc9cOALdpH6o5GgWLjf1NeT11nhmt6mO4H+mBwEPv811WbEV7"
    "IqzKScRvVVDIdlZ2GS8SB7aOfAtxSzqh4XjlUs9PvxpUQZa2hlyyababqniU2A2BR6AbX2hD6VIEHg55mZvqzd"
    "/AkVCI4DWHjZO+qzc/lt09xegFQDtWCEdUV2U66bAFv2S5Ilvuo6la1P1dQFt2bvuKW5Twy2/h4+8otiYfVQ==");
TResourceString SPrintToFileDevice("utillvoxdemo.sprinttofiledevice", "<Arquivo>");
TResourceString SValueOutOfRange("utillvoxdemo.svalueoutofrange",
                                 "O valor %d está fora do intervalo de %d a %d.");
}  // namespace utillvoxdemo

using namespace utillvoxdemo;

namespace {

const std::array<TDemoJobInfo, 13> kJobs = {{
    {TDemoJob::FullExample, "full", "Completo"},
    {TDemoJob::Initialize, "initialize", "Inicialização"},
    {TDemoJob::BarCode, "barcode", "Códigos de barras"},
    {TDemoJob::Code128, "code128", "Code128"},
    {TDemoJob::QRCode, "qrcode", "QRCode"},
    {TDemoJob::Accents, "accents", "Acentos"},
    {TDemoJob::CharsPerLine, "charsperline", "Nº colunas"},
    {TDemoJob::SendBytes, "sendbytes", "Enviar bytes"},
    {TDemoJob::SendText, "sendtext", "Enviar texto"},
    {TDemoJob::LineFeed, "linefeed", "Quebra de linha"},
    {TDemoJob::Cutter, "cutter", "Cortar papel"},
    {TDemoJob::Drawer, "drawer", "Abrir gaveta"},
    {TDemoJob::TextWithBreak, "textwithbreak", "Texto longo"},
}};

// Runs the body between Open and Close. Open failing releases the facade
// without Close; a failing body still closes the device before the failure
// goes on.
template <class Body>
void Framed(const TDemoHost& host, Body body) {
  const std::unique_ptr<TTillvox> p = CreatePrinter(host);
  p->Open();
  try {
    body(*p);
  } catch (...) {
    try {
      p->Close();
    } catch (...) {
      // The body's failure is the one the user needs to see.
    }
    throw;
  }
  p->Close();
}

void Code128Job(TDemoHost& host) {
  int32_t length = kCode128InitialLength;
  if (!host.InputValue(DemoJobInfo(TDemoJob::Code128).Caption, SLength.Value(), kCode128MinLength,
                       kCode128MaxLength, length)) {
    return;
  }
  // A count outside 0..255 could not be printed under a heading that tells
  // its length; the dialog keeps to the bounds, this guards any other host.
  CheckAnswer(length, kCode128MinLength, kCode128MaxLength);
  const auto digits = static_cast<uint8_t>(length);
  Framed(host, [&](TTillvox& p) { PrintCode128Sample(p, digits); });
}

void QRCodeJob(TDemoHost& host) {
  int32_t size = kQRCodeInitialSize;
  if (!host.InputValue(DemoJobInfo(TDemoJob::QRCode).Caption, SMaxSize.Value(), kQRCodeMinSize,
                       kQRCodeMaxSize, size)) {
    return;
  }
  CheckAnswer(size, kQRCodeMinSize, kQRCodeMaxSize);
  const auto s = static_cast<uint16_t>(size);
  const std::string text = SQRCodeExemplo.Value().substr(0, s);
  Framed(host, [&](TTillvox& p) { PrintQRCodeSample(p, text); });
}

void SendBytesJob(TDemoHost& host) {
  std::string codes;
  if (!host.InputQuery(DemoJobInfo(TDemoJob::SendBytes).Caption, SEnterAsciiCodes.Value(), codes) ||
      codes.empty()) {
    return;
  }
  // Malformed codes are reported before the device is opened, so a file
  // device keeps what an earlier job wrote into it.
  ParseByteCodes(codes);
  Framed(host, [&](TTillvox& p) { p.SendBytes(codes); });
}

void SendTextJob(TDemoHost& host) {
  std::string text = STestText.Value();
  if (!host.InputQuery(DemoJobInfo(TDemoJob::SendText).Caption, SEnterText.Value(), text) ||
      text.empty()) {
    return;
  }
  Framed(host, [&](TTillvox& p) { PrintText(p, text); });
}

void TextWithBreakJob(TDemoHost& host) {
  std::vector<std::string> lines = InitialMemoLines();
  if (!host.EditLines(DemoJobInfo(TDemoJob::TextWithBreak).Caption, lines)) return;
  Framed(host, [&](TTillvox& p) { PrintLines(p, lines); });
}

}  // namespace

void RunLogoJob(const TDemoHost& host, const TPicture& logo) {
  const std::unique_ptr<TTillvox> probe = CreatePrinter(host);
  if (probe->GetPrintableDots() == 0) {
    throw Exception(FormatMessage(tillvoxstr::SNoGraphics.Value(), probe->GetDriverName()));
  }
  Framed(host, [&](TTillvox& p) { PrintLogo(p, logo); });
}

const std::array<TDemoJobInfo, 13>& DemoJobs() { return kJobs; }

const TDemoJobInfo* FindDemoJob(std::string_view name) {
  for (const TDemoJobInfo& info : kJobs) {
    if (name == info.Name) return &info;
  }
  return nullptr;
}

const TDemoJobInfo& DemoJobInfo(TDemoJob job) { return kJobs[static_cast<size_t>(job)]; }

std::vector<std::string> InitialMemoLines() {
  return {"Primeira linha", "Segunda linha", "Terceira linha"};
}

std::string LocalDateTimeText() { return UserDateTimeText(); }

void CheckAnswer(int32_t value, int32_t min, int32_t max) {
  if (value < min || value > max) {
    throw Exception(FormatMessage(SValueOutOfRange.Value(), value, min, max));
  }
}

std::vector<std::string> DemoDeviceNames() {
  std::vector<std::string> names{SPrintToFileDevice.Value()};
  for (int i = 1; i <= 9; ++i) names.push_back("COM" + std::to_string(i));
  for (const std::string& printer : Printer().Printers()) names.push_back(printer);
  return names;
}

std::string TDemoHost::Now() const { return LocalDateTimeText(); }

std::unique_ptr<TTillvox> CreatePrinter(const TDemoHost& host) {
  auto p = std::make_unique<TTillvox>();
  p->SetDriverName(host.ModelName());
  p->DeviceName = host.DeviceName();
  const std::array<uint8_t, 12> s = host.SerialSelections();
  TVkSerialCommParams& params = p->SerialParams;
  params.Speed = s[0];
  params.Parity = s[1];
  params.DataBits = s[2];
  params.StopBits = s[3];
  params.TxContinueOnXOff = s[4];
  params.OutXOnXOff = s[5];
  params.InXOnXOff = s[6];
  params.CTSHandshaking = s[7];
  params.DSRHandshaking = s[8];
  params.DSRSensitivity = s[9];
  params.DTRControl = s[10];
  params.RTSControl = s[11];
  host.PrinterCreated(*p);
  return p;
}

std::string DigitString(uint8_t n) {
  std::string digits(n, '0');
  for (size_t i = 1; i <= n; ++i) digits[i - 1] = static_cast<char>('0' + i % 10);
  return digits;
}

void RunDemoJob(TDemoJob job, TDemoHost& host) {
  switch (job) {
    case TDemoJob::FullExample: {
      const std::string now = host.Now();
      Framed(host, [&](TTillvox& p) { PrintFullExample(p, now); });
      break;
    }
    case TDemoJob::Initialize:
      Framed(host, [](TTillvox& p) { p.Initialize(); });
      break;
    case TDemoJob::BarCode:
      Framed(host, PrintBarCodes);
      break;
    case TDemoJob::Code128:
      Code128Job(host);
      break;
    case TDemoJob::QRCode:
      QRCodeJob(host);
      break;
    case TDemoJob::Accents:
      Framed(host, PrintAccents);
      break;
    case TDemoJob::CharsPerLine:
      Framed(host, PrintCharsPerLine);
      break;
    case TDemoJob::SendBytes:
      SendBytesJob(host);
      break;
    case TDemoJob::SendText:
      SendTextJob(host);
      break;
    case TDemoJob::LineFeed:
      Framed(host, [](TTillvox& p) { p.LineFeed(1); });
      break;
    case TDemoJob::Cutter:
      Framed(host, [](TTillvox& p) { p.CutPaper(); });
      break;
    case TDemoJob::Drawer:
      Framed(host, [](TTillvox& p) { p.OpenDrawer(); });
      break;
    case TDemoJob::TextWithBreak:
      TextWithBreakJob(host);
      break;
  }
}

}  // namespace tillvox::demo
