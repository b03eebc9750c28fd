// The online lyrics step of the command line: the search with its cache, the lyrics download
// manager and the answers they post to the user-interface window, shared by fetch-lyrics and the
// terminal player.
#pragma once
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "lyrics/search/lyrics_local_search.h"
#include "online/kz_search_client.h"
#include "online/lyrics_download_mgr.h"
#include "online/online_search.h"
#include "platform/message_loop.h"

namespace cz::cli {

// Notices go to a callback (standard error by default); the answers are posted to the window.
class OnlineLyricsCli final : public ILyricsDownloadView, public IOnlineSearchView {
 public:
  // host empty: the server the settings name.
  OnlineLyricsCli(std::string host, int port);
  ~OnlineLyricsCli() override;

  // Opens the cache, starts the download manager and sends the answers to window on loop.
  void Start(MessageLoop& loop, WindowHandle window);
  // Stops every download and search (joined) before the loop goes.
  void Stop();

  // Where notices go (any thread; called under a lock).
  void SetNoticeSink(std::function<void(const std::u16string&)> sink) { sink_ = std::move(sink); }
  // Called for kWmSongLyricsArrived after the lyrics were stored, with the song they are for.
  void SetReload(std::function<void(const std::u16string& songPath)> reload) { reload_ = std::move(reload); }

  CLyricsDownloadMgr& Downloads() { return downloads_; }
  COnlineSearch& Search() { return search_; }
  bool DialogWanted() const { return dialogWanted_; }

  // The online step for a song whose lyrics were not found here.
  CLyricsDownloadMgr::Decision OnSongWithoutLyrics(const PlayingSong& song, const SongLyricsOutcome& outcome);
  // Handles the online messages (true when m was one): the automatic search's end decides again,
  // arrived lyrics are stored with the song. lastSong: the song the search was for.
  bool Handle(const Message& m, CLyricsLocalSearch& local, CLyricsDownloadMgr::Decision* decision = nullptr,
              std::u16string* storedLyrics = nullptr);

  // IOnlineSearchView and ILyricsDownloadView
  void ShowNotice(const std::u16string& text) override;
  void ShowMessage(const std::u16string& text) override { ShowNotice(text); }
  void AutoSearchStored(intptr_t argument) override;
  void OpenDownloadDialog() override { dialogWanted_ = true; }
  std::u16string Translate(std::u16string_view text) override { return std::u16string(text); }

 private:
  CKzSearchClient client_;
  COnlineSearch search_;
  CLyricsDownloadMgr downloads_;
  MessageLoop* loop_ = nullptr;
  WindowHandle window_ = 0;
  PlayingSong song_;  // the one the last online step was for
  bool dialogWanted_ = false;
  std::mutex noticeLock_;
  std::function<void(const std::u16string&)> sink_;
  std::function<void(const std::u16string&)> reload_;
};

const char* DecisionName(CLyricsDownloadMgr::Decision d);

}  // namespace cz::cli
