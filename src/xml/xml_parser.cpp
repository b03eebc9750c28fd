/*
 * Reads the strict XML subset in one forward pass with pos_ as the only cursor: Parse checks the
 * leading "<?xml", ParseDeclaration collects its pseudo-attributes, ChooseCodePage settles how
 * 8-bit text is converted, and ParseBody builds the tree under a temporary holder. Take and Peek
 * helpers move pos_ only on a match. Values and texts come out as views into the input, or into a
 * scratch string when entities were decoded, and are widened before that scratch is reused.
 */
#include "xml/xml_parser.h"

#include <algorithm>
#include <type_traits>

#include "platform/codepage.h"
#include "base/text.h"

namespace cz {
namespace {

template <class T>
bool IsSpace(T c) {
  return c == T(' ') || c == T('\t') || c == T('\r') || c == T('\n');
}

template <class T>
bool IsAsciiLetter(T c) {
  return (c >= T('a') && c <= T('z')) || (c >= T('A') && c <= T('Z'));
}

template <class T>
bool IsNameChar(T c) {
  return IsAsciiLetter(c) || (c >= T('0') && c <= T('9')) || c == T('_') || c == T('-');
}

// Literal ASCII text as units of T.
template <class T>
bool Matches(const T* p, size_t avail, std::string_view s) {
  if (avail < s.size()) return false;
  for (size_t i = 0; i < s.size(); ++i)
    if (p[i] != static_cast<T>(s[i])) return false;
  return true;
}

std::string Narrow(std::string_view s) { return std::string(s); }
std::string Narrow(std::u16string_view s) { return Utf16ToUtf8(s); }

}  // namespace

template <class T>
CSimpleXMLParserObj<T>::CSimpleXMLParserObj(const T* data, size_t length, bool utf8Mark)
    : data_(data), length_(data ? length : 0), utf8Mark_(utf8Mark) {}

template <class T>
bool CSimpleXMLParserObj<T>::Take(T c) {
  if (!Peek(c)) return false;
  ++pos_;
  return true;
}

template <class T>
bool CSimpleXMLParserObj<T>::Take2(T a, T b) {
  if (!Peek2(a, b)) return false;
  pos_ += 2;
  return true;
}

template <class T>
void CSimpleXMLParserObj<T>::SkipWhitespace() {
  while (pos_ < length_ && IsSpace(data_[pos_])) ++pos_;
}

template <class T>
bool CSimpleXMLParserObj<T>::TakeName(View& name) {
  const size_t start = pos_;
  // A name is an ASCII letter followed by letters, digits, '_' or '-': "a-1" is taken whole, while
  // "1a" and ":x" fail with pos_ unchanged.
  if (AtEnd() || !IsAsciiLetter(data_[pos_])) return false;
  ++pos_;
  while (pos_ < length_ && IsNameChar(data_[pos_])) ++pos_;
  name = View(data_ + start, pos_ - start);
  return true;
}

template <class T>
typename CSimpleXMLParserObj<T>::View CSimpleXMLParserObj<T>::DecodeEntities(View in, std::basic_string<T>& raw) const {
  size_t amp = in.find(T('&'));
  if (amp == View::npos) return in;
  struct Entity {
    std::string_view text;
    char value;
  };
  static constexpr Entity kEntities[] = {{"lt;", '<'}, {"gt;", '>'}, {"amp;", '&'}, {"quot;", '"'}, {"apos;", '\''}};
  // An entity counts only when more data follows it; `in` always ends before its terminator.
  const size_t dataLeftAfterIn = static_cast<size_t>(data_ + length_ - (in.data() + in.size()));
  raw.clear();
  size_t i = 0;
  while (amp != View::npos) {
    raw.append(in.data() + i, amp - i);
    raw.push_back(T('&'));
    // The '&' is pushed first and overwritten only when a known entity follows, so "&x;" and a
    // lone '&' stay literal.
    i = amp + 1;
    const size_t avail = in.size() - i;
    for (const Entity& e : kEntities) {
      // For "&lt;" at the very end of in, avail is 3, equal to the entity's length, so it counts
      // only if dataLeftAfterIn is at least 1; a closing quote or '<' after in gives that.
      if (Matches(in.data() + i, avail, e.text) && avail - e.text.size() + dataLeftAfterIn > 0) {
        raw.back() = static_cast<T>(e.value);
        i += e.text.size();
        break;
      }
    }
    amp = in.find(T('&'), i);
  }
  raw.append(in.data() + i, in.size() - i);
  // The result points into raw, so it stays valid only until raw is next cleared; callers convert
  // it before their next Take.
  return View(raw);
}

template <class T>
bool CSimpleXMLParserObj<T>::TakeQuoted(std::basic_string<T>& raw, View& value) {
  if (AtEnd() || (data_[pos_] != T('"') && data_[pos_] != T('\''))) return false;
  const T quote = data_[pos_];
  const View rest(data_ + pos_ + 1, length_ - pos_ - 1);
  const size_t end = rest.find(quote);
  if (end == View::npos) return false;
  value = DecodeEntities(rest.substr(0, end), raw);
  // Skips the value and both quotes; a literal quote of the same kind ends the value, but &quot;
  // or &apos; can stand for it.
  pos_ += end + 2;
  return true;
}

template <class T>
bool CSimpleXMLParserObj<T>::TakeText(std::basic_string<T>& raw, View& text) {
  const View rest(data_ + pos_, length_ - pos_);
  const size_t end = rest.find(T('<'));
  if (end == View::npos) return false;
  text = DecodeEntities(rest.substr(0, end), raw);
  // pos_ stops on the '<' for the caller to take; text with no '<' after it fails.
  pos_ += end;
  return true;
}

template <class T>
std::u16string CSimpleXMLParserObj<T>::WidenAscii(View name) {
  return std::u16string(name.begin(), name.end());
}

template <class T>
std::u16string CSimpleXMLParserObj<T>::Widen(View text) const {
  if constexpr (std::is_same_v<T, char16_t>) {
    return std::u16string(text);
  } else {
    unsigned char high = 0;
    for (char c : text) high |= static_cast<unsigned char>(c);
    // All bytes below 0x80 and a code page that maps ASCII to itself: each byte widens to the same
    // code unit, with no conversion call.
    if (high < 0x80 && asciiIdentity_) return WidenAscii(text);
    return DecodeCodePage(codePage_, text);
  }
}

template <class T>
bool CSimpleXMLParserObj<T>::ParseDeclaration(XMLDeclaration& declaration) {
  // Parse has matched "<?xml"; whitespace and at least one pseudo-attribute must follow, so
  // "<?xml?>" is a syntax error.
  pos_ += 5;  // "<?xml"
  if (AtEnd() || !IsSpace(data_[pos_])) return false;
  SkipWhitespace();
  std::basic_string<T> raw;
  for (;;) {
    View name, value;
    if (!TakeName(name)) return false;
    SkipWhitespace();
    if (!Take(T('='))) return false;
    SkipWhitespace();
    if (!TakeQuoted(raw, value)) return false;
    SkipWhitespace();
    if (Matches(name.data(), name.size(), "version") && name.size() == 7) declaration.version = Narrow(value);
    else if (Matches(name.data(), name.size(), "encoding") && name.size() == 8) declaration.encoding = Narrow(value);
    else if (Matches(name.data(), name.size(), "standalone") && name.size() == 10)
      declaration.standalone = Narrow(value);
    if (Take2(T('?'), T('>'))) return true;
  }
}

template <class T>
void CSimpleXMLParserObj<T>::ChooseCodePage(const std::string& encoding) {
  if constexpr (std::is_same_v<T, char>) {
    int cp = CodePageForEncodingName(encoding, false);
    if (cp == kCodePageUtf16) cp = 0;  // names UTF-16 but the bytes are not: as if unnamed
    if (cp == 0) {
      // Nothing usable named: a UTF-8 mark, or bytes that are valid UTF-8, mean UTF-8.
      const std::string_view body(data_ + bodyStart_, length_ - bodyStart_);
      cp = utf8Mark_ || IsValidUtf8(body) ? kCodePageUtf8 : SystemCodePage();
    }
    codePage_ = cp;
    if (cp == kCodePageUtf8) {
      asciiIdentity_ = true;
    } else {
      std::string ascii;
      // Decodes the 127 characters 1 to 0x7F and compares them with plain widening; when they
      // match, Widen can skip conversion for all-ASCII text.
      for (int c = 1; c < 0x80; ++c) ascii.push_back(static_cast<char>(c));
      asciiIdentity_ = DecodeCodePage(cp, ascii) == WidenAscii(ascii);
    }
  }
}

template <class T>
bool CSimpleXMLParserObj<T>::ParseBody(XMLNode& holder) {
  // The holder stands in as the root's parent, so the root's end tag steps open back to the holder
  // and depth_ back to 0.
  XMLNode* open = &holder;  // the innermost element whose end tag is still to come
  depth_ = 0;
  items_ = 0;
  std::basic_string<T> raw;
  View name, value;
  for (;;) {
    // A start tag.
    SkipWhitespace();
    if (!Take(T('<')) || !TakeName(name)) return false;
    // depth_ counts the elements still open, so a new element while depth_ is 256 is refused;
    // items_ counts elements, attributes and texts together.
    if (depth_ + 1 > kMaxXmlDepth || ++items_ > kMaxXmlItems) return false;
    XMLNode* element = open->AppendChild(XMLNode::MakeElement(WidenAscii(name)));
    bool hasContent;
    // Only a single space after the name leads to attributes; a tab or line break there fails, and
    // so does "<a />", since a name must follow the space.
    if (Take(T(' '))) {
      for (;;) {
        SkipWhitespace();
        if (!TakeName(name)) return false;
        SkipWhitespace();
        if (!Take(T('='))) return false;
        SkipWhitespace();
        if (!TakeQuoted(raw, value) || ++items_ > kMaxXmlItems) return false;
        element->AddAttribute(WidenAscii(name), Widen(value));
        SkipWhitespace();
        if (Take2(T('/'), T('>'))) {
          hasContent = false;
          break;
        }
        if (Take(T('>'))) {
          hasContent = true;
          break;
        }
      }
    } else if (Take(T('>'))) {
      hasContent = true;
    } else if (Take2(T('/'), T('>'))) {
      hasContent = false;
    } else {
      return false;
    }

    bool closeOpen = false;
    if (hasContent) {
      open = element;
      ++depth_;
      // Each element with content gets a text node first, empty when '<' follows at once, so
      // GetText finds it; non-space text after a child makes the next start-tag test fail.
      if (!TakeText(raw, value) || ++items_ > kMaxXmlItems) return false;
      element->AppendChild(XMLNode::MakeText(Widen(value)));
      if (!Take2(T('<'), T('/'))) continue;  // a '<' follows: the first child
      closeOpen = true;
    }

    // After an element: end tags of enclosing elements, or the next sibling.
    for (;;) {
      if (closeOpen) {
        // The end tag must repeat the open element's name exactly and be followed at once by '>',
        // so "</a >" fails.
        if (!TakeName(name) || name.size() != open->name().size() ||
            !std::equal(name.begin(), name.end(), open->name().begin()) || !Take(T('>')))
          return false;
        open = open->parent();
        --depth_;
      }
      SkipWhitespace();
      if (depth_ == 0) return AtEnd();  // exactly one root, nothing after it
      closeOpen = Take2(T('<'), T('/'));
      if (!closeOpen) break;
    }
  }
}

template <class T>
XMLResult CSimpleXMLParserObj<T>::Parse(XMLDeclaration& declaration, std::unique_ptr<XMLNode>& root) {
  root.reset();
  declaration = {};
  pos_ = 0;
  if (!Matches(data_, length_, "<?xml")) return kXmlNoDeclaration;
  if (!ParseDeclaration(declaration)) return kXmlSyntaxError;
  bodyStart_ = pos_;
  ChooseCodePage(declaration.encoding);
  auto holder = XMLNode::MakeElement(std::u16string());
  if (!ParseBody(*holder) || holder->children().size() != 1) return kXmlSyntaxError;
  root = holder->DetachChild(0);
  return kXmlOk;
}

template class CSimpleXMLParserObj<char>;
template class CSimpleXMLParserObj<char16_t>;

}  // namespace cz
