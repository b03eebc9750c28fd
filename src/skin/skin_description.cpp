/*
 * Turns a parsed XML tree into a SkinDescription. The root must be "skin", and each element child
 * becomes a window, a template group, a dynamic-control template or a problem line. ToElement
 * copies a control element and its element descendants recursively, stopping below
 * kMaxSkinElementDepth; text and other non-element nodes are dropped at every level. The buffer
 * and file front ends load the XML and hand its root to the node parser. Every path resets out
 * first, so a failure leaves it empty.
 */
#include "skin/skin_description.h"

#include "base/text.h"
#include "xml/simple_xml.h"

namespace cz {
namespace {

// Depth is 1 for a window's direct children. An element at depth 4 keeps its attributes but drops
// its children, so four levels at most are kept below a window.
SkinElement ToElement(const XMLNode& node, int depth) {
  SkinElement e{node.name(), node.attributes(), {}};
  if (depth < kMaxSkinElementDepth)
    for (const auto& child : node.children())
      if (child->IsElement()) e.children.push_back(ToElement(*child, depth + 1));
  return e;
}

}  // namespace

// Points into attributes, so the pointer is valid only while this element is unchanged. The first
// case-insensitive match wins.
const std::u16string* SkinElement::Find(std::u16string_view attribute) const {
  for (const auto& a : attributes)
    if (EqualsNoCase(a.name, attribute)) return &a.value;
  return nullptr;
}

const SkinWindowDesc* SkinDescription::FindWindow(std::u16string_view name) const {
  for (const auto& w : windows)
    if (EqualsNoCase(w.name, name)) return &w;
  return nullptr;
}

Result ParseSkinDescription(const XMLNode& root, SkinDescription& out) {
  out = {};
  // A wrong root returns kInvalidFileFormat, with out already reset to empty.
  if (!EqualsNoCase(root.name(), u"skin")) return kInvalidFileFormat;
  bool haveDefs = false, haveDyn = false;
  for (const auto& child : root.children()) {
    if (!child->IsElement()) continue;
    const std::u16string& name = child->name();
    // Repeated skinwnd elements are all kept; FindWindow answers the first that matches.
    if (EqualsNoCase(name, u"skinwnd")) {
      SkinWindowDesc w;
      for (const auto& a : child->attributes())
        if (EqualsNoCase(a.name, u"name") && w.name.empty()) w.name = a.value;
      // A nameless window is still stored, only reported.
      if (w.name.empty()) out.problems.push_back(u"a <skinwnd> without a name can't be used");
      // All attributes, name included, are kept as properties in their original order.
      w.properties = child->attributes();
      for (const auto& c : child->children())
        if (c->IsElement()) w.controls.push_back(ToElement(*c, 1));
      out.windows.push_back(std::move(w));
    } else if (EqualsNoCase(name, u"controldef") && !haveDefs) {
      haveDefs = true;
      for (const auto& g : child->children()) {
        // Only groupcontrol children become groups; other children are skipped without a problem
        // line.
        if (!g->IsElement() || !EqualsNoCase(g->name(), u"groupcontrol")) continue;
        ControlTemplateGroup group;
        group.attributes = g->attributes();
        for (const auto& a : group.attributes)
          if (EqualsNoCase(a.name, u"name")) {
            group.name = a.value;
            break;
          }
        for (const auto& t : g->children())
          if (t->IsElement()) group.templates.push_back({t->name(), t->attributes(), {}});
        out.groups.push_back(std::move(group));
      }
    } else if (EqualsNoCase(name, u"DynControls") && !haveDyn) {
      haveDyn = true;
      for (const auto& c : child->children())
        if (c->IsElement()) out.dynControls.push_back(ToElement(*c, 1));
    } else if (EqualsNoCase(name, u"controldef") || EqualsNoCase(name, u"DynControls")) {
      // Reached only for a repeated controldef or DynControls, since the first of each was taken
      // above.
      out.problems.push_back(u"a second <" + name + u"> is ignored");
    } else {
      out.problems.push_back(u"unknown element <" + name + u"> skipped");
    }
  }
  // Problems never change the result: any skin root gives kOk.
  return kOk;
}

Result ParseSkinDescription(std::string_view bytes, SkinDescription& out) {
  CSimpleXML xml;
  if (!xml.LoadBuffer(bytes) || !xml.Root()) {
    out = {};
    return kParseXmlFailed;
  }
  return ParseSkinDescription(*xml.Root(), out);
}

Result LoadSkinDescription(std::u16string_view path, SkinDescription& out) {
  CSimpleXML xml;
  if (!xml.LoadFile(path) || !xml.Root()) {
    out = {};
    return kParseXmlFailed;
  }
  return ParseSkinDescription(*xml.Root(), out);
}

}  // namespace cz
