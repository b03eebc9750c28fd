// Random documents inside the reader's subset that are also well-formed XML, random trees for the
// writer, and one canonical text of a tree as our reader and as libxml2 see it.
#pragma once
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <string_view>

#include "xml/xml_node.h"

namespace cz::test {

enum class Repertoire {
  Unicode,   // any character, surrogate pairs included
  Cyrillic,  // what windows-1251 holds: ASCII and Cyrillic
};

class XmlDocumentGenerator {
 public:
  XmlDocumentGenerator(uint32_t seed, Repertoire repertoire) : rng_(seed), repertoire_(repertoire) {}

  // The text of a whole document with the declaration naming encoding: random layout, entities,
  // both quote characters, whitespace wherever the subset allows it.
  std::u16string Document(std::u16string_view encoding);
  // An element tree. Attribute values may hold tab, CR and LF only when withControls is set
  // (libxml2 normalises them, our reader keeps them).
  std::unique_ptr<XMLNode> Tree(bool withControls);
  std::mt19937& rng() { return rng_; }

 private:
  int Below(int n) { return static_cast<int>(rng_() % static_cast<uint32_t>(n)); }
  std::u16string Name();
  std::u16string Char(bool inText, bool withControls);
  std::u16string Whitespace(int min, bool allowCr);
  void Element(std::u16string& out, int depth);
  std::unique_ptr<XMLNode> TreeElement(int depth, bool withControls);

  std::mt19937 rng_;
  Repertoire repertoire_;
};

// The tree as one text: names, attributes in order, the first text child (other text children,
// blank by the subset's rules, are left out; so is a blank first one when skipBlankText).
std::u16string Canonical(const XMLNode& element, bool skipBlankText = false);
// The same for libxml2's tree of bytes; empty when libxml2 refuses them.
std::u16string CanonicalByLibxml2(std::string_view bytes, bool skipBlankText = false);

// UTF-16 little-endian bytes with the mark.
std::string Utf16LeWithMark(std::u16string_view text);

}  // namespace cz::test
