// What every XML fuzz target checks after a load: a tree the reader accepted is well-formed by the
// tree's own rules, survives Clone, and comes back the same through the writer and the reader.
#pragma once
#include <cstdlib>
#include <utility>
#include <vector>

#include "xml/simple_xml.h"
#include "xml/xml_writer.h"

namespace cz::fuzz {

inline void Require(bool ok) {
  if (!ok) std::abort();
}

inline void WriteElement(CXMLWriter& w, const XMLNode& e) {
  bool hasChildElements = false;
  for (const auto& c : e.children()) hasChildElements |= c->IsElement();
  w.OpenElement(e.name(), !hasChildElements);
  for (const XMLAttribute& a : e.attributes()) w.AttrString(a.name, a.value);
  w.CloseStartTag();
  for (const auto& c : e.children())
    if (c->IsElement()) WriteElement(w, *c);  // the reader bounds the depth
  w.EndElement();
}

// Elements and attributes of a and b are the same (text is not written by the writer).
inline bool SameElements(const XMLNode& a, const XMLNode& b) {
  std::vector<std::pair<const XMLNode*, const XMLNode*>> pending{{&a, &b}};
  while (!pending.empty()) {
    auto [x, y] = pending.back();
    pending.pop_back();
    if (x->name() != y->name() || x->attributes().size() != y->attributes().size()) return false;
    for (size_t i = 0; i < x->attributes().size(); ++i)
      if (x->attributes()[i].name != y->attributes()[i].name || x->attributes()[i].value != y->attributes()[i].value)
        return false;
    std::vector<const XMLNode*> xs, ys;
    for (const auto& c : x->children())
      if (c->IsElement()) xs.push_back(c.get());
    for (const auto& c : y->children())
      if (c->IsElement()) ys.push_back(c.get());
    if (xs.size() != ys.size()) return false;
    for (size_t i = 0; i < xs.size(); ++i) pending.emplace_back(xs[i], ys[i]);
  }
  return true;
}

inline void CheckLoaded(const CSimpleXML& doc, bool loaded) {
  Require(loaded == (doc.LastResult() == kXmlOk));
  Require(loaded == (doc.Root() != nullptr));
  if (!loaded) return;
  const XMLNode& root = *doc.Root();
  Require(root.IsElement() && root.parent() == nullptr);
  std::vector<const XMLNode*> pending{&root};
  while (!pending.empty()) {
    const XMLNode* n = pending.back();
    pending.pop_back();
    for (size_t i = 0; i < n->children().size(); ++i) {
      const XMLNode& c = *n->children()[i];
      Require(c.parent() == n);
      Require(c.IsElement() || (c.IsText() && i == 0 && c.children().empty()));
      pending.push_back(&c);
    }
  }
  const std::unique_ptr<XMLNode> copy = root.Clone();
  Require(SameElements(root, *copy));

  // UTF-16 output keeps every unit, lone surrogates included.
  CXMLWriter w;
  w.Begin(false);
  w.WriteHeader(u"unicode");
  WriteElement(w, root);
  CSimpleXML again;
  Require(again.LoadBuffer(w.Bytes()));
  Require(SameElements(root, *again.Root()));
}

}  // namespace cz::fuzz
