/// \file
/// The XML of an NFC-e as a small tree of elements, read by the system's
/// own XML parser (pugixml on Linux, XmlLite on Windows), so that ReadNfce
/// runs the same checks on what either parser read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

namespace tillvox {

/// Deeper nesting is refused: an NFC-e goes eight levels down.
inline constexpr int kXmlMaxDepth = 64;

struct TXmlElement {
  static constexpr uint32_t kNone = UINT32_MAX;
  std::string_view Prefix;  ///< as written, for messages
  std::string_view Name;    ///< the local name
  /// The namespace URI its prefix (or the default) stands for. Names and
  /// URIs are kept once per tree (a document uses a few dozen), since a
  /// copy of each per element was the largest cost of reading one.
  std::string_view Namespace;
  /// Attributes other than namespace declarations, by their name as written.
  std::vector<std::pair<std::string, std::string>> Attributes;
  /// The first run of character data among its children, exactly as written
  /// (references resolved, line ends made \n): a CDATA section, or text
  /// between two marks that is not white space alone.
  std::string Text;
  bool TextSeen = false;  ///< whether such a run was found, even an empty CDATA
  uint32_t FirstChild = kNone;
  uint32_t NextSibling = kNone;

  /// The attribute's value; empty when it is absent.
  std::string_view Attribute(std::string_view name) const;
};

/// The elements in document order; the first is the root. Flat, so neither
/// building nor freeing it recurses however deep the input. Moved, never
/// copied: the elements' namespaces point into its own store.
struct TXmlTree {
  TXmlTree() = default;
  TXmlTree(const TXmlTree&) = delete;
  TXmlTree& operator=(const TXmlTree&) = delete;
  TXmlTree(TXmlTree&&) = default;
  TXmlTree& operator=(TXmlTree&&) = default;

  std::vector<TXmlElement> Elements;
  /// The distinct prefixes, names and URIs the elements point into; a
  /// node-based set, so a view of one stays valid as more are added and
  /// when the tree is moved.
  struct THash {
    using is_transparent = void;  // looked up by a view, without a copy
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_set<std::string, THash, std::equal_to<>> Names;
};

/// Why an input is not taken as XML.
struct TXmlFault {
  enum EKind { Malformed, Doctype } Kind = Malformed;
  std::string Reason;  ///< in Portuguese, for Malformed
  int64_t Offset = 0;  ///< the byte where the parser stopped
};

/// Fills the tree from the parser's events, keeping the tree's rules the
/// same for every parser.
class TXmlTreeBuilder {
 public:
  /// inputBytes: the size of the text, to reserve about the elements it holds.
  TXmlTreeBuilder(TXmlTree& tree, size_t inputBytes);
  /// False past kXmlMaxDepth or for a second root.
  [[nodiscard]] bool Start(std::string_view prefix, std::string_view name,
                           std::string_view nameSpace);
  void Attribute(std::string_view name, std::string_view value);
  /// Character data outside CDATA; blank says it is white space alone.
  void Text(std::string_view text, bool blank);
  void Cdata(std::string_view text);
  /// Any other mark (comment, processing instruction) ends a run of text.
  void Mark();
  void End();
  bool HasRoot() const { return !Tree.Elements.empty(); }
  int Depth() const { return static_cast<int>(Open.size()); }

 private:
  void EndRun();
  std::string_view Intern(std::string_view name);
  TXmlTree& Tree;
  std::vector<uint32_t> Open;       // the open elements, outermost first
  std::vector<uint32_t> LastChild;  // of each open element
  std::string Run;
  bool InRun = false;
  bool RunBlank = true;
};

/// Parses xml (UTF-8, at most kNfceMaxXmlBytes) into tree with the system's
/// parser: never a DTD, an entity of one or anything outside the text.
/// False with fault filled when the input is not XML.
bool ParseXmlTree(std::string_view xml, TXmlTree& tree, TXmlFault& fault);

}  // namespace tillvox
