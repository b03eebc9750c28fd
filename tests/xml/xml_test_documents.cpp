/*
 * Builds test inputs for the XML reader and writer from a seeded generator and reduces parsed
 * trees to one comparable string. XmlDocumentGenerator draws every choice through Below from a
 * single mt19937, so a seed fixes the whole sequence of documents and trees. Document and Element
 * emit raw markup text with entities and varied whitespace. Tree and TreeElement build XMLNode
 * trees with unescaped attribute values for the writer to escape. Canonical and CanonicalByLibxml2
 * flatten our tree and libxml2's tree into the same notation so a test can compare the two
 * readers, or a written tree with its read-back form.
 */
#include "xml_test_documents.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <set>

#include "base/text.h"

namespace cz::test {
namespace {

bool IsBlank(std::u16string_view s) { return s.find_first_not_of(u" \t\r\n") == std::u16string_view::npos; }

std::u16string FromXml(const xmlChar* s) { return s ? Utf8ToUtf16(reinterpret_cast<const char*>(s)) : u""; }

// Example: <a x="1">hi<b/></a> gives "<a x=[1]>{hi}<b></></>". Only XML_TEXT_NODE children count
// as text, and any text after the first child element is dropped. This matches CanonicalOf, which
// keeps only a text child at index 0.
void CanonicalOfLibxml2(const xmlNode* e, bool skipBlankText, std::u16string& out) {
  out += u'<' + FromXml(e->name);
  for (const xmlAttr* a = e->properties; a; a = a->next) {
    // xmlNodeGetContent returns an allocated copy of the attribute value with entities already
    // resolved, so it is released with xmlFree right after use.
    xmlChar* v = xmlNodeGetContent(reinterpret_cast<const xmlNode*>(a));
    out += u' ' + FromXml(a->name) + u"=[" + FromXml(v) + u']';
    xmlFree(v);
  }
  out += u'>';
  // libxml2 does not tell the two empty forms apart and may split a text; our first text child is
  // everything before the first child element.
  std::u16string first;
  const xmlNode* c = e->children;
  for (; c && c->type != XML_ELEMENT_NODE; c = c->next)
    if (c->type == XML_TEXT_NODE) first += FromXml(c->content);
  if (!first.empty() && !(skipBlankText && IsBlank(first))) out += u'{' + first + u'}';
  for (; c; c = c->next)
    if (c->type == XML_ELEMENT_NODE) CanonicalOfLibxml2(c, skipBlankText, out);
  out += u"</>";
}

// Our reader keeps each text as one child, so only a text at index 0 is kept. If the first child
// is an element, the output has no {…} part, just as CanonicalOfLibxml2 has none when no text
// comes before the first element.
void CanonicalOf(const XMLNode& e, bool skipBlankText, std::u16string& out) {
  out += u'<' + e.name();
  for (const XMLAttribute& a : e.attributes()) out += u' ' + a.name + u"=[" + a.value + u']';
  out += u'>';
  for (size_t i = 0; i < e.children().size(); ++i) {
    const XMLNode& c = *e.children()[i];
    if (c.IsElement()) CanonicalOf(c, skipBlankText, out);
    else if (i == 0 && !c.text().empty() && !(skipBlankText && IsBlank(c.text()))) out += u'{' + c.text() + u'}';
  }
  out += u"</>";
}

// Takes only the entity strings that Char returns. Anything other than the four listed becomes an
// apostrophe, which covers "&apos;".
char16_t Unescaped(std::u16string_view entity) {
  if (entity == u"&lt;") return u'<';
  if (entity == u"&gt;") return u'>';
  if (entity == u"&amp;") return u'&';
  if (entity == u"&quot;") return u'"';
  return u'\'';
}

}  // namespace

std::u16string Canonical(const XMLNode& element, bool skipBlankText) {
  std::u16string out;
  CanonicalOf(element, skipBlankText, out);
  return out;
}

// NONET keeps libxml2 off the network, and the two NO flags silence its error output. An
// unparsable buffer gives an empty string, which can never equal a real canonical text because
// that always starts with '<'.
std::u16string CanonicalByLibxml2(std::string_view bytes, bool skipBlankText) {
  xmlDocPtr doc = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (!doc) return {};
  std::u16string out;
  if (const xmlNode* root = xmlDocGetRootElement(doc)) CanonicalOfLibxml2(root, skipBlankText, out);
  xmlFreeDoc(doc);
  return out;
}

std::string Utf16LeWithMark(std::u16string_view text) {
  // FF FE is the UTF-16 little-endian byte order mark.
  std::string out("\xFF\xFE");
  AppendUtf16LittleEndian(out, text);
  return out;
}

std::u16string XmlDocumentGenerator::Name() {
  static constexpr std::u16string_view kFirst =
      u"abcdefghijklmnopqrstuvwyzABCDEFGHIJKLMNOPQRSTUVWYZ";  // no x: "xml" is reserved
  static constexpr std::u16string_view kRest = u"abcxyzXYZ0189_-";
  // The first character excludes x, and the rest add 0 to 5 more. Names are therefore 1 to 6
  // characters long.
  std::u16string s(1, kFirst[Below(kFirst.size())]);
  for (int n = Below(6); n > 0; --n) s += kRest[Below(kRest.size())];
  return s;
}

std::u16string XmlDocumentGenerator::Char(bool inText, bool withControls) {
  static constexpr std::u16string_view kAscii = u"abcXYZ019 .,;:!?-_/()[{}=+*#%@~^|`$>'\"";
  static constexpr std::u16string_view kEntities[] = {u"&lt;", u"&gt;", u"&amp;", u"&quot;", u"&apos;"};
  // Out of ten draws: one gives an entity, one a non-ASCII character, one whitespace, and seven an
  // ASCII character.
  switch (Below(10)) {
    case 0:
      return std::u16string(kEntities[Below(5)]);
    case 1:
      // The range 0x410 plus 0..63 covers U+0410..U+044F, the basic Cyrillic letters, so the text
      // stays encodable in windows-1251.
      if (repertoire_ == Repertoire::Cyrillic) return std::u16string(1, static_cast<char16_t>(0x410 + Below(64)));
      switch (Below(4)) {
        case 0:
          return u"é";
        case 1:
          return u"日本";
        case 2:
          // The emoji is a surrogate pair, two char16_t units.
          return u"😀";
        default:
          return std::u16string(1, static_cast<char16_t>(0x400 + Below(256)));
      }
    case 2:
      if (inText) return Below(2) ? u"\n" : u"\t";
      // In attribute values, tab, CR and LF appear only with withControls, because libxml2
      // normalises them. Otherwise the draw gives a plain space.
      if (withControls) return Below(2) ? u"\r\n" : u"\t";
      return u" ";
    default: {
      char16_t c = kAscii[Below(kAscii.size())];
      if (inText && c == u'[') c = u'(';  // keeps "]]>" out
      return std::u16string(1, c);
    }
  }
}

std::u16string XmlDocumentGenerator::Whitespace(int min, bool allowCr) {
  std::u16string s;
  // The count is min plus 0..2 units. A CRLF counts as one unit, so min 1 with allowCr can give up
  // to 6 characters.
  const int n = min + Below(3);
  for (int i = 0; i < n; ++i) {
    switch (Below(allowCr ? 4 : 3)) {
      case 0:
        s += u'\t';
        break;
      case 1:
        s += u'\n';
        break;
      case 2:
        s += u' ';
        break;
      default:
        s += u"\r\n";
    }
  }
  return s;
}

void XmlDocumentGenerator::Element(std::u16string& out, int depth) {
  const std::u16string name = Name();
  out += u'<' + name;
  std::set<std::u16string> used;
  const int attributes = Below(4);
  if (attributes > 0) out += u' ';
  for (int i = 0; i < attributes; ++i) {
    std::u16string attr = Name();
    // A repeated name is skipped rather than redrawn, so an element can end up with fewer
    // attributes than drawn. This keeps the document well-formed.
    if (!used.insert(attr).second) continue;
    const char16_t quote = Below(2) ? u'"' : u'\'';
    // An attribute after the first always has at least one whitespace unit before it. The first
    // one already has the space written above.
    out += (i > 0 ? Whitespace(1, true) : Whitespace(0, true)) + attr + Whitespace(0, true) + u'=' +
           Whitespace(0, true) + quote;
    for (int n = Below(8); n > 0; --n) {
      std::u16string c = Char(false, false);
      // Only a bare quote matching the delimiter needs escaping. The other quote character and '>'
      // stay literal.
      if (c.size() == 1 && c[0] == quote) c = quote == u'"' ? u"&quot;" : u"&apos;";
      out += c;
    }
    out += quote;
  }
  if (attributes > 0) out += Whitespace(0, true);
  // The root always gets an end tag, and a nested element self-closes one time in three. Text is
  // placed only before child elements, which is the only text the canonical form keeps.
  if (depth > 0 && Below(3) == 0) {
    out += u"/>";
    return;
  }
  out += u'>';
  for (int n = Below(8); n > 0; --n) out += Char(true, false);
  // Elements at depth 5 get no children, so the tree is at most six levels deep.
  if (depth < 5) {
    for (int n = Below(4); n > 0; --n) {
      Element(out, depth + 1);
      out += Whitespace(0, true);
    }
  }
  out += u"</" + name + u'>';
}

std::u16string XmlDocumentGenerator::Document(std::u16string_view encoding) {
  std::u16string out = u"<?xml version=\"1.0\" encoding=\"" + std::u16string(encoding) + u"\"?>";
  out += Whitespace(0, true);
  Element(out, 0);
  out += Whitespace(0, true);
  return out;
}

std::unique_ptr<XMLNode> XmlDocumentGenerator::TreeElement(int depth, bool withControls) {
  auto e = XMLNode::MakeElement(Name());
  std::set<std::u16string> used;
  for (int n = Below(4); n > 0; --n) {
    std::u16string attr = Name();
    if (!used.insert(attr).second) continue;
    std::u16string value;
    for (int k = Below(8); k > 0; --k) {
      std::u16string c = Char(false, withControls);
      // Entities are turned back into their characters because the tree holds plain values. Char's
      // ASCII set has no '&', so a leading '&' always means an entity.
      value += c[0] == u'&' ? std::u16string(1, Unescaped(c)) : c;  // the writer does the escaping
    }
    e->AddAttribute(std::move(attr), std::move(value));
  }
  if (depth < 5)
    for (int n = Below(depth == 0 ? 5 : 4); n > 0; --n) e->AppendChild(TreeElement(depth + 1, withControls));
  return e;
}

std::unique_ptr<XMLNode> XmlDocumentGenerator::Tree(bool withControls) { return TreeElement(0, withControls); }

}  // namespace cz::test
