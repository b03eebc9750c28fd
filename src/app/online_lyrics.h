// The online lyrics step shared by the desktop window and the terminal player: the search with its
// cache, the lyrics download manager and the answers they post to the user-interface window.
#pragma once
#include <functional>
#include <mutex>
#include <string>

#include "lyrics/search/lyrics_local_search.h"
#include "online/kz_search_client.h"
#include "online/lyrics_download_mgr.h"
#include "online/online_search.h"
#include "app/work_jobs.h"
#include "platform/message_loop.h"

namespace cz {

// kWmSongLyricsStored comes when arrived lyrics were embedded in their song (or found not to be) on
// a work thread; Handle then associates them and asks for the reload.

// Notices go to a sink (standard error until one is set); the answers are posted to the window.
class COnlineLyrics final : public ILyricsDownloadView, public IOnlineSearchView {
 public:
  using NoticeSink = std::function<void(const std::u16string&)>;

  COnlineLyrics();
  ~COnlineLyrics() override;
  COnlineLyrics(const COnlineLyrics&) = delete;
  COnlineLyrics& operator=(const COnlineLyrics&) = delete;

  // Another server than the settings name (the command line's --server); before Start.
  void SetServer(std::string host, int port) { client_ = CKzSearchClient(std::move(host), port); }
  // Opens the cache, starts the download manager and sends the answers to window on loop.
  void Start(MessageLoop& loop, WindowHandle window);
  // Stops every download, search and storing (joined) before the loop goes; again does nothing.
  void Stop();
  bool Started() const { return started_; }

  // Where notices go (called on any thread, under a lock).
  void SetNoticeSink(NoticeSink sink);
  // Called for kWmSongLyricsArrived after the lyrics were stored, with the song they are for.
  void SetReload(std::function<void(const std::u16string& songPath)> reload) { reload_ = std::move(reload); }
  // Called when the results need the user's choice (the lyrics search dialog); without it the
  // wish is only kept for DialogWanted.
  void SetOpenDialog(std::function<void()> open) { openDialog_ = std::move(open); }

  CLyricsDownloadMgr& Downloads() { return downloads_; }
  COnlineSearch& Search() { return search_; }
  bool DialogWanted() const { return dialogWanted_; }
  // Arrived lyrics are being stored with their song.
  bool Storing() const { return storeJobs_.Count() > 0; }

  // The online step for a song whose lyrics were not found here.
  CLyricsDownloadMgr::Decision OnSongWithoutLyrics(const PlayingSong& song, const SongLyricsOutcome& outcome);
  // Handles the online messages (true when m was one): the automatic search's end decides again;
  // arrived lyrics are embedded in their song on a work thread, then associated with it here
  // (storedLyrics and the reload come with kWmSongLyricsStored).
  bool Handle(const Message& m, CLyricsLocalSearch& local, CLyricsDownloadMgr::Decision* decision = nullptr,
              std::u16string* storedLyrics = nullptr);

  // IOnlineSearchView and ILyricsDownloadView
  void ShowNotice(const std::u16string& text) override;
  void ShowMessage(const std::u16string& text) override { ShowNotice(text); }
  void AutoSearchStored(intptr_t argument) override;
  void OpenDownloadDialog() override;
  std::u16string Translate(std::u16string_view text) override { return std::u16string(text); }

 private:
  CKzSearchClient client_;
  COnlineSearch search_;
  CLyricsDownloadMgr downloads_;
  MessageLoop* loop_ = nullptr;
  WindowHandle window_ = 0;
  bool started_ = false;
  PlayingSong song_;  // the one the last online step was for
  bool dialogWanted_ = false;
  std::mutex noticeLock_;
  NoticeSink sink_;
  std::function<void(const std::u16string&)> reload_;
  std::function<void()> openDialog_;
  std::mutex embedLock_;  // one song rewritten at a time
  CWorkJobs storeJobs_;
};

// What a decision means, for printing.
const char* DecisionName(CLyricsDownloadMgr::Decision d);

}  // namespace cz
