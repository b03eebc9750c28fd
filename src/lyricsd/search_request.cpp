#include "lyricsd/search_request.h"

#include "lyricsserver/kz_names.h"
#include "xml/simple_xml.h"

namespace cz {

// Decodes a request body in stages: packet, XML, command, search fields. Each failure stops at the
// first bad stage, leaving a protocol result in result and a log reason in why.
SearchRequest DecodeSearchRequest(std::string body, CKzAccountTable& accounts) {
  SearchRequest request;
  request.wrapped = !body.empty() && static_cast<uint8_t>(body[0]) == kKzPacketWrapped;
  // The account number is read as four little-endian bytes at offset 2 before unwrapping, so that
  // the answer can be signed for it; bytes 04 00 00 00 give account 4.
  if (request.wrapped && body.size() >= kKzPacketHeaderSize) {
    uint32_t account = 0;
    for (int i = 0; i < 4; ++i) account |= static_cast<uint32_t>(static_cast<uint8_t>(body[2 + i])) << (8 * i);
    request.account = static_cast<int32_t>(account);
  }
  CKzPacketWrapper wrapper(accounts);
  if (const Result r = wrapper.Unwrapp(body); r != kOk) {
    // A wrapped packet that does not check out is refused as unsigned; anything else is not a packet.
    request.result = request.wrapped ? kKzAccessDenied : kKzBadXmlRequest;
    request.why = r == kInvalidSignature ? "signature does not match the account's key"
                  : request.wrapped      ? "unknown account or short packet"
                                         : "not a packet";
    return request;
  }
  // The XML is parsed from body as it stands after Unwrapp.
  CSimpleXML doc;
  if (!doc.LoadBuffer(body) || !doc.Root()) {
    request.result = kKzBadXmlRequest;
    request.why = "not XML";
    return request;
  }
  const int command = KzCommandFromName(doc.Root()->name());
  if (command != kKzCmdSearch) {
    // A command name that is known but is not search gets NOT_SUPPORT_CMD; an unknown name gets
    // BAD_XML_REQUEST.
    request.result = command == kKzCmdUnknown ? kKzBadXmlRequest : kKzNotSupportCmd;
    request.why = command == kKzCmdUnknown ? "unknown command" : "command not served";
    return request;
  }
  // The FromXml result is kept as the answer's result, and request.search holds whatever FromXml
  // filled in.
  if (const Result r = request.search.FromXml(*doc.Root()); r != kOk) {
    request.result = r;
    request.why = "search without file type or names";
  }
  return request;
}

std::string EncodeSearchAnswer(const KzMsgRetSearch& answer, const SearchRequest& request, CKzAccountTable& accounts) {
  Result written = kOk;
  std::string packet = KzMessageBytes(answer, written);
  // An access-denied request gets a plain answer, since its account or signature did not check
  // out.
  if (request.wrapped && request.result != kKzAccessDenied) {
    CKzPacketWrapper wrapper(accounts);
    wrapper.SetAccount(request.account);
    wrapper.SetVersion(kKzPacketWrapped);
    // When wrapping fails, the answer goes out plain, rebuilt from the message.
    if (wrapper.Wrapp(packet) != kOk) packet = KzMessageBytes(answer, written);
  }
  return packet;
}

KzMsgRetSearch RefusedSearch(const SearchRequest& request, Result result, std::u16string msg) {
  KzMsgRetSearch answer;
  answer.orgCmd = std::u16string(KzCommandName(kKzCmdSearch));
  answer.result = result;
  // Song is echoed back; every other file type, including one that could not be read, is answered
  // as lyrics.
  answer.fileType = request.search.fileType == kKzFileSong ? kKzFileSong : kKzFileLyrics;
  answer.artist = request.search.artist;
  answer.title = request.search.title;
  answer.msg = std::move(msg);
  return answer;
}

}  // namespace cz
