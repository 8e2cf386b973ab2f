#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "demo/jobs/TillvoxDemoJobs.h"
#include "demo_jobs/DemoHost.h"
#include "platform/Errors.h"
#include "support/CaptureStream.h"

namespace tillvox::test {
namespace {

using namespace std::string_literals;
using demo::RunDemoJob;
using demo::TDemoJob;

TEST(DigitString, DigitsRunOneToNineThenZero) {
  const struct {
    uint8_t n;
    std::string digits;
  } cases[] = {
      {0, ""}, {1, "1"}, {9, "123456789"}, {10, "1234567890"}, {12, "123456789012"},
  };
  for (const auto& c : cases) EXPECT_EQ(demo::DigitString(c.n), c.digits) << int(c.n);
  const std::string longest = demo::DigitString(255);
  ASSERT_EQ(longest.size(), 255u);
  EXPECT_EQ(longest.substr(240), "123456789012345");
}

TEST(QRSample, HasTheLayoutOfAFiscalReceiptCode) {
  const std::string sample = demo::utillvoxdemo::SQRCodeExemplo.Value();
  EXPECT_EQ(sample.size(), 422u);
  std::vector<std::string> fields;
  size_t start = 0;
  for (size_t bar; (bar = sample.find('|', start)) != std::string::npos; start = bar + 1) {
    fields.push_back(sample.substr(start, bar - start));
  }
  fields.push_back(sample.substr(start));
  ASSERT_EQ(fields.size(), 5u);
  const auto digitsOnly = [](const std::string& s) {
    return s.find_first_not_of("0123456789") == std::string::npos;
  };
  EXPECT_EQ(fields[0].size(), 44u);  // access key
  EXPECT_TRUE(digitsOnly(fields[0]));
  EXPECT_EQ(fields[1].size(), 14u);  // yyyymmddhhmmss
  EXPECT_TRUE(digitsOnly(fields[1]));
  const int month = std::stoi(fields[1].substr(4, 2)), day = std::stoi(fields[1].substr(6, 2));
  const int hour = std::stoi(fields[1].substr(8, 2)), minute = std::stoi(fields[1].substr(10, 2));
  const int second = std::stoi(fields[1].substr(12, 2));
  EXPECT_TRUE(month >= 1 && month <= 12 && day >= 1 && day <= 31 && hour < 24 && minute < 60 &&
              second < 60);
  ASSERT_EQ(fields[2].size(), 5u);  // amount with two decimals
  EXPECT_TRUE(digitsOnly(fields[2].substr(0, 2)) && fields[2][2] == '.' &&
              digitsOnly(fields[2].substr(3)));
  EXPECT_EQ(fields[3].size(), 11u);  // customer
  EXPECT_TRUE(digitsOnly(fields[3]));
  EXPECT_EQ(fields[4].size(), 344u);  // Base64 signature
  EXPECT_EQ(fields[4].find_first_not_of(
                "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"),
            342u);
  EXPECT_EQ(fields[4].substr(342), "==");
  // The QR job prints the first ten characters for size 10: all digits.
  EXPECT_EQ(sample.substr(0, 10), "3526121234");
}

TEST(DemoJobs, TableNamesEveryJobOnceInButtonOrder) {
  const auto& jobs = demo::DemoJobs();
  for (size_t i = 0; i < jobs.size(); ++i) {
    EXPECT_EQ(static_cast<size_t>(jobs[i].Job), i);
    EXPECT_EQ(demo::FindDemoJob(jobs[i].Name), &jobs[i]);
  }
  EXPECT_EQ(demo::FindDemoJob("Full"), nullptr);
  EXPECT_STREQ(demo::DemoJobInfo(TDemoJob::SendText).Caption, "Enviar texto");
}

class CreatePrinterTest : public TempDirTest {};

TEST_F(CreatePrinterTest, CopiesTheSelections) {
  TScriptedHost host;
  host.Model = "genérica 40 COLUNAS";
  host.Device = "<Arquivo>";
  host.Serial = {7, 3, 4, 2, 1, 2, 0, 1, 2, 0, 3, 4};
  const std::unique_ptr<TTillvox> p = demo::CreatePrinter(host);
  EXPECT_EQ(p->GetDriverName(), "Genérica 40 colunas");
  EXPECT_EQ(p->DeviceName, "<Arquivo>");  // verbatim, no special meaning
  const TVkSerialCommParams& s = p->SerialParams;
  EXPECT_EQ((std::array<uint8_t, 12>{s.Speed, s.Parity, s.DataBits, s.StopBits, s.TxContinueOnXOff,
                                     s.OutXOnXOff, s.InXOnXOff, s.CTSHandshaking, s.DSRHandshaking,
                                     s.DSRSensitivity, s.DTRControl, s.RTSControl}),
            host.Serial);
}

TEST_F(CreatePrinterTest, UnknownModelFailsBeforeAnythingIsOpened) {
  TScriptedHost host;
  host.Model = "Modelo X";
  host.Device = PathOf("out.bin");
  try {
    RunDemoJob(TDemoJob::Drawer, host);
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(std::string(e.what()), "Impressora não registrada:\rModelo X");
  }
  EXPECT_FALSE(std::filesystem::exists(host.Device));
}

// The full receipt written out call by call from its table, on a facade of
// the test's own, for comparison with what the job sends.
std::string ReferenceFullReceipt(const std::string& model, const std::string& device,
                                 const std::string& now) {
  TTillvox p;
  p.SetDriverName(model);
  p.DeviceName = device;
  const auto log = Capture(p);
  const std::string dashes(p.GetCharsPerLine(fwNormal), '-');
  const TFontStyles none;
  p.Initialize();
  p.SetFontWidth(fwExpanded), p.SetFontStyles(fsBold), p.SetAlignment(taCenter);
  p.Print("Tillvox", 1);
  p.SetFontWidth(fwNormal), p.SetFontStyles(none), p.SetAlignment(taLeftJustify);
  p.Print(dashes, 1);
  p.Print("DriverName: " + model, 1);
  p.Print("DeviceName: " + device, 1);
  p.Print("Date/time: " + now, 2);
  p.SetAlignment(taCenter), p.SetFontWidth(fwExpanded), p.SetFontStyles(fsBold);
  p.Print("FontWidth", 1);
  p.SetAlignment(taLeftJustify), p.SetFontWidth(fwNormal), p.SetFontStyles(none);
  p.Print(dashes, 1);
  p.SetFontWidth(fwCondensed);
  p.Print("fwCondensed", 1);
  p.Print(demo::DigitString(p.GetCharsPerLine(fwCondensed)), 1);
  p.SetFontWidth(fwNormal);
  p.Print("fwNormal", 1);
  p.Print(demo::DigitString(p.GetCharsPerLine(fwNormal)), 1);
  p.SetFontWidth(fwExpanded);
  p.Print("fwExpanded", 1);
  p.Print(demo::DigitString(p.GetCharsPerLine(fwExpanded)), 2);
  p.SetFontWidth(fwExpanded), p.SetAlignment(taCenter), p.SetFontStyles(fsBold);
  p.Print("FontStyles", 1);
  p.SetAlignment(taLeftJustify), p.SetFontStyles(none), p.SetFontWidth(fwNormal);
  p.Print(dashes, 1);
  p.SetFontStyles(fsBold + fsItalic + fsUnderline);
  p.Print("BOLD + ITALIC + UNDERLINE", 1);
  p.SetFontStyles(fsBold + fsItalic);
  p.Print("BOLD + ITALIC", 1);
  p.SetFontStyles(fsBold);
  p.Print("BOLD", 1);
  p.SetFontStyles(fsItalic + fsUnderline);
  p.Print("ITALIC + UNDERLINE", 1);
  p.SetFontStyles(fsItalic);
  p.Print("ITALIC", 1);
  p.SetFontStyles(fsUnderline);
  p.Print("UNDERLINE", 1);
  p.SetFontStyles(none);
  p.Print("NORMAL", 2);
  p.SetFontWidth(fwExpanded), p.SetAlignment(taCenter), p.SetFontStyles(fsBold);
  p.Print("Alignment", 1);
  p.SetAlignment(taLeftJustify), p.SetFontStyles(none), p.SetFontWidth(fwNormal);
  p.Print(dashes, 1);
  p.SetAlignment(taCenter);
  p.Print("CENTER", 1);
  p.SetAlignment(taRightJustify);
  p.Print("RIGHT", 1);
  p.SetAlignment(taLeftJustify);
  p.Print("LEFT", 1);
  p.LineFeed(1);
  p.SetFontWidth(fwExpanded), p.SetAlignment(taCenter), p.SetFontStyles(fsBold);
  p.Print("Accents", 1);
  p.SetAlignment(taLeftJustify), p.SetFontStyles(none), p.SetFontWidth(fwNormal);
  p.Print(dashes, 1);
  p.Print("áàâãÁÀÂÃÄ, éèêÉÈÊË", 1);
  p.Print("íìîÍÌÎÏ, óòôõÓÒÔÕÖ", 1);
  p.Print("úùûÚÙÛÜ, çÇ, ªº", 1);
  p.LineFeed(1);
  if (p.GetCapabilities().QRCode || p.GetCapabilities().QRCodeAsText) {
    p.SetAlignment(taCenter), p.SetFontWidth(fwExpanded), p.SetFontStyles(fsBold);
    p.Print("QRCode", 1);
    p.SetFontWidth(fwNormal);
    p.Print(dashes, 1);
    p.SetFontStyles(none);
    p.PrintQRCode(demo::utillvoxdemo::SQRCodeExemplo.Value());
    p.LineFeed(1);
    p.SetAlignment(taLeftJustify);
    p.LineFeed(1);
  }
  p.SetAlignment(taCenter), p.SetFontWidth(fwExpanded), p.SetFontStyles(fsBold);
  p.Print("BarCode", 1);
  p.SetFontStyles(none), p.SetFontWidth(fwNormal);
  p.Print(dashes, 1);
  p.Print("Code128A", 1);
  p.PrintCode128("KORVADYNE", csA, true);
  p.LineFeed(1);
  p.Print("Code128B", 1);
  p.PrintCode128("Korvadyne", csB, true);
  p.LineFeed(1);
  p.Print("Code128C - 20 dígitos", 1);
  p.PrintCode128("12345678901234567890", csC, true);
  p.LineFeed(1);
  const uint8_t m = p.GetCode128MaxLength(csC);
  p.Print("Code128C - " + std::to_string(m) + " dígitos", 1);
  p.PrintCode128(demo::DigitString(m), csC, true);
  p.SetFontStyles(none), p.SetFontWidth(fwNormal);
  p.Print(dashes, 1);
  p.NewLine();
  p.CutPaper();
  p.OpenDrawer();
  p.Close();
  return log->All();
}

class FullReceiptTest : public TempDirTest {};

TEST_F(FullReceiptTest, MatchesTheTableOnEveryModel) {
  std::vector<TPrinterNameEntry> models;
  GetPrinterNames(models);
  for (const TPrinterNameEntry& model : models) {
    SCOPED_TRACE(model.Name);
    TScriptedHost host;
    host.Model = model.Name;
    host.Device = PathOf("receipt.bin");
    RunDemoJob(TDemoJob::FullExample, host);
    EXPECT_EQ(Hex(ReadFile(host.Device)),
              Hex(ReferenceFullReceipt(model.Name, host.Device, host.DateTime)));
  }
}

TEST_F(FullReceiptTest, DashLinesFollowTheModel) {
  std::vector<TPrinterNameEntry> models;
  GetPrinterNames(models);
  std::set<int> widths;
  for (const TPrinterNameEntry& model : models) {
    TScriptedHost host;
    host.Model = model.Name;
    host.Device = PathOf("receipt.bin");
    RunDemoJob(TDemoJob::FullExample, host);
    // Nothing else in the receipt has two dashes in a row.
    const std::string bytes = ReadFile(host.Device);
    size_t longest = 0;
    for (size_t i = 0, run = 0; i < bytes.size(); ++i) {
      run = bytes[i] == '-' ? run + 1 : 0;
      longest = std::max(longest, run);
    }
    TTillvox p;
    p.SetDriverName(model.Name);
    EXPECT_EQ(longest, p.GetCharsPerLine(fwNormal)) << model.Name;
    widths.insert(static_cast<int>(longest));
  }
  EXPECT_TRUE(widths.count(48) && widths.count(40));
}

TEST_F(FullReceiptTest, ModelsWithoutBarCodesPrintAnEmptyMaximumCode) {
  for (const char* model :
       {"Genérica 40 colunas", "Genérica 48 colunas", "ESC/P 40 colunas", "ESC/P 48 colunas"}) {
    TScriptedHost host;
    host.Model = model;
    host.Device = PathOf("receipt.bin");
    RunDemoJob(TDemoJob::FullExample, host);
    EXPECT_NE(ReadFile(host.Device).find("Code128C - 0 d\xedgitos"), std::string::npos) << model;
  }
  // The generic model writes bar-code data as text, so the empty code leaves
  // the heading directly followed by the last dash line.
  TScriptedHost host;
  host.Device = PathOf("receipt.bin");
  RunDemoJob(TDemoJob::FullExample, host);
  EXPECT_NE(
      ReadFile(host.Device).find("Code128C - 0 d\xedgitos\r\n" + std::string(48, '-') + "\r\n\r\n"),
      std::string::npos);
}

// The jobs on "ESC/POS 48 colunas", byte for byte.
class EscPosJobTest : public TempDirTest {};

TEST_F(EscPosJobTest, JobsSendExactlyTheirBytes) {
  const std::string sample = demo::utillvoxdemo::SQRCodeExemplo.Value();
  const std::string init = "\x1b\x40\x1b\x74\x10\x1b\x21\x00"s;
  const std::string qrHead = init + "\x1b\x21\x00\x1b\x61\x01"s;
  const auto qr = [](const std::string& data) {
    return "\x1d\x28\x6b\x04\x00\x31\x41\x32\x00\x1d\x28\x6b\x03\x00\x31\x43\x04"
           "\x1d\x28\x6b\x03\x00\x31\x45\x30\x1d\x28\x6b"s +
           static_cast<char>((data.size() + 3) & 0xff) + static_cast<char>((data.size() + 3) >> 8) +
           "\x31\x50\x30"s + data + "\x1d\x28\x6b\x03\x00\x31\x51\x30"s;
  };
  const std::string cut = "\x1d\x56\x00"s;
  const struct {
    const char* name;
    TDemoJob job;
    std::optional<int32_t> value;
    std::optional<std::string> text;
    std::string expected;
  } cases[] = {
      {"initialize", TDemoJob::Initialize, {}, {}, init},
      {"cutter", TDemoJob::Cutter, {}, {}, cut},
      {"drawer", TDemoJob::Drawer, {}, {}, "\x1b\x70\x00\x64\x64"s},
      {"line feed", TDemoJob::LineFeed, {}, {}, "\r\n"},
      {"QR 500",
       TDemoJob::QRCode,
       500,
       {},
       qrHead + "QRCode 422 bytes\r\n" + qr(sample) + "\r\n" + cut},
      {"QR 10",
       TDemoJob::QRCode,
       10,
       {},
       qrHead + "QRCode 10 bytes\r\n" + qr("3526121234") + "\r\n" + cut},
      {"QR 0", TDemoJob::QRCode, 0, {}, qrHead + "QRCode 0 bytes\r\n" + qr("") + "\r\n" + cut},
      {"Code 128 of 44",
       TDemoJob::Code128,
       44,
       {},
       init + "\x1b\x21\x01\x1b\x61\x01"s + "CODE128 - 44 d\xedgitos\r\n" +
           "\x1d\x77\x02\x1d\x68\x30\x1d\x48\x02\x1d\x6b\x49\x2c"s + demo::DigitString(44) +
           "\r\n\r\n\r\n"},
      {"send text",
       TDemoJob::SendText,
       {},
       "Pão de açúcar",
       "P\xe3o de a\xe7\xfa"
       "car\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TScriptedHost host;
    host.Model = "ESC/POS 48 colunas";
    host.Device = PathOf("job.bin");
    host.Value = c.value;
    host.Text = c.text;
    RunDemoJob(c.job, host);
    EXPECT_EQ(Hex(ReadFile(host.Device)), Hex(c.expected));
    std::filesystem::remove(host.Device);
  }
}

// Jobs whose bytes on the generic 48-column model follow from the text alone.
class GenericJobTest : public TempDirTest {};

TEST_F(GenericJobTest, JobsWithAnswersSendWhatTheyPrint) {
  const std::string sample = demo::utillvoxdemo::SQRCodeExemplo.Value();
  const struct {
    const char* name;
    TDemoJob job;
    std::optional<int32_t> value;
    std::optional<std::string> text;
    std::optional<std::vector<std::string>> lines;
    std::string expected;
  } cases[] = {
      {"QR default size", TDemoJob::QRCode, 500, {}, {}, "QRCode 422 bytes\r\n" + sample + "\r\n"},
      {"QR size 422", TDemoJob::QRCode, 422, {}, {}, "QRCode 422 bytes\r\n" + sample + "\r\n"},
      {"QR size 10", TDemoJob::QRCode, 10, {}, {}, "QRCode 10 bytes\r\n3526121234\r\n"},
      {"QR size 0", TDemoJob::QRCode, 0, {}, {}, "QRCode 0 bytes\r\n\r\n"},
      {"Code 128 of 44",
       TDemoJob::Code128,
       44,
       {},
       {},
       "CODE128 - 44 d\xedgitos\r\n" + demo::DigitString(44) + "\r\n\r\n\r\n"},
      {"Code 128 of 0", TDemoJob::Code128, 0, {}, {}, "CODE128 - 0 d\xedgitos\r\n\r\n\r\n\r\n"},
      {"send text converts, one line end",
       TDemoJob::SendText,
       {},
       "Olá, ação",
       {},
       "Ol\xe1, a\xe7\xe3o\r\n"},
      {"send bytes", TDemoJob::SendBytes, {}, " 27, 64 ,300,10", {}, "\x1b\x40\x0a"},
      {"send bytes, all out of range", TDemoJob::SendBytes, {}, "300,-1", {}, ""},
      {"long text",
       TDemoJob::TextWithBreak,
       {},
       {},
       std::vector<std::string>{"Primeira", "", "Ção"},
       "Primeira\r\n\r\n\xc7\xe3o\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TScriptedHost host;
    host.Device = PathOf("job.bin");
    host.Value = c.value;
    host.Text = c.text;
    host.Lines = c.lines;
    RunDemoJob(c.job, host);
    EXPECT_EQ(Hex(ReadFile(host.Device)), Hex(c.expected));
    std::filesystem::remove(host.Device);
  }
}

TEST_F(GenericJobTest, DialogsAskWithTheirCaptionsPromptsAndInitialValues) {
  const struct {
    TDemoJob job;
    DialogCall call;
  } cases[] = {
      {TDemoJob::Code128, {"value", "Code128", "Comprimento", "", 44, 0, 255, {}}},
      {TDemoJob::QRCode, {"value", "QRCode", "Tamanho máximo", "", 500, 0, 65535, {}}},
      {TDemoJob::SendText,
       {"query", "Enviar texto", "Digite o texto", "Texto para teste", 0, 0, 0, {}}},
      {TDemoJob::SendBytes,
       {"query", "Enviar bytes", "Digite os códigos ASCII separados por vírgula", "", 0, 0, 0, {}}},
      {TDemoJob::TextWithBreak,
       {"memo",
        "Texto longo",
        "",
        "",
        0,
        0,
        0,
        {"Primeira linha", "Segunda linha", "Terceira linha"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(demo::DemoJobInfo(c.job).Name);
    TScriptedHost host;
    host.Device = PathOf("never.bin");
    RunDemoJob(c.job, host);  // every dialog is cancelled
    ASSERT_EQ(host.Calls.size(), 1u);
    const DialogCall& got = host.Calls[0];
    EXPECT_EQ(got.kind, c.call.kind);
    EXPECT_EQ(got.title, c.call.title);
    EXPECT_EQ(got.prompt, c.call.prompt);
    EXPECT_EQ(got.initialText, c.call.initialText);
    EXPECT_EQ(got.initialValue, c.call.initialValue);
    EXPECT_EQ(got.min, c.call.min);
    EXPECT_EQ(got.max, c.call.max);
    EXPECT_EQ(got.initialLines, c.call.initialLines);
    // A cancelled dialog creates no facade and touches no device.
    EXPECT_FALSE(std::filesystem::exists(host.Device));
  }
}

TEST_F(GenericJobTest, EmptyTextsOpenNothing) {
  for (TDemoJob job : {TDemoJob::SendText, TDemoJob::SendBytes}) {
    TScriptedHost host;
    host.Device = PathOf("never.bin");
    host.Text = "";
    RunDemoJob(job, host);
    EXPECT_FALSE(std::filesystem::exists(host.Device)) << demo::DemoJobInfo(job).Name;
  }
}

TEST_F(GenericJobTest, MalformedCodesLeaveTheDeviceAlone) {
  TScriptedHost host;
  host.Device = PathOf("earlier.bin");
  WriteFile(host.Device, "earlier job");
  host.Text = "65,,66";
  try {
    RunDemoJob(TDemoJob::SendBytes, host);
    FAIL() << "no error";
  } catch (const EConvertError& e) {
    EXPECT_EQ(std::string(e.what()), "\"\" is an invalid integer");
  }
  EXPECT_EQ(ReadFile(host.Device), "earlier job");
}

TEST_F(GenericJobTest, AnswersOutsideTheBoundsAreRefusedBeforeOpening) {
  for (const auto& [job, value] :
       {std::pair{TDemoJob::Code128, 256}, std::pair{TDemoJob::Code128, -1},
        std::pair{TDemoJob::QRCode, 65536}}) {
    TScriptedHost host;
    host.Device = PathOf("never.bin");
    host.Value = value;
    EXPECT_THROW(RunDemoJob(job, host), Exception);
    EXPECT_FALSE(std::filesystem::exists(host.Device));
  }
}

// Descriptors of this process that point at the path.
int OpenDescriptorsOf(const std::string& path) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    if (std::filesystem::read_symlink(entry.path(), ec) == path) ++count;
  }
  return count;
}

TEST_F(GenericJobTest, FailingJobClosesTheDevice) {
  // /dev/full opens but refuses every byte: the job fails in its body.
  TScriptedHost host;
  host.Device = "/dev/full";
  for (TDemoJob job : {TDemoJob::FullExample, TDemoJob::LineFeed}) {
    EXPECT_THROW(RunDemoJob(job, host), EStreamError);
    EXPECT_EQ(OpenDescriptorsOf("/dev/full"), 0);
  }
}

TEST_F(GenericJobTest, DeviceThatCannotBeOpenedFailsWithTheFileError) {
  TScriptedHost host;
  host.Device = PathOf("missing/folder/out.bin");
  EXPECT_THROW(RunDemoJob(TDemoJob::Initialize, host), EFOpenError);
}

TEST_F(GenericJobTest, JobsWithoutQuestionsOnTheGenericModel) {
  const struct {
    TDemoJob job;
    std::string expected;
  } cases[] = {
      {TDemoJob::Initialize, ""},
      {TDemoJob::LineFeed, "\r\n"},
      {TDemoJob::Cutter, ""},
      {TDemoJob::Drawer, ""},
      {TDemoJob::Accents,
       "\xe1\xe0\xe2\xe3\xc1\xc0\xc2\xc3\xc4\r\n\xe9\xe8\xea\xc9\xc8\xca\xcb\r\n"
       "\xed\xec\xee\xcd\xcc\xce\xcf\r\n\xf3\xf2\xf4\xf5\xd3\xd2\xd4\xd5\xd6\r\n"
       "\xfa\xf9\xfb\xda\xd9\xdb\xdc\r\n\xe7\xc7\r\n\xaa\xba\r\n\r\n"},
      {TDemoJob::CharsPerLine, "fwCondensed\r\n" + demo::DigitString(80) + "\r\n\r\nfwNormal\r\n" +
                                   demo::DigitString(60) + "\r\n\r\nfwExpanded\r\n" +
                                   demo::DigitString(40) + "\r\n\r\n"},
      {TDemoJob::BarCode,
       "Code128A\r\nKORVADYNE\r\nCode128B\r\nKorvadyne\r\n"
       "Code128C - 20 d\xedgitos\r\n12345678901234567890\r\n"
       "Code128C - 0 d\xedgitos\r\n\r\n\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(demo::DemoJobInfo(c.job).Name);
    TScriptedHost host;
    host.Device = PathOf("job.bin");
    RunDemoJob(c.job, host);
    EXPECT_EQ(Hex(ReadFile(host.Device)), Hex(c.expected));
  }
}

}  // namespace
}  // namespace tillvox::test
