/*
 * Tests CXMLWriter for exact byte layout, encoding choice, state reset, and file saving. It also
 * runs round trips in which random trees from XmlDocumentGenerator are written and read back by
 * CSimpleXML and by libxml2. WriteTree drives the writer as the program's callers do, and it draws
 * its choices from the generator's own rng so each seed stays reproducible. Trees are compared by
 * their canonical texts.
 */
#include "xml/xml_writer.h"

#include <gtest/gtest.h>

#include <climits>

#include "platform/codepage.h"
#include "base/text.h"
#include "test_support.h"
#include "xml/simple_xml.h"
#include "xml_test_documents.h"

namespace cz {
namespace {

TEST(XmlWriter, WritesTheIndentedLayout) {
  CXMLWriter w;
  w.Begin(true);
  w.StartElement(u"skin");
  w.OpenElement(u"item", true);
  w.AttrInt(u"x", -5);
  w.AttrString(u"s", u"a\"&'<>b");
  w.CloseStartTag();
  // EndElement returns how many elements are still open. A call with none open returns 0, as the
  // last call below shows.
  EXPECT_EQ(w.EndElement(), 1);
  w.OpenElement(u"box", false);
  w.CloseStartTag();
  w.OpenElement(u"leaf", true);
  w.CloseStartTag();
  EXPECT_EQ(w.EndElement(), 2);
  EXPECT_EQ(w.EndElement(), 1);
  EXPECT_EQ(w.EndElement(), 0);
  EXPECT_EQ(w.EndElement(), 0);
  // Each line ends in CRLF. Two OpenElement calls pass true for the second argument, and they end
  // in a self-closing tag instead of an end tag.
  EXPECT_EQ(w.Bytes(),
            "<?xml version=\"1.0\" encoding='utf-8'?>\r\n"
            " <skin>\r\n"
            "  <item x=\"-5\" s=\"a&quot;&amp;&apos;&lt;&gt;b\" />\r\n"
            "  <box>\r\n"
            "    <leaf/>\r\n"  // without attributes " />" would not read back
            "  </box>\r\n"
            " </skin>\r\n");
}

TEST(XmlWriter, HeaderChoosesTheOutputEncoding) {
  struct Case {
    const char16_t* encoding;
    std::string expected;
  };
  const std::u16string body = u" <a v=\"Жé\">\r\n </a>\r\n";
  const Case cases[] = {
      {u"utf-8", "<?xml version=\"1.0\" encoding='utf-8'?>\r\n <a v=\"\xD0\x96\xC3\xA9\">\r\n </a>\r\n"},
      {u"unicode", test::Utf16LeWithMark(u"<?xml version=\"1.0\" encoding='unicode'?>\r\n" + body)},
      {u"RUSSIAN", "<?xml version=\"1.0\" encoding='RUSSIAN'?>\r\n <a v=\"\xC6?\">\r\n </a>\r\n"},
  };
  for (const Case& c : cases) {
    CXMLWriter w;
    w.Begin(false);
    w.WriteHeader(c.encoding);
    w.OpenElement(u"a", false);
    w.AttrString(u"v", u"Жé");
    w.CloseStartTag();
    w.EndElement();
    EXPECT_EQ(w.Bytes(), c.expected) << U8(c.encoding);
  }
}

TEST(XmlWriter, BeginStartsOver) {
  CXMLWriter w;
  w.Begin(false);
  w.WriteHeader(u"unicode");
  w.StartElement(u"a");
  // A second Begin discards the header, the written bytes, and the open element. EndElement then
  // has nothing to close, and only the new element appears in the output.
  w.Begin(false);
  EXPECT_EQ(w.EndElement(), 0);
  w.StartElement(u"b");
  EXPECT_EQ(w.Bytes(), " <b>\r\n");
}

TEST(XmlWriter, SaveToFileWritesEveryByteOrFails) {
  test::TempDir dir;
  CXMLWriter w;
  w.Begin(true);
  w.OpenElement(u"search", true);
  w.AttrString(u"artist", u"x");
  w.CloseStartTag();
  w.EndElement();
  ASSERT_TRUE(w.SaveToFile(Utf8ToUtf16(dir.File("out.xml"))));
  EXPECT_EQ(test::ReadFileBytes(dir.File("out.xml")), w.Bytes());
  // Saving into a directory that does not exist must report failure rather than create it.
  EXPECT_FALSE(w.SaveToFile(Utf8ToUtf16(dir.File("missing/out.xml"))));
}

// Writes the tree the way the program's callers do.
void WriteTree(CXMLWriter& w, const XMLNode& e, std::mt19937& rng) {
  const bool leaf = e.children().empty();
  // For an element with children and no attributes, a coin flip chooses between StartElement and
  // OpenElement plus CloseStartTag. Three leaves in four are self-closed.
  if (!leaf && e.attributes().empty() && rng() % 2) {
    w.StartElement(e.name());
  } else {
    w.OpenElement(e.name(), leaf && rng() % 4 != 0);
    for (const XMLAttribute& a : e.attributes()) {
      // Only canonical decimal text goes through AttrInt. "007" fails the check because
      // IntToText(7) is "7", and a length under 9 keeps the value within int range.
      if (!a.value.empty() && a.value.size() < 9 && IntToText(ParseLeadingInt(a.value)) == a.value)
        w.AttrInt(a.name, ParseLeadingInt(a.value));
      else w.AttrString(a.name, a.value);
    }
    w.CloseStartTag();
  }
  for (const auto& c : e.children()) WriteTree(w, *c, rng);
  w.EndElement();
}

struct OutputForm {
  const char16_t* encoding;
  test::Repertoire repertoire;
};
const OutputForm kOutputForms[] = {
    {u"utf-8", test::Repertoire::Unicode},
    {u"unicode", test::Repertoire::Unicode},
    {u"windows-1251", test::Repertoire::Cyrillic},
};

TEST(XmlWriter, RandomTreesReadBackUnchanged) {
  for (const OutputForm& form : kOutputForms) {
    test::XmlDocumentGenerator gen(99, form.repertoire);
    for (int i = 0; i < 200; ++i) {
      const std::unique_ptr<XMLNode> tree = gen.Tree(true);
      CXMLWriter w;
      w.Begin(false);
      w.WriteHeader(form.encoding);
      WriteTree(w, *tree, gen.rng());
      CSimpleXML doc;
      ASSERT_TRUE(doc.LoadBuffer(w.Bytes())) << w.Bytes();
      // The written indentation reads back as blank first text children. skipBlankText drops them,
      // and the generated tree has no text at all.
      ASSERT_EQ(U8(test::Canonical(*doc.Root(), true)), U8(test::Canonical(*tree))) << w.Bytes();
    }
  }
}

TEST(XmlWriter, LibXml2ReadsTheSameTree) {
  // libxml2 takes the name "unicode" as UCS-2, which has no surrogate pairs.
  const OutputForm forms[] = {
      {u"utf-8", test::Repertoire::Unicode},
      {u"unicode", test::Repertoire::Cyrillic},
      {u"windows-1251", test::Repertoire::Cyrillic},
  };
  for (const OutputForm& form : forms) {
    test::XmlDocumentGenerator gen(7, form.repertoire);
    for (int i = 0; i < 200; ++i) {
      // Controls are left out because libxml2 normalises tab, CR and LF in attribute values, while
      // the tree keeps them.
      const std::unique_ptr<XMLNode> tree = gen.Tree(false);
      CXMLWriter w;
      w.Begin(false);
      w.WriteHeader(form.encoding);
      WriteTree(w, *tree, gen.rng());
      ASSERT_EQ(U8(test::CanonicalByLibxml2(w.Bytes(), true)), U8(test::Canonical(*tree))) << w.Bytes();
    }
  }
}

TEST(XmlWriter, IntegerAttributesKeepTheirRange) {
  CXMLWriter w;
  w.Begin(true);
  w.OpenElement(u"r", true);
  // Both int extremes must be written and read back as exact decimal text.
  w.AttrInt(u"lo", INT_MIN);
  w.AttrInt(u"hi", INT_MAX);
  w.CloseStartTag();
  w.EndElement();
  CSimpleXML doc;
  ASSERT_TRUE(doc.LoadBuffer(w.Bytes()));
  EXPECT_EQ(doc.Root()->GetAttribute(u"lo"), u"-2147483648");
  EXPECT_EQ(doc.Root()->GetAttribute(u"hi"), u"2147483647");
}

}  // namespace
}  // namespace cz
