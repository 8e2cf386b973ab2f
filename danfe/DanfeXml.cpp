// Reading the NFC-e XML from the tree the system's parser made of it
// (danfe/XmlTree.h). A DOCTYPE is refused, so no declaration can change
// what the fields say.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "danfe/Danfe.h"
#include "danfe/XmlTree.h"
#include "platform/Errors.h"
#include "platform/Format.h"
#include "platform/ResourceString.h"

namespace tillvox {

namespace {

TResourceString STooLarge("tillvoxdanfe.stoolarge",
                          "O XML da NFC-e tem %d bytes, mais que o limite de %d bytes");
TResourceString SNotXml("tillvoxdanfe.snotxml",
                        "O arquivo não é um XML bem formado (%s, no byte %d)");
TResourceString SDoctype("tillvoxdanfe.sdoctype",
                         "O XML traz uma declaração DOCTYPE (entidades ou referências externas), "
                         "que uma NFC-e não pode ter");
TResourceString SNotNfe("tillvoxdanfe.snotnfe",
                        "O XML não é uma NF-e: o elemento raiz é <%s>, e não nfeProc nem NFe "
                        "do namespace http://www.portalfiscal.inf.br/nfe");
TResourceString SNotModel65("tillvoxdanfe.snotmodel65",
                            "O documento é do modelo %s, e não uma NFC-e (modelo 65)");
TResourceString SVersion("tillvoxdanfe.sversion",
                         "A versão do leiaute da NFC-e é \"%s\"; só a versão 4.00 é aceita");
TResourceString SMissing("tillvoxdanfe.smissing", "Falta no XML da NFC-e o campo obrigatório %s");
TResourceString SKeyFormat("tillvoxdanfe.skeyformat",
                           "A chave de acesso \"%s\" não tem 44 dígitos");
TResourceString SKeyDigit("tillvoxdanfe.skeydigit",
                          "A chave de acesso %s termina no dígito verificador %s; o correto é %s");
TResourceString SKeyMismatch("tillvoxdanfe.skeymismatch",
                             "A chave do protocolo de autorização (%s) não é a da NFC-e (%s)");
TResourceString SNotAuthorised(
    "tillvoxdanfe.snotauthorised",
    "A NFC-e não tem protocolo de autorização e foi emitida em operação normal (tpEmis 1): "
    "sem autorização, o DANFE só sai em contingência");

constexpr const char* kNamespace = "http://www.portalfiscal.inf.br/nfe";

// An element of the tree, or none; names are local (the portal's files come
// with a default namespace, but "nfe:infNFe" is the same element).
class TNode {
 public:
  TNode() = default;
  TNode(const TXmlTree& tree, uint32_t index) : Tree(&tree), Index(index) {}
  explicit operator bool() const { return Tree && Index != TXmlElement::kNone; }
  const TXmlElement& Element() const { return Tree->Elements[Index]; }
  std::string_view Name() const { return *this ? std::string_view(Element().Name) : ""; }
  std::string Text() const { return *this ? Element().Text : std::string(); }
  std::string Attribute(std::string_view name) const {
    return *this ? std::string(Element().Attribute(name)) : std::string();
  }
  TNode FirstChild() const { return *this ? TNode(*Tree, Element().FirstChild) : TNode(); }
  TNode NextSibling() const { return *this ? TNode(*Tree, Element().NextSibling) : TNode(); }

 private:
  const TXmlTree* Tree = nullptr;
  uint32_t Index = TXmlElement::kNone;
};

TNode Child(const TNode& node, std::string_view name) {
  for (TNode c = node.FirstChild(); c; c = c.NextSibling()) {
    if (c.Name() == name) return c;
  }
  return {};
}

std::string Text(const TNode& node, std::string_view name) { return Child(node, name).Text(); }

// A field the DANFE cannot go without; path names it in the message.
std::string Required(const TNode& node, std::string_view name, const char* path) {
  const TNode c = Child(node, name);
  std::string value = c.Text();
  if (value.empty()) throw Exception(FormatMessage(SMissing.Value(), path));
  return value;
}

TNode RequiredNode(const TNode& node, std::string_view name, const char* path) {
  const TNode c = Child(node, name);
  if (!c) throw Exception(FormatMessage(SMissing.Value(), path));
  return c;
}

TNfceAddress ReadAddress(const TNode& node) {
  TNfceAddress a;
  a.Street = Text(node, "xLgr");
  a.Number = Text(node, "nro");
  a.Complement = Text(node, "xCpl");
  a.District = Text(node, "xBairro");
  a.City = Text(node, "xMun");
  a.State = Text(node, "UF");
  a.PostalCode = Text(node, "CEP");
  return a;
}

std::string QualifiedName(const TXmlElement& e) {
  std::string name(e.Prefix);
  if (!name.empty()) name += ':';
  return name += e.Name;
}

void CheckAccessKey(const std::string& key) {
  bool digits = key.size() == 44;
  for (const char c : key) digits = digits && c >= '0' && c <= '9';
  if (!digits) throw Exception(FormatMessage(SKeyFormat.Value(), key));
  const char expected = AccessKeyCheckDigit(key.substr(0, 43));
  if (key[43] != expected) {
    throw Exception(
        FormatMessage(SKeyDigit.Value(), key, std::string(1, key[43]), std::string(1, expected)));
  }
}

}  // namespace

char AccessKeyCheckDigit(const std::string& first43) {
  int sum = 0;
  int weight = 2;
  for (size_t i = first43.size(); i-- > 0;) {
    sum += (first43[i] - '0') * weight;
    weight = weight == 9 ? 2 : weight + 1;
  }
  const int rest = sum % 11;
  return static_cast<char>('0' + (rest < 2 ? 0 : 11 - rest));
}

TNfce ReadNfce(const std::string& xml) {
  if (xml.size() > kNfceMaxXmlBytes) {
    throw Exception(FormatMessage(STooLarge.Value(), static_cast<int64_t>(xml.size()),
                                  static_cast<int64_t>(kNfceMaxXmlBytes)));
  }
  TXmlTree tree;
  TXmlFault fault;
  if (!ParseXmlTree(xml, tree, fault)) {
    if (fault.Kind == TXmlFault::Doctype) throw Exception(SDoctype.Value());
    throw Exception(FormatMessage(SNotXml.Value(), fault.Reason, fault.Offset));
  }
  const TNode root(tree, 0);
  TNode nfe;
  TNode prot;
  if (root.Name() == "nfeProc") {
    nfe = Child(root, "NFe");
    prot = Child(Child(root, "protNFe"), "infProt");
  } else if (root.Name() == "NFe") {
    nfe = root;
  }
  if (!nfe || nfe.Element().Namespace != kNamespace) {
    throw Exception(FormatMessage(SNotNfe.Value(), QualifiedName(root.Element())));
  }

  const TNode inf = RequiredNode(nfe, "infNFe", "infNFe");
  const TNode ide = RequiredNode(inf, "ide", "infNFe/ide");
  const std::string model = Required(ide, "mod", "ide/mod");
  if (model != "65") throw Exception(FormatMessage(SNotModel65.Value(), model));
  const std::string version = inf.Attribute("versao");
  if (version != "4.00") throw Exception(FormatMessage(SVersion.Value(), version));

  TNfce n;
  const std::string id = inf.Attribute("Id");
  if (id.empty()) throw Exception(FormatMessage(SMissing.Value(), "infNFe/@Id"));
  n.AccessKey = id.rfind("NFe", 0) == 0 ? id.substr(3) : id;
  CheckAccessKey(n.AccessKey);

  n.Environment = Required(ide, "tpAmb", "ide/tpAmb");
  n.EmissionType = Required(ide, "tpEmis", "ide/tpEmis");
  n.Number = Required(ide, "nNF", "ide/nNF");
  n.Series = Required(ide, "serie", "ide/serie");
  n.IssuedAt = Required(ide, "dhEmi", "ide/dhEmi");
  n.ContingencyAt = Text(ide, "dhCont");

  const TNode emit = RequiredNode(inf, "emit", "infNFe/emit");
  n.IssuerName = Required(emit, "xNome", "emit/xNome");
  n.IssuerTradeName = Text(emit, "xFant");
  n.IssuerDocument = Text(emit, "CNPJ");
  if (n.IssuerDocument.empty()) n.IssuerDocument = Text(emit, "CPF");
  if (n.IssuerDocument.empty()) throw Exception(FormatMessage(SMissing.Value(), "emit/CNPJ"));
  n.IssuerStateReg = Text(emit, "IE");
  n.IssuerAddress = ReadAddress(RequiredNode(emit, "enderEmit", "emit/enderEmit"));

  if (const TNode dest = Child(inf, "dest")) {
    static constexpr std::pair<const char*, const char*> kDocuments[] = {
        {"CNPJ", "CNPJ"}, {"CPF", "CPF"}, {"idEstrangeiro", "ID ESTRANGEIRO"}};
    for (const auto& [tag, kind] : kDocuments) {
      if (std::string d = Text(dest, tag); !d.empty()) {
        n.ConsumerDocument = std::move(d);
        n.ConsumerDocumentKind = kind;
        break;
      }
    }
    n.HasConsumer = !n.ConsumerDocument.empty();
    n.ConsumerName = Text(dest, "xNome");
    if (const TNode address = Child(dest, "enderDest")) {
      n.ConsumerAddress = ReadAddress(address);
    }
  }

  for (TNode det = inf.FirstChild(); det; det = det.NextSibling()) {
    if (det.Name() != "det") continue;
    const TNode prod = RequiredNode(det, "prod", "det/prod");
    TNfceItem item;
    item.Code = Required(prod, "cProd", "prod/cProd");
    item.Description = Required(prod, "xProd", "prod/xProd");
    item.Quantity = Required(prod, "qCom", "prod/qCom");
    item.Unit = Required(prod, "uCom", "prod/uCom");
    item.UnitValue = Required(prod, "vUnCom", "prod/vUnCom");
    item.Total = Required(prod, "vProd", "prod/vProd");
    n.Items.push_back(std::move(item));
  }
  if (n.Items.empty()) throw Exception(FormatMessage(SMissing.Value(), "infNFe/det"));

  const TNode total =
      RequiredNode(RequiredNode(inf, "total", "infNFe/total"), "ICMSTot", "total/ICMSTot");
  n.ProductsTotal = Required(total, "vProd", "ICMSTot/vProd");
  n.AmountDue = Required(total, "vNF", "ICMSTot/vNF");
  n.Discount = Text(total, "vDesc");
  n.Freight = Text(total, "vFrete");
  n.Insurance = Text(total, "vSeg");
  n.OtherCharges = Text(total, "vOutro");
  n.ApproximateTaxes = Text(total, "vTotTrib");

  const TNode pag = RequiredNode(inf, "pag", "infNFe/pag");
  for (TNode d = pag.FirstChild(); d; d = d.NextSibling()) {
    if (d.Name() != "detPag") continue;
    TNfcePayment p;
    p.Kind = Required(d, "tPag", "detPag/tPag");
    p.Description = Text(d, "xPag");
    p.Value = Required(d, "vPag", "detPag/vPag");
    n.Payments.push_back(std::move(p));
  }
  if (n.Payments.empty()) throw Exception(FormatMessage(SMissing.Value(), "pag/detPag"));
  n.Change = Text(pag, "vTroco");
  n.AdditionalInfo = Text(Child(inf, "infAdic"), "infCpl");

  const TNode supl = RequiredNode(nfe, "infNFeSupl", "NFe/infNFeSupl");
  n.QrCode = Required(supl, "qrCode", "infNFeSupl/qrCode");
  n.ConsultationUrl = Required(supl, "urlChave", "infNFeSupl/urlChave");

  if (prot) {
    n.Protocol = Required(prot, "nProt", "infProt/nProt");
    n.AuthorisedAt = Required(prot, "dhRecbto", "infProt/dhRecbto");
    const std::string key = Text(prot, "chNFe");
    if (!key.empty() && key != n.AccessKey) {
      throw Exception(FormatMessage(SKeyMismatch.Value(), key, n.AccessKey));
    }
  } else if (root.Name() == "nfeProc") {
    throw Exception(FormatMessage(SMissing.Value(), "protNFe/infProt"));
  } else if (n.EmissionType == "1") {
    throw Exception(SNotAuthorised.Value());
  }
  return n;
}

}  // namespace tillvox
