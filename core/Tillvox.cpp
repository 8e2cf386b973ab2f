#include "core/Tillvox.h"

#include <cstring>

#include "core/BuiltinModels.h"
#include "core/StreamWrite.h"
#include "core/TillvoxBarcode.h"
#include "core/TillvoxImage.h"
#include "platform/Deadline.h"
#include "platform/Errors.h"
#include "platform/Format.h"
#include "platform/PerThread.h"
#include "platform/Text.h"

namespace tillvox {

namespace tillvoxstr {
TResourceString SGenericXColumns("tillvox.sgenericxcolumns", "Genérica %d colunas");
TResourceString SDefaultTitle("tillvox.sdefaulttitle", "Impressão em bobina");
TResourceString SPrinterNotReg("tillvox.sprinternotreg", "Impressora não registrada:\r%s");
TResourceString SInvalidBarcode("tillvox.sinvalidbarcode", "Código de barras inválido:\r%s");
TResourceString SPrinterNotOpen("tillvox.sprinternotopen",
                                "A impressora não está aberta: chame Open antes de imprimir.");
TResourceString SShortWrite("tillvox.sshortwrite",
                            "Falha ao enviar para \"%s\": %d de %d bytes foram aceitos.");
TResourceString SNoStatusDevice("tillvox.snostatusdevice",
                                "Este dispositivo não informa o estado da impressora: \"%s\".");
TResourceString SNoStatusModel("tillvox.snostatusmodel",
                               "O modelo \"%s\" não informa o estado da impressora.");
TResourceString SInvalidStatus("tillvox.sinvalidstatus",
                               "Resposta inválida de \"%s\" ao pedido de estado: %s");
TResourceString SInvalidAnswer("tillvox.sinvalidanswer",
                               "Resposta inválida de \"%s\" ao pedido %s: %s");
TResourceString SShortWriteWhy("tillvox.sshortwritewhy",
                               "Falha ao enviar para \"%s\": %d de %d bytes foram aceitos (%s).");
TResourceString SNoGraphics("tillvox.snographics", "O modelo \"%s\" não imprime imagens.");
TResourceString SNoBarcode("tillvox.snobarcode",
                           "O modelo \"%s\" não imprime códigos de barras %s.");
TResourceString SNoPDF417("tillvox.snopdf417", "O modelo \"%s\" não imprime códigos PDF417.");
TResourceString SNoPDF417Has("tillvox.snopdf417has",
                             "O modelo \"%s\" não imprime códigos PDF417; imprime os códigos %s.");
TResourceString SNoQRCode("tillvox.snoqrcode", "O modelo \"%s\" não imprime códigos QR.");
TResourceString SNoQRCodeHas("tillvox.snoqrcodehas",
                             "O modelo \"%s\" não imprime códigos QR; imprime os códigos %s.");
TResourceString SNoCodePage("tillvox.snocodepage",
                            "O modelo \"%s\" não tem a tabela de caracteres %s; tem %s.");
TResourceString SNoBarcodeHas("tillvox.snobarcodehas",
                              "O modelo \"%s\" não imprime códigos de barras %s; imprime %s.");
TResourceString STextSizeRange(
    "tillvox.stextsizerange", "Tamanho de texto inválido: %d × %d; largura e altura vão de 1 a 8.");
TResourceString SNoTextSize("tillvox.snotextsize",
                            "O modelo \"%s\" não imprime texto no tamanho %d × %d: nesta largura "
                            "de fonte, a largura vai de 1 a %d e a altura de 1 a %d.");
TResourceString SNoInverted("tillvox.snoinverted",
                            "O modelo \"%s\" não imprime texto invertido (branco sobre preto).");
TResourceString SNoQROptions("tillvox.snoqroptions",
                             "O modelo \"%s\" não tem tamanho de módulo nem nível de correção "
                             "no código QR; use PrintQRCode sem opções.");
TResourceString SQRModuleRange("tillvox.sqrmodulerange",
                               "O modelo \"%s\" não imprime módulos QR de %d pontos: o tamanho "
                               "vai de %d a %d pontos, de %d em %d.");
TResourceString SQRModuleFixed("tillvox.sqrmodulefixed",
                               "O modelo \"%s\" não imprime módulos QR de %d pontos: imprime o "
                               "tamanho de módulo dele; use o tamanho 0, com o nível de correção "
                               "que quiser.");
TResourceString SNoCutKind("tillvox.snocutkind",
                           "O modelo \"%s\" não faz o corte %s; ele tem: %s.");
TResourceString SNoColumns("tillvox.snocolumns",
                           "Não há colunas definidas: chame SetColumns antes de PrintRow.");
TResourceString SColumnsTooWide("tillvox.scolumnstoowide",
                                "As colunas de larguras %s não cabem na linha de %d caracteres "
                                "do modelo \"%s\": com um espaço entre colunas (e ao menos 1 "
                                "caractere em cada coluna de largura 0) elas precisam de %d.");
TResourceString SCellCount("tillvox.scellcount",
                           "A linha tem %d células, mas há %d colunas definidas em SetColumns.");
}  // namespace tillvoxstr

using namespace tillvoxstr;

const char* CodePageName(TCodePage page) {
  switch (page) {
    case cpWindows1252:
      return "Windows-1252";
    case cpPC437:
      return "PC437";
    case cpPC850:
      return "PC850";
    case cpPC858:
      return "PC858";
    case cpPC860:
      return "PC860";
  }
  return "?";
}

namespace {

// The model's tables, in the order of TCodePage, for a refusal.
std::string CodePageList(const TModelCapabilities& table) {
  std::string list;
  for (TCodePage page : {cpWindows1252, cpPC437, cpPC850, cpPC858, cpPC860}) {
    if (!table.HasCodePage(page)) continue;
    if (!list.empty()) list += ", ";
    list += CodePageName(page);
  }
  return list;
}

std::string BarcodeList(const TModelCapabilities& table) {
  std::string list;
  for (int kind = bkEAN13; kind <= bkCode93; ++kind) {
    if (!table.HasBarcode(static_cast<TBarcodeKind>(kind))) continue;
    if (!list.empty()) list += ", ";
    list += BarcodeKindName(static_cast<TBarcodeKind>(kind));
  }
  return list;
}

// The symbols the model prints, for a refusal of one it lacks.
std::string SymbolList(const TModelCapabilities& table) {
  std::string list = table.QRCode ? "QR" : "";
  const auto add = [&list](std::string_view name) {
    if (!list.empty()) list += ", ";
    list += name;
  };
  if (table.PDF417) add("PDF417");
  if (const std::string barcodes = BarcodeList(table); !barcodes.empty()) add(barcodes);
  if (table.Code128.SubsetAB > 0 || table.Code128.SubsetC > 0) add("Code 128");
  return list;
}

}  // namespace

// ---------------------------------------------------------------- registry

namespace {

struct TRegistry {
  std::vector<const TTillvoxPrinterClass*> classes;
  size_t builtin = 0;  // the first classes: the models of the library itself
};

TRegistry& Registry() {
  // Filled on first use, so the order never depends on static initialisers.
  static TRegistry registry = [] {
    TRegistry r;
    r.classes.push_back(&PrinterClassOf<TTillvoxGeneric40>());
    r.classes.push_back(&PrinterClassOf<TTillvoxGeneric48>());
    AppendBuiltinDrivers(r.classes);
    r.builtin = r.classes.size();
    return r;
  }();
  return registry;
}

// The library's own models take their names from translatable texts or
// fixed words, so their names are kept (per thread) until a wording changes:
// a look-up by name then makes no string per model.
struct TBuiltinNames {
  std::vector<std::string> Names;
  uint64_t Changes = 0;  // TResourceString::Changes() when they were made
};
// Out of line, so a look-up reaches the thread's names once: in the shared
// library each reach is a call into the dynamic loader, which the caller's
// loop would otherwise repeat for every model it compares.
[[gnu::noinline]] const std::vector<std::string>& BuiltinNames() {
  TBuiltinNames& mine = PerThread<TBuiltinNames, TBuiltinNames>();
  const TRegistry& registry = Registry();
  const uint64_t now = TResourceString::Changes();
  if (mine.Names.size() != registry.builtin || mine.Changes != now) {
    mine.Names.clear();
    for (size_t i = 0; i < registry.builtin; ++i) {
      mine.Names.push_back(registry.classes[i]->GetName());
    }
    mine.Changes = now;
  }
  return mine.Names;
}

}  // namespace

void RegisterPrinter(const TTillvoxPrinterClass& cls) { Registry().classes.push_back(&cls); }

const TTillvoxPrinterClass& FindPrinterClass(const std::string& name) {
  const TRegistry& registry = Registry();
  const std::vector<std::string>& builtin = BuiltinNames();
  for (size_t i = 0; i < registry.classes.size(); ++i) {
    const TTillvoxPrinterClass& cls = *registry.classes[i];
    if (i < builtin.size() ? AsciiSameText(builtin[i], name) : AsciiSameText(cls.GetName(), name)) {
      return cls;
    }
  }
  throw Exception(FormatMessage(SPrinterNotReg.Value(), name));
}

void GetPrinterNames(std::vector<TPrinterNameEntry>& list) {
  for (const TTillvoxPrinterClass* cls : Registry().classes) list.push_back({cls->GetName(), cls});
}

// ------------------------------------------------------------ base driver

namespace {

// A device that stops taking bytes must not lose the receipt silently, and
// the user needs to know why (unplugged, time-out, disk full). Kept out of
// the writing path, which runs for every operation.
[[noreturn]] [[gnu::noinline]] void ThrowShortWrite(const TStream& stream, int64_t written,
                                                    int64_t size) {
  const std::string why = stream.FailureReason();
  const long long taken = written < 0 ? 0 : written;
  throw EStreamError(why.empty() ? FormatMessage(SShortWrite.Value(), stream.DeviceName(), taken,
                                                 static_cast<long long>(size))
                                 : FormatMessage(SShortWriteWhy.Value(), stream.DeviceName(), taken,
                                                 static_cast<long long>(size), why));
}

}  // namespace

// One write of exactly the bytes (core/StreamWrite.h).
void detail::WriteAll(TStream& stream, std::string_view bytes) {
  const auto size = static_cast<int64_t>(bytes.size());
  const int64_t written = stream.Write(bytes.data(), size);
  if (written < size) [[unlikely]] {
    ThrowShortWrite(stream, written, size);
  }
}

TTillvoxGeneric::TTillvoxGeneric(TTillvox& owner) : Owner(owner) {}

TTillvoxGeneric::~TTillvoxGeneric() {
  if (Stream) {
    try {
      TTillvoxGeneric::Close();
    } catch (...) {
      // A destructor must not throw; the stream itself is released anyway.
    }
  }
}

std::string TTillvoxGeneric::GetInitCommand() const { return {}; }
std::string TTillvoxGeneric::GetCodePageCommand() const { return {}; }
std::string TTillvoxGeneric::GetLineBreak() const { return "\r\n"; }
void TTillvoxGeneric::Initialize() {}
void TTillvoxGeneric::NewLine() { LineFeed(1); }
uint8_t TTillvoxGeneric::GetCharsPerLine(TTillvoxFontWidth width) const {
  const TColumnCounts& columns = capabilities_->Columns;
  // A plain-text printer has one width.
  if (capabilities_->Family == TCommandFamily::PlainText) return columns.Normal;
  switch (width) {
    case fwNormal:
      return columns.Normal;
    case fwCondensed:
      return columns.Condensed;
    case fwExpanded:
      return columns.Expanded;
  }
  return 0;
}

uint8_t TTillvoxGeneric::GetCode128MaxLength(TCode128Subset subset) const {
  switch (subset) {
    case csA:
    case csB:
      return capabilities_->Code128.SubsetAB;
    case csC:
      return capabilities_->Code128.SubsetC;
  }
  return 0;
}
void TTillvoxGeneric::SetFontStyles(TFontStyles /*styles*/) {}
void TTillvoxGeneric::SetFontWidth(TTillvoxFontWidth /*width*/) {}
void TTillvoxGeneric::SetAlignment(TAlignment /*alignment*/) {}
void TTillvoxGeneric::WriteRaw(const std::string& text) { WriteBytes(text); }

namespace {

// Where the first CR, LF or NUL is, or the size when there is none. Eight
// bytes at a time: all three are below 0x0E, and a word without such a byte
// is skipped whole.
size_t LineEnd(std::string_view text) {
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    uint64_t word;
    std::memcpy(&word, text.data() + i, 8);
    if (((word - kOnes * 0x0E) & ~word & kOnes * 0x80) != 0) break;
  }
  while (i < text.size() && text[i] != '\r' && text[i] != '\n' && text[i] != '\0') ++i;
  return i;
}

}  // namespace

void TTillvoxGeneric::PrintText(const std::string& input, uint8_t lineBreaks) {
  std::string_view text = input;
  size_t end = LineEnd(text);
  if (end == text.size()) {
    // One line, the usual case: written as it is.
    if (!text.empty()) WriteRaw(input);
    LineFeed(lineBreaks);
    return;
  }
  // Taken out while in use, so a nested call cannot change it under us.
  std::string line = std::move(line_);
  while (true) {
    line.assign(text.substr(0, end));
    if (end == text.size() || text[end] == '\0') {
      text = {};  // a NUL ends the text
    } else if (text[end] == '\r') {
      const bool crlf = end + 1 < text.size() && text[end + 1] == '\n';
      text.remove_prefix(end + (crlf ? 2 : 1));
    } else {
      text.remove_prefix(end + 1);
    }
    WriteRaw(line);
    if (text.empty()) break;
    LineFeed(1);
    end = LineEnd(text);
  }
  line_ = std::move(line);
  LineFeed(lineBreaks);
}

void TTillvoxGeneric::PrintCode128(const std::string& data, TCode128Subset /*subset*/,
                                   bool /*humanReadable*/) {
  WriteRaw(data);
}

void TTillvoxGeneric::PrintQRCode(const std::string& data) { WriteRaw(data); }

void TTillvoxGeneric::LineFeed(uint8_t count) {
  const std::string lineBreak = GetLineBreak();
  if (count == 1) {
    WriteBytes(lineBreak);
    return;
  }
  std::string& bytes = CommandBuffer();
  for (uint8_t i = 0; i < count; ++i) bytes += lineBreak;
  WriteBytes(bytes);
}

void TTillvoxGeneric::CutPaper() {}
void TTillvoxGeneric::OpenDrawer() {}

uint16_t TTillvoxGeneric::GetPrintableDots() const { return capabilities_->PrintableDots; }

void TTillvoxGeneric::PrintRaster(const TMonoImage& /*image*/) {
  throw Exception(FormatMessage(SNoGraphics.Value(), Owner.GetDriverName()));
}

void TTillvoxGeneric::PrintBarcode(TBarcodeKind kind, const std::string& /*data*/,
                                   const TBarcodeOptions& /*options*/) {
  throw Exception(FormatMessage(SNoBarcode.Value(), Owner.GetDriverName(), BarcodeKindName(kind)));
}

void TTillvoxGeneric::PrintPDF417(const std::string& /*data*/, const TPDF417Options& /*options*/) {
  throw Exception(FormatMessage(SNoPDF417.Value(), Owner.GetDriverName()));
}

void TTillvoxGeneric::SetCodePage(TCodePage page) {
  // Plain text is already Windows-1252 and there is nothing to select.
  if (page != cpWindows1252) {
    throw Exception(FormatMessage(SNoCodePage.Value(), Owner.GetDriverName(), CodePageName(page),
                                  CodePageName(cpWindows1252)));
  }
}

TTextSizeLimits TTillvoxGeneric::GetTextSizeLimits(TTillvoxFontWidth width) const {
  // A width the printers do not know prints at the normal width.
  return capabilities_->TextSizes[width <= fwExpanded ? width : fwNormal];
}
void TTillvoxGeneric::SetTextSize(uint8_t /*width*/, uint8_t /*height*/) {}
bool TTillvoxGeneric::HasInverted() const { return capabilities_->Inverted; }
void TTillvoxGeneric::SetInverted(bool /*inverted*/) {
  throw Exception(FormatMessage(SNoInverted.Value(), Owner.GetDriverName()));
}
TQRModuleRange TTillvoxGeneric::GetQRModuleRange() const { return capabilities_->QRModules; }
void TTillvoxGeneric::PrintQRCodeWithOptions(const std::string& /*data*/,
                                             const TQRCodeOptions& /*options*/) {
  throw Exception(FormatMessage(SNoQROptions.Value(), Owner.GetDriverName()));
}
uint8_t TTillvoxGeneric::GetCutKinds() const { return capabilities_->Cuts; }
void TTillvoxGeneric::CutPaperAs(TCutKind kind) { Owner.CheckCutKind(kind); }

void TTillvoxGeneric::WriteBytes(std::string_view bytes) {
  if (!Stream) throw Exception(SPrinterNotOpen.Value());
  detail::WriteAll(*Stream, bytes);
  if (Owner.OnWrite) Owner.OnWrite(std::string(bytes));
}

std::string TTillvoxGeneric::GetFontWidthCommand(TTillvoxFontWidth width) {
  using namespace std::string_literals;
  switch (width) {
    case fwNormal:
      return "\x12\x1b\x57\x00"s;
    case fwCondensed:
      return "\x0f\x1b\x57\x00"s;
    case fwExpanded:
      return "\x0f\x1b\x57\x01"s;
  }
  return {};
}

std::string TTillvoxGeneric::PrepareCode128(const std::string& data, TCode128Subset subset,
                                            char prefix) {
  std::string out;
  AppendCode128(out, data, subset, prefix);
  return out;
}

void TTillvoxGeneric::AppendCode128(std::string& out, std::string_view data, TCode128Subset subset,
                                    char prefix) {
  switch (subset) {
    case csA:
    case csB:
      out += prefix;
      out += subset == csA ? 'A' : 'B';
      out += data;
      return;
    case csC:
      break;
    default:
      out += data;
      return;
  }
  out += prefix;
  out += 'C';
  if (data.size() % 2 != 0) {
    throw Exception(FormatMessage(SInvalidBarcode.Value(), data));
  }
  for (size_t i = 0; i < data.size(); i += 2) {
    // Only the low 8 bits of what the integer reader accepts are kept.
    out.push_back(static_cast<char>(StrToInt(data.substr(i, 2)) & 0xFF));
  }
}

std::string TTillvoxGeneric::Word16LE(uint16_t value) {
  return std::string{static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
}

void TTillvoxGeneric::OpenStream(std::unique_ptr<TStream> stream) {
  if (Stream) Close();
  Stream = std::move(stream);
  opened_on_device_ = false;
}

// ----------------------------------------------------------- generic models

namespace {

// The generic models' names, formatted once per wording: every registry
// look-up asks for them.
std::string GenericName(int columns) {
  struct Cached {
    std::string wording;
    std::string name;
  };
  struct TCaches {
    Cached ByColumns[2];
  };
  Cached& c = PerThread<TCaches, TCaches>().ByColumns[columns == 40 ? 0 : 1];
  const std::string& wording = SGenericXColumns.Value();
  if (c.name.empty() || c.wording != wording) {
    c.name = FormatMessage(wording, columns);
    c.wording = wording;
  }
  return c.name;
}

// Text and line ends only, in the Windows-1252 the printer already has.
constexpr TModelCapabilities kPlainText{};

constexpr TModelCapabilities PlainTextOf(uint8_t columns) {
  TModelCapabilities table;
  table.Columns = {columns, columns, columns};
  return table;
}

constexpr TModelCapabilities kGeneric40 = PlainTextOf(40);
constexpr TModelCapabilities kGeneric48 = PlainTextOf(48);

}  // namespace

const TModelCapabilities& TTillvoxGeneric::Capabilities() { return kPlainText; }
std::string TTillvoxGeneric40::GetName() { return GenericName(40); }
const TModelCapabilities& TTillvoxGeneric40::Capabilities() { return kGeneric40; }
std::string TTillvoxGeneric48::GetName() { return GenericName(48); }
const TModelCapabilities& TTillvoxGeneric48::Capabilities() { return kGeneric48; }

// ------------------------------------------------------------------ facade

TTillvox::TTillvox() {
  Title = SDefaultTitle.Value();
  driver_class_ = &PrinterClassOf<TTillvoxGeneric48>();
  driver_ = driver_class_->Create(*this);
  SerialParams.Speed = 12;  // 115200
  SerialParams.Parity = pbNone;
  SerialParams.DataBits = dbEight;
  SerialParams.StopBits = sbOne;
  SerialParams.TxContinueOnXOff = fsDisable;
  SerialParams.OutXOnXOff = fsDisable;
  SerialParams.InXOnXOff = fsDisable;
  SerialParams.CTSHandshaking = fsEnable;
  SerialParams.DSRHandshaking = fsDisable;
  SerialParams.DSRSensitivity = fsDisable;
  SerialParams.DTRControl = dtrEnable;
  SerialParams.RTSControl = rtsHandshake;
}

TTillvox::~TTillvox() { driver_.reset(); }

std::string TTillvox::GetDriverName() const { return driver_class_->GetName(); }

TModelCapabilities TTillvox::GetCapabilities() const {
  TModelCapabilities table = driver_->ModelCapabilities();
  const TTillvoxGeneric& d = *driver_;
  table.Columns = {d.GetCharsPerLine(fwNormal), d.GetCharsPerLine(fwCondensed),
                   d.GetCharsPerLine(fwExpanded)};
  table.Code128 = {d.GetCode128MaxLength(csB), d.GetCode128MaxLength(csC)};
  table.PrintableDots = d.GetPrintableDots();
  if (table.PrintableDots == 0) table.Images = TImageCommand::None;
  for (TTillvoxFontWidth w : {fwNormal, fwCondensed, fwExpanded}) {
    table.TextSizes[w] = d.GetTextSizeLimits(w);
  }
  table.Inverted = d.HasInverted();
  table.QRModules = d.GetQRModuleRange();
  table.Cuts = d.GetCutKinds();
  return table;
}

void TTillvox::SetDriverName(const std::string& name) {
  const TTillvoxPrinterClass& cls = FindPrinterClass(name);
  std::unique_ptr<TTillvoxGeneric> fresh = cls.Create(*this);
  driver_ = std::move(fresh);  // destroying the old driver closes its output
  driver_class_ = &cls;
  code_page_ = cpWindows1252;
  alignment_ = taLeftJustify;
  font_width_ = fwNormal;
  ResetLayoutState();
}

void TTillvox::Open() { driver_->Open(); }
void TTillvox::OpenStream(std::unique_ptr<TStream> stream) {
  driver_->OpenStream(std::move(stream));
}
void TTillvox::Close() { driver_->Close(); }
void TTillvox::Initialize() {
  driver_->Initialize();
  code_page_ = cpWindows1252;
  // A model that resets the printer forgets its justification; the ESC/P
  // models align in software and keep theirs.
  if (!driver_->GetInitCommand().empty()) {
    alignment_ = taLeftJustify;
    font_width_ = fwNormal;
  }
  // Every model that scales or inverts text resets both.
  text_size_ = {};
  inverted_ = false;
}
void TTillvox::NewLine() { driver_->NewLine(); }
uint8_t TTillvox::GetCharsPerLine(TTillvoxFontWidth width) const {
  return driver_->GetCharsPerLine(width);
}
uint8_t TTillvox::GetCode128MaxLength(TCode128Subset subset) const {
  return driver_->GetCode128MaxLength(subset);
}
void TTillvox::SetFontStyles(TFontStyles styles) { driver_->SetFontStyles(styles); }
void TTillvox::SetFontWidth(TTillvoxFontWidth width) {
  // A text size that the new width cannot carry (double width twice) is
  // refused before the width changes.
  if (text_size_.Width != 1 || text_size_.Height != 1) {
    const TTextSizeLimits limits = driver_->GetTextSizeLimits(width);
    if (text_size_.Width > limits.Width || text_size_.Height > limits.Height) {
      throw Exception(FormatMessage(SNoTextSize.Value(), GetDriverName(), text_size_.Width,
                                    text_size_.Height, limits.Width, limits.Height));
    }
  }
  driver_->SetFontWidth(width);
  font_width_ = width;
}
void TTillvox::SetAlignment(TAlignment alignment) {
  driver_->SetAlignment(alignment);
  alignment_ = alignment;
}

void TTillvox::Print(const std::string& text, uint8_t lineBreaks) {
  PrintConverted(text, lineBreaks);
}

namespace {
constexpr uint16_t kCodePages[] = {1252, 437, 850, 858, 860};
}  // namespace

void TTillvox::PrintConverted(std::string_view text, uint8_t lineBreaks) {
  // Taken out while in use, so a nested call cannot change it under us.
  std::string converted = std::move(print_buffer_);
  Utf8ToCodePage(text, kCodePages[code_page_], converted);
  driver_->PrintText(converted, lineBreaks);
  print_buffer_ = std::move(converted);
}

bool TTillvox::PrintUtf8(std::string_view text, uint8_t lineBreaks) {
  std::string converted = std::move(print_buffer_);
  const bool valid = StrictUtf8ToCodePage(text, kCodePages[code_page_], converted);
  if (valid) driver_->PrintText(converted, lineBreaks);
  print_buffer_ = std::move(converted);
  return valid;
}

void TTillvox::PrintCode128(const std::string& data, TCode128Subset subset, bool humanReadable) {
  // A model without Code 128 prints the data as text, which needs no rule.
  if (checking_) {
    if (const uint8_t max = driver_->GetCode128MaxLength(subset); max > 0) {
      CheckCode128Data(data, subset, max, GetDriverName());
    }
  }
  driver_->PrintCode128(data, subset, humanReadable);
}
void TTillvox::PrintQRCode(const std::string& data) {
  CheckQRCode();
  driver_->PrintQRCode(data);
}

void TTillvox::CheckQRCode() const {
  const TModelCapabilities& table = driver_->ModelCapabilities();
  if (table.QRCode || table.QRCodeAsText) return;
  const std::string has = SymbolList(table);
  throw Exception(has.empty() ? FormatMessage(SNoQRCode.Value(), GetDriverName())
                              : FormatMessage(SNoQRCodeHas.Value(), GetDriverName(), has));
}
void TTillvox::LineFeed(uint8_t count) { driver_->LineFeed(count); }
void TTillvox::CutPaper() { driver_->CutPaper(); }
void TTillvox::OpenDrawer() { driver_->OpenDrawer(); }
void TTillvox::SendText(const std::string& text) { driver_->WriteBytes(text); }
TPrinterStatus TTillvox::ReadStatus() { return driver_->ReadStatus(); }
TPrinterIdentity TTillvox::ReadIdentity() { return driver_->ReadIdentity(); }

uint16_t TTillvox::GetPrintableDots() const { return driver_->GetPrintableDots(); }

void TTillvox::PrintImage(const std::string& fileName, const TImageOptions& options) {
  // A model without graphics is told before the file is even read.
  if (driver_->GetPrintableDots() == 0) {
    throw Exception(FormatMessage(SNoGraphics.Value(), GetDriverName()));
  }
  PrintImage(LoadPicture(fileName), options);
}

void TTillvox::PrintImage(const TPicture& picture, const TImageOptions& options) {
  const uint16_t dots = driver_->GetPrintableDots();
  if (dots == 0) throw Exception(FormatMessage(SNoGraphics.Value(), GetDriverName()));
  driver_->PrintRaster(ToMonochrome(picture, dots, alignment_, options));
}

void TTillvox::PrintBarcode(TBarcodeKind kind, const std::string& data,
                            const TBarcodeOptions& options) {
  CheckBarcodeOptions(options);
  const std::string checked = CheckBarcodeData(kind, data);
  const TModelCapabilities& table = driver_->ModelCapabilities();
  if (!table.HasBarcode(kind)) {
    const std::string has = BarcodeList(table);
    throw Exception(
        has.empty()
            ? FormatMessage(SNoBarcode.Value(), GetDriverName(), BarcodeKindName(kind))
            : FormatMessage(SNoBarcodeHas.Value(), GetDriverName(), BarcodeKindName(kind), has));
  }
  driver_->PrintBarcode(kind, checked, options);
}

void TTillvox::PrintPDF417(const std::string& data, const TPDF417Options& options) {
  CheckPDF417(data, options);
  const TModelCapabilities& table = driver_->ModelCapabilities();
  if (!table.PDF417) {
    const std::string has = SymbolList(table);
    throw Exception(has.empty() ? FormatMessage(SNoPDF417.Value(), GetDriverName())
                                : FormatMessage(SNoPDF417Has.Value(), GetDriverName(), has));
  }
  driver_->PrintPDF417(data, options);
}

void TTillvox::SetCodePage(TCodePage page) {
  const TModelCapabilities& table = driver_->ModelCapabilities();
  if (!table.HasCodePage(page)) {
    throw Exception(FormatMessage(SNoCodePage.Value(), GetDriverName(), CodePageName(page),
                                  CodePageList(table)));
  }
  driver_->SetCodePage(page);
  code_page_ = page;
}

namespace {

// The output of a CheckJob: takes every byte and keeps none.
class TDiscardStream : public TStream {
 public:
  int64_t Write(const void* /*buffer*/, int64_t count) override { return count; }
  int64_t Read(void* /*buffer*/, int64_t /*count*/) override { return 0; }
  std::string DeviceName() const override { return {}; }
};

}  // namespace

void TTillvox::CheckJob(const std::function<void(TTillvox& printer)>& job) const {
  TTillvox checker;
  checker.driver_ = driver_class_->Create(checker);
  checker.driver_class_ = driver_class_;
  checker.checking_ = true;
  checker.OpenStream(std::make_unique<TDiscardStream>());
  // The job goes on from where this printer stands, through the setters,
  // so that the drivers that lay text out in software (alignment, text
  // width) and Columns(), PrintRow and PrintRule read what printing will.
  // The real printer took each of these, so none raises here.
  if (code_page_ != cpWindows1252) checker.SetCodePage(code_page_);
  if (font_width_ != fwNormal) checker.SetFontWidth(font_width_);
  if (text_size_.Width != 1 || text_size_.Height != 1) {
    checker.SetTextSize(text_size_.Width, text_size_.Height);
  }
  if (inverted_) checker.SetInverted(true);
  if (alignment_ != taLeftJustify) checker.SetAlignment(alignment_);
  checker.columns_ = columns_;
  job(checker);
}

bool TTillvox::SendBytes(const std::string& codes) {
  const std::string bytes = ParseByteCodes(codes);
  if (bytes.empty()) return false;
  SendText(bytes);
  return true;
}

std::string ParseByteCodes(std::string_view codes) {
  std::string bytes;
  std::string_view rest = codes;
  while (!rest.empty()) {
    const size_t comma = rest.find(',');
    const std::string token = Trim(rest.substr(0, comma));
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    const int32_t value = StrToInt(token);
    if (value >= 0 && value <= 255) bytes.push_back(static_cast<char>(value));
  }
  return bytes;
}

}  // namespace tillvox
