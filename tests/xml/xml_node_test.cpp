/*
 * Tests the tree node on its own: lookups among children, text taken from the first child, deep
 * copies, detaching, and chains too deep for recursion. Trees come either from CSimpleXML parsing
 * or from MakeElement and MakeText joined with AppendChild, which returns the appended child.
 */
#include "xml/xml_node.h"

#include <gtest/gtest.h>

#include "xml/simple_xml.h"

namespace cz {
namespace {

TEST(XmlNode, QueriesLookAtElementsAndTheFirstChildOnly) {
  CSimpleXML doc;
  ASSERT_TRUE(doc.LoadBuffer("<?xml version=\"1.0\"?><a>t<b n='1'/><c/><b n='2'></b></a>"));
  const XMLNode* a = doc.Root();
  ASSERT_NE(a->FindChild(u"b"), nullptr);
  EXPECT_EQ(a->FindChild(u"b")->GetAttribute(u"n"), u"1");
  EXPECT_EQ(a->FindChild(u"B"), nullptr);
  EXPECT_EQ(a->FindChild(u""), nullptr);  // text nodes have no name but are never found
  // The empty-form <c/> has no children and so no text.
  EXPECT_EQ(a->FindChild(u"c")->GetText(), nullptr);
  // Child 3 is the content-form <b n='2'></b>, whose text child is empty rather than absent.
  EXPECT_EQ(a->children()[3]->GetText()->size(), 0u);
  EXPECT_EQ(a->children()[0]->GetText(), nullptr);  // a text node has no children
}

TEST(XmlNode, FirstChildElementMeansNoText) {
  auto e = XMLNode::MakeElement(u"e");
  e->AppendChild(XMLNode::MakeElement(u"f"));
  // Text appended after an element child does not count, because GetText looks only at the first
  // child.
  e->AppendChild(XMLNode::MakeText(u"late"));
  EXPECT_EQ(e->GetText(), nullptr);
  // A default-constructed node is untyped.
  EXPECT_EQ(XMLNode().kind(), XMLNode::kUntyped);
}

TEST(XmlNode, CloneIsDeepAndDetached) {
  CSimpleXML doc;
  ASSERT_TRUE(doc.LoadBuffer("<?xml version=\"1.0\"?><a x='1' x='2'>t<b y='3'>u<c/></b></a>"));
  std::unique_ptr<XMLNode> copy = doc.Root()->FindChild(u"b")->Clone();
  // Clearing the document frees the original subtree, so what the copy still reads shows that it
  // owns its own nodes.
  doc.Clear();
  EXPECT_EQ(copy->parent(), nullptr);
  EXPECT_EQ(copy->name(), u"b");
  EXPECT_EQ(copy->GetAttribute(u"y"), u"3");
  EXPECT_EQ(*copy->GetText(), u"u");
  ASSERT_EQ(copy->children().size(), 2u);
  EXPECT_EQ(copy->children()[1]->name(), u"c");
  EXPECT_EQ(copy->children()[1]->parent(), copy.get());
  EXPECT_EQ(copy->children()[0]->kind(), XMLNode::kText);
}

TEST(XmlNode, VeryDeepTreesCloneAndFreeWithoutRecursion) {
  // A chain a million levels deep would overflow the stack if Clone or destruction recursed. The
  // reset of root below frees the original the same way.
  constexpr int kDepth = 1000000;
  auto root = XMLNode::MakeElement(u"n");
  XMLNode* leaf = root.get();
  for (int i = 0; i < kDepth; ++i) leaf = leaf->AppendChild(XMLNode::MakeElement(u"n"));
  leaf->AddAttribute(u"deepest", u"yes");
  std::unique_ptr<XMLNode> copy = root->Clone();
  root.reset();
  const XMLNode* n = copy.get();
  int depth = 0;
  // Walks down the copy in a loop, checking each parent link along the way.
  while (!n->children().empty()) {
    EXPECT_EQ(n->children()[0]->parent(), n);
    n = n->children()[0].get();
    ++depth;
  }
  EXPECT_EQ(depth, kDepth);
  EXPECT_EQ(n->GetAttribute(u"deepest"), u"yes");
}

TEST(XmlNode, DetachedChildHasNoParent) {
  auto e = XMLNode::MakeElement(u"e");
  e->AppendChild(XMLNode::MakeElement(u"f"));
  std::unique_ptr<XMLNode> f = e->DetachChild(0);
  EXPECT_EQ(f->parent(), nullptr);
  EXPECT_TRUE(e->children().empty());
  // Detaching at an index past the end returns null.
  EXPECT_EQ(e->DetachChild(0), nullptr);
}

}  // namespace
}  // namespace cz
