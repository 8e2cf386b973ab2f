#include "danfe/XmlTree.h"

#include <algorithm>

namespace tillvox {

std::string_view TXmlElement::Attribute(std::string_view name) const {
  for (const auto& [n, v] : Attributes) {
    if (n == name) return v;
  }
  return {};
}

// An NFC-e spends about 20 bytes of text per element; reserving for that
// spares the tree's regrowth, and the cap keeps a text of few, long
// elements from reserving more than it needs.
TXmlTreeBuilder::TXmlTreeBuilder(TXmlTree& tree, size_t inputBytes) : Tree(tree) {
  Tree.Elements.reserve(std::min<size_t>(inputBytes / 20 + 1, 1 << 16));
}

std::string_view TXmlTreeBuilder::Intern(std::string_view name) {
  if (name.empty()) return {};
  const auto known = Tree.Names.find(name);
  return known != Tree.Names.end() ? *known : *Tree.Names.emplace(name).first;
}

bool TXmlTreeBuilder::Start(std::string_view prefix, std::string_view name,
                            std::string_view nameSpace) {
  EndRun();
  if (Open.empty() && !Tree.Elements.empty()) return false;
  if (Open.size() >= static_cast<size_t>(kXmlMaxDepth)) return false;
  const auto index = static_cast<uint32_t>(Tree.Elements.size());
  TXmlElement& e = Tree.Elements.emplace_back();
  e.Prefix = Intern(prefix);
  e.Name = Intern(name);
  e.Namespace = Intern(nameSpace);
  if (!Open.empty()) {
    uint32_t& last = LastChild.back();
    if (last == TXmlElement::kNone) {
      Tree.Elements[Open.back()].FirstChild = index;
    } else {
      Tree.Elements[last].NextSibling = index;
    }
    last = index;
  }
  Open.push_back(index);
  LastChild.push_back(TXmlElement::kNone);
  return true;
}

void TXmlTreeBuilder::Attribute(std::string_view name, std::string_view value) {
  if (!Open.empty()) Tree.Elements[Open.back()].Attributes.emplace_back(name, value);
}

void TXmlTreeBuilder::Text(std::string_view text, bool blank) {
  if (Open.empty()) return;
  InRun = true;
  RunBlank = RunBlank && blank;
  if (!Tree.Elements[Open.back()].TextSeen) Run.append(text);
}

void TXmlTreeBuilder::Cdata(std::string_view text) {
  EndRun();
  if (Open.empty()) return;
  TXmlElement& e = Tree.Elements[Open.back()];
  if (!e.TextSeen) {
    e.Text = text;
    e.TextSeen = true;
  }
}

void TXmlTreeBuilder::Mark() { EndRun(); }

void TXmlTreeBuilder::End() {
  EndRun();
  if (Open.empty()) return;
  Open.pop_back();
  LastChild.pop_back();
}

// White space alone between two marks is layout, not a value.
void TXmlTreeBuilder::EndRun() {
  if (InRun && !RunBlank && !Open.empty()) {
    TXmlElement& e = Tree.Elements[Open.back()];
    if (!e.TextSeen) {
      e.Text = std::move(Run);
      e.TextSeen = true;
    }
  }
  Run.clear();
  InRun = false;
  RunBlank = true;
}

}  // namespace tillvox
