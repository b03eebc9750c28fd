/*
 * Loads a document from a file, a byte buffer or UTF-16 text: byte input picks its text width from
 * a leading mark, and each path ends in Load, which runs one fresh parser and keeps its result
 * code, declaration and root.
 */
#include "xml/simple_xml.h"

#include "platform/files.h"
#include "base/text.h"

namespace cz {

void CSimpleXML::Clear() {
  root_.reset();
  declaration_ = {};
}

template <class T>
bool CSimpleXML::Load(const T* data, size_t length, bool utf8Mark) {
  Clear();
  CSimpleXMLParserObj<T> parser(data, length, utf8Mark);
  result_ = parser.Parse(declaration_, root_);
  // The parser may have filled part of the declaration before failing, so the document is emptied
  // again.
  if (result_ != kXmlOk) Clear();
  return result_ == kXmlOk;
}

bool CSimpleXML::LoadFile(std::u16string_view path) {
  Clear();
  std::string bytes;
  if (ReadWholeFile(path, bytes) != kOk) {
    result_ = kXmlReadFailed;
    return false;
  }
  return LoadBuffer(bytes);
}

bool CSimpleXML::LoadBuffer(std::string_view bytes) {
  if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE')
    return LoadText(Utf16FromLittleEndian(bytes.substr(2)));
  if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") return Load(bytes.data() + 3, bytes.size() - 3, true);
  return Load(bytes.data(), bytes.size(), false);
}

bool CSimpleXML::LoadText(std::u16string_view text) { return Load(text.data(), text.size(), false); }

}  // namespace cz
