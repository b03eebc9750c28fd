// One node of a parsed XML document: an element with its attributes and children, or a text node.
// All text is UTF-16; names compare exactly.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace cz {

struct XMLAttribute {
  std::u16string name;
  std::u16string value;
};

class XMLNode {
 public:
  enum Kind : int32_t { kElement = 1, kText = 2, kUntyped = 4 };

  XMLNode() = default;  // untyped until made an element or a text
  static std::unique_ptr<XMLNode> MakeElement(std::u16string name);
  static std::unique_ptr<XMLNode> MakeText(std::u16string text);
  // Frees the subtree without recursing, so any depth is safe.
  ~XMLNode();
  XMLNode(const XMLNode&) = delete;
  XMLNode& operator=(const XMLNode&) = delete;

  Kind kind() const { return kind_; }
  bool IsElement() const { return kind_ == kElement; }
  bool IsText() const { return kind_ == kText; }
  const std::u16string& name() const { return name_; }  // empty for text nodes
  const std::u16string& text() const { return text_; }  // empty for elements
  XMLNode* parent() const { return parent_; }
  const std::vector<std::unique_ptr<XMLNode>>& children() const { return children_; }
  const std::vector<XMLAttribute>& attributes() const { return attributes_; }

  // The first attribute named name wins.
  const std::u16string& GetAttribute(std::u16string_view name) const;   // empty when absent
  const std::u16string* FindAttribute(std::u16string_view name) const;  // null when absent
  XMLNode* FindChild(std::u16string_view name) const;                   // first element child so named
  // The first child's text when it is a text node, else null.
  const std::u16string* GetText() const;
  // A deep copy whose parent is null. Iterative, so any depth is safe.
  std::unique_ptr<XMLNode> Clone() const;

  void AddAttribute(std::u16string name, std::u16string value);
  XMLNode* AppendChild(std::unique_ptr<XMLNode> child);
  // Takes the child out of this node; its parent becomes null.
  std::unique_ptr<XMLNode> DetachChild(size_t index);
  void ReserveChildren(size_t n) { children_.reserve(n); }

 private:
  Kind kind_ = kUntyped;
  std::u16string name_;
  std::u16string text_;
  XMLNode* parent_ = nullptr;
  std::vector<std::unique_ptr<XMLNode>> children_;
  std::vector<XMLAttribute> attributes_;
};

}  // namespace cz
