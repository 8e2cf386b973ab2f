#include "core/TillvoxBarcode.h"

#include <string_view>

#include "platform/Errors.h"
#include "platform/Format.h"
#include "platform/Text.h"

namespace tillvox {

namespace tillvoxbarcodestr {
TResourceString SBarcodeRule("tillvoxbarcode.sbarcoderule", "Código de barras %s inválido: %s");
TResourceString SEmpty("tillvoxbarcode.sempty", "não há dados.");
TResourceString SDigitsOnly("tillvoxbarcode.sdigitsonly",
                            "aceita apenas dígitos de 0 a 9, e \"%s\" não é um.");
TResourceString SLength("tillvoxbarcode.slength",
                        "precisa de %d dígitos, ou %d com o dígito verificador; recebeu %d.");
TResourceString SUpceLength("tillvoxbarcode.supcelength",
                            "precisa de 6 dígitos, 7 com o sistema de numeração 0 ou 8 com o "
                            "dígito verificador; recebeu %d.");
TResourceString SUpceSystem("tillvoxbarcode.supcesystem",
                            "o sistema de numeração (primeiro dígito) deve ser 0, não %s.");
TResourceString SCheckDigit("tillvoxbarcode.scheckdigit",
                            "dígito verificador errado: o último dígito deveria ser %s, não %s.");
TResourceString SBadChar("tillvoxbarcode.sbadchar", "o caractere \"%s\" não é permitido (use %s).");
TResourceString SCodabarEnds("tillvoxbarcode.scodabarends",
                             "deve começar e terminar com A, B, C ou D, ou não ter nenhum dos "
                             "dois.");
TResourceString STooLong("tillvoxbarcode.stoolong",
                         "longo demais: %d caracteres; o comando aceita no máximo %d.");
TResourceString SBadOption("tillvoxbarcode.sbadoption",
                           "%s fora do intervalo: %d (use de %d a %d).");
TResourceString SPDF417("tillvoxbarcode.spdf417", "PDF417 inválido: %s");
TResourceString SCode128("tillvoxbarcode.scode128", "Código 128 inválido: %s");
TResourceString SCode128Char("tillvoxbarcode.scode128char",
                             "o caractere \"%s\" não existe no conjunto %s (use %s).");
TResourceString SCode128SetA("tillvoxbarcode.scode128seta",
                             "letras maiúsculas, dígitos, pontuação e controles ASCII");
TResourceString SCode128SetB("tillvoxbarcode.scode128setb",
                             "letras, dígitos e pontuação ASCII, sem acentos");
TResourceString SCode128SetC("tillvoxbarcode.scode128setc", "apenas dígitos de 0 a 9");
TResourceString SCode128Odd("tillvoxbarcode.scode128odd",
                            "o conjunto C codifica pares de dígitos e recebeu %d dígitos, um "
                            "número ímpar.");
TResourceString SCode128Long("tillvoxbarcode.scode128long",
                             "longo demais: %d caracteres no conjunto %s; o modelo \"%s\" "
                             "imprime no máximo %d.");
}  // namespace tillvoxbarcodestr

using namespace tillvoxbarcodestr;

namespace {

constexpr size_t kMaxBarcodeData = 255;  // the one-byte length of the commands
// What one PDF417 symbol holds in the densest (text) compaction.
constexpr size_t kMaxPDF417Data = 1850;

[[noreturn]] void Fail(TBarcodeKind kind, const std::string& rule) {
  throw Exception(FormatMessage(SBarcodeRule.Value(), BarcodeKindName(kind), rule));
}

// A character as the message shows it: printable ASCII as itself, anything
// else by its code.
std::string Shown(char c) {
  const auto b = static_cast<unsigned char>(c);
  if (b >= 0x20 && b < 0x7F) return std::string(1, c);
  return FormatMessage("\\x%02X", static_cast<unsigned>(b));
}

void RequireDigits(TBarcodeKind kind, std::string_view data) {
  for (char c : data) {
    if (c < '0' || c > '9') Fail(kind, FormatMessage(SDigitsOnly.Value(), Shown(c)));
  }
}

// The GS1 check digit: weights 3 and 1 alternating from the rightmost digit.
char Gs1CheckDigit(std::string_view digits) {
  int sum = 0;
  int weight = 3;
  for (size_t i = digits.size(); i-- > 0;) {
    sum += (digits[i] - '0') * weight;
    weight = 4 - weight;
  }
  return static_cast<char>('0' + (10 - sum % 10) % 10);
}

std::string WithCheckDigit(TBarcodeKind kind, const std::string& data, size_t bare) {
  RequireDigits(kind, data);
  if (data.size() == bare) return data + Gs1CheckDigit(data);
  if (data.size() != bare + 1) {
    Fail(kind, FormatMessage(SLength.Value(), static_cast<int>(bare), static_cast<int>(bare + 1),
                             static_cast<int>(data.size())));
  }
  const char expected = Gs1CheckDigit(std::string_view(data).substr(0, bare));
  if (data.back() != expected) {
    Fail(kind,
         FormatMessage(SCheckDigit.Value(), std::string(1, expected), std::string(1, data.back())));
  }
  return data;
}

// The UPC-A number a UPC-E number stands for (number system and 6 digits).
// Appended piece by piece: GCC 12 at -O3 warns (-Wrestrict, falsely) about
// chains of + on std::string temporaries.
std::string ExpandUpce(std::string_view s) {
  const std::string_view d = s.substr(1, 6);
  std::string out(1, s[0]);
  switch (d[5]) {
    case '0':
    case '1':
    case '2':
      out.append(d.substr(0, 2));
      out += d[5];
      out += "0000";
      out.append(d.substr(2, 3));
      break;
    case '3':
      out.append(d.substr(0, 3));
      out += "00000";
      out.append(d.substr(3, 2));
      break;
    case '4':
      out.append(d.substr(0, 4));
      out += "00000";
      out += d[4];
      break;
    default:
      out.append(d.substr(0, 5));
      out += "0000";
      out += d[5];
      break;
  }
  return out;
}

std::string CheckUpce(const std::string& data) {
  RequireDigits(bkUPCE, data);
  std::string full;
  if (data.size() == 6) {
    full = "0" + data;
  } else if (data.size() == 7 || data.size() == 8) {
    full = data;
  } else {
    Fail(bkUPCE, FormatMessage(SUpceLength.Value(), static_cast<int>(data.size())));
  }
  if (full[0] != '0') Fail(bkUPCE, FormatMessage(SUpceSystem.Value(), full.substr(0, 1)));
  const char expected = Gs1CheckDigit(ExpandUpce(full));
  if (full.size() == 7) {
    full += expected;
    return full;
  }
  if (full.back() != expected) {
    Fail(bkUPCE,
         FormatMessage(SCheckDigit.Value(), std::string(1, expected), std::string(1, full.back())));
  }
  return full;
}

void RequireCharset(TBarcodeKind kind, std::string_view data, std::string_view allowed,
                    const char* shown) {
  for (char c : data) {
    if (allowed.find(c) == std::string_view::npos || c == '\0') {
      Fail(kind, FormatMessage(SBadChar.Value(), Shown(c), shown));
    }
  }
}

bool IsCodabarEnd(char c) { return (c >= 'A' && c <= 'D') || (c >= 'a' && c <= 'd'); }

}  // namespace

const char* BarcodeKindName(TBarcodeKind kind) {
  switch (kind) {
    case bkEAN13:
      return "EAN-13";
    case bkEAN8:
      return "EAN-8";
    case bkUPCA:
      return "UPC-A";
    case bkUPCE:
      return "UPC-E";
    case bkCode39:
      return "Code 39";
    case bkITF:
      return "ITF";
    case bkCodabar:
      return "Codabar";
    case bkCode93:
      return "Code 93";
  }
  return "?";
}

std::string CheckBarcodeData(TBarcodeKind kind, const std::string& data) {
  if (data.empty()) Fail(kind, SEmpty.Value());
  if (data.size() > kMaxBarcodeData) {
    Fail(kind, FormatMessage(STooLong.Value(), static_cast<int>(data.size()),
                             static_cast<int>(kMaxBarcodeData)));
  }
  switch (kind) {
    case bkEAN13:
      return WithCheckDigit(kind, data, 12);
    case bkEAN8:
      return WithCheckDigit(kind, data, 7);
    case bkUPCA:
      return WithCheckDigit(kind, data, 11);
    case bkUPCE:
      return CheckUpce(data);
    case bkCode39:
      RequireCharset(kind, data, "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ -.$/+%",
                     "0-9, A-Z maiúsculas, espaço e - . $ / + %");
      return data;
    case bkITF: {
      RequireDigits(kind, data);
      if (data.size() % 2 == 0) return data;
      // Interleaving takes digit pairs: an odd count is completed by the
      // check digit, as ITF-14 does.
      if (data.size() + 1 > kMaxBarcodeData) {
        Fail(kind, FormatMessage(STooLong.Value(), static_cast<int>(data.size() + 1),
                                 static_cast<int>(kMaxBarcodeData)));
      }
      return data + Gs1CheckDigit(data);
    }
    case bkCodabar: {
      const bool starts = IsCodabarEnd(data.front());
      const bool ends = data.size() >= 2 && IsCodabarEnd(data.back());
      std::string body = data;
      if (starts && ends) {
        body = data.substr(1, data.size() - 2);
      } else if (starts || IsCodabarEnd(data.back())) {
        Fail(kind, SCodabarEnds.Value());
      }
      RequireCharset(kind, body, "0123456789-$:/.+", "0-9 e - $ : / . +, entre A, B, C ou D");
      if (starts && ends)
        return AsciiUpperCase(data.substr(0, 1)) + body +
               AsciiUpperCase(data.substr(data.size() - 1));
      if (data.size() + 2 > kMaxBarcodeData) {
        Fail(kind, FormatMessage(STooLong.Value(), static_cast<int>(data.size() + 2),
                                 static_cast<int>(kMaxBarcodeData)));
      }
      return "A" + data + "A";
    }
    case bkCode93:
      for (char c : data) {
        // No NUL: a maker's command ends its data at one, and what follows
        // would reach the printer as commands.
        if (c == '\0' || static_cast<unsigned char>(c) > 0x7F) {
          Fail(kind, FormatMessage(SBadChar.Value(), Shown(c), "ASCII de 1 a 127"));
        }
      }
      return data;
  }
  return data;
}

void CheckCode128Data(const std::string& data, TCode128Subset subset, size_t maxLength,
                      const std::string& model) {
  const auto fail = [](const std::string& rule) {
    throw Exception(FormatMessage(SCode128.Value(), rule));
  };
  if (data.empty()) fail(SEmpty.Value());
  const char* setName = subset == csA ? "A" : subset == csB ? "B" : "C";
  for (size_t i = 0; i < data.size(); ++i) {
    const auto b = static_cast<unsigned char>(data[i]);
    const bool ok = subset == csA   ? b < 0x60
                    : subset == csB ? b >= 0x20 && b < 0x80
                                    : b >= '0' && b <= '9';
    if (!ok) {
      const TResourceString& set = subset == csA   ? SCode128SetA
                                   : subset == csB ? SCode128SetB
                                                   : SCode128SetC;
      // A letter with an accent is named as the user typed it.
      const size_t n = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
      const std::string_view sequence = std::string_view(data).substr(i, n);
      const std::string shown = n > 1 && sequence.size() == n && IsValidUtf8(sequence)
                                    ? std::string(sequence)
                                    : Shown(data[i]);
      fail(FormatMessage(SCode128Char.Value(), shown, setName, set.Value()));
    }
  }
  if (subset == csC && data.size() % 2 != 0) {
    fail(FormatMessage(SCode128Odd.Value(), static_cast<long long>(data.size())));
  }
  if (maxLength > 0 && data.size() > maxLength) {
    fail(FormatMessage(SCode128Long.Value(), static_cast<long long>(data.size()), setName, model,
                       static_cast<long long>(maxLength)));
  }
}

void CheckBarcodeRange(const char* what, int value, int low, int high) {
  if (value < low || value > high) {
    throw Exception(FormatMessage(SBadOption.Value(), what, value, low, high));
  }
}

void CheckBarcodeOptions(const TBarcodeOptions& options) {
  CheckBarcodeRange("largura do módulo", options.ModuleWidth, 2, 6);
  CheckBarcodeRange("altura", options.Height, 1, 255);
  CheckBarcodeRange("posição do texto", options.Text, btNone, btBoth);
}

void CheckPDF417(const std::string& data, const TPDF417Options& options) {
  if (data.empty()) throw Exception(FormatMessage(SPDF417.Value(), SEmpty.Value()));
  if (data.size() > kMaxPDF417Data) {
    throw Exception(FormatMessage(SPDF417.Value(),
                                  FormatMessage(STooLong.Value(), static_cast<int>(data.size()),
                                                static_cast<int>(kMaxPDF417Data))));
  }
  CheckBarcodeRange("número de colunas", options.Columns, 0, 30);
  CheckBarcodeRange("nível de correção", options.ErrorLevel, 0, 8);
  CheckBarcodeRange("largura do módulo", options.ModuleWidth, 2, 8);
  CheckBarcodeRange("altura da linha", options.RowHeight, 2, 8);
}

}  // namespace tillvox
