// A skin file ("cadenzo.xml") as plain data: its windows with their properties and control
// elements, the control template groups and the templates of controls made while running. Parsed
// without a window system, so a skin can be checked and fuzzed headless.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "xml/xml_node.h"

namespace cz {

// One element below a window: a control (element name = class, attributes = properties) and,
// for controls that have them, its child elements (a toolbar's buttons).
struct SkinElement {
  std::u16string name;
  std::vector<XMLAttribute> attributes;
  std::vector<SkinElement> children;

  const std::u16string* Find(std::u16string_view attribute) const;  // without regard to case
};

struct SkinWindowDesc {
  std::u16string name;
  std::vector<XMLAttribute> properties;  // every attribute of "skinwnd", in order
  std::vector<SkinElement> controls;
};

struct ControlTemplateGroup {
  std::u16string name;
  std::vector<XMLAttribute> attributes;
  std::vector<SkinElement> templates;  // children not kept
};

struct SkinDescription {
  std::vector<SkinWindowDesc> windows;
  std::vector<ControlTemplateGroup> groups;  // from the first "controldef"
  std::vector<SkinElement> dynControls;      // from the first "DynControls"
  std::vector<std::u16string> problems;      // what was skipped (unknown elements...)

  // The first window so named (without regard to case), or null.
  const SkinWindowDesc* FindWindow(std::u16string_view name) const;
};

// Deeper control elements are dropped: controls read one level of children at most.
constexpr int kMaxSkinElementDepth = 4;

// 0; 8 when the text is not XML the reader takes; 42 when the root is not "skin".
Result ParseSkinDescription(std::string_view bytes, SkinDescription& out);
Result ParseSkinDescription(const XMLNode& root, SkinDescription& out);
// 8 also when the file can't be read.
Result LoadSkinDescription(std::u16string_view path, SkinDescription& out);

}  // namespace cz
