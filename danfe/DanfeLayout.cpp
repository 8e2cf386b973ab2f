// The DANFE NFC-e laid out as the "Manual de Especificações Técnicas do
// DANFE NFC-e e QR Code" (version 6.0, section 3: the divisions of the
// DANFE; section 4: the QR code) asks, on the model's line width: 32
// columns on 58 mm paper up to 64 on 80 mm.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "danfe/Danfe.h"

namespace tillvox {

namespace {

bool AllDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "12345678000195" -> "12.345.678/0001-95", "12345678909" -> "123.456.789-09";
// anything else as written.
std::string FormatDocument(const std::string& d) {
  if (!AllDigits(d)) return d;
  if (d.size() == 14) {
    return d.substr(0, 2) + '.' + d.substr(2, 3) + '.' + d.substr(5, 3) + '/' + d.substr(8, 4) +
           '-' + d.substr(12);
  }
  if (d.size() == 11) {
    return d.substr(0, 3) + '.' + d.substr(3, 3) + '.' + d.substr(6, 3) + '-' + d.substr(9);
  }
  return d;
}

std::string DocumentKind(const std::string& d) { return d.size() == 11 ? "CPF" : "CNPJ"; }

// "2026-12-17T10:30:00-03:00" -> "17/12/2026 10:30:00": the date and time
// of the issuer's zone, as the XML carries them.
std::string FormatDateTime(const std::string& t) {
  if (t.size() < 19 || t[4] != '-' || t[7] != '-' || t[10] != 'T') return t;
  return t.substr(8, 2) + '/' + t.substr(5, 2) + '/' + t.substr(0, 4) + ' ' + t.substr(11, 8);
}

// The 44 digits in eleven groups of four (3.1.4).
std::string KeyGroups(const std::string& key) {
  std::string out;
  for (size_t i = 0; i < key.size(); i += 4) {
    if (i > 0) out += ' ';
    out += key.substr(i, 4);
  }
  return out;
}

std::string ZeroPadded(const std::string& digits, size_t width) {
  return digits.size() >= width ? digits : std::string(width - digits.size(), '0') + digits;
}

// Hundredths of a two-decimal value of the XML as decimal digits, at least
// three of them ("000" when absent). Kept as text so that no length of a
// value, however absurd, can overflow the sum of the additions.
std::string Cents(const std::string& v) {
  std::string whole;
  std::string cents;
  bool point = false;
  for (const char c : v) {
    if (c == '.') {
      point = true;
    } else if (c >= '0' && c <= '9') {
      if (!point) {
        if (!whole.empty() || c != '0') whole += c;
      } else if (cents.size() < 2) {
        cents += c;
      }
    }
  }
  cents.resize(2, '0');
  return (whole.empty() ? std::string("0") : whole) + cents;
}

bool IsZero(const std::string& digits) {
  return std::all_of(digits.begin(), digits.end(), [](char c) { return c == '0'; });
}

std::string AddDigits(const std::string& a, const std::string& b) {
  std::string sum;
  int carry = 0;
  for (size_t i = 0; i < std::max(a.size(), b.size()) || carry != 0; ++i) {
    const int x = i < a.size() ? a[a.size() - 1 - i] - '0' : 0;
    const int y = i < b.size() ? b[b.size() - 1 - i] - '0' : 0;
    sum += static_cast<char>('0' + (x + y + carry) % 10);
    carry = (x + y + carry) / 10;
  }
  std::reverse(sum.begin(), sum.end());
  return sum;
}

std::string Money(const std::string& v) { return BrazilianNumber(v, 2, 2); }

std::string CentsText(const std::string& cents) {
  const std::string whole = cents.substr(0, cents.size() - 2);
  const size_t first = whole.find_first_not_of('0');
  return Money((first == std::string::npos ? std::string("0") : whole.substr(first)) + '.' +
               cents.substr(cents.size() - 2));
}

// The smallest QR version that holds the text in byte mode at level M
// (ISO/IEC 18004, table 7): its side is 17 + 4 × version modules.
int QrModules(size_t bytes) {
  static constexpr std::array<uint16_t, 40> kCapacityM = {
      14,   26,   42,   62,   84,   106,  122,  152,  180,  213,  251,  287,  331,  362,
      412,  450,  504,  560,  624,  666,  711,  779,  857,  911,  997,  1059, 1125, 1190,
      1264, 1370, 1452, 1538, 1628, 1722, 1809, 1911, 1989, 2099, 2213, 2331};
  for (size_t v = 0; v < kCapacityM.size(); ++v) {
    if (bytes <= kCapacityM[v]) return static_cast<int>(17 + 4 * (v + 1));
  }
  return 177;
}

// 4.4: the symbol at least 25 mm on a side with error correction level M.
// Thermal heads of 58 and 80 mm print 8 dots a millimetre, so the module
// is the smallest of the model's sizes that reaches 200 dots, but no wider
// than the printable width; a model without QR options prints its own size.
TQRCodeOptions QrOptions(const TTillvox& printer, const std::string& data) {
  TQRCodeOptions options;
  const TQRModuleRange range = printer.Driver().GetQRModuleRange();
  if (range.Max == 0) return options;
  options.Level = qlLevelM;
  const int modules = QrModules(data.size());
  const int step = std::max<int>(1, range.Step);
  const int printable = printer.GetPrintableDots();
  int size = range.Min;
  while (size + step <= range.Max && size * modules < 200 &&
         (printable == 0 || (size + step) * modules <= printable)) {
    size += step;
  }
  options.ModuleSize = static_cast<uint8_t>(size);
  return options;
}

std::string PaymentLabel(const TNfcePayment& p) { return p.KindName(); }

// A label on the left and a value on the right of the whole line.
void LabelValue(TTillvox& p, const std::string& label, const std::string& value) {
  p.SetColumns({{0, taLeftJustify},
                {static_cast<uint8_t>(std::max<size_t>(value.size(), 10)), taRightJustify}});
  p.PrintRow({label, value});
}

void Centred(TTillvox& p, const std::string& text, TFontStyles styles = {}) {
  p.SetAlignment(taCenter);
  if (!styles.Empty()) p.SetFontStyles(styles);
  p.PrintWrapped(text, 1);
  if (!styles.Empty()) p.SetFontStyles({});
  p.SetAlignment(taLeftJustify);
}

// 3.1.1, Divisão I: the issuer.
void PrintHeader(TTillvox& p, const TNfce& n) {
  Centred(p, n.IssuerName, fsBold);
  std::string document = DocumentKind(n.IssuerDocument) + ": " + FormatDocument(n.IssuerDocument);
  if (!n.IssuerStateReg.empty()) document += " IE: " + n.IssuerStateReg;
  Centred(p, document);
  const std::string address = n.IssuerAddress.OneLine();
  if (!address.empty()) Centred(p, address);
  p.PrintRule();
  Centred(p, "Documento Auxiliar da Nota Fiscal de Consumidor Eletrônica", fsBold);
}

// 3.1.2, Divisão II: the sale's detail as a table of code, description,
// quantity, unit, unit value and total. A line of 64 columns holds a row
// per item; narrower ones put the code and description on the row above
// the figures, so the description keeps the width of the line.
void PrintDetail(TTillvox& p, const TNfce& n) {
  p.PrintRule();
  const bool oneRow = p.Columns() >= 64;
  const std::vector<TColumn> wide = {{6, taLeftJustify}, {0, taLeftJustify},  {7, taRightJustify},
                                     {2, taLeftJustify}, {9, taRightJustify}, {10, taRightJustify}};
  const std::vector<TColumn> upper = {{6, taLeftJustify}, {0, taLeftJustify}};
  const std::vector<TColumn> lower = {
      {0, taRightJustify}, {2, taLeftJustify}, {9, taRightJustify}, {10, taRightJustify}};
  p.SetFontStyles(fsBold);
  if (oneRow) {
    p.SetColumns(wide);
    p.PrintRow({"Código", "Descrição", "Qtde", "UN", "Vl Unit", "Vl Total"});
  } else {
    p.SetColumns(upper);
    p.PrintRow({"Código", "Descrição"});
    p.SetColumns(lower);
    p.PrintRow({"Qtde", "UN", "Vl Unit", "Vl Total"});
  }
  p.SetFontStyles({});
  for (const TNfceItem& item : n.Items) {
    const std::string quantity = BrazilianNumber(item.Quantity, 0, 4);
    const std::string unitValue = BrazilianNumber(item.UnitValue, 2, 10);
    const std::string total = Money(item.Total);
    if (oneRow) {
      p.PrintRow({item.Code, item.Description, quantity, item.Unit, unitValue, total});
    } else {
      p.SetColumns(upper);
      p.PrintRow({item.Code, item.Description});
      p.SetColumns(lower);
      p.PrintRow({quantity, item.Unit, unitValue, total});
    }
  }
}

// 3.1.3, Divisão III: totals, then each payment and the change.
void PrintTotals(TTillvox& p, const TNfce& n) {
  p.PrintRule();
  LabelValue(p, "Qtde. total de itens", std::to_string(n.Items.size()));
  LabelValue(p, "Valor total R$", Money(n.ProductsTotal));
  if (!IsZero(Cents(n.Discount))) LabelValue(p, "Desconto R$", Money(n.Discount));
  // Freight, insurance and other charges are what the sale adds.
  const std::string additions =
      AddDigits(AddDigits(Cents(n.Freight), Cents(n.Insurance)), Cents(n.OtherCharges));
  if (!IsZero(additions)) LabelValue(p, "Acréscimos R$", CentsText(additions));
  p.SetFontStyles(fsBold);
  LabelValue(p, "Valor a Pagar R$", Money(n.AmountDue));
  LabelValue(p, "FORMA PAGAMENTO", "VALOR PAGO R$");
  p.SetFontStyles({});
  for (const TNfcePayment& payment : n.Payments) {
    LabelValue(p, PaymentLabel(payment), Money(payment.Value));
  }
  if (!n.Change.empty()) LabelValue(p, "Troco R$", Money(n.Change));
}

// The fiscal message area: homologation and contingency notices.
void PrintFiscalMessages(TTillvox& p, const TNfce& n) {
  const bool homologation = n.Environment == "2";
  const bool contingency = n.EmissionType != "1";
  if (!homologation && !contingency) return;
  p.PrintRule();
  if (homologation) Centred(p, "EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL", fsBold);
  if (contingency) {
    Centred(p, "EMITIDA EM CONTINGÊNCIA", fsBold);
    if (n.Protocol.empty()) Centred(p, "Pendente de autorização");
  }
}

// 3.1.4, Divisão IV: the consultation by access key.
void PrintKey(TTillvox& p, const TNfce& n) {
  p.PrintRule();
  Centred(p, "Consulte pela Chave de Acesso em", fsBold);
  Centred(p, n.ConsultationUrl);
  const std::string groups = KeyGroups(n.AccessKey);
  if (groups.size() <= p.Columns()) {
    Centred(p, groups);
  } else {
    // Six groups over five rather than a lone group on the second line.
    Centred(p, groups.substr(0, 29));
    Centred(p, groups.substr(30));
  }
}

// 3.1.5, Divisão V: the consumer.
void PrintConsumer(TTillvox& p, const TNfce& n) {
  p.PrintRule();
  if (!n.HasConsumer) {
    Centred(p, "CONSUMIDOR NÃO IDENTIFICADO", fsBold);
    return;
  }
  std::string line =
      "CONSUMIDOR - " + n.ConsumerDocumentKind + ' ' +
      (n.ConsumerDocumentKind == "ID ESTRANGEIRO" ? n.ConsumerDocument
                                                  : FormatDocument(n.ConsumerDocument));
  if (!n.ConsumerName.empty()) line += " - " + n.ConsumerName;
  Centred(p, line, fsBold);
  const std::string address = n.ConsumerAddress.OneLine();
  if (!address.empty()) Centred(p, address);
}

// 3.1.6, Divisão VI: number, series, date and time, and the protocol.
void PrintIdentification(TTillvox& p, const TNfce& n) {
  p.PrintRule();
  Centred(p,
          "NFC-e nº " + ZeroPadded(n.Number, 9) + " Série " + ZeroPadded(n.Series, 3) + ' ' +
              FormatDateTime(n.IssuedAt),
          fsBold);
  if (!n.Protocol.empty()) {
    Centred(p, "Protocolo de autorização: " + n.Protocol);
    Centred(p, "Data de autorização: " + FormatDateTime(n.AuthorisedAt));
  }
}

// 3.1.7, Divisão VII: the QR code, with the text of infNFeSupl/qrCode.
void PrintQr(TTillvox& p, const TNfce& n) {
  p.SetAlignment(taCenter);
  p.PrintQRCode(n.QrCode, QrOptions(p, n.QrCode));
  p.SetAlignment(taLeftJustify);
}

// 3.1.8, Divisão VIII: the approximate taxes (Lei 12.741/2012) and the
// taxpayer's own message (infCpl).
void PrintMessages(TTillvox& p, const TNfce& n) {
  if (!IsZero(Cents(n.ApproximateTaxes))) {
    p.PrintRule();
    Centred(
        p, "Tributos Totais Incidentes (Lei Federal 12.741/2012): R$ " + Money(n.ApproximateTaxes));
  }
  if (!n.AdditionalInfo.empty()) {
    p.PrintRule();
    p.PrintWrapped(n.AdditionalInfo, 1);
  }
}

}  // namespace

std::string BrazilianNumber(const std::string& decimal, int minDecimals, int maxDecimals) {
  std::string_view text = decimal;
  bool negative = false;
  if (!text.empty() && text.front() == '-') {
    negative = true;
    text.remove_prefix(1);
  }
  const size_t dot = text.find('.');
  std::string_view whole = text.substr(0, dot);
  std::string fraction(dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1));
  while (whole.size() > 1 && whole.front() == '0') whole.remove_prefix(1);
  if (whole.empty()) whole = "0";
  if (static_cast<int>(fraction.size()) > maxDecimals) fraction.resize(maxDecimals);
  while (static_cast<int>(fraction.size()) > minDecimals && fraction.back() == '0') {
    fraction.pop_back();
  }
  if (static_cast<int>(fraction.size()) < minDecimals)
    fraction.append(minDecimals - fraction.size(), '0');
  std::string out = negative ? "-" : "";
  for (size_t i = 0; i < whole.size(); ++i) {
    if (i > 0 && (whole.size() - i) % 3 == 0) out += '.';
    out += whole[i];
  }
  if (!fraction.empty()) out += ',' + fraction;
  return out;
}

std::string TNfceAddress::OneLine() const {
  std::string line;
  const auto add = [&line](const std::string& part, const char* separator) {
    if (part.empty()) return;
    if (!line.empty()) line += separator;
    line += part;
  };
  add(Street, ", ");
  add(Number, ", ");
  add(Complement, ", ");
  add(District, ", ");
  add(City, ", ");
  add(State, " - ");
  return line;
}

std::string TNfcePayment::KindName() const {
  // tPag of the NF-e layout 4.00 (Anexo I, YA02).
  static constexpr std::pair<std::string_view, std::string_view> kKinds[] = {
      {"01", "Dinheiro"},
      {"02", "Cheque"},
      {"03", "Cartão de Crédito"},
      {"04", "Cartão de Débito"},
      {"05", "Crédito Loja"},
      {"10", "Vale Alimentação"},
      {"11", "Vale Refeição"},
      {"12", "Vale Presente"},
      {"13", "Vale Combustível"},
      {"15", "Boleto Bancário"},
      {"16", "Depósito Bancário"},
      {"17", "PIX"},
      {"18", "Transferência bancária, Carteira Digital"},
      {"19", "Programa de fidelidade, Cashback, Crédito Virtual"},
      {"20", "PIX Estático"},
      {"21", "Crédito em Loja"},
      {"22", "Pagamento Eletrônico não Informado"},
      {"90", "Sem pagamento"},
  };
  for (const auto& [code, name] : kKinds) {
    if (Kind == code) return std::string(name);
  }
  return Description.empty() ? "Outros" : Description;
}

void PrintDanfe(TTillvox& printer, const TNfce& nota, const TDanfeOptions& options) {
  printer.Initialize();
  PrintHeader(printer, nota);
  if (!options.Summary) PrintDetail(printer, nota);
  PrintTotals(printer, nota);
  PrintFiscalMessages(printer, nota);
  PrintKey(printer, nota);
  PrintConsumer(printer, nota);
  PrintIdentification(printer, nota);
  PrintQr(printer, nota);
  PrintMessages(printer, nota);
  printer.LineFeed(3);
  if (options.Cut) printer.CutPaper();
}

void PrintDanfe(TTillvox& printer, const std::string& xml, const TDanfeOptions& options) {
  PrintDanfe(printer, ReadNfce(xml), options);
}

}  // namespace tillvox
