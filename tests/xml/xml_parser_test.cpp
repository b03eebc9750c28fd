/*
 * Tests the XML reader through CSimpleXML. A table of inputs, each either accepted or refused with
 * a result code, is run both as bytes and as UTF-16 with a byte-order mark. Further tests cover
 * the shape of the tree, entity decoding, duplicate attributes, kept declaration values, how the
 * encoding is chosen, and the limits on depth and item count. Every LoadBuffer or LoadFile
 * replaces the previous tree, and LastResult reports the outcome of the latest load.
 */
#include "xml/xml_parser.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/codepage.h"
#include "base/text.h"
#include "test_support.h"
#include "xml/simple_xml.h"
#include "xml_test_documents.h"

namespace cz {
namespace {

// Reads the test text as UTF-8 and re-encodes it as UTF-16 little-endian with a mark, so each
// table row also goes through the UTF-16 path.
std::string Utf16Le(std::string_view ascii) { return test::Utf16LeWithMark(Utf8ToUtf16(ascii)); }

// One table row: a label, the whole input, and the result expected from loading it.
struct AcceptCase {
  const char* what;
  const char* text;
  XMLResult result;
};

// The minimal declaration, joined at compile time to the text that follows it.
#define DECL "<?xml version=\"1.0\"?>"
// The declaration must start at the first byte, be lower case, and carry at least one quoted
// pseudo-attribute. Names must not start with a digit and take no colon or non-ASCII letter. Only
// a space, followed by an attribute, may come after a name. Text is allowed only before the first
// child, with whitespace after children. Comments, CDATA, DOCTYPE and processing instructions are
// refused, and end tags must match exactly.
const AcceptCase kAcceptCases[] = {
    {"empty form root", DECL "<a/>", kXmlOk},
    {"content form root", DECL "<a></a>", kXmlOk},
    {"declaration spacing and quotes", "<?xml version = '1.0'\tencoding=\"utf-8\" ?>\r\n<a/>", kXmlOk},
    {"unknown pseudo-attribute", "<?xml foo=\"bar\"?><a/>", kXmlOk},
    {"attributes without spaces between", DECL "<a b=\"1\"c='2'/>", kXmlOk},
    {"space after last attribute", DECL "<a b=\"1\" >x</a>", kXmlOk},
    {"spaces around the equals sign", DECL "<a b = \"1\"/>", kXmlOk},
    {"whitespace after a child", DECL "<a>x<b/> \r\n\t</a>", kXmlOk},
    {"whitespace around the root", DECL "  \n<a/>\r\n ", kXmlOk},
    {"greater-than sign in text", DECL "<a>1 > 0</a>", kXmlOk},
    {"less-than sign in a value", DECL "<a b=\"<\"/>", kXmlOk},
    {"name with digits, _ and -", DECL "<a-1_B/>", kXmlOk},
    {"nested elements", DECL "<a><b><c x='1'>t</c></b><d/></a>", kXmlOk},
    {"empty data", "", kXmlNoDeclaration},
    {"leading whitespace", " " DECL "<a/>", kXmlNoDeclaration},
    {"declaration in capitals", "<?XML version=\"1.0\"?><a/>", kXmlNoDeclaration},
    {"no declaration", "<a/>", kXmlNoDeclaration},
    {"declaration without pseudo-attributes", "<?xml?><a/>", kXmlSyntaxError},
    {"declaration without whitespace", "<?xmlversion=\"1.0\"?><a/>", kXmlSyntaxError},
    {"unquoted declaration value", "<?xml version=1.0?><a/>", kXmlSyntaxError},
    {"declaration ended by >", "<?xml version=\"1.0\"><a/>", kXmlSyntaxError},
    {"no element", DECL, kXmlSyntaxError},
    {"no element, only whitespace", DECL " \r\n", kXmlSyntaxError},
    {"two root elements", DECL "<a/><b/>", kXmlSyntaxError},
    {"text after the root", DECL "<a/>x", kXmlSyntaxError},
    {"end tag after the root", DECL "<a/></a>", kXmlSyntaxError},
    {"text before the root", DECL "x<a/>", kXmlSyntaxError},
    {"space then />", DECL "<a />", kXmlSyntaxError},
    {"space then >", DECL "<a ></a>", kXmlSyntaxError},
    {"tab after the name", DECL "<a\tb=\"1\"/>", kXmlSyntaxError},
    {"line feed after the name", DECL "<a\n/>", kXmlSyntaxError},
    {"carriage return after the name", DECL "<a\rb='1'></a>", kXmlSyntaxError},
    {"text after a child", DECL "<a><b/>x</a>", kXmlSyntaxError},
    {"text between children", DECL "<a><b/>x<c/></a>", kXmlSyntaxError},
    {"comment", DECL "<a><!-- c --></a>", kXmlSyntaxError},
    {"comment before the root", DECL "<!-- c --><a/>", kXmlSyntaxError},
    {"CDATA section", DECL "<a><![CDATA[x]]></a>", kXmlSyntaxError},
    {"DOCTYPE", DECL "<!DOCTYPE a><a/>", kXmlSyntaxError},
    {"processing instruction", DECL "<?pi x?><a/>", kXmlSyntaxError},
    {"mismatched end tag", DECL "<a></b>", kXmlSyntaxError},
    {"end tag in other case", DECL "<a></A>", kXmlSyntaxError},
    {"end tag with a longer name", DECL "<a></ab>", kXmlSyntaxError},
    {"space in the end tag", DECL "<a></a >", kXmlSyntaxError},
    {"unclosed child", DECL "<a><b></a>", kXmlSyntaxError},
    {"unclosed root", DECL "<a>", kXmlSyntaxError},
    {"data ends in text", DECL "<a>text", kXmlSyntaxError},
    {"unterminated value", DECL "<a b=\"1/>", kXmlSyntaxError},
    {"attribute without value", DECL "<a b/>", kXmlSyntaxError},
    {"unquoted attribute value", DECL "<a b=1/>", kXmlSyntaxError},
    {"name starting with a digit", DECL "<1a/>", kXmlSyntaxError},
    {"name with a non-ASCII letter", DECL "<\xC3\xA9/>", kXmlSyntaxError},
    {"name with a colon", DECL "<a:b/>", kXmlSyntaxError},
};

class XmlAcceptance : public ::testing::TestWithParam<AcceptCase> {};

// The bool from LoadBuffer, LastResult and whether a root exists must all agree with the expected
// code, in both encodings.
TEST_P(XmlAcceptance, BytesAndUtf16GiveTheSameResult) {
  const AcceptCase& c = GetParam();
  for (const std::string& input : {std::string(c.text), Utf16Le(c.text)}) {
    CSimpleXML doc;
    EXPECT_EQ(doc.LoadBuffer(input), c.result == kXmlOk);
    // A first byte of 0xFF, the start of the little-endian mark, tells which pass failed.
    EXPECT_EQ(doc.LastResult(), c.result) << c.what << (input[0] == '\xFF' ? " (UTF-16)" : " (bytes)");
    EXPECT_EQ(doc.Root() != nullptr, c.result == kXmlOk);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, XmlAcceptance, ::testing::ValuesIn(kAcceptCases));

TEST(XmlReader, WhitespaceBeforeFirstChildIsTheTextNode) {
  CSimpleXML doc;
  ASSERT_TRUE(doc.LoadBuffer(DECL "<a>\r\n  <b/>\r\n</a>"));
  const XMLNode* a = doc.Root();
  ASSERT_EQ(a->children().size(), 2u);
  EXPECT_TRUE(a->children()[0]->IsText());
  EXPECT_EQ(a->children()[1]->name(), u"b");
  ASSERT_NE(a->GetText(), nullptr);
  // The whitespace after <b/> is accepted but not kept, so only two children exist.
  EXPECT_EQ(*a->GetText(), u"\r\n  ");
  EXPECT_TRUE(a->children()[1]->children().empty());  // empty form
  EXPECT_EQ(a->children()[1]->parent(), a);
  EXPECT_EQ(a->parent(), nullptr);
}

// Even with nothing between the tags, the content form gets an empty text child, unlike the empty
// form.
TEST(XmlReader, ContentFormAlwaysHasATextChild) {
  CSimpleXML doc;
  ASSERT_TRUE(doc.LoadBuffer(DECL "<a></a>"));
  ASSERT_EQ(doc.Root()->children().size(), 1u);
  ASSERT_NE(doc.Root()->GetText(), nullptr);
  EXPECT_EQ(*doc.Root()->GetText(), u"");
}

TEST(XmlReader, NamedEntitiesDecodeOthersStayLiteral) {
  CSimpleXML doc;
  ASSERT_TRUE(doc.LoadBuffer(DECL "<a v=\"&lt;&gt;&amp;&quot;&apos;&amp\" w='&apos;&lt'>"
                                  "&amp; & x &#65; &AMP; &x; &lt;b&gt;</a>"));
  // Only the five named entities that end in a semicolon are decoded. An "&amp" without a
  // semicolon, numeric references, capitalised names and unknown names all stay literal, in
  // attributes and text alike.
  EXPECT_EQ(doc.Root()->GetAttribute(u"v"), u"<>&\"'&amp");
  EXPECT_EQ(doc.Root()->GetAttribute(u"w"), u"'&lt");
  EXPECT_EQ(*doc.Root()->GetText(), u"& & x &#65; &AMP; &x; <b>");
}

TEST(XmlReader, DuplicateAttributesKeptFirstWins) {
  CSimpleXML doc;
  ASSERT_TRUE(doc.LoadBuffer(DECL "<a x=\"1\" x=\"2\" y=''/>"));
  const XMLNode* a = doc.Root();
  // All three attributes are stored in order. Lookup returns the first match and is
  // case-sensitive. For a missing name GetAttribute gives an empty string, while FindAttribute
  // gives null.
  ASSERT_EQ(a->attributes().size(), 3u);
  EXPECT_EQ(a->GetAttribute(u"x"), u"1");
  EXPECT_EQ(a->attributes()[1].value, u"2");
  ASSERT_NE(a->FindAttribute(u"y"), nullptr);
  EXPECT_EQ(*a->FindAttribute(u"y"), u"");
  EXPECT_EQ(a->FindAttribute(u"X"), nullptr);
  EXPECT_EQ(a->GetAttribute(u"z"), u"");
}

TEST(XmlReader, DeclarationValuesAreKept) {
  CSimpleXML doc;
  ASSERT_TRUE(doc.LoadBuffer("<?xml version=\"1.0\" encoding='UTF-8' standalone=\"yes\"?><a/>"));
  // The pseudo-attribute values are kept as written, quotes removed.
  EXPECT_EQ(doc.Version(), "1.0");
  EXPECT_EQ(doc.Encoding(), "UTF-8");
  EXPECT_EQ(doc.Standalone(), "yes");
}

struct EncodingCase {
  const char* what;
  std::string bytes;
  std::u16string text;  // of the root's attribute v and its text
};

TEST(XmlReader, DeclaredEncodingMarksAndUndeclaredUtf8Decide) {
  // A fixed system code page makes the undeclared, non-UTF-8 case decode predictably. It is set
  // back to 0 at the end.
  SetSystemCodePage(1252);
  // A declared encoding is honoured in any case. A UTF-8 mark wins over an unknown declared name.
  // Without a declaration, valid UTF-8 is read as UTF-8, and anything else falls back to the
  // system code page. A UTF-16 mark wins over the declared windows-1251.
  const EncodingCase cases[] = {
      {"windows-1251 declared",
       "<?xml version=\"1.0\" encoding=\"windows-1251\"?><a v=\"\xCF\xF0\xE8\">\xE2\xE5\xF2</a>",
       u"При"
       u"вет"},
      {"shift_jis declared in capitals", "<?xml version=\"1.0\" encoding=\"SHIFT_JIS\"?><a v=\"\x93\xfa\">\x96\x7b</a>",
       u"日本"},
      {"utf-8 declared", "<?xml version=\"1.0\" encoding=\"utf-8\"?><a v=\"\xC3\xA9\">\xE2\x82\xAC</a>", u"é€"},
      {"nothing declared, valid UTF-8", "<?xml version=\"1.0\"?><a v=\"\xC3\xA9\">\xE2\x82\xAC</a>", u"é€"},
      {"UTF-8 mark, unknown encoding",
       "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"x\"?><a v=\"\xC3\xA9\">\xC3\xA9</a>", u"éé"},
      {"nothing declared, not UTF-8: system code page", "<?xml version=\"1.0\"?><a v=\"\xE9\">\x80</a>", u"é€"},
      {"UTF-16 with its mark", Utf16Le("<?xml version=\"1.0\" encoding=\"windows-1251\"?><a v=\"x\">y</a>"), u"xy"},
  };
  for (const EncodingCase& c : cases) {
    CSimpleXML doc;
    ASSERT_TRUE(doc.LoadBuffer(c.bytes)) << c.what;
    // The attribute and the text are concatenated, so one comparison checks both.
    EXPECT_EQ(doc.Root()->GetAttribute(u"v") + *doc.Root()->GetText(), c.text) << c.what;
  }
  SetSystemCodePage(0);
}

TEST(XmlReader, Utf16TextKeepsNonAsciiUnits) {
  CSimpleXML doc;
  // LoadText takes UTF-16 directly. CJK units and the surrogate pair of the emoji come through
  // unchanged.
  ASSERT_TRUE(doc.LoadText(u"<?xml version=\"1.0\"?><a v=\"日本\">😀</a>"));
  EXPECT_EQ(doc.Root()->GetAttribute(u"v"), u"日本");
  EXPECT_EQ(*doc.Root()->GetText(), u"😀");
}

TEST(XmlReader, NestingDepthIsBounded) {
  auto nested = [](int depth) {
    std::string s = DECL;
    for (int i = 0; i < depth; ++i) s += "<e>";
    for (int i = 0; i < depth; ++i) s += "</e>";
    return s;
  };
  CSimpleXML doc;
  // Exactly kMaxXmlDepth nested elements load, and one more level fails as a syntax error.
  EXPECT_TRUE(doc.LoadBuffer(nested(kMaxXmlDepth)));
  EXPECT_FALSE(doc.LoadBuffer(nested(kMaxXmlDepth + 1)));
  EXPECT_EQ(doc.LastResult(), kXmlSyntaxError);
  // A million levels must also fail cleanly, well past the limit.
  EXPECT_FALSE(doc.LoadBuffer(nested(1000000)));
}

TEST(XmlReader, ElementsTextsAndAttributesTogetherAreBounded) {
  // The root's text child and its element children are one item each, every attribute another.
  auto document = [](size_t items) {
    // Starts at 2 items for <r></r>. For 5 items: i=2 adds <m a=''/>, making 4; i=4 stops because
    // 5 < 5 fails; the odd count adds <m/>, making 5.
    std::string s = DECL "<r>";
    for (size_t i = 2; i + 1 < items; i += 2) s += "<m a=''/>";
    if (items % 2 == 1) s += "<m/>";
    return s + "</r>";
  };
  CSimpleXML doc;
  // The count exactly at the limit loads, and one more is refused.
  EXPECT_TRUE(doc.LoadBuffer(document(kMaxXmlItems)));
  EXPECT_FALSE(doc.LoadBuffer(document(kMaxXmlItems + 1)));
  EXPECT_EQ(doc.LastResult(), kXmlSyntaxError);
}

TEST(XmlReader, EachLoadReplacesTheTreeAndAFailedLoadLeavesItEmpty) {
  CSimpleXML doc;
  ASSERT_TRUE(doc.LoadBuffer("<?xml version=\"1.0\" encoding=\"utf-8\"?><a/>"));
  ASSERT_TRUE(doc.LoadBuffer(DECL "<b/>"));
  EXPECT_EQ(doc.Root()->name(), u"b");
  // The first load's encoding does not carry over into the second.
  EXPECT_EQ(doc.Encoding(), "");
  EXPECT_FALSE(doc.LoadBuffer(DECL "<b><c/>"));
  // The failed load clears the tree and the declaration values, rather than keeping the earlier
  // document.
  EXPECT_EQ(doc.Root(), nullptr);
  EXPECT_EQ(doc.Version(), "");
}

TEST(XmlReader, LoadFileReadsOrReportsTheFailure) {
  test::TempDir dir;
  // CRLF line ends around the root are accepted as whitespace.
  test::WriteFileBytes(dir.File("s.xml"), "<?xml version=\"1.0\"?>\r\n<skin x=\"1\"/>\r\n");
  CSimpleXML doc;
  ASSERT_TRUE(doc.LoadFile(Utf8ToUtf16(dir.File("s.xml"))));
  EXPECT_EQ(doc.Root()->GetAttribute(u"x"), u"1");
  EXPECT_FALSE(doc.LoadFile(Utf8ToUtf16(dir.File("missing.xml"))));
  EXPECT_EQ(doc.LastResult(), kXmlReadFailed);
  EXPECT_EQ(doc.Root(), nullptr);
  // A directory path fails to read just as a missing file does, with no tree left.
  EXPECT_FALSE(doc.LoadFile(Utf8ToUtf16(dir.path())));
  EXPECT_EQ(doc.LastResult(), kXmlReadFailed);
}

}  // namespace
}  // namespace cz
