#include "cli/JobScript.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

#include "core/TillvoxBarcode.h"
#include "platform/Format.h"
#include "platform/Messages.h"
#include "platform/ResourceString.h"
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
TResourceString SExpectedText("tillvoxjobscript.sexpectedtext",
                              "esperado um texto entre aspas em vez de: %s");
TResourceString SUnclosedQuote("tillvoxjobscript.sunclosedquote", "texto sem as aspas finais");
TResourceString SAfterQuote("tillvoxjobscript.safterquote",
                            "falta um espaço depois das aspas finais: %s");
TResourceString SBadEscape("tillvoxjobscript.sbadescape",
                           "sequência de escape inválida: %s (use \\\\ \\\" \\r \\n \\t \\0 "
                           "ou \\xHH)");
TResourceString SBadCount("tillvoxjobscript.sbadcount",
                          "quantidade inválida: %s (use um número de 0 a 255)");
TResourceString SBadValue("tillvoxjobscript.sbadvalue", "valor inválido: %s (use %s)");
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

struct OpSpec {
  const char* name;
  TJobOp op;
  const char* usage;
};

constexpr std::array<OpSpec, 23> kOps = {{
    {"Initialize", TJobOp::Initialize, "Initialize"},
    {"NewLine", TJobOp::NewLine, "NewLine"},
    {"LineFeed", TJobOp::LineFeed, "LineFeed n"},
    {"CutPaper", TJobOp::CutPaper, "CutPaper [partial|full]"},
    {"OpenDrawer", TJobOp::OpenDrawer, "OpenDrawer"},
    {"SetFontWidth", TJobOp::SetFontWidth, "SetFontWidth fwNormal|fwCondensed|fwExpanded"},
    {"SetFontStyles", TJobOp::SetFontStyles,
     "SetFontStyles [fsBold] [fsItalic] [fsUnderline] [fsStrikeOut]"},
    {"SetAlignment", TJobOp::SetAlignment, "SetAlignment taLeftJustify|taRightJustify|taCenter"},
    {"Print", TJobOp::Print, "Print \"texto\" n"},
    {"PrintCode128", TJobOp::PrintCode128, "PrintCode128 \"dados\" csA|csB|csC true|false"},
    {"PrintQRCode", TJobOp::PrintQRCode, "PrintQRCode \"dados\" [size n] [level L|M|Q|H]"},
    {"SendText", TJobOp::SendText, "SendText \"texto\""},
    {"SendBytes", TJobOp::SendBytes, "SendBytes \"27,64\""},
    {"PrintImage", TJobOp::PrintImage, "PrintImage \"arquivo\" [threshold|diffusion]"},
    {"PrintBarcode", TJobOp::PrintBarcode,
     "PrintBarcode ean13|ean8|upca|upce|code39|itf|codabar|code93 \"dados\" [height n] "
     "[width n] [text above|below|both|none]"},
    {"PrintPDF417", TJobOp::PrintPDF417, "PrintPDF417 \"dados\" [columns n] [level n] [module n]"},
    {"SetCodePage", TJobOp::SetCodePage, "SetCodePage windows1252|pc437|pc850|pc858|pc860"},
    {"PrintWrapped", TJobOp::PrintWrapped, "PrintWrapped \"texto\" n"},
    {"SetColumns", TJobOp::SetColumns,
     "SetColumns largura left|right|center [largura left|right|center ...]"},
    {"PrintRow", TJobOp::PrintRow, "PrintRow \"célula\" [\"célula\" ...]"},
    {"PrintRule", TJobOp::PrintRule, "PrintRule [single|double]"},
    {"SetTextSize", TJobOp::SetTextSize, "SetTextSize largura altura"},
    {"SetInverted", TJobOp::SetInverted, "SetInverted true|false"},
}};

template <class T>
struct Named {
  const char* name;
  T value;
};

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

struct Token {
  bool quoted = false;
  std::string value;  // the text (escapes resolved) or the word
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Splits a line into words and quoted texts. Raises the bare reason; the
// caller adds the line number.
std::vector<Token> Tokenize(std::string_view line) {
  std::vector<Token> tokens;
  size_t i = 0;
  while (true) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    if (i >= line.size()) break;
    Token token;
    if (line[i] != '"') {
      const size_t start = i;
      while (i < line.size() && !IsBlank(line[i])) ++i;
      token.value = std::string(line.substr(start, i - start));
      tokens.push_back(std::move(token));
      continue;
    }
    token.quoted = true;
    ++i;
    bool closed = false;
    while (i < line.size()) {
      const char c = line[i];
      if (c == '"') {
        closed = true;
        ++i;
        break;
      }
      if (c != '\\') {
        token.value.push_back(c);
        ++i;
        continue;
      }
      if (i + 1 >= line.size()) throw Exception(SUnclosedQuote.Value());
      const char e = line[i + 1];
      switch (e) {
        case '\\':
        case '"':
          token.value.push_back(e);
          break;
        case 'r':
          token.value.push_back('\r');
          break;
        case 'n':
          token.value.push_back('\n');
          break;
        case 't':
          token.value.push_back('\t');
          break;
        case '0':
          token.value.push_back('\0');
          break;
        case 'x': {
          const int hi = i + 2 < line.size() ? HexDigit(line[i + 2]) : -1;
          const int lo = i + 3 < line.size() ? HexDigit(line[i + 3]) : -1;
          if (hi < 0 || lo < 0) {
            throw Exception(FormatMessage(SBadEscape.Value(),
                                          line.substr(i, std::min<size_t>(4, line.size() - i))));
          }
          token.value.push_back(static_cast<char>(hi * 16 + lo));
          i += 2;
          break;
        }
        default:
          throw Exception(FormatMessage(SBadEscape.Value(), line.substr(i, 2)));
      }
      i += 2;
    }
    if (!closed) throw Exception(SUnclosedQuote.Value());
    if (i < line.size() && !IsBlank(line[i])) {
      size_t end = i;
      while (end < line.size() && !IsBlank(line[end])) ++end;
      throw Exception(FormatMessage(SAfterQuote.Value(), line.substr(i, end - i)));
    }
    tokens.push_back(std::move(token));
  }
  return tokens;
}

template <class T, size_t N>
T Lookup(const std::array<Named<T>, N>& table, const Token& token) {
  if (!token.quoted) {
    for (const Named<T>& entry : table) {
      if (AsciiSameText(entry.name, token.value)) return entry.value;
    }
  }
  std::string choices;
  for (const Named<T>& entry : table) {
    if (!choices.empty()) choices += ", ";
    choices += entry.name;
  }
  throw Exception(FormatMessage(SBadValue.Value(), ShortenForMessage(token.value), choices));
}

uint8_t ParseCount(const Token& token) {
  const std::string& v = token.value;
  if (!token.quoted && !v.empty() && v.size() <= 3 &&
      v.find_first_not_of("0123456789") == std::string::npos) {
    const int n = std::stoi(v);
    if (n <= 255) return static_cast<uint8_t>(n);
  }
  throw Exception(FormatMessage(SBadCount.Value(), ShortenForMessage(v)));
}

const std::string& ParseText(const Token& token) {
  if (!token.quoted)
    throw Exception(FormatMessage(SExpectedText.Value(), ShortenForMessage(token.value)));
  return token.value;
}

TJobOperation ParseLine(std::string_view line) {
  const std::vector<Token> tokens = Tokenize(line);
  const Token& head = tokens.front();
  const OpSpec* spec = nullptr;
  for (const OpSpec& s : kOps) {
    if (!head.quoted && AsciiSameText(s.name, head.value)) spec = &s;
  }
  if (spec == nullptr)
    throw Exception(FormatMessage(SUnknownOperation.Value(), ShortenForMessage(head.value)));

  TJobOperation op;
  op.Op = spec->op;
  const size_t given = tokens.size() - 1;
  auto expect = [&](size_t count) {
    if (given < count) throw Exception(FormatMessage(SMissingArgument.Value(), spec->usage));
    if (given > count) {
      throw Exception(FormatMessage(SExtraArgument.Value(),
                                    ShortenForMessage(tokens[count + 1].value), spec->usage));
    }
  };
  auto arg = [&](size_t i) -> const Token& { return tokens[i + 1]; };

  switch (spec->op) {
    case TJobOp::Initialize:
    case TJobOp::NewLine:
    case TJobOp::OpenDrawer:
      expect(0);
      break;
    case TJobOp::CutPaper:
      if (given > 0) {
        expect(1);
        op.HasCutKind = true;
        op.Cut = Lookup(kCutKinds, arg(0));
      }
      break;
    case TJobOp::PrintWrapped:
      expect(2);
      op.Text = ParseText(arg(0));
      op.Count = ParseCount(arg(1));
      break;
    case TJobOp::SetColumns:
      if (given < 2 || given % 2 != 0) {
        throw Exception(FormatMessage(SMissingArgument.Value(), spec->usage));
      }
      for (size_t i = 0; i < given; i += 2) {
        op.Columns.push_back({ParseCount(arg(i)), Lookup(kColumnAlignments, arg(i + 1))});
      }
      break;
    case TJobOp::PrintRow:
      if (given < 1) expect(1);
      for (size_t i = 0; i < given; ++i) op.Cells.push_back(ParseText(arg(i)));
      break;
    case TJobOp::PrintRule:
      if (given > 0) {
        expect(1);
        op.Rule = Lookup(kRuleStyles, arg(0));
      }
      break;
    case TJobOp::SetTextSize:
      expect(2);
      op.TextWidth = ParseCount(arg(0));
      op.TextHeight = ParseCount(arg(1));
      if (op.TextWidth < 1 || op.TextWidth > 8 || op.TextHeight < 1 || op.TextHeight > 8) {
        throw Exception(
            FormatMessage(tillvoxstr::STextSizeRange.Value(), op.TextWidth, op.TextHeight));
      }
      break;
    case TJobOp::SetInverted:
      expect(1);
      op.Inverted = Lookup(kBooleans, arg(0));
      break;
    case TJobOp::LineFeed:
      expect(1);
      op.Count = ParseCount(arg(0));
      break;
    case TJobOp::SetFontWidth:
      expect(1);
      op.Width = Lookup(kWidths, arg(0));
      break;
    case TJobOp::SetFontStyles:
      for (size_t i = 0; i < given; ++i) op.Styles = op.Styles + Lookup(kStyles, arg(i));
      break;
    case TJobOp::SetAlignment:
      expect(1);
      op.Alignment = Lookup(kAlignments, arg(0));
      break;
    case TJobOp::Print:
      expect(2);
      op.Text = ParseText(arg(0));
      op.Count = ParseCount(arg(1));
      break;
    case TJobOp::PrintCode128:
      expect(3);
      op.Text = ParseText(arg(0));
      op.Subset = Lookup(kSubsets, arg(1));
      op.HumanReadable = Lookup(kBooleans, arg(2));
      break;
    case TJobOp::PrintQRCode:
      if (given < 1) expect(1);
      op.Text = ParseText(arg(0));
      // Name-value pairs, in any order; without them, the original form.
      for (size_t i = 1; i < given; i += 2) {
        const TSetting setting = Lookup(kQRSettings, arg(i));
        if (i + 1 >= given) throw Exception(FormatMessage(SMissingArgument.Value(), spec->usage));
        op.HasQROptions = true;
        if (setting == TSetting::Size) {
          op.QR.ModuleSize = ParseCount(arg(i + 1));
        } else {
          op.QR.Level = Lookup(kQRLevels, arg(i + 1));
        }
      }
      break;
    case TJobOp::SendText:
      expect(1);
      op.Text = ParseText(arg(0));
      break;
    case TJobOp::SendBytes:
      expect(1);
      op.Text = ParseText(arg(0));
      ParseByteCodes(op.Text);  // a bad code is a fault of the script, found before printing
      break;
    case TJobOp::PrintImage:
      if (given < 1 || given > 2) expect(given < 1 ? 1 : 2);
      op.Text = ParseText(arg(0));
      if (given == 2) op.Image.Dithering = Lookup(kDitherings, arg(1));
      break;
    case TJobOp::SetCodePage:
      expect(1);
      op.CodePage = Lookup(kCodePages, arg(0));
      break;
    case TJobOp::PrintBarcode:
    case TJobOp::PrintPDF417: {
      const bool barcode = spec->op == TJobOp::PrintBarcode;
      const size_t first = barcode ? 2 : 1;
      if (given < first) expect(first);
      if (barcode) op.Barcode = Lookup(kBarcodeKinds, arg(0));
      op.Text = ParseText(arg(first - 1));
      // Name-value pairs, in any order.
      for (size_t i = first; i < given; i += 2) {
        const TSetting setting = Lookup(barcode ? kBarcodeSettings : kPDF417Settings, arg(i));
        if (i + 1 >= given) throw Exception(FormatMessage(SMissingArgument.Value(), spec->usage));
        const Token& value = arg(i + 1);
        switch (setting) {
          case TSetting::Height:
            op.BarcodeOptions.Height = ParseCount(value);
            break;
          case TSetting::Width:
            op.BarcodeOptions.ModuleWidth = ParseCount(value);
            break;
          case TSetting::Text:
            op.BarcodeOptions.Text = Lookup(kBarcodeTexts, value);
            break;
          case TSetting::Columns:
            op.PDF417.Columns = ParseCount(value);
            break;
          case TSetting::Level:
            op.PDF417.ErrorLevel = ParseCount(value);
            break;
          case TSetting::Module:
            op.PDF417.ModuleWidth = ParseCount(value);
            break;
          case TSetting::Size:
          case TSetting::QRLevel:
            break;
        }
      }
      // Data a printer cannot take is a fault of the script, found before
      // printing.
      if (barcode) {
        CheckBarcodeOptions(op.BarcodeOptions);
        CheckBarcodeData(op.Barcode, op.Text);
      } else {
        CheckPDF417(op.Text, op.PDF417);
      }
      break;
    }
  }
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

TJobScript TJobScript::Load(const std::string& path) {
  const auto fail = [&](int code) {
    throw EFOpenError(FormatMessage(rtlconsts::SFOpenErrorEx.Value(), path, std::strerror(code)));
  };
  // A folder opens as a stream that reads nothing: it would pass for an
  // empty script and the device would be opened (a file emptied) for it.
  std::error_code ec;
  if (std::filesystem::is_directory(Utf8Path(path), ec)) fail(EISDIR);
  std::ifstream in(Utf8Path(path), std::ios::binary);
  if (!in) fail(errno);
  const std::string text = ReadScriptText(in, "\"" + path + "\"");
  if (in.bad()) fail(errno != 0 ? errno : EIO);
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
  switch (op.Op) {
    case TJobOp::Initialize:
      printer.Initialize();
      break;
    case TJobOp::NewLine:
      printer.NewLine();
      break;
    case TJobOp::LineFeed:
      printer.LineFeed(op.Count);
      break;
    case TJobOp::CutPaper:
      if (op.HasCutKind) {
        printer.CutPaper(op.Cut);
      } else {
        printer.CutPaper();
      }
      break;
    case TJobOp::OpenDrawer:
      printer.OpenDrawer();
      break;
    case TJobOp::SetFontWidth:
      printer.SetFontWidth(op.Width);
      break;
    case TJobOp::SetFontStyles:
      printer.SetFontStyles(op.Styles);
      break;
    case TJobOp::SetAlignment:
      printer.SetAlignment(op.Alignment);
      break;
    case TJobOp::Print:
      printer.Print(op.Text, op.Count);
      break;
    case TJobOp::PrintCode128:
      printer.PrintCode128(op.Text, op.Subset, op.HumanReadable);
      break;
    case TJobOp::PrintQRCode:
      if (op.HasQROptions) {
        printer.PrintQRCode(op.Text, op.QR);
      } else {
        printer.PrintQRCode(op.Text);
      }
      break;
    case TJobOp::SendText:
      printer.SendText(op.Text);
      break;
    case TJobOp::SendBytes:
      printer.SendBytes(op.Text);
      break;
    case TJobOp::PrintImage:
      printer.PrintImage(op.Text, op.Image);
      break;
    case TJobOp::PrintBarcode:
      printer.PrintBarcode(op.Barcode, op.Text, op.BarcodeOptions);
      break;
    case TJobOp::PrintPDF417:
      printer.PrintPDF417(op.Text, op.PDF417);
      break;
    case TJobOp::SetCodePage:
      printer.SetCodePage(op.CodePage);
      break;
    case TJobOp::PrintWrapped:
      printer.PrintWrapped(op.Text, op.Count);
      break;
    case TJobOp::SetColumns:
      printer.SetColumns(op.Columns);
      break;
    case TJobOp::PrintRow:
      printer.PrintRow(op.Cells);
      break;
    case TJobOp::PrintRule:
      printer.PrintRule(op.Rule);
      break;
    case TJobOp::SetTextSize:
      printer.SetTextSize(op.TextWidth, op.TextHeight);
      break;
    case TJobOp::SetInverted:
      printer.SetInverted(op.Inverted);
      break;
  }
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
  for (const OpSpec& s : kOps) forms.emplace_back(s.usage);
  return forms;
}

}  // namespace tillvox::cli
