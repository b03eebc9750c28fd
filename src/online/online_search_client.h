// One search on the lyrics server, as the online search needs it: connect, ask for one page, close.
// The online search is written against this, so that it runs with the real server session or a fake.
#pragma once
#include <atomic>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace cz {

// The fields of a server entry that the online search keeps.
struct OnlineEntry {
  std::u16string artist, title, album, fileName, uploader, link;
};

struct OnlineAnswer {
  bool connected = false;    // false: the connection failed and code says why
  Result code = kOk;         // the search's result (13 when the server found nothing)
  std::u16string errorText;  // the failure's text, made on the thread that failed; empty for the code's own
  std::u16string message;    // the server's "msg" for the user
  int edition = 0;           // "KzEdition": 0 none, 1 English, 2 Chinese
  std::u16string redirectServer;
  int pageCount = 1, curPage = 0;
  std::vector<OnlineEntry> entries;
};

class IOnlineSearchClient {
 public:
  virtual ~IOnlineSearchClient() = default;
  // Any thread; several searches may run at once. playerName goes into the client name. A raised
  // cancel flag ends a connection that waits (connect, send, receive) at once.
  virtual OnlineAnswer Search(std::u16string_view artist, std::u16string_view title, int page,
                              std::u16string_view playerName, const std::atomic<bool>* cancel = nullptr) = 0;
};

}  // namespace cz
