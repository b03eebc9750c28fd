/*
 * Runs one online search as a single session: set it up, connect, ask for a page, and copy the
 * reply into an OnlineAnswer. The reply's entries are copied field by field into OnlineEntry
 * values.
 */
#include "online/kz_search_client.h"

#include "lyricsserver/kz_client_session.h"

namespace cz {

std::vector<OnlineEntry> OnlineEntriesOf(const KzMsgRetSearch& answer) {
  std::vector<OnlineEntry> out;
  out.reserve(answer.files.size());
  for (const KzFileInfo& f : answer.files) out.push_back({f.artist, f.title, f.album, f.fileName, f.uploader, f.link});
  return out;
}

OnlineAnswer CKzSearchClient::Search(std::u16string_view artist, std::u16string_view title, int page,
                                     std::u16string_view playerName, const std::atomic<bool>* cancel) {
  OnlineAnswer out;
  CKzClientSession session;
  // The cancel flag is handed over before Init, so every later session step can see it.
  session.SetCancelFlag(cancel);
  if (const Result init = session.Init(playerName); init != kOk) {
    out.code = init;
    return out;
  }
  // An empty host keeps the server the session chose itself.
  if (!host_.empty()) session.SetServer(host_, port_);
  const NetResult connected = session.Connect();
  if (!connected.Ok()) {
    out.code = connected.code;
    out.errorText = connected.text;
    return out;
  }
  // connected is true once the connection succeeds, even if the search then fails. The answer
  // fields are copied in either case.
  out.connected = true;
  KzMsgRetSearch answer;
  const NetResult r = session.Search(artist, title, true, page, answer);
  out.code = r.code;
  out.errorText = r.text;
  out.message = answer.msg;
  out.edition = answer.edition;
  out.redirectServer = answer.redirectServer;
  out.pageCount = answer.pageCount;
  out.curPage = answer.curPage;
  out.entries = OnlineEntriesOf(answer);
  return out;
}

}  // namespace cz
