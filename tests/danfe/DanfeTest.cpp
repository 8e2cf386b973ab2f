// The DANFE NFC-e: the XML read, the divisions laid out on an ESC/POS, a
// Bematech, a Daruma and a 58 mm model (read back through the preview, the
// QR code by zbarimg), and the bad-input table through the real program.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "danfe/Danfe.h"
#include "preview/PreviewSupport.h"
#include "support/ModelNames.h"
#include "support/RunTillvox.h"

namespace tillvox::test {
namespace {

namespace fs = std::filesystem;

std::string Fixture(const std::string& name) {
  std::ifstream in(fs::path(TILLVOX_SOURCE_DIR) / "tests/danfe/fixtures" / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Between(const std::string& s, const std::string& from, const std::string& to) {
  const size_t a = s.find(from);
  if (a == std::string::npos) return {};
  const size_t b = s.find(to, a + from.size());
  return s.substr(a + from.size(), b - a - from.size());
}

std::string Replaced(std::string s, const std::string& from, const std::string& to) {
  const size_t at = s.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) s.replace(at, from.size(), to);
  return s;
}

// The printed lines, runs of spaces made one, so rows read as "Troco R$ 4,44".
struct TPrinted {
  std::vector<std::string> lines;
  std::vector<size_t> widths;  // characters of each line as printed
  std::vector<std::string> symbols;
  // The index of the first line holding the text, or -1.
  int Find(const std::string& text) const {
    for (size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].find(text) != std::string::npos) return static_cast<int>(i);
    }
    return -1;
  }
};

TPrinted PrintOn(const std::string& model, const std::string& xml, const std::string& name,
                 const TDanfeOptions& options = {}) {
  TTillvox printer;
  printer.SetDriverName(model);
  printer.OpenMemory();
  PrintDanfe(printer, xml, options);
  printer.Close();
  const preview::TReceipt receipt =
      preview::InterpretReceipt(preview::ProfileForModel(model), printer.GetMemoryBytes());
  TPrinted printed;
  for (const preview::TTextLine& line : receipt.Lines) {
    const std::string text = preview::test::LineText(line);
    std::string squeezed;
    for (const char c : text) {
      if (c != ' ' || (!squeezed.empty() && squeezed.back() != ' ')) squeezed += c;
    }
    while (!squeezed.empty() && squeezed.back() == ' ') squeezed.pop_back();
    printed.lines.push_back(squeezed);
    printed.widths.push_back(line.Glyphs.size());
  }
  printed.symbols =
      preview::test::ZbarDecode(preview::EncodePng(preview::DrawReceipt(receipt)), "danfe_" + name);
  return printed;
}

// --------------------------------------------------------------- reading

TEST(DanfeXml, ReadsWhatTheDanfeNeeds) {
  const std::string xml = Fixture("homologacao-consumidor.xml");
  const TNfce n = ReadNfce(xml);
  EXPECT_EQ(n.AccessKey, "35261246813579000102650010000012341481516230");
  EXPECT_EQ(n.Environment, "2");
  EXPECT_EQ(n.Number, "1234");
  EXPECT_EQ(n.IssuerName, "Mercadinho Bom Preço Ltda");
  ASSERT_EQ(n.Items.size(), 3u);
  EXPECT_EQ(n.Items[2].Quantity, "1.2550");
  ASSERT_EQ(n.Payments.size(), 2u);
  EXPECT_EQ(n.Payments[1].KindName(), "Cartão de Crédito");
  EXPECT_EQ(n.Change, "4.44");
  EXPECT_EQ(n.ConsumerDocumentKind, "CPF");
  EXPECT_EQ(n.Protocol, "135260001234567");
  // The QR text and the URL exactly as in the XML, never rebuilt.
  EXPECT_EQ(n.QrCode, Between(xml, "<![CDATA[", "]]>"));
  EXPECT_EQ(n.ConsultationUrl, Between(xml, "<urlChave>", "</urlChave>"));

  // A prefixed namespace is the same document.
  std::string prefixed = xml;
  for (size_t at = 0; (at = prefixed.find('<', at)) != std::string::npos; ++at) {
    const char next = prefixed[at + 1];
    if (next == '?' || next == '!') continue;
    prefixed.insert(at + (next == '/' ? 2 : 1), "n:");
  }
  prefixed = Replaced(prefixed, "xmlns=\"http://www.portalfiscal.inf.br/nfe\"",
                      "xmlns:n=\"http://www.portalfiscal.inf.br/nfe\"");
  EXPECT_EQ(ReadNfce(prefixed).QrCode, n.QrCode);
  // Layout around the CDATA is not part of the QR text; a reference is.
  const TNfce laidOut = ReadNfce(
      Replaced(Replaced(Replaced(xml, "<qrCode><![CDATA[", "<qrCode>\r\n  <![CDATA["),
                        "]]></qrCode>", "]]>\n</qrCode>"),
               "<xNome>Mercadinho Bom Preço Ltda", "<xNome>Mercadinho &amp; Bom Preço Ltda"));
  EXPECT_EQ(laidOut.QrCode, n.QrCode);
  EXPECT_EQ(laidOut.IssuerName, "Mercadinho & Bom Preço Ltda");

  // An NFe alone in contingency: pending authorisation.
  const TNfce pending = ReadNfce(Fixture("contingencia.xml"));
  EXPECT_EQ(pending.EmissionType, "9");
  EXPECT_TRUE(pending.Protocol.empty());
}

TEST(DanfeXml, CheckDigitAndBrazilianNumbers) {
  // Remainders 0 and 1 give 0; the others 11 minus the remainder.
  EXPECT_EQ(AccessKeyCheckDigit("3526124681357900010265001000001234148151623"), '0');
  EXPECT_EQ(AccessKeyCheckDigit("3526124681357900010265001000987654148151623"), '5');
  EXPECT_EQ(AccessKeyCheckDigit("0000000000000000000000000000000000000000001"), '9');
  const struct {
    const char* in;
    int min, max;
    const char* out;
  } cases[] = {{"1234.56", 2, 2, "1.234,56"},
               {"0.5", 2, 2, "0,50"},
               {"1234567.00", 2, 2, "1.234.567,00"},
               {"1.0000", 0, 4, "1"},
               {"1.2550", 0, 4, "1,255"},
               {"24.9000000000", 2, 10, "24,90"},
               {"3.4567000000", 2, 10, "3,4567"},
               {"007", 2, 2, "7,00"}};
  for (const auto& c : cases) EXPECT_EQ(BrazilianNumber(c.in, c.min, c.max), c.out) << c.in;
}

// Each bad input gives one Portuguese line naming what is wrong.
TEST(DanfeXml, BadInputNamesWhatIsWrong) {
  const std::string good = Fixture("homologacao-consumidor.xml");
  const std::string key = "35261246813579000102650010000012341481516230";
  const struct {
    std::string xml;
    const char* says;
  } cases[] = {
      {"isto não é XML", "não é um XML bem formado"},
      {good.substr(0, good.size() / 2), "não é um XML bem formado"},
      {"<html/>", "não é uma NF-e"},
      {Replaced(good, "<mod>65</mod>", "<mod>55</mod>"), "modelo 55"},
      {Replaced(good, "versao=\"4.00\" Id", "versao=\"3.10\" Id"), "\"3.10\""},
      {Replaced(good, "<nNF>1234</nNF>", ""), "ide/nNF"},
      {Replaced(good, "<vNF>65.56</vNF>", "<vNF></vNF>"), "ICMSTot/vNF"},
      {Replaced(Replaced(good, "<infNFeSupl>", "<outro>"), "</infNFeSupl>", "</outro>"),
       "infNFeSupl"},
      {Replaced(Replaced(good, "<protNFe", "<outro"), "</protNFe>", "</outro>"), "protNFe/infProt"},
      {Replaced(good, "NFe" + key, "NFe" + key.substr(0, 43) + "7"), "o correto é 0"},
      {Replaced(good, "NFe" + key, "NFe" + key.substr(0, 40)), "não tem 44 dígitos"},
      {Replaced(good, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
                "<!DOCTYPE nfeProc [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"),
       "DOCTYPE"},
      {good + "<!--" + std::string(kNfceMaxXmlBytes, 'x') + "-->", "limite de 1048576 bytes"},
      {good + "<nfeProc/>", "mais de um elemento raiz"},
      {Replaced(good, "<infCpl>",
                [] {
                  std::string deep;
                  for (int i = 0; i < 70; ++i) deep += "<a>";
                  for (int i = 0; i < 70; ++i) deep += "</a>";
                  return deep + "<infCpl>";
                }()),
       "elementos aninhados demais"},
      {Replaced(Fixture("contingencia.xml"), "<tpEmis>9</tpEmis>", "<tpEmis>1</tpEmis>"),
       "protocolo de autorização"},
  };
  for (const auto& c : cases) {
    try {
      ReadNfce(c.xml);
      ADD_FAILURE() << "accepted: " << c.says;
    } catch (const std::exception& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find(c.says), std::string::npos) << message;
      EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
  }
}

// ---------------------------------------------------------------- layout

const std::vector<const char*> kModels = {kEP, kB42, kD8, kXP};

struct TFixtureCase {
  const char* file;
  // Texts in the order the divisions print them.
  std::vector<std::string> inOrder;
  // Texts that must not be printed.
  std::vector<std::string> absent;
};

const std::vector<TFixtureCase> kFixtures = {
    {"homologacao-consumidor.xml",
     {"Mercadinho Bom Preço Ltda",
      "CNPJ: 46.813.579/0001-02 IE: 111222333444",
      "Documento Auxiliar da Nota Fiscal",
      "Feijão carioca 1 kg",
      "Qtde. total de itens 3",
      "Valor total R$ 67,06",
      "Desconto R$ 1,50",
      "Valor a Pagar R$ 65,56",
      "Dinheiro 50,00",
      "Cartão de Crédito 20,00",
      "Troco R$ 4,44",
      "EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO",
      "Consulte pela Chave de Acesso em",
      "3526 1246 8135",
      "CONSUMIDOR - CPF 735.195.486-",
      "Travessa das Acácias, 77",
      "NFC-e nº 000001234 Série 001 17/12/2026 10:30:15",
      "Protocolo de autorização: 135260001234567",
      "Data de autorização: 17/12/2026 10:30:18",
      "Tributos Totais Incidentes",
      "Obrigado pela preferência"},
     {"CONTINGÊNCIA", "NÃO IDENTIFICADO", "Acréscimos"}},
    {"producao-sem-consumidor.xml",
     {"Kit de ferramentas", "Valor a Pagar R$ 1.234,56", "PIX 1.234,56",
      "CONSUMIDOR NÃO IDENTIFICADO", "NFC-e nº 000987654"},
     {"HOMOLOGAÇÃO", "CONTINGÊNCIA", "Troco", "Desconto", "Tributos"}},
    {"muitos-itens.xml",
     {"Produto de teste número 1", "Produto de teste número 100", "Qtde. total de itens 100",
      "Acréscimos R$ 7,50", "Valor a Pagar R$ 452,00", "Cartão de Débito 200,00",
      "Vale da casa 10,00", "Troco R$ 8,00", "CONSUMIDOR - CNPJ 57.924.681/0001-",
      "Padaria Invenção Ltda"},
     {"HOMOLOGAÇÃO", "CONTINGÊNCIA"}},
    {"contingencia.xml",
     {"Café torrado 500 g", "Troco R$ 2,30", "EMITIDA EM CONTINGÊNCIA", "Pendente de autorização",
      "CONSUMIDOR NÃO IDENTIFICADO", "NFC-e nº 000000077"},
     {"Protocolo de autorização", "HOMOLOGAÇÃO"}},
};

TEST(DanfeLayout, EveryFixtureOnEveryModel) {
  for (const char* model : kModels) {
    for (const TFixtureCase& f : kFixtures) {
      SCOPED_TRACE(std::string(model) + " / " + f.file);
      const std::string xml = Fixture(f.file);
      const TNfce n = ReadNfce(xml);
      const TPrinted p = PrintOn(model, xml, std::string(f.file).substr(0, 8));
      // The lines joined, so a text wrapped on a narrow line still reads whole.
      std::string all;
      for (const std::string& line : p.lines) all += line + ' ';
      size_t from = 0;
      for (const std::string& text : f.inOrder) {
        const size_t at = all.find(text, from);
        EXPECT_NE(at, std::string::npos) << "\"" << text << "\" missing or out of order";
        if (at != std::string::npos) from = at + text.size();
      }
      for (const std::string& text : f.absent) EXPECT_EQ(all.find(text), std::string::npos) << text;
      // The key in eleven groups of four, in order, whatever the line breaks.
      std::string groups;
      for (size_t i = 0; i < 44; i += 4) groups += (i ? " " : "") + n.AccessKey.substr(i, 4);
      EXPECT_NE(all.find(groups), std::string::npos) << groups;
      EXPECT_EQ(p.symbols, std::vector<std::string>{n.QrCode});
      TTillvox printer;
      printer.SetDriverName(model);
      for (size_t w : p.widths) EXPECT_LE(w, printer.Columns());
    }
  }
}

TEST(DanfeLayout, SummaryLeavesOutTheItems) {
  const std::string xml = Fixture("homologacao-consumidor.xml");
  TDanfeOptions summary;
  summary.Summary = true;
  for (const char* model : {kEP, kXP}) {
    const TPrinted p = PrintOn(model, xml, "resumido", summary);
    EXPECT_EQ(p.Find("Feijão"), -1) << model;
    EXPECT_EQ(p.Find("Descrição"), -1) << model;
    EXPECT_GE(p.Find("Valor a Pagar R$ 65,56"), 0) << model;
    EXPECT_EQ(p.symbols.size(), 1u) << model;
  }
}

// Amounts far beyond what any sale holds still add up digit by digit,
// rather than overflowing into a wrong total.
TEST(DanfeLayout, AdditionsOfAnyLengthAddUpExactly) {
  std::string xml = Fixture("muitos-itens.xml");
  xml = Replaced(xml, "<vFrete>5.00</vFrete>", "<vFrete>9999999999999999999999.99</vFrete>");
  xml = Replaced(xml, "<vSeg>0.00</vSeg>", "<vSeg>0.01</vSeg>");
  xml = Replaced(xml, "<vOutro>2.50</vOutro>", "<vOutro>000.5</vOutro>");
  TTillvox printer;
  printer.SetDriverName(kEP);
  printer.OpenMemory();
  PrintDanfe(printer, xml, {});
  printer.Close();
  const std::string bytes = printer.GetMemoryBytes();
  EXPECT_NE(bytes.find("10.000.000.000.000.000.000.000,50"), std::string::npos);
}

// ------------------------------------------------------- the command line

class DanfeCli : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(TILLVOX_BINARY_DIR) / "danfe-cli-test" /
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }
  int Tillvox(const std::vector<std::string>& args) {
    return RunTillvox(args, PathOf("stderr.txt"), err_);
  }
  fs::path dir_;
  std::string err_;
};

TEST_F(DanfeCli, PrintsTheXmlWithAPreview) {
  const std::string xml = (fs::path(TILLVOX_SOURCE_DIR) / "tests/danfe/fixtures/muitos-itens.xml");
  const std::string png = PathOf("danfe.png");
  ASSERT_EQ(
      Tillvox({"danfe", "--model", kB42, "--device", PathOf("danfe.bin"), "--preview", png, xml}),
      0)
      << err_;
  std::ifstream in(png, std::ios::binary);
  const std::string picture{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_EQ(preview::test::ZbarDecode(picture, "danfe_cli"),
            std::vector<std::string>{ReadNfce(Fixture("muitos-itens.xml")).QrCode});

  // Standard input and --resumido: the same DANFE without the items.
  ASSERT_EQ(std::system(("'" + std::string(TILLVOX_BINARY_DIR) + "/bin/tillvox' danfe --model '" +
                         kXP + "' --device '" + PathOf("resumido.bin") + "' --resumido - < '" +
                         xml + "' 2>/dev/null")
                            .c_str()),
            0);
  std::ifstream full(PathOf("danfe.bin"), std::ios::binary);
  std::ifstream summary(PathOf("resumido.bin"), std::ios::binary);
  const std::string fullBytes{std::istreambuf_iterator<char>(full), {}};
  const std::string summaryBytes{std::istreambuf_iterator<char>(summary), {}};
  EXPECT_NE(fullBytes.find("Produto de teste"), std::string::npos);
  EXPECT_EQ(summaryBytes.find("Produto de teste"), std::string::npos);
  EXPECT_NE(summaryBytes.find("Padaria"), std::string::npos);
}

// Every bad input: exit 2, one line, and neither the device nor the preview
// is written.
TEST_F(DanfeCli, BadInputExitsTwoAndWritesNothing) {
  const std::string good = Fixture("homologacao-consumidor.xml");
  const struct {
    const char* name;
    std::string xml;
  } cases[] = {
      {"not-xml", "não é XML"},
      {"model", Replaced(good, "<mod>65</mod>", "<mod>55</mod>")},
      {"version", Replaced(good, "versao=\"4.00\" Id", "versao=\"3.10\" Id")},
      {"missing", Replaced(good, "<xNome>Mercadinho Bom Preço Ltda</xNome>", "")},
      {"key", Replaced(good, "1481516230\"", "1481516231\"")},
      {"doctype", "<!DOCTYPE a [<!ENTITY e SYSTEM \"http://127.0.0.1:9/x\">]>" + good.substr(39)},
      {"size", good + "<!--" + std::string(kNfceMaxXmlBytes, 'x') + "-->"},
  };
  for (const auto& c : cases) {
    const std::string xml = PathOf(std::string(c.name) + ".xml");
    std::ofstream(xml, std::ios::binary) << c.xml;
    const std::string device = PathOf(std::string(c.name) + ".bin");
    const std::string png = PathOf(std::string(c.name) + ".png");
    EXPECT_EQ(Tillvox({"danfe", "--model", kEP, "--device", device, "--preview", png, xml}), 2)
        << c.name;
    EXPECT_EQ(std::count(err_.begin(), err_.end(), '\n'), 1) << c.name << ": " << err_;
    EXPECT_FALSE(fs::exists(device)) << c.name;
    EXPECT_FALSE(fs::exists(png)) << c.name;
  }
  EXPECT_EQ(Tillvox({"danfe", "--model", kEP, "--device", PathOf("none.bin"), PathOf("none.xml")}),
            2);
  EXPECT_NE(err_.find("Não foi possível ler"), std::string::npos) << err_;
}

}  // namespace
}  // namespace tillvox::test
