// The lyrics server's messages: the search request, the answer and its file entries. Each reads
// itself from a parsed element and writes itself with the XML writer, so the program's client and
// a server use the same classes in opposite directions.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "base/result.h"
#include "xml/xml_node.h"
#include "xml/xml_writer.h"

namespace cz {

class CXMLMsgCmd {
 public:
  virtual ~CXMLMsgCmd() = default;
  virtual Result FromXml(const XMLNode& element) = 0;
  virtual Result ToXml(CXMLWriter& writer) const = 0;
};

// One result entry: the element "fileinfo".
struct KzFileInfo {
  int fileType = 7;
  std::u16string artist, title, album, comment, fileName, uploader;
  int linkType = 0;
  std::u16string link;
  int32_t matchValue = 0;
  int32_t timeLength = 0;   // seconds
  std::u16string encoding;  // the lyrics file's character set on the server

  // 1054 when "filetype" is missing or unknown; every other attribute is taken as it is.
  Result FromXml(const XMLNode& element);
  Result ToXml(CXMLWriter& writer) const;
};

// The request: one self-closing element "search".
class KzMsgCmdSearch : public CXMLMsgCmd {
 public:
  Result FromXml(const XMLNode& element) override;
  Result ToXml(CXMLWriter& writer) const override;  // 1054 for a file type other than 7 or 16

  int fileType = 7;
  std::u16string artist, title, protoVer, clientVer, clientName, clientCharEncoding;
  int32_t requestPage = 0;
};

// An answer: the element "return".
class KzRetMsg : public CXMLMsgCmd {
 public:
  Result FromXml(const XMLNode& element) override;  // 1054 without "result"
  Result ToXml(CXMLWriter& writer) const override;

  std::u16string orgCmd;  // the command answered
  Result result = kOk;

 protected:
  void WriteReturnAttributes(CXMLWriter& writer) const;
};

class KzMsgRetSearch : public KzRetMsg {
 public:
  // 1054 without "result" or with a missing or unknown "filetype". Every element child becomes an
  // entry, even one that does not read (it then keeps what it has).
  Result FromXml(const XMLNode& element) override;
  Result ToXml(CXMLWriter& writer) const override;

  int fileType = 7;
  std::u16string artist, title;
  std::u16string msg;  // a message for the user
  int edition = 0;
  std::u16string redirectServer;
  int32_t pageCount = 1;
  int32_t curPage = 0;
  std::vector<KzFileInfo> files;
};

// A whole message: the UTF-8 declaration, then the message's element.
std::string KzMessageBytes(const CXMLMsgCmd& message, Result& result);

}  // namespace cz
