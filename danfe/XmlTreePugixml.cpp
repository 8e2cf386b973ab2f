// The NFC-e XML read with pugixml. pugixml never resolves an entity of a
// DTD nor reads anything outside the text it is given; a DOCTYPE is kept
// as a node only so that it can be refused.
#include <pugixml.hpp>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "danfe/XmlTree.h"

namespace tillvox {

namespace {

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

std::pair<std::string_view, std::string_view> Split(std::string_view name) {
  const size_t colon = name.find(':');
  if (colon == std::string_view::npos) return {{}, name};
  return {name.substr(0, colon), name.substr(colon + 1)};
}

// Walks pugixml's nodes without recursion, resolving each element's prefix
// through the declarations of the elements open around it.
class TWalk {
 public:
  TWalk(TXmlTree& tree, size_t inputBytes, TXmlFault& fault)
      : Builder(tree, inputBytes), Fault(fault) {}

  bool Run(const pugi::xml_document& document) {
    for (pugi::xml_node n = document.first_child(); n;) {
      if (!Enter(n)) return false;
      if (n.type() == pugi::node_element && n.first_child()) {
        n = n.first_child();
        continue;
      }
      if (n.type() == pugi::node_element) Leave();
      while (!n.next_sibling()) {
        n = n.parent();
        if (!n || n.type() == pugi::node_document) return Finish();
        Leave();
      }
      n = n.next_sibling();
    }
    return Finish();
  }

 private:
  bool Enter(const pugi::xml_node& n) {
    switch (n.type()) {
      case pugi::node_doctype:
        Fault.Kind = TXmlFault::Doctype;
        return false;
      case pugi::node_pcdata:
        Builder.Text(n.value(), false);
        Builder.Mark();
        return true;
      case pugi::node_cdata:
        Builder.Cdata(n.value());
        return true;
      case pugi::node_element:
        return StartElement(n);
      default:
        Builder.Mark();
        return true;
    }
  }

  bool StartElement(const pugi::xml_node& n) {
    Scopes.push_back(Bindings.size());
    for (const pugi::xml_attribute& a : n.attributes()) {
      const std::string_view name = a.name();
      if (name == "xmlns") {
        Bindings.emplace_back(std::string_view(), a.value());
      } else if (name.substr(0, 6) == "xmlns:") {
        Bindings.emplace_back(name.substr(6), a.value());
      }
    }
    const auto [prefix, local] = Split(n.name());
    std::string_view uri;
    for (size_t i = Bindings.size(); i-- > 0;) {
      if (Bindings[i].first == prefix) {
        uri = Bindings[i].second;
        break;
      }
    }
    if (!Builder.Start(prefix, local, uri)) return Refuse(n);
    for (const pugi::xml_attribute& a : n.attributes()) {
      const std::string_view name = a.name();
      if (name != "xmlns" && name.substr(0, 6) != "xmlns:") Builder.Attribute(name, a.value());
    }
    // The first text, which pugixml keeps in the element itself.
    if (*n.value() != '\0') {
      Builder.Text(n.value(), false);
      Builder.Mark();
    }
    return true;
  }

  void Leave() {
    Builder.End();
    Bindings.resize(Scopes.back());
    Scopes.pop_back();
  }

  bool Refuse(const pugi::xml_node& n) {
    Fault.Kind = TXmlFault::Malformed;
    Fault.Reason = Builder.Depth() == 0 ? "mais de um elemento raiz" : "elementos aninhados demais";
    Fault.Offset = n.offset_debug();
    return false;
  }

  bool Finish() {
    if (Builder.HasRoot()) return true;
    Fault.Kind = TXmlFault::Malformed;
    Fault.Reason = ParseFault(pugi::status_no_document_element);
    Fault.Offset = 0;
    return false;
  }

  TXmlTreeBuilder Builder;
  TXmlFault& Fault;
  std::vector<std::pair<std::string_view, std::string_view>> Bindings;
  std::vector<size_t> Scopes;
};

}  // namespace

bool ParseXmlTree(std::string_view xml, TXmlTree& tree, TXmlFault& fault) {
  pugi::xml_document document;
  // parse_doctype keeps the declaration as a node, so it can be refused;
  // the texts kept in their elements rather than nodes of their own need
  // half the memory, and a fresh heap's page faults were most of the time.
  const pugi::xml_parse_result parsed = document.load_buffer(
      xml.data(), xml.size(), pugi::parse_default | pugi::parse_doctype | pugi::parse_embed_pcdata,
      pugi::encoding_utf8);
  if (!parsed) {
    fault.Kind = TXmlFault::Malformed;
    fault.Reason = ParseFault(parsed.status);
    fault.Offset = parsed.offset;
    return false;
  }
  return TWalk(tree, xml.size(), fault).Run(document);
}

}  // namespace tillvox
