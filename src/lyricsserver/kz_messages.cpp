/*
 * Reads and writes the lyrics server's XML messages. Each FromXml takes attributes from a parsed
 * element, each ToXml writes them back through CXMLWriter, and KzMessageBytes turns a whole
 * message into bytes. Optional attributes are left out when empty or zero, matching the fallbacks
 * the readers use.
 */
#include "lyricsserver/kz_messages.h"

#include "lyricsserver/kz_names.h"
#include "base/text.h"

namespace cz {
namespace {

std::u16string Attr(const XMLNode& e, std::u16string_view name) { return e.GetAttribute(name); }

// A present attribute is parsed by ParseLeadingInt; the otherwise value is used only when the
// attribute is absent.
int32_t IntAttr(const XMLNode& e, std::u16string_view name, int32_t otherwise) {
  const std::u16string* v = e.FindAttribute(name);
  return v ? ParseLeadingInt(*v) : otherwise;
}

// 7 for "lyrics" or "song", 0 when missing or unknown.
int FileTypeAttr(const XMLNode& e) {
  const std::u16string* v = e.FindAttribute(u"filetype");
  return v ? KzFileTypeFromName(*v) : kKzFileUnknown;
}

// Empty text and zero numbers are left out of the element; IntAttr's fallback of 0 then reads them
// back unchanged.
void TextIfAny(CXMLWriter& w, std::u16string_view name, std::u16string_view value) {
  if (!value.empty()) w.AttrString(name, value);
}
void IntIfAny(CXMLWriter& w, std::u16string_view name, int32_t value) {
  if (value != 0) w.AttrInt(name, value);
}

}  // namespace

// ---- KzFileInfo -------------------------------------------------------------------------------

Result KzFileInfo::FromXml(const XMLNode& e) {
  if (!e.FindAttribute(u"filetype")) return kKzBadCmdParam;
  fileType = FileTypeAttr(e);
  if (fileType == kKzFileUnknown) return kKzBadCmdParam;
  artist = Attr(e, u"artist");
  title = Attr(e, u"title");
  album = Attr(e, u"album");
  comment = Attr(e, u"comment");
  fileName = Attr(e, u"filename");
  uploader = Attr(e, u"uploader");
  // An unknown link name becomes kKzLinkNone, which ToXml then leaves out because its name is
  // empty.
  linkType = KzLinkTypeFromName(Attr(e, u"linkType"));
  link = Attr(e, u"link");
  matchValue = IntAttr(e, u"matchvalue", 0);
  timeLength = IntAttr(e, u"timelength", 0);
  encoding = Attr(e, u"encoding");
  return kOk;
}

Result KzFileInfo::ToXml(CXMLWriter& w) const {
  w.OpenElement(u"fileinfo", true);
  TextIfAny(w, u"filetype", KzFileTypeName(fileType));
  TextIfAny(w, u"artist", artist);
  TextIfAny(w, u"title", title);
  TextIfAny(w, u"album", album);
  TextIfAny(w, u"comment", comment);
  TextIfAny(w, u"filename", fileName);
  TextIfAny(w, u"uploader", uploader);
  TextIfAny(w, u"linkType", KzLinkTypeName(linkType));
  TextIfAny(w, u"link", link);
  IntIfAny(w, u"matchvalue", matchValue);
  IntIfAny(w, u"timelength", timeLength);
  TextIfAny(w, u"encoding", encoding);
  w.CloseStartTag();
  w.EndElement();
  return kOk;
}

// ---- KzMsgCmdSearch ---------------------------------------------------------------------------

Result KzMsgCmdSearch::FromXml(const XMLNode& e) {
  fileType = FileTypeAttr(e);
  artist = Attr(e, u"artist");
  title = Attr(e, u"title");
  protoVer = Attr(e, u"ProtoVer");
  clientVer = Attr(e, u"ClientVer");
  clientName = Attr(e, u"ClientName");
  clientCharEncoding = Attr(e, u"ClientCharEncoding");
  requestPage = IntAttr(e, u"RequestPage", 0);
  // A request needs a known file type and at least an artist or a title. The other fields are read
  // first either way, so the object holds them even when 1054 is returned.
  if (fileType == kKzFileUnknown || (artist.empty() && title.empty())) return kKzBadCmdParam;
  return kOk;
}

Result KzMsgCmdSearch::ToXml(CXMLWriter& w) const {
  // Only types 7 and 16 are written; for any other type nothing is emitted.
  if (fileType != kKzFileLyrics && fileType != kKzFileSong) return kKzBadCmdParam;
  w.OpenElement(u"search", true);
  w.AttrString(u"filetype", KzFileTypeName(fileType));
  // Unlike the optional fields, artist and title are always written, even when empty.
  w.AttrString(u"artist", artist);
  w.AttrString(u"title", title);
  TextIfAny(w, u"ProtoVer", protoVer);
  TextIfAny(w, u"ClientVer", clientVer);
  TextIfAny(w, u"ClientName", clientName);
  TextIfAny(w, u"ClientCharEncoding", clientCharEncoding);
  IntIfAny(w, u"RequestPage", requestPage);
  w.CloseStartTag();
  w.EndElement();
  return kOk;
}

// ---- Answers ----------------------------------------------------------------------------------

Result KzRetMsg::FromXml(const XMLNode& e) {
  orgCmd = Attr(e, u"orgcmd");
  const std::u16string* name = e.FindAttribute(u"result");
  if (!name) return kKzBadCmdParam;
  // An unrecognised result name maps to 1035 instead of failing the parse.
  result = KzResultFromName(*name);
  return kOk;
}

void KzRetMsg::WriteReturnAttributes(CXMLWriter& w) const {
  w.AttrString(u"orgcmd", orgCmd);
  w.AttrString(u"result", KzResultName(result));
}

Result KzRetMsg::ToXml(CXMLWriter& w) const {
  w.OpenElement(u"return", true);
  WriteReturnAttributes(w);
  w.CloseStartTag();
  w.EndElement();
  return kOk;
}

Result KzMsgRetSearch::FromXml(const XMLNode& e) {
  if (const Result r = KzRetMsg::FromXml(e); r != kOk) return r;
  if (!e.FindAttribute(u"filetype")) return kKzBadCmdParam;
  fileType = FileTypeAttr(e);
  if (fileType == kKzFileUnknown) return kKzBadCmdParam;
  artist = Attr(e, u"artist");
  title = Attr(e, u"title");
  msg = Attr(e, u"msg");
  edition = KzEditionFromName(Attr(e, u"KzEdition"));
  redirectServer = Attr(e, u"RedirectServer");
  // PageCount defaults to 1 and is written only when it is not 1, so a one-page answer round-trips
  // without the attribute.
  pageCount = IntAttr(e, u"PageCount", 1);
  curPage = IntAttr(e, u"CurPage", 0);
  files.clear();
  // Non-element children, such as whitespace text, are skipped.
  for (const auto& child : e.children()) {
    if (!child->IsElement()) continue;
    KzFileInfo info;
    info.FromXml(*child);
    files.push_back(std::move(info));
  }
  return kOk;
}

Result KzMsgRetSearch::ToXml(CXMLWriter& w) const {
  // The element closes on itself only when there are no entries to nest inside it.
  w.OpenElement(u"return", files.empty());
  WriteReturnAttributes(w);
  TextIfAny(w, u"filetype", KzFileTypeName(fileType));
  w.AttrString(u"artist", artist);
  w.AttrString(u"title", title);
  TextIfAny(w, u"msg", msg);
  TextIfAny(w, u"KzEdition", KzEditionName(edition));
  TextIfAny(w, u"RedirectServer", redirectServer);
  if (pageCount != 1) w.AttrInt(u"PageCount", pageCount);
  IntIfAny(w, u"CurPage", curPage);
  w.CloseStartTag();
  for (const auto& f : files) f.ToXml(w);
  w.EndElement();
  return kOk;
}

// result receives ToXml's code and the bytes are returned either way, so callers must check result
// before sending, as Search does.
std::string KzMessageBytes(const CXMLMsgCmd& message, Result& result) {
  CXMLWriter w;
  w.Begin(true);
  result = message.ToXml(w);
  return w.Bytes();
}

}  // namespace cz
