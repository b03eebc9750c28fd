// The reader behind CSimpleXML: a strict subset of XML (the leading declaration, elements,
// attributes, text before the first child, the five named entities) over 8-bit or UTF-16 text.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "xml/xml_node.h"

namespace cz {

enum XMLResult : int32_t {
  kXmlOk = 0,
  kXmlReadFailed = 1,     // the file could not be opened or read
  kXmlNoDeclaration = 4,  // the text does not begin with "<?xml"
  kXmlSyntaxError = 5,    // anything else, including not exactly one root element
};

// Deeper documents, and documents with more elements, texts and attributes together, are refused
// as syntax errors: a tree costs far more memory than its text.
constexpr int kMaxXmlDepth = 256;
constexpr size_t kMaxXmlItems = 1000000;

// The declaration's pseudo-attributes as written (empty when absent).
struct XMLDeclaration {
  std::string version;
  std::string encoding;
  std::string standalone;
};

// One parser per load. T is char (8-bit text in the code page the declaration names) or char16_t.
template <class T>
class CSimpleXMLParserObj {
 public:
  // utf8Mark: the bytes came after EF BB BF, so they are UTF-8 unless the declaration names
  // another known encoding.
  CSimpleXMLParserObj(const T* data, size_t length, bool utf8Mark = false);
  virtual ~CSimpleXMLParserObj() = default;
  CSimpleXMLParserObj(const CSimpleXMLParserObj&) = delete;
  CSimpleXMLParserObj& operator=(const CSimpleXMLParserObj&) = delete;

  // On success root holds the root element; on failure it is left null.
  XMLResult Parse(XMLDeclaration& declaration, std::unique_ptr<XMLNode>& root);

 private:
  using View = std::basic_string_view<T>;

  bool AtEnd() const { return pos_ >= length_; }
  bool Peek(T c) const { return pos_ < length_ && data_[pos_] == c; }
  bool Peek2(T a, T b) const { return pos_ + 1 < length_ && data_[pos_] == a && data_[pos_ + 1] == b; }
  bool Take(T c);
  bool Take2(T a, T b);
  void SkipWhitespace();
  bool TakeName(View& name);
  bool TakeQuoted(std::basic_string<T>& raw, View& value);
  bool TakeText(std::basic_string<T>& raw, View& text);
  View DecodeEntities(View in, std::basic_string<T>& raw) const;
  bool ParseDeclaration(XMLDeclaration& declaration);
  void ChooseCodePage(const std::string& encoding);
  bool ParseBody(XMLNode& holder);
  std::u16string Widen(View text) const;
  static std::u16string WidenAscii(View name);

  const T* data_;
  size_t length_;
  size_t pos_ = 0;
  size_t bodyStart_ = 0;
  bool utf8Mark_;
  int codePage_ = 0;           // 8-bit text: what names, values and texts are converted with
  bool asciiIdentity_ = true;  // ASCII bytes decode to themselves in codePage_
  int depth_ = 0;
  size_t items_ = 0;
};

extern template class CSimpleXMLParserObj<char>;
extern template class CSimpleXMLParserObj<char16_t>;

}  // namespace cz
