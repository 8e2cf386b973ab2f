#include "cli/JobScript.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

#include "cli/JobScriptLexer.h"
#include "core/TillvoxBarcode.h"
#include "platform/FileReplace.h"
#include "platform/Format.h"
#include "platform/Messages.h"
#include "platform/ResourceString.h"
#include "platform/SystemErrors.h"
#include "platform/Text.h"
#include "platform/Utf8Path.h"

namespace tillvox::cli {

namespace tillvoxjobscript {
TResourceString SUnknownOperation("tillvoxjobscript.sunknownoperation",
                                  "operação desconhecida: %s");
TResourceString SMissingArgument("tillvoxjobscript.smissingargument",
                                 "faltam argumentos; a forma é: %s");
TResourceString SExtraArgument("tillvoxjobscript.sextraargument",
                               "argumento a mais: %s; a forma é: %s");
TResourceString SLine("tillvoxjobscript.sline", "linha %d: %s");
TResourceString STooLarge("tillvoxjobscript.stoolarge",
                          "%s tem mais de %d MB: não é um roteiro de impressão.");
TResourceString SNotUtf8("tillvoxjobscript.snotutf8",
                         "a linha não é texto UTF-8 (use \\xHH para bytes)");
}  // namespace tillvoxjobscript

using namespace tillvoxjobscript;

namespace {

// A reason on one line: the library's messages put a CR between their
// parts, and "linha N:" must stay one line.
std::string OneLine(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\r' && c != '\n') {
      out += c;
      continue;
    }
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    if (i + 1 < text.size()) out += ' ';
  }
  return out;
}

}  // namespace

EJobScriptError::EJobScriptError(int line, const std::string& reason)
    : Exception(FormatMessage(SLine.Value(), line, OneLine(reason))),
      Line(line),
      Reason(OneLine(reason)) {}

std::string ReadScriptText(std::istream& in, const std::string& source) {
  std::string text;
  char chunk[65536];
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    if (text.size() + static_cast<size_t>(in.gcount()) > kMaxScriptBytes) {
      throw Exception(
          FormatMessage(STooLarge.Value(), source, static_cast<int>(kMaxScriptBytes >> 20)));
    }
    text.append(chunk, static_cast<size_t>(in.gcount()));
  }
  return text;
}

namespace {

using namespace jobscript;

constexpr std::array<Named<TTillvoxFontWidth>, 3> kWidths = {
    {{"fwNormal", fwNormal}, {"fwCondensed", fwCondensed}, {"fwExpanded", fwExpanded}}};
constexpr std::array<Named<TCode128Subset>, 3> kSubsets = {
    {{"csA", csA}, {"csB", csB}, {"csC", csC}}};
constexpr std::array<Named<TAlignment>, 3> kAlignments = {
    {{"taLeftJustify", taLeftJustify}, {"taRightJustify", taRightJustify}, {"taCenter", taCenter}}};
constexpr std::array<Named<TFontStyle>, 4> kStyles = {{{"fsBold", fsBold},
                                                       {"fsItalic", fsItalic},
                                                       {"fsUnderline", fsUnderline},
                                                       {"fsStrikeOut", fsStrikeOut}}};
constexpr std::array<Named<bool>, 2> kBooleans = {{{"true", true}, {"false", false}}};
constexpr std::array<Named<TDithering>, 2> kDitherings = {
    {{"threshold", dtThreshold}, {"diffusion", dtDiffusion}}};
constexpr std::array<Named<TBarcodeKind>, 8> kBarcodeKinds = {{{"ean13", bkEAN13},
                                                               {"ean8", bkEAN8},
                                                               {"upca", bkUPCA},
                                                               {"upce", bkUPCE},
                                                               {"code39", bkCode39},
                                                               {"itf", bkITF},
                                                               {"codabar", bkCodabar},
                                                               {"code93", bkCode93}}};
constexpr std::array<Named<TBarcodeText>, 4> kBarcodeTexts = {
    {{"above", btAbove}, {"below", btBelow}, {"both", btBoth}, {"none", btNone}}};
constexpr std::array<Named<TCodePage>, 5> kCodePages = {{{"windows1252", cpWindows1252},
                                                         {"pc437", cpPC437},
                                                         {"pc850", cpPC850},
                                                         {"pc858", cpPC858},
                                                         {"pc860", cpPC860}}};
constexpr std::array<Named<TAlignment>, 3> kColumnAlignments = {
    {{"left", taLeftJustify}, {"right", taRightJustify}, {"center", taCenter}}};
constexpr std::array<Named<TRuleStyle>, 2> kRuleStyles = {
    {{"single", rsSingle}, {"double", rsDouble}}};
constexpr std::array<Named<TCutKind>, 2> kCutKinds = {{{"partial", ckPartial}, {"full", ckFull}}};
constexpr std::array<Named<TQRErrorLevel>, 4> kQRLevels = {
    {{"L", qlLevelL}, {"M", qlLevelM}, {"Q", qlLevelQ}, {"H", qlLevelH}}};
// The settings after the data of PrintBarcode, PrintPDF417 and PrintQRCode.
enum class TSetting { Height, Width, Text, Columns, Level, Module, Size, QRLevel };
constexpr std::array<Named<TSetting>, 2> kQRSettings = {
    {{"size", TSetting::Size}, {"level", TSetting::QRLevel}}};
constexpr std::array<Named<TSetting>, 3> kBarcodeSettings = {
    {{"height", TSetting::Height}, {"width", TSetting::Width}, {"text", TSetting::Text}}};
constexpr std::array<Named<TSetting>, 3> kPDF417Settings = {
    {{"columns", TSetting::Columns}, {"level", TSetting::Level}, {"module", TSetting::Module}}};

// An operation's arguments: the tokens after its name.
class TArgs {
 public:
  TArgs(const std::vector<Token>& tokens, const char* usage) : tokens_(tokens), usage_(usage) {}
  size_t Given() const { return tokens_.size() - 1; }
  const Token& operator[](size_t i) const { return tokens_[i + 1]; }
  // Exactly count arguments, or the operation's form in the message.
  void Expect(size_t count) const {
    if (Given() < count) Missing();
    if (Given() > count) {
      throw Exception(FormatMessage(SExtraArgument.Value(),
                                    ShortenForMessage(tokens_[count + 1].value), usage_));
    }
  }
  [[noreturn]] void Missing() const {
    throw Exception(FormatMessage(SMissingArgument.Value(), usage_));
  }

 private:
  const std::vector<Token>& tokens_;
  const char* usage_;
};

// Name-value pairs after the data, in any order (PrintQRCode, PrintBarcode,
// PrintPDF417): calls set(name, value) for each.
template <class T, size_t N, class Set>
void ForEachSetting(const TArgs& a, size_t first, const std::array<Named<T>, N>& names, Set set) {
  for (size_t i = first; i < a.Given(); i += 2) {
    const T name = Lookup(names, a[i]);
    if (i + 1 >= a.Given()) a.Missing();
    set(name, a[i + 1]);
  }
}

// One operation of the format: its name, its form as messages show it, how
// its arguments are read and how it runs on the printer.
struct OpRow {
  const char* name;
  TJobOp op;
  const char* usage;
  void (*parse)(const TArgs&, TJobOperation&);
  void (*run)(const TJobOperation&, TTillvox&);
};

void NoArguments(const TArgs& a, TJobOperation& /*op*/) { a.Expect(0); }
void TextAndCount(const TArgs& a, TJobOperation& op) {
  a.Expect(2);
  op.Text = ParseText(a[0]);
  op.Count = ParseCount(a[1]);
}
void TextOnly(const TArgs& a, TJobOperation& op) {
  a.Expect(1);
  op.Text = ParseText(a[0]);
}

// In the order of TJobOp, which is the order of the format's description.
constexpr std::array<OpRow, 23> kOps = {{
    {"Initialize", TJobOp::Initialize, "Initialize", NoArguments,
     [](const TJobOperation&, TTillvox& p) { p.Initialize(); }},
    {"NewLine", TJobOp::NewLine, "NewLine", NoArguments,
     [](const TJobOperation&, TTillvox& p) { p.NewLine(); }},
    {"LineFeed", TJobOp::LineFeed, "LineFeed n",
     [](const TArgs& a, TJobOperation& op) {
       a.Expect(1);
       op.Count = ParseCount(a[0]);
     },
     [](const TJobOperation& op, TTillvox& p) { p.LineFeed(op.Count); }},
    {"CutPaper", TJobOp::CutPaper, "CutPaper [partial|full]",
     [](const TArgs& a, TJobOperation& op) {
       if (a.Given() == 0) return;
       a.Expect(1);
       op.HasCutKind = true;
       op.Cut = Lookup(kCutKinds, a[0]);
     },
     [](const TJobOperation& op, TTillvox& p) {
       if (op.HasCutKind) {
         p.CutPaper(op.Cut);
       } else {
         p.CutPaper();
       }
     }},
    {"OpenDrawer", TJobOp::OpenDrawer, "OpenDrawer", NoArguments,
     [](const TJobOperation&, TTillvox& p) { p.OpenDrawer(); }},
    {"SetFontWidth", TJobOp::SetFontWidth, "SetFontWidth fwNormal|fwCondensed|fwExpanded",
     [](const TArgs& a, TJobOperation& op) {
       a.Expect(1);
       op.Width = Lookup(kWidths, a[0]);
     },
     [](const TJobOperation& op, TTillvox& p) { p.SetFontWidth(op.Width); }},
    {"SetFontStyles", TJobOp::SetFontStyles,
     "SetFontStyles [fsBold] [fsItalic] [fsUnderline] [fsStrikeOut]",
     [](const TArgs& a, TJobOperation& op) {
       for (size_t i = 0; i < a.Given(); ++i) op.Styles = op.Styles + Lookup(kStyles, a[i]);
     },
     [](const TJobOperation& op, TTillvox& p) { p.SetFontStyles(op.Styles); }},
    {"SetAlignment", TJobOp::SetAlignment, "SetAlignment taLeftJustify|taRightJustify|taCenter",
     [](const TArgs& a, TJobOperation& op) {
       a.Expect(1);
       op.Alignment = Lookup(kAlignments, a[0]);
     },
     [](const TJobOperation& op, TTillvox& p) { p.SetAlignment(op.Alignment); }},
    {"Print", TJobOp::Print, "Print \"texto\" n", TextAndCount,
     [](const TJobOperation& op, TTillvox& p) { p.Print(op.Text, op.Count); }},
    {"PrintCode128", TJobOp::PrintCode128, "PrintCode128 \"dados\" csA|csB|csC true|false",
     [](const TArgs& a, TJobOperation& op) {
       a.Expect(3);
       op.Text = ParseText(a[0]);
       op.Subset = Lookup(kSubsets, a[1]);
       op.HumanReadable = Lookup(kBooleans, a[2]);
     },
     [](const TJobOperation& op, TTillvox& p) {
       p.PrintCode128(op.Text, op.Subset, op.HumanReadable);
     }},
    {"PrintQRCode", TJobOp::PrintQRCode, "PrintQRCode \"dados\" [size n] [level L|M|Q|H]",
     [](const TArgs& a, TJobOperation& op) {
       if (a.Given() < 1) a.Expect(1);
       op.Text = ParseText(a[0]);
       // Without settings, the original form.
       ForEachSetting(a, 1, kQRSettings, [&](TSetting setting, const Token& value) {
         op.HasQROptions = true;
         if (setting == TSetting::Size) {
           op.QR.ModuleSize = ParseCount(value);
         } else {
           op.QR.Level = Lookup(kQRLevels, value);
         }
       });
     },
     [](const TJobOperation& op, TTillvox& p) {
       if (op.HasQROptions) {
         p.PrintQRCode(op.Text, op.QR);
       } else {
         p.PrintQRCode(op.Text);
       }
     }},
    {"SendText", TJobOp::SendText, "SendText \"texto\"", TextOnly,
     [](const TJobOperation& op, TTillvox& p) { p.SendText(op.Text); }},
    {"SendBytes", TJobOp::SendBytes, "SendBytes \"27,64\"",
     [](const TArgs& a, TJobOperation& op) {
       TextOnly(a, op);
       ParseByteCodes(op.Text);  // a bad code is a fault of the script, found before printing
     },
     [](const TJobOperation& op, TTillvox& p) { p.SendBytes(op.Text); }},
    {"PrintImage", TJobOp::PrintImage, "PrintImage \"arquivo\" [threshold|diffusion]",
     [](const TArgs& a, TJobOperation& op) {
       if (a.Given() < 1 || a.Given() > 2) a.Expect(a.Given() < 1 ? 1 : 2);
       op.Text = ParseText(a[0]);
       if (a.Given() == 2) op.Image.Dithering = Lookup(kDitherings, a[1]);
     },
     [](const TJobOperation& op, TTillvox& p) { p.PrintImage(op.Text, op.Image); }},
    {"PrintBarcode", TJobOp::PrintBarcode,
     "PrintBarcode ean13|ean8|upca|upce|code39|itf|codabar|code93 \"dados\" [height n] "
     "[width n] [text above|below|both|none]",
     [](const TArgs& a, TJobOperation& op) {
       if (a.Given() < 2) a.Expect(2);
       op.Barcode = Lookup(kBarcodeKinds, a[0]);
       op.Text = ParseText(a[1]);
       ForEachSetting(a, 2, kBarcodeSettings, [&](TSetting setting, const Token& value) {
         if (setting == TSetting::Height) {
           op.BarcodeOptions.Height = ParseCount(value);
         } else if (setting == TSetting::Width) {
           op.BarcodeOptions.ModuleWidth = ParseCount(value);
         } else {
           op.BarcodeOptions.Text = Lookup(kBarcodeTexts, value);
         }
       });
       // Data a printer cannot take is a fault of the script, found before
       // printing.
       CheckBarcodeOptions(op.BarcodeOptions);
       CheckBarcodeData(op.Barcode, op.Text);
     },
     [](const TJobOperation& op, TTillvox& p) {
       p.PrintBarcode(op.Barcode, op.Text, op.BarcodeOptions);
     }},
    {"PrintPDF417", TJobOp::PrintPDF417, "PrintPDF417 \"dados\" [columns n] [level n] [module n]",
     [](const TArgs& a, TJobOperation& op) {
       if (a.Given() < 1) a.Expect(1);
       op.Text = ParseText(a[0]);
       ForEachSetting(a, 1, kPDF417Settings, [&](TSetting setting, const Token& value) {
         const uint8_t n = ParseCount(value);
         if (setting == TSetting::Columns) {
           op.PDF417.Columns = n;
         } else if (setting == TSetting::Level) {
           op.PDF417.ErrorLevel = n;
         } else {
           op.PDF417.ModuleWidth = n;
         }
       });
       CheckPDF417(op.Text, op.PDF417);
     },
     [](const TJobOperation& op, TTillvox& p) { p.PrintPDF417(op.Text, op.PDF417); }},
    {"SetCodePage", TJobOp::SetCodePage, "SetCodePage windows1252|pc437|pc850|pc858|pc860",
     [](const TArgs& a, TJobOperation& op) {
       a.Expect(1);
       op.CodePage = Lookup(kCodePages, a[0]);
     },
     [](const TJobOperation& op, TTillvox& p) { p.SetCodePage(op.CodePage); }},
    {"PrintWrapped", TJobOp::PrintWrapped, "PrintWrapped \"texto\" n", TextAndCount,
     [](const TJobOperation& op, TTillvox& p) { p.PrintWrapped(op.Text, op.Count); }},
    {"SetColumns", TJobOp::SetColumns,
     "SetColumns largura left|right|center [largura left|right|center ...]",
     [](const TArgs& a, TJobOperation& op) {
       if (a.Given() < 2 || a.Given() % 2 != 0) a.Missing();
       for (size_t i = 0; i < a.Given(); i += 2) {
         op.Columns.push_back({ParseCount(a[i]), Lookup(kColumnAlignments, a[i + 1])});
       }
     },
     [](const TJobOperation& op, TTillvox& p) { p.SetColumns(op.Columns); }},
    {"PrintRow", TJobOp::PrintRow, "PrintRow \"célula\" [\"célula\" ...]",
     [](const TArgs& a, TJobOperation& op) {
       if (a.Given() < 1) a.Expect(1);
       for (size_t i = 0; i < a.Given(); ++i) op.Cells.push_back(ParseText(a[i]));
     },
     [](const TJobOperation& op, TTillvox& p) { p.PrintRow(op.Cells); }},
    {"PrintRule", TJobOp::PrintRule, "PrintRule [single|double]",
     [](const TArgs& a, TJobOperation& op) {
       if (a.Given() == 0) return;
       a.Expect(1);
       op.Rule = Lookup(kRuleStyles, a[0]);
     },
     [](const TJobOperation& op, TTillvox& p) { p.PrintRule(op.Rule); }},
    {"SetTextSize", TJobOp::SetTextSize, "SetTextSize largura altura",
     [](const TArgs& a, TJobOperation& op) {
       a.Expect(2);
       op.TextWidth = ParseCount(a[0]);
       op.TextHeight = ParseCount(a[1]);
       if (op.TextWidth < 1 || op.TextWidth > 8 || op.TextHeight < 1 || op.TextHeight > 8) {
         throw Exception(
             FormatMessage(tillvoxstr::STextSizeRange.Value(), op.TextWidth, op.TextHeight));
       }
     },
     [](const TJobOperation& op, TTillvox& p) { p.SetTextSize(op.TextWidth, op.TextHeight); }},
    {"SetInverted", TJobOp::SetInverted, "SetInverted true|false",
     [](const TArgs& a, TJobOperation& op) {
       a.Expect(1);
       op.Inverted = Lookup(kBooleans, a[0]);
     },
     [](const TJobOperation& op, TTillvox& p) { p.SetInverted(op.Inverted); }},
}};

// RunJobOperation finds an operation's row by its number.
constexpr bool RowsInOrder() {
  for (size_t i = 0; i < kOps.size(); ++i) {
    if (static_cast<size_t>(kOps[i].op) != i) return false;
  }
  return true;
}
static_assert(RowsInOrder() && kOps.size() == static_cast<size_t>(TJobOp::SetInverted) + 1);

TJobOperation ParseLine(std::string_view line) {
  const std::vector<Token> tokens = Tokenize(line);
  const Token& head = tokens.front();
  const OpRow* row = nullptr;
  for (const OpRow& r : kOps) {
    if (!head.quoted && AsciiSameText(r.name, head.value)) row = &r;
  }
  if (row == nullptr)
    throw Exception(FormatMessage(SUnknownOperation.Value(), ShortenForMessage(head.value)));
  TJobOperation op;
  op.Op = row->op;
  row->parse(TArgs(tokens, row->usage), op);
  return op;
}

}  // namespace

TJobScript TJobScript::Parse(std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // byte-order mark
  TJobScript script;
  int number = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos || line[first] == '#') continue;
    try {
      if (!IsValidUtf8(line)) throw Exception(SNotUtf8.Value());
      TJobOperation op = ParseLine(line);
      op.Line = number;
      script.Operations.push_back(std::move(op));
    } catch (const EJobScriptError&) {
      throw;
    } catch (const std::exception& e) {
      throw EJobScriptError(number, e.what());
    }
  }
  return script;
}

// How long a script's FIFO may send nothing, first for a writer to come.
constexpr int kFifoNoProgressMs = 10000;

TJobScript TJobScript::Load(const std::string& path) {
  const auto fail = [&](int code) {
    throw EFOpenError(FormatMessage(rtlconsts::SFOpenErrorEx.Value(), path, ErrnoText(code)));
  };
  // A folder opens as a stream that reads nothing: it would pass for an
  // empty script and the device would be opened (a file emptied) for it.
  std::error_code ec;
  if (std::filesystem::is_directory(Utf8Path(path), ec)) fail(EISDIR);
  std::string text;
  if (std::filesystem::is_fifo(Utf8Path(path), ec)) {
    // A FIFO may never get a writer, or one that stops: read with a bound.
    std::istringstream fifo(ReadFifoContents(path, kMaxScriptBytes, kFifoNoProgressMs));
    text = ReadScriptText(fifo, "\"" + path + "\"");
  } else {
    std::ifstream in(Utf8Path(path), std::ios::binary);
    if (!in) fail(errno);
    text = ReadScriptText(in, "\"" + path + "\"");
    if (in.bad()) fail(errno != 0 ? errno : EIO);
  }
  TJobScript script = Parse(text);
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  for (TJobOperation& op : script.Operations) {
    if (op.Op == TJobOp::PrintImage && std::filesystem::path(op.Text).is_relative()) {
      op.Text = (folder / op.Text).string();
    }
  }
  return script;
}

void RunJobOperation(const TJobOperation& op, TTillvox& printer) {
  kOps[static_cast<size_t>(op.Op)].run(op, printer);
}

void TJobScript::Check(const TTillvox& printer) const {
  printer.CheckJob([this](TTillvox& checker) {
    for (const TJobOperation& op : Operations) {
      try {
        RunJobOperation(op, checker);
      } catch (const std::exception& e) {
        throw EJobScriptError(op.Line, e.what());
      }
    }
  });
}

void TJobScript::Run(TTillvox& printer) const {
  for (const TJobOperation& op : Operations) {
    try {
      RunJobOperation(op, printer);
    } catch (const std::exception& e) {
      throw EJobScriptError(op.Line, e.what());
    }
  }
}

std::vector<std::string> JobOperationForms() {
  std::vector<std::string> forms;
  for (const OpRow& r : kOps) forms.emplace_back(r.usage);
  return forms;
}

}  // namespace tillvox::cli
