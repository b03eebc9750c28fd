/*
 * Builds and queries the nodes of a parsed tree: each node owns its children through unique
 * pointers and keeps a plain pointer to its parent, which AppendChild sets and DetachChild clears.
 * Destruction and deep copying walk an explicit stack rather than recursing.
 */
#include "xml/xml_node.h"

#include <utility>

namespace cz {

std::unique_ptr<XMLNode> XMLNode::MakeElement(std::u16string name) {
  auto n = std::make_unique<XMLNode>();
  n->kind_ = kElement;
  n->name_ = std::move(name);
  return n;
}

std::unique_ptr<XMLNode> XMLNode::MakeText(std::u16string text) {
  auto n = std::make_unique<XMLNode>();
  n->kind_ = kText;
  n->text_ = std::move(text);
  return n;
}

XMLNode::~XMLNode() {
  // Each node reaching the end of this loop has no children left, so its destructor stops here.
  std::vector<std::unique_ptr<XMLNode>> pending = std::move(children_);
  while (!pending.empty()) {
    std::unique_ptr<XMLNode> n = std::move(pending.back());
    pending.pop_back();
    for (auto& c : n->children_) pending.push_back(std::move(c));
    n->children_.clear();
  }
}

const std::u16string* XMLNode::FindAttribute(std::u16string_view name) const {
  for (const XMLAttribute& a : attributes_)
    if (a.name == name) return &a.value;
  return nullptr;
}

const std::u16string& XMLNode::GetAttribute(std::u16string_view name) const {
  // A function-local static, so the reference returned for a missing attribute stays valid after
  // the call.
  static const std::u16string kEmpty;
  const std::u16string* v = FindAttribute(name);
  return v ? *v : kEmpty;
}

XMLNode* XMLNode::FindChild(std::u16string_view name) const {
  for (const auto& c : children_)
    if (c->kind_ == kElement && c->name_ == name) return c.get();
  return nullptr;
}

const std::u16string* XMLNode::GetText() const {
  // Only the first child counts: a text node has no children and yields null, and so does an
  // element whose first child is an element.
  if (children_.empty() || children_.front()->kind_ != kText) return nullptr;
  return &children_.front()->text_;
}

std::unique_ptr<XMLNode> XMLNode::Clone() const {
  auto copyShallow = [](const XMLNode& from) {
    auto n = std::make_unique<XMLNode>();
    n->kind_ = from.kind_;
    n->name_ = from.name_;
    n->text_ = from.text_;
    n->attributes_ = from.attributes_;
    n->children_.reserve(from.children_.size());
    return n;
  };
  std::unique_ptr<XMLNode> root = copyShallow(*this);
  // Pairs of (original, copy) whose children are still to be copied.
  std::vector<std::pair<const XMLNode*, XMLNode*>> pending{{this, root.get()}};
  while (!pending.empty()) {
    // Each copy is appended to its parent copy in the original's order, so siblings keep their
    // order whichever pair comes off the stack next.
    auto [from, to] = pending.back();
    pending.pop_back();
    for (const auto& c : from->children_) {
      XMLNode* copy = to->AppendChild(copyShallow(*c));
      pending.emplace_back(c.get(), copy);
    }
  }
  return root;
}

void XMLNode::AddAttribute(std::u16string name, std::u16string value) {
  attributes_.push_back({std::move(name), std::move(value)});
}

// The child must not be null, as it is dereferenced; the returned pointer stays valid while this
// node owns the child.
XMLNode* XMLNode::AppendChild(std::unique_ptr<XMLNode> child) {
  child->parent_ = this;
  children_.push_back(std::move(child));
  return children_.back().get();
}

std::unique_ptr<XMLNode> XMLNode::DetachChild(size_t index) {
  if (index >= children_.size()) return nullptr;
  std::unique_ptr<XMLNode> c = std::move(children_[index]);
  // Later children move down by one: detaching index 1 of three children leaves two, with the
  // former index 2 now at 1.
  children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(index));
  c->parent_ = nullptr;
  return c;
}

}  // namespace cz
