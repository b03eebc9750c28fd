/*
 * Builds XML text piece by piece: each piece is assembled in UTF-16 in line_ and passed to Write,
 * which converts it by the code page of the last header into the byte buffer. A stack of open
 * elements records each name and whether it closes itself, so EndElement knows which end tag, if
 * any, to write; each StartElement or OpenElement needs a matching EndElement, and an opened
 * element needs CloseStartTag after its attributes.
 */
#include "xml/xml_writer.h"

#include "platform/codepage.h"
#include "platform/files.h"
#include "base/text.h"

namespace cz {

CXMLWriter::CXMLWriter() {
  out_.reserve(256);
  line_.reserve(256);
}

void CXMLWriter::Begin(bool writeHeader) {
  out_.clear();
  open_.clear();
  depth_ = 0;
  // Until a header is written, 0 makes Write use the system code page.
  codePage_ = 0;
  if (writeHeader) WriteHeader(u"utf-8");
}

void CXMLWriter::Write(std::u16string_view text) {
  if (codePage_ == kCodePageUtf16) AppendUtf16LittleEndian(out_, text);
  else out_ += EncodeCodePage(codePage_, text);
}

// Peers read the layout as it always was: one space at depth 0, two per level below it.
void CXMLWriter::Indent() {
  // At depth 0 one space, at depth 3 six.
  if (depth_ <= 0) line_ += u' ';
  else line_.append(static_cast<size_t>(depth_) * 2, u' ');
}

void CXMLWriter::WriteHeader(std::u16string_view encoding) {
  depth_ = 0;
  codePage_ = CodePageForEncodingName(Utf16ToUtf8(encoding), true);
  // The mark goes in raw, before the declaration, which Write then encodes as UTF-16 itself.
  if (codePage_ == kCodePageUtf16) out_ += "\xFF\xFE";
  line_.assign(u"<?xml version=\"1.0\" encoding='");
  line_ += encoding;
  line_ += u"'?>\r\n";
  Write(line_);
}

void CXMLWriter::StartElement(std::u16string_view name) {
  line_.clear();
  Indent();
  line_ += u'<';
  line_ += name;
  line_ += u">\r\n";
  Write(line_);
  ++depth_;
  open_.push_back({std::u16string(name), false});
}

void CXMLWriter::OpenElement(std::u16string_view name, bool selfClosing) {
  line_.clear();
  Indent();
  line_ += u'<';
  line_ += name;
  Write(line_);
  ++depth_;
  // A self-closing entry keeps no name, as its EndElement writes no end tag.
  open_.push_back({selfClosing ? std::u16string() : std::u16string(name), selfClosing});
}

void CXMLWriter::AttrInt(std::u16string_view name, int32_t value) {
  if (!open_.empty()) open_.back().hasAttributes = true;
  line_.assign(u" ");
  line_ += name;
  line_ += u"=\"";
  line_ += IntToText(value);
  line_ += u'"';
  Write(line_);
}

void CXMLWriter::AttrString(std::u16string_view name, std::u16string_view value) {
  if (!open_.empty()) open_.back().hasAttributes = true;
  line_.assign(u" ");
  line_ += name;
  line_ += u"=\"";
  for (char16_t c : value) {
    switch (c) {
      case u'"':
        line_ += u"&quot;";
        break;
      case u'&':
        line_ += u"&amp;";
        break;
      case u'\'':
        line_ += u"&apos;";
        break;
      case u'<':
        line_ += u"&lt;";
        break;
      case u'>':
        line_ += u"&gt;";
        break;
      default:
        line_ += c;
    }
  }
  line_ += u'"';
  Write(line_);
}

void CXMLWriter::CloseStartTag() {
  // With no open element, a plain ">" and line ending are written.
  if (open_.empty() || !open_.back().selfClosing) Write(u">\r\n");
  else Write(open_.back().hasAttributes ? u" />\r\n" : u"/>\r\n");
}

int CXMLWriter::EndElement() {
  // Nothing to close: depth_ is left alone and 0 is returned.
  if (open_.empty()) return 0;
  --depth_;
  const OpenEntry top = std::move(open_.back());
  open_.pop_back();
  if (!top.selfClosing) {
    line_.clear();
    Indent();
    line_ += u"</";
    line_ += top.name;
    line_ += u">\r\n";
    Write(line_);
  }
  return static_cast<int>(open_.size());
}

bool CXMLWriter::SaveToFile(std::u16string_view path) const { return ReplaceFile(path, out_) == kOk; }

}  // namespace cz
