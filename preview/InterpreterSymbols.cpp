// Bar codes and two-dimensional symbols: their commands read, the symbols
// encoded by zint and libqrencode and placed like the printer would.
#include <algorithm>

#include "core/TillvoxBarcode.h"
#include "platform/Format.h"
#include "preview/Interpreter.h"

namespace tillvox::preview::detail {

namespace {

std::string Printable(std::string_view content) {
  std::string text;
  for (char ch : content) {
    if (static_cast<unsigned char>(ch) >= 0x20) text += ch;
  }
  return text;
}

TQrLevel LevelFrom(int index) { return static_cast<TQrLevel>(std::clamp(index, 0, 3)); }

// The symbologies of GS k, by m (0-6 NUL-terminated, 65-79 with a length):
// the kinds the drivers write (core/CommandValues.h), and those they do not.
bool LinearKind(int m, TZintKind& kind, const char*& name) {
  TBarcodeKind written{};
  if (BarcodeKindOf(kGsBarcodes, m <= 6 ? m + kGsFunctionA : m, written)) {
    kind = ZintKindOf(written);
    name = BarcodeKindName(written);
    return true;
  }
  struct Entry {
    int M;
    TZintKind Kind;
    const char* Name;
  };
  static constexpr Entry kKinds[] = {
      {74, TZintKind::Gs1_128, "GS1-128"},
      // GS k 75-78: Epson's GS1 DataBar kinds (ESC/POS Command Reference,
      // GS k <Function B>).
      {75, TZintKind::DataBarOmni, "GS1 DataBar"},
      {76, TZintKind::DataBarTruncated, "GS1 DataBar Truncated"},
      {77, TZintKind::DataBarLimited, "GS1 DataBar Limited"},
      {78, TZintKind::DataBarExpanded, "GS1 DataBar Expanded"},
      {79, TZintKind::Code128, "Code 128"},
  };
  for (const Entry& e : kKinds) {
    if (e.M != m) continue;
    kind = e.Kind;
    name = e.Name;
    return true;
  }
  return false;
}

// The data of ESC/POS Code 128: code sets announced with {A, {B, {C; in
// set C each byte is a pair of digits. Without an announcement the data
// is taken as it is.
bool DecodeCode128Sets(std::string_view data, std::string& content, std::string& error,
                       bool& announced) {
  announced = !data.empty() && data[0] == '{';
  if (!announced) {
    content = data;
    return true;
  }
  char set = 'B';
  for (size_t i = 0; i < data.size(); ++i) {
    const auto b = static_cast<unsigned char>(data[i]);
    if (b == '{' && i + 1 < data.size()) {
      const char next = data[++i];
      if (next >= 'A' && next <= 'C') {
        set = next;
      } else if (next == '{') {
        content += '{';
      } else if (next == 'S' || (next >= '1' && next <= '4')) {
        // Shift and function characters carry no data of their own.
      } else {
        error = FormatMessage(SCode128Selection.Value(), std::string(1, next));
        return false;
      }
      continue;
    }
    if (set == 'C') {
      if (b > 99) {
        error = FormatMessage(SCode128SetC.Value(), MarkHex(data.substr(i, 1)));
        return false;
      }
      content += static_cast<char>('0' + b / 10);
      content += static_cast<char>('0' + b % 10);
    } else {
      content += static_cast<char>(b);
    }
  }
  return true;
}

// The data of a Code 128 given as its symbol values (Wincor Nixdorf's
// TH230): a start code 103 to 105 for set A, B or C, then values of the set
// in use; 98 shifts one value to the other of A and B, 99 to 101 switch to
// C, B and A, 96, 97 and 102 are function characters (in A and B; 101 is
// FNC4 in A, 100 in B), which carry no data. The printer adds the check
// digit and the stop character.
bool DecodeCode128Values(std::string_view data, std::string& content, std::string& error) {
  const auto badValue = [&](size_t i) {
    error = FormatMessage(SCode128Value.Value(), MarkHex(data.substr(i, 1)));
    return false;
  };
  if (data.empty()) return badValue(0);
  const auto start = static_cast<unsigned char>(data[0]);
  if (start < 103 || start > 105) return badValue(0);
  char set = static_cast<char>('A' + (start - 103));
  bool shifted = false;
  for (size_t i = 1; i < data.size(); ++i) {
    const auto v = static_cast<unsigned char>(data[i]);
    const char in = shifted ? (set == 'A' ? 'B' : 'A') : set;
    shifted = false;
    if (in == 'C') {
      if (v < 100) {
        content += static_cast<char>('0' + v / 10);
        content += static_cast<char>('0' + v % 10);
      } else if (v == 100 || v == 101) {
        set = v == 100 ? 'B' : 'A';
      } else if (v != 102) {
        return badValue(i);
      }
      continue;
    }
    if (v < 96) {
      content += static_cast<char>(in == 'A' && v >= 64 ? v - 64 : v + 32);
    } else if (v == 98) {
      shifted = true;
    } else if (v == 99) {
      set = 'C';
    } else if ((v == 100 && in == 'A') || (v == 101 && in == 'B')) {
      set = v == 100 ? 'B' : 'A';
    } else if (v > 102) {
      return badValue(i);
    }
  }
  return true;
}

// The data of GS1-128 and GS1 DataBar Expanded as Epson's printers take it
// (the ColorWorks and TM-C manuals' GS k pages): application identifiers in
// parentheses, '*' skipped, {1 for FNC1 (which zint puts between the
// identifiers itself) and {{, {(, {), {* for the characters themselves.
bool DecodeGs1(std::string_view data, std::string& content, std::string& error) {
  for (size_t i = 0; i < data.size(); ++i) {
    const char b = data[i];
    if (b == '*') continue;
    if (b != '{') {
      content += b;
      continue;
    }
    const char next = i + 1 < data.size() ? data[++i] : '\0';
    if (next == '1') continue;
    if (next == '{' || next == '*') {
      content += next;
    } else {
      error = FormatMessage(SCode128Selection.Value(), std::string(1, next));
      return false;
    }
  }
  return true;
}

}  // namespace

// Draws a 1-D symbol with its human-readable text.
void Interpreter::PlaceSymbol(const TSymbol& symbol, const std::string& hriText, int module,
                              int height, int hri, bool hriSmall) {
  const double width = static_cast<double>(symbol.Width) * module;
  const double x = AlignedX(width);
  if (hri & 1) PlaceHri(hriText, x, width, hriSmall);
  if (receipt_.Truncated) return;
  receipt_.Bars.push_back({x, y_, module, height, symbol.Modules});
  Advance(height);
  if (hri & 2) {
    Advance(kHriGap);
    PlaceHri(hriText, x, width, hriSmall);
  }
}

// Draws a Code 128 of the content with its human-readable text.
void Interpreter::PlaceBars(std::string_view content, int module, int height, int hri,
                            bool hriSmall) {
  FlushLineIfPending();
  const TSymbol symbol = EncodeCode128(content);
  if (!symbol.Ok) return Problem(FormatMessage(SSymbolInvalid.Value(), "Code 128", symbol.Error));
  PlaceSymbol(symbol, Printable(content), module, height, hri, hriSmall);
}

void Interpreter::PlaceHri(const std::string& text, double barsX, double barsWidth, bool small) {
  if (receipt_.Truncated) return;
  const double cell =
      small ? static_cast<double>(textWidth_) / std::max(1, profile_.Columns[1]) : kDotsPerColumn;
  const double height = small ? kFontBHeight : kFontAHeight;
  double x = barsX + (barsWidth - cell * static_cast<double>(text.size())) / 2;
  x = std::clamp(x, 0.0, std::max(0.0, paper_ - cell * static_cast<double>(text.size())));
  TTextLine line;
  line.Bottom = y_ + height;
  for (char ch : text) {
    if (x + cell > paper_ + 0.01) break;
    TGlyph g;
    g.X = x;
    g.Width = cell;
    g.Height = height;
    g.Code = static_cast<unsigned char>(ch);
    line.Glyphs.push_back(g);
    x += cell;
  }
  receipt_.Lines.push_back(std::move(line));
  Advance(height);
}

void Interpreter::PlaceMatrix(const TSymbol& symbol, int moduleWidth, int moduleHeight) {
  if (receipt_.Truncated) return;
  const double width = static_cast<double>(symbol.Width) * moduleWidth;
  const double x = AlignedX(width);
  if (receipt_.Truncated) return;
  receipt_.Matrices.push_back(
      {x, y_, moduleWidth, moduleHeight, symbol.Width, symbol.Rows, symbol.Modules});
  Advance(static_cast<double>(symbol.Rows) * moduleHeight);
}

void Interpreter::PlaceQr(std::string_view data, int module, TQrLevel level) {
  FlushLineIfPending();
  if (data.empty()) return Problem(FormatMessage(SSymbolEmpty.Value(), "QR code"));
  const TSymbol symbol = EncodeQr(data, level);
  if (!symbol.Ok) return Problem(FormatMessage(SSymbolFailed.Value(), "QR code", symbol.Error));
  PlaceMatrix(symbol, module, module);
}

// Neither libqrencode nor zint (nor another library Debian has) draws QR
// model 1, and a model 2 symbol in its place would read back as if the
// printer printed it: the print is marked, nothing drawn.
void Interpreter::PrintStoredQr(std::string_view command) {
  if (mode_.QrModel == 2) return PlaceQr(qrData_, mode_.QrModule, mode_.QrLevel);
  FlushLineIfPending();
  Problem(FormatMessage(SQrModelNotDrawn.Value(), MarkHex(command)));
}

// GS k m ...: ESC/POS bar codes, drawn by zint.
size_t Interpreter::BarcodeGs(std::string_view rest, size_t code) {
  if (rest.size() <= code) return IncompleteAll(rest);
  const auto m = static_cast<unsigned char>(rest[code]);
  std::string_view data;
  size_t total = 0;
  if (m <= 6) {
    // NUL-terminated printable data; the printer takes at most 255 bytes.
    size_t end = code + 1;
    while (end < rest.size() && static_cast<unsigned char>(rest[end]) >= 0x20) ++end;
    if (end == rest.size() && rest.size() <= code + 256) return IncompleteAll(rest);
    if (end == rest.size() || rest[end] != '\0' || end > code + 256) {
      // Data that cannot be this command's is marked with it, up to the
      // first control byte, not printed as text.
      Invalid(rest, end);
      return end;
    }
    data = rest.substr(code + 1, end - code - 1);
    total = end + 1;
  } else if (m >= 65 && m <= 79) {
    if (rest.size() < code + 2) return IncompleteAll(rest);
    const size_t n = static_cast<unsigned char>(rest[code + 1]);
    if (rest.size() < code + 2 + n) return IncompleteAll(rest);
    data = rest.substr(code + 2, n);
    total = code + 2 + n;
  } else {
    Invalid(rest, code + 1);
    return code + 1;
  }
  FlushLineIfPending();
  if (m == kGsCode128) return Code128Gs(data, total);
  TZintKind kind{};
  const char* name = nullptr;
  if (!LinearKind(m, kind, name)) {
    Problem(FormatMessage(SBarcodeNotDrawn.Value(), MarkHex(rest.substr(0, total))));
    return total;
  }
  PlaceLinear(kind, name, data, mode_.BarModule, mode_.BarHeight, mode_.HriPosition,
              mode_.HriSmall);
  return total;
}

// Draws a 1-D symbol of the data through zint, with its human-readable
// text.
void Interpreter::PlaceLinear(TZintKind kind, const char* name, std::string_view data, int module,
                              int height, int hri, bool hriSmall) {
  FlushLineIfPending();
  std::string content(data);
  if (kind == TZintKind::Gs1_128 || kind == TZintKind::DataBarExpanded) {
    std::string error;
    content.clear();
    if (!DecodeGs1(data, content, error)) {
      return Problem(FormatMessage(SSymbolInvalid.Value(), name, error));
    }
  }
  if (kind == TZintKind::Code39) {
    // The printer's start and stop characters; zint adds its own.
    if (content.size() >= 2 && content.front() == '*' && content.back() == '*') {
      content = content.substr(1, content.size() - 2);
    }
  }
  const TSymbol symbol = EncodeZint(kind, content);
  if (!symbol.Ok) return Problem(FormatMessage(SSymbolInvalid.Value(), name, symbol.Error));
  const std::string text = symbol.Text.empty() ? Printable(data) : symbol.Text;
  PlaceSymbol(symbol, text, module, height, hri, hriSmall);
}

size_t Interpreter::Code128Gs(std::string_view data, size_t total) {
  std::string content;
  std::string error;
  if (profile_.Code128Values) {
    if (!DecodeCode128Values(data, content, error)) {
      Problem(FormatMessage(SSymbolInvalid.Value(), "Code 128", error));
    } else {
      PlaceBars(content, mode_.BarModule, mode_.BarHeight, mode_.HriPosition, mode_.HriSmall);
    }
    return total;
  }
  bool announced = false;
  if (!DecodeCode128Sets(data, content, error, announced)) {
    Problem(FormatMessage(SSymbolInvalid.Value(), "Code 128", error));
    return total;
  }
  if (!announced && profile_.CommandSet != TCommandSet::Bematech &&
      profile_.CommandSet != TCommandSet::Diebold) {
    Problem(SCode128Automatic);
  }
  PlaceBars(content, mode_.BarModule, mode_.BarHeight, mode_.HriPosition, mode_.HriSmall);
  return total;
}

// GS ( k pL pH cn fn ...: two-dimensional symbols: QR (cn 49) by
// libqrencode, PDF417 (48), Aztec (53) and Data Matrix (54) by zint.
size_t Interpreter::Symbol2dGs(std::string_view rest, size_t code) {
  size_t length = 0;
  if (!LengthField(rest, code, length)) return IncompleteAll(rest);
  const size_t total = code + 2 + length;
  const std::string_view body = rest.substr(code + 2, length);
  if (body.size() < 2) {
    Invalid(rest, total);
    return total;
  }
  const auto cn = static_cast<unsigned char>(body[0]);
  const auto fn = static_cast<unsigned char>(body[1]);
  const auto arg = [&](size_t i) {
    return body.size() > i ? static_cast<int>(static_cast<unsigned char>(body[i])) : -1;
  };
  const auto invalid = [&] { Invalid(rest, std::min<size_t>(total, code + 2 + 8)); };
  switch (cn) {
    case 49:
      Qr2d(fn, arg, body, rest.substr(0, total), invalid);
      break;
    case 48:
      Pdf417(fn, arg, body, invalid);
      break;
    case 53:
    case 54:
      AztecOrMatrix(cn == 53, fn, arg, body, invalid);
      break;
    case 50:
      MaxiCode(fn, arg, body, invalid);
      break;
    default:
      // 2-D GS1 DataBar and composite symbols: settings are silent, the
      // print is marked.
      if (fn == 81) {
        FlushLineIfPending();
        Problem(FormatMessage(SSymbol2dNotDrawn.Value(), MarkHex(rest.substr(0, total))));
      }
  }
  return total;
}

template <typename Arg, typename Fail>
void Interpreter::Qr2d(int fn, const Arg& arg, std::string_view body, std::string_view command,
                       const Fail& invalid) {
  switch (fn) {
    // Model: n1 49 for model 1, 50 for model 2, and n2 0 (Epson TM-T81
    // technical sheets, GS ( k function 165).
    case 65:
      if ((arg(2) == 49 || arg(2) == 50) && arg(3) == 0) {
        mode_.QrModel = arg(2) - 48;
      } else {
        invalid();
      }
      break;
    case 67:  // module size
      if (arg(2) >= 1 && arg(2) <= 16) {
        mode_.QrModule = arg(2);
      } else {
        invalid();
      }
      break;
    case 69:  // error correction
      if (arg(2) >= 48 && arg(2) <= 51) {
        mode_.QrLevel = LevelFrom(arg(2) - 48);
      } else {
        invalid();
      }
      break;
    case 80:  // store
      if (body.size() < 3) {
        invalid();
      } else {
        qrData_ = std::string(body.substr(3));
      }
      break;
    case 81:  // print
      PrintStoredQr(command);
      break;
    case 82:  // size query
      break;
    default:
      invalid();
  }
}

template <typename Arg, typename Fail>
void Interpreter::Pdf417(int fn, const Arg& arg, std::string_view body, const Fail& invalid) {
  Symbol2dSettings& s = symbols_;
  switch (fn) {
    case 65:  // columns, 0 = automatic
      if (arg(2) >= 0 && arg(2) <= 30)
        s.Pdf417Columns = arg(2);
      else
        invalid();
      break;
    case 66:  // rows: zint chooses them from the columns
      s.Pdf417Rows = arg(2);
      break;
    case 67:  // module width in dots
      if (arg(2) >= 1 && arg(2) <= 8)
        s.Pdf417Module = arg(2);
      else
        invalid();
      break;
    case 68:  // row height, times the module width
      if (arg(2) >= 2 && arg(2) <= 8)
        s.Pdf417RowHeight = arg(2);
      else
        invalid();
      break;
    case 69:  // error correction: m 48 and a level '0'-'8', or a ratio
      if (arg(2) == 48 && arg(3) >= 48 && arg(3) <= 56)
        s.Pdf417Level = arg(3) - 48;
      else if (arg(2) == 49 && arg(3) >= 1 && arg(3) <= 40)
        s.Pdf417Level = -1;
      else
        invalid();
      break;
    case 70:  // standard or truncated
      s.Pdf417Truncated = arg(2) == 1;
      break;
    case 80:
      if (body.size() < 3)
        invalid();
      else
        s.Pdf417Data = std::string(body.substr(3));
      break;
    case 81: {
      FlushLineIfPending();
      if (s.Pdf417Data.empty()) return Problem(FormatMessage(SSymbolEmpty.Value(), "PDF417"));
      const TSymbol symbol =
          EncodeZint(s.Pdf417Truncated ? TZintKind::Pdf417Truncated : TZintKind::Pdf417,
                     s.Pdf417Data, {s.Pdf417Level, s.Pdf417Columns, {}});
      if (!symbol.Ok) return Problem(FormatMessage(SSymbolFailed.Value(), "PDF417", symbol.Error));
      PlaceMatrix(symbol, s.Pdf417Module, s.Pdf417Module * s.Pdf417RowHeight);
      break;
    }
    default:
      break;
  }
}

template <typename Arg, typename Fail>
void Interpreter::AztecOrMatrix(bool aztec, int fn, const Arg& arg, std::string_view body,
                                const Fail& invalid) {
  Symbol2dSettings& s = symbols_;
  int& module = aztec ? s.AztecModule : s.MatrixModule;
  std::string& data = aztec ? s.AztecData : s.MatrixData;
  const char* name = aztec ? "Aztec" : "Data Matrix";
  switch (fn) {
    case 66:  // mode and layers / size: zint chooses
      if (aztec) s.AztecLayers = arg(3);
      break;
    case 67:
      if (arg(2) >= 2 && arg(2) <= 16)
        module = arg(2);
      else
        invalid();
      break;
    case 80:
      if (body.size() < 3)
        invalid();
      else
        data = std::string(body.substr(3));
      break;
    case 81: {
      FlushLineIfPending();
      if (data.empty()) return Problem(FormatMessage(SSymbolEmpty.Value(), name));
      const TSymbol symbol = EncodeZint(aztec ? TZintKind::Aztec : TZintKind::DataMatrix, data);
      if (!symbol.Ok) return Problem(FormatMessage(SSymbolFailed.Value(), name, symbol.Error));
      PlaceMatrix(symbol, module, module);
      break;
    }
    default:
      break;
  }
}

// GS ( k cn 50: MaxiCode, mode 2-6 (fn 65, n 50-54), its data (fn 80) and
// print (fn 81). In modes 2 and 3 the data is an optional "[)>" RS "01" GS
// yy header, the primary message (postal code GS country GS service class)
// and the secondary message (Epson's ESC/POS Application Programming Guide,
// Ver. 10.01 pp. 543-544).
template <typename Arg, typename Fail>
void Interpreter::MaxiCode(int fn, const Arg& arg, std::string_view body, const Fail& invalid) {
  Symbol2dSettings& s = symbols_;
  switch (fn) {
    case 65:
      if (arg(2) >= 50 && arg(2) <= 54) {
        s.MaxiMode = arg(2) - 48;
      } else {
        invalid();
      }
      break;
    case 80:
      if (body.size() < 3) {
        invalid();
      } else {
        s.MaxiData = std::string(body.substr(3));
      }
      break;
    case 81: {
      FlushLineIfPending();
      if (s.MaxiData.empty()) return Problem(FormatMessage(SSymbolEmpty.Value(), "MaxiCode"));
      TZintOptions options;
      options.Option1 = s.MaxiMode;
      std::string data = s.MaxiData;
      if (s.MaxiMode <= 3) {
        std::string_view rest = s.MaxiData;
        const std::string_view header =
            "[)>\x1e"
            "01\x1d";
        std::string secondary;
        if (rest.starts_with(header) && rest.size() >= 9) {
          secondary = std::string(rest.substr(0, 9));
          rest = rest.substr(9);
        }
        // zint takes the primary message as the postal code and then the
        // country and the service class in three digits each.
        const auto field = [&](size_t most, bool digits) {
          size_t n = 0;
          while (n < rest.size() && n < most && rest[n] != '\x1d' &&
                 (!digits || (rest[n] >= '0' && rest[n] <= '9'))) {
            ++n;
          }
          std::string value(rest.substr(0, n));
          rest = rest.substr(n);
          if (!rest.empty() && rest[0] == '\x1d') rest = rest.substr(1);
          return value;
        };
        const std::string postal = field(9, false);
        const std::string country = field(3, true);
        const std::string service = field(3, true);
        options.Primary = postal + std::string(3 - country.size(), '0') + country +
                          std::string(3 - service.size(), '0') + service;
        data = secondary + std::string(rest);
        if (data.empty()) data = " ";
      }
      const TSymbol symbol = EncodeZint(TZintKind::MaxiCode, data, options);
      if (!symbol.Ok)
        return Problem(FormatMessage(SSymbolFailed.Value(), "MaxiCode", symbol.Error));
      PlaceMatrix(symbol, 1, 1);
      break;
    }
    default:
      break;
  }
}

// Bematech GS k Q: error correction (0-3), module size in dots, two
// settings the preview does not need, 16-bit length, data.
size_t Interpreter::QrBematech(std::string_view rest, size_t code) {
  size_t length = 0;
  if (!LengthField(rest, code + 4, length)) return IncompleteAll(rest);
  const size_t total = code + 6 + length;
  const auto level = static_cast<unsigned char>(rest[code]);
  const auto module = static_cast<unsigned char>(rest[code + 1]);
  if (level > 3 || module < 1 || module > 24) {
    Invalid(rest, code + 4);
    return total;
  }
  PlaceQr(rest.substr(code + 6, length), module, LevelFrom(level));
  return total;
}

// Datecs GS Q 6 v r nL nH data: QR with size v (4 dots per step) and error
// correction r (1-4).
size_t Interpreter::QrDatecs(std::string_view rest, size_t code) {
  size_t length = 0;
  if (!LengthField(rest, code + 3, length)) return IncompleteAll(rest);
  const size_t total = code + 5 + length;
  const auto kind = static_cast<unsigned char>(rest[code]);
  const auto size = static_cast<unsigned char>(rest[code + 1]);
  const auto level = static_cast<unsigned char>(rest[code + 2]);
  if (kind != 6) {
    Problem(FormatMessage(SSymbol2dNotDrawn.Value(), MarkHex(rest.substr(0, total))));
    return total;
  }
  if (size < 1 || size > 4 || level > 4) {
    Invalid(rest, code + 3);
    return total;
  }
  PlaceQr(rest.substr(code + 5, length), 4 * size, LevelFrom(level - 1));
  return total;
}

// Daruma ESC 0x81 nL nH w e data: the length counts w and e; w is the module
// size in dots, e the error correction ('0'-'3').
size_t Interpreter::QrDaruma(std::string_view rest, size_t code) {
  size_t length = 0;
  if (!LengthField(rest, code, length)) return IncompleteAll(rest);
  const size_t total = code + 2 + length;
  if (length < 2) {
    Invalid(rest, total);
    return total;
  }
  const auto module = static_cast<unsigned char>(rest[code + 2]);
  const auto level = static_cast<unsigned char>(rest[code + 3]);
  if (module < 1 || module > 16 || level < '0' || level > '3') {
    Invalid(rest, code + 4);
    return total;
  }
  PlaceQr(rest.substr(code + 4, length - 2), module, LevelFrom(level - '0'));
  return total;
}

// Daruma ESC b type width height hri data NUL. Code 128 (type 5) picks its
// code sets itself.
size_t Interpreter::BarcodeDaruma(std::string_view rest, size_t code) {
  if (rest.size() < code + 4) return IncompleteAll(rest);
  const size_t end = rest.find('\0', code + 4);
  if (end == std::string_view::npos) return IncompleteAll(rest);
  const size_t total = end + 1;
  const auto type = static_cast<unsigned char>(rest[code]);
  const auto module = static_cast<unsigned char>(rest[code + 1]);
  const auto height = static_cast<unsigned char>(rest[code + 2]);
  const auto hri = static_cast<unsigned char>(rest[code + 3]);
  TBarcodeKind kind{};
  const bool code128 = type == kDarumaCode128;
  if (!code128 && !BarcodeKindOf(kDarumaBarcodes, type, kind)) {
    Problem(FormatMessage(SBarcodeNotDrawn.Value(), MarkHex(rest.substr(0, total))));
    return total;
  }
  if (module < 1 || module > 6 || height < 1) {
    Invalid(rest, code + 4);
    return total;
  }
  const std::string_view data = rest.substr(code + 4, end - code - 4);
  const int hriPosition = hri & 1 ? 2 : 0;
  if (code128) {
    PlaceBars(data, module, height, hriPosition, false);
  } else {
    PlaceLinear(ZintKindOf(kind), BarcodeKindName(kind), data, module, height, hriPosition, false);
  }
  return total;
}

}  // namespace tillvox::preview::detail
