// Reading the NFC-e XML with pugixml. pugixml never resolves an entity of a
// DTD nor reads anything outside the text it is given; a DOCTYPE is refused
// all the same, so no declaration can change what the fields say.
#include <pugixml.hpp>

#include <cstring>
#include <string>
#include <string_view>

#include "danfe/Danfe.h"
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

// The name without its namespace prefix: the portal's files come with a
// default namespace, but "nfe:infNFe" is the same element.
std::string_view LocalName(const pugi::xml_node& node) {
  const std::string_view name = node.name();
  const size_t colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

std::string_view Prefix(const pugi::xml_node& node) {
  const std::string_view name = node.name();
  const size_t colon = name.find(':');
  return colon == std::string_view::npos ? std::string_view() : name.substr(0, colon);
}

// The namespace the element's prefix (or the default) stands for, looked up
// through the element and its ancestors.
std::string NamespaceOf(const pugi::xml_node& node) {
  const std::string_view prefix = Prefix(node);
  const std::string attribute = prefix.empty() ? "xmlns" : "xmlns:" + std::string(prefix);
  for (pugi::xml_node n = node; n; n = n.parent()) {
    if (const pugi::xml_attribute a = n.attribute(attribute.c_str())) return a.value();
  }
  return {};
}

pugi::xml_node Child(const pugi::xml_node& node, std::string_view name) {
  for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
    if (c.type() == pugi::node_element && LocalName(c) == name) return c;
  }
  return {};
}

std::string Text(const pugi::xml_node& node, std::string_view name) {
  return Child(node, name).child_value();
}

// A field the DANFE cannot go without; path names it in the message.
std::string Required(const pugi::xml_node& node, std::string_view name, const char* path) {
  const pugi::xml_node c = Child(node, name);
  const char* value = c.child_value();
  if (!c || *value == '\0') throw Exception(FormatMessage(SMissing.Value(), path));
  return value;
}

pugi::xml_node RequiredNode(const pugi::xml_node& node, std::string_view name, const char* path) {
  const pugi::xml_node c = Child(node, name);
  if (!c) throw Exception(FormatMessage(SMissing.Value(), path));
  return c;
}

TNfceAddress ReadAddress(const pugi::xml_node& node) {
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

// pugixml's reasons, in the user's language.
const char* ParseFault(pugi::xml_parse_status status) {
  switch (status) {
    case pugi::status_out_of_memory:
      return "memória insuficiente";
    case pugi::status_unrecognized_tag:
      return "marcação não reconhecida";
    case pugi::status_bad_pi:
      return "instrução de processamento malformada";
    case pugi::status_bad_comment:
      return "comentário malformado";
    case pugi::status_bad_cdata:
      return "seção CDATA malformada";
    case pugi::status_bad_doctype:
      return "declaração DOCTYPE malformada";
    case pugi::status_bad_pcdata:
      return "texto malformado";
    case pugi::status_bad_start_element:
      return "marca de abertura malformada";
    case pugi::status_bad_attribute:
      return "atributo malformado";
    case pugi::status_bad_end_element:
      return "marca de fechamento malformada";
    case pugi::status_end_element_mismatch:
      return "marca de fechamento sem a de abertura";
    case pugi::status_no_document_element:
      return "nenhum elemento";
    default:
      return "erro de leitura";
  }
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
  pugi::xml_document document;
  // parse_doctype keeps the declaration as a node, so it can be refused;
  // the texts kept in their elements rather than nodes of their own need
  // half the memory, and a fresh heap's page faults were most of the time.
  const pugi::xml_parse_result parsed = document.load_buffer(
      xml.data(), xml.size(), pugi::parse_default | pugi::parse_doctype | pugi::parse_embed_pcdata,
      pugi::encoding_utf8);
  if (!parsed) {
    throw Exception(FormatMessage(SNotXml.Value(), ParseFault(parsed.status),
                                  static_cast<int64_t>(parsed.offset)));
  }
  pugi::xml_node root;
  for (pugi::xml_node n = document.first_child(); n; n = n.next_sibling()) {
    if (n.type() == pugi::node_doctype) throw Exception(SDoctype.Value());
    if (n.type() == pugi::node_element) root = n;
  }
  if (!root)
    throw Exception(
        FormatMessage(SNotXml.Value(), ParseFault(pugi::status_no_document_element), 0));
  pugi::xml_node nfe;
  pugi::xml_node prot;
  if (LocalName(root) == "nfeProc") {
    nfe = Child(root, "NFe");
    prot = Child(Child(root, "protNFe"), "infProt");
  } else if (LocalName(root) == "NFe") {
    nfe = root;
  }
  if (!nfe || NamespaceOf(nfe) != kNamespace) {
    throw Exception(FormatMessage(SNotNfe.Value(), root.name()));
  }

  const pugi::xml_node inf = RequiredNode(nfe, "infNFe", "infNFe");
  const pugi::xml_node ide = RequiredNode(inf, "ide", "infNFe/ide");
  const std::string model = Required(ide, "mod", "ide/mod");
  if (model != "65") throw Exception(FormatMessage(SNotModel65.Value(), model));
  const std::string version = inf.attribute("versao").value();
  if (version != "4.00") throw Exception(FormatMessage(SVersion.Value(), version));

  TNfce n;
  const std::string id = inf.attribute("Id").value();
  if (id.empty()) throw Exception(FormatMessage(SMissing.Value(), "infNFe/@Id"));
  n.AccessKey = id.rfind("NFe", 0) == 0 ? id.substr(3) : id;
  CheckAccessKey(n.AccessKey);

  n.Environment = Required(ide, "tpAmb", "ide/tpAmb");
  n.EmissionType = Required(ide, "tpEmis", "ide/tpEmis");
  n.Number = Required(ide, "nNF", "ide/nNF");
  n.Series = Required(ide, "serie", "ide/serie");
  n.IssuedAt = Required(ide, "dhEmi", "ide/dhEmi");
  n.ContingencyAt = Text(ide, "dhCont");

  const pugi::xml_node emit = RequiredNode(inf, "emit", "infNFe/emit");
  n.IssuerName = Required(emit, "xNome", "emit/xNome");
  n.IssuerTradeName = Text(emit, "xFant");
  n.IssuerDocument = Text(emit, "CNPJ");
  if (n.IssuerDocument.empty()) n.IssuerDocument = Text(emit, "CPF");
  if (n.IssuerDocument.empty()) throw Exception(FormatMessage(SMissing.Value(), "emit/CNPJ"));
  n.IssuerStateReg = Text(emit, "IE");
  n.IssuerAddress = ReadAddress(RequiredNode(emit, "enderEmit", "emit/enderEmit"));

  if (const pugi::xml_node dest = Child(inf, "dest")) {
    static constexpr std::pair<const char*, const char*> kDocuments[] = {
        {"CNPJ", "CNPJ"}, {"CPF", "CPF"}, {"idEstrangeiro", "ID ESTRANGEIRO"}};
    for (const auto& [tag, kind] : kDocuments) {
      if (const pugi::xml_node d = Child(dest, tag); d && *d.child_value() != '\0') {
        n.ConsumerDocument = d.child_value();
        n.ConsumerDocumentKind = kind;
        break;
      }
    }
    n.HasConsumer = !n.ConsumerDocument.empty();
    n.ConsumerName = Text(dest, "xNome");
    if (const pugi::xml_node address = Child(dest, "enderDest")) {
      n.ConsumerAddress = ReadAddress(address);
    }
  }

  for (pugi::xml_node det = inf.first_child(); det; det = det.next_sibling()) {
    if (det.type() != pugi::node_element || LocalName(det) != "det") continue;
    const pugi::xml_node prod = RequiredNode(det, "prod", "det/prod");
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

  const pugi::xml_node total =
      RequiredNode(RequiredNode(inf, "total", "infNFe/total"), "ICMSTot", "total/ICMSTot");
  n.ProductsTotal = Required(total, "vProd", "ICMSTot/vProd");
  n.AmountDue = Required(total, "vNF", "ICMSTot/vNF");
  n.Discount = Text(total, "vDesc");
  n.Freight = Text(total, "vFrete");
  n.Insurance = Text(total, "vSeg");
  n.OtherCharges = Text(total, "vOutro");
  n.ApproximateTaxes = Text(total, "vTotTrib");

  const pugi::xml_node pag = RequiredNode(inf, "pag", "infNFe/pag");
  for (pugi::xml_node d = pag.first_child(); d; d = d.next_sibling()) {
    if (d.type() != pugi::node_element || LocalName(d) != "detPag") continue;
    TNfcePayment p;
    p.Kind = Required(d, "tPag", "detPag/tPag");
    p.Description = Text(d, "xPag");
    p.Value = Required(d, "vPag", "detPag/vPag");
    n.Payments.push_back(std::move(p));
  }
  if (n.Payments.empty()) throw Exception(FormatMessage(SMissing.Value(), "pag/detPag"));
  n.Change = Text(pag, "vTroco");
  n.AdditionalInfo = Text(Child(inf, "infAdic"), "infCpl");

  const pugi::xml_node supl = RequiredNode(nfe, "infNFeSupl", "NFe/infNFeSupl");
  n.QrCode = Required(supl, "qrCode", "infNFeSupl/qrCode");
  n.ConsultationUrl = Required(supl, "urlChave", "infNFeSupl/urlChave");

  if (prot) {
    n.Protocol = Required(prot, "nProt", "infProt/nProt");
    n.AuthorisedAt = Required(prot, "dhRecbto", "infProt/dhRecbto");
    const std::string key = Text(prot, "chNFe");
    if (!key.empty() && key != n.AccessKey) {
      throw Exception(FormatMessage(SKeyMismatch.Value(), key, n.AccessKey));
    }
  } else if (LocalName(root) == "nfeProc") {
    throw Exception(FormatMessage(SMissing.Value(), "protNFe/infProt"));
  } else if (n.EmissionType == "1") {
    throw Exception(SNotAuthorised.Value());
  }
  return n;
}

}  // namespace tillvox
