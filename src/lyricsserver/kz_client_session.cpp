/*
 * Drives one search against the lyrics server. Init reads the settings and registers the signing
 * key, Connect opens the link directly or through the configured proxy, and Search sends one
 * encoded request and checks the answer. Init and Connect must run before Search, which uses the
 * transport, connection and protocol they set up.
 */
#include "lyricsserver/kz_client_session.h"

#include "lyricsserver/kz_names.h"
#include "lyrics/encoding.h"
#include "platform/codepage.h"
#include "base/text.h"
#include "settings/kz_profile.h"
#include "settings/settings_keys.h"
#include "xml/simple_xml.h"

namespace cz {
namespace {

std::string Narrow(std::u16string_view text) { return EncodeCodePage(0, text); }

// Maps the server's result code onto NetResult: only kOk counts as success.
NetResult Outcome(Result code) { return code == kOk ? NetResult::Success() : NetResult::Failure(code); }

}  // namespace

Result CKzClientSession::Init(std::u16string_view playerName) {
  clientVer_ = Utf8ToUtf16(CADENZO_VERSION);
  clientName_ = u"Cadenzo for ";
  clientName_ += playerName;
  serverPort_ = GetSetting(AppSettings(), keys::kPort);
  serverHost_ = Narrow(CKzProfile::Instance().GetServer());
  // Requests go as HTTP POST instead of the raw-frame default, in wrapped packets signed with
  // account 4's key; with following the server turned off, that packet version stays fixed.
  transport_ = kKzHttpPost;
  CKzAccountTable& table = CKzAccountTable::Instance();
  table.SetKey(kKzSearchAccount, Narrow(GetSettingText(AppSettings(), keys::kLyricsAccountKey)));
  protocol_.Wrapper().SetAccount(kKzSearchAccount);
  table.SetPacketVersion(kKzPacketWrapped);
  table.SetFollowServer(false);
  return kOk;
}

void CKzClientSession::SetServer(std::string_view host, int port) {
  serverHost_ = host;
  serverPort_ = port;
}

NetResult CKzClientSession::Connect() {
  com_.Close();
  // The protocol keeps the real server's address, while com_ connects to the proxy when one is
  // set.
  protocol_.Setup(serverHost_, serverPort_);
  std::u16string proxyHost;
  int32_t proxyPort = 80;
  CKzProfile& profile = CKzProfile::Instance();
  const bool useProxy = profile.GetProxy(proxyHost, proxyPort);
  protocol_.SetProxy(useProxy, Narrow(proxyHost), proxyPort, Narrow(profile.GetProxyCredentials()));
  if (useProxy) return com_.Connect(Narrow(proxyHost), proxyPort);
  return com_.Connect(serverHost_, serverPort_);
}

NetResult CKzClientSession::Search(std::u16string_view artist, std::u16string_view title, bool wantLyrics, int page,
                                   KzMsgRetSearch& answer) {
  answer.msg.clear();
  KzMsgCmdSearch search;
  search.fileType = wantLyrics ? kKzFileLyrics : kKzFileSong;
  search.artist = artist;
  search.title = title;
  search.protoVer = u"0.9";
  search.clientVer = clientVer_;
  search.clientName = clientName_;
  search.clientCharEncoding = SystemDefaultEncoding().name;
  search.requestPage = page;
  Result written = kOk;
  std::string packet = KzMessageBytes(search, written);
  // A request that fails to encode, such as one with a file type other than lyrics or song, is
  // never sent.
  if (written != kOk) return NetResult::Failure(written);

  if (NetResult r = protocol_.Send(com_, transport_, std::move(packet)); !r.Ok()) return r;
  int kind = 0;
  if (NetResult r = protocol_.Receive(com_, kind, packet); !r.Ok()) return r;

  CSimpleXML doc;
  // An answer that does not parse is kept for LastUnparsedAnswer.
  if (!doc.LoadBuffer(packet) || !doc.Root()) {
    lastUnparsed_ = std::move(packet);
    return NetResult::Failure(kParseXmlFailed);
  }
  const XMLNode& root = *doc.Root();
  // Only a 'return' element answering 'search' is accepted. The server's own result is checked
  // last, so answer is filled even when that result is a failure such as not found.
  if (KzCommandFromName(root.name()) != kKzCmdReturn) return NetResult::Failure(kKzCmdNotMatch);
  if (const Result r = answer.FromXml(root); r != kOk) return NetResult::Failure(r);
  if (KzCommandFromName(answer.orgCmd) != kKzCmdSearch) return NetResult::Failure(kKzCmdNotMatch);
  return Outcome(answer.result);
}

}  // namespace cz
