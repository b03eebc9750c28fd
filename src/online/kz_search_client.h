// The online search's searches over the lyrics server session: connect, ask for one page, close.
#pragma once
#include <string>
#include <vector>

#include "lyricsserver/kz_messages.h"
#include "online/online_search_client.h"

namespace cz {

// The server entries as the online search keeps them.
std::vector<OnlineEntry> OnlineEntriesOf(const KzMsgRetSearch& answer);

class CKzSearchClient : public IOnlineSearchClient {
 public:
  CKzSearchClient() = default;
  // Another server than the settings name (the command line's --server).
  CKzSearchClient(std::string host, int port) : host_(std::move(host)), port_(port) {}

  OnlineAnswer Search(std::u16string_view artist, std::u16string_view title, int page, std::u16string_view playerName,
                      const std::atomic<bool>* cancel = nullptr) override;

 private:
  std::string host_;
  int port_ = 0;
};

}  // namespace cz
