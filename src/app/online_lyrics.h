// The online lyrics step shared by the desktop window and the terminal player: the search with its
// cache, the lyrics download manager, and their answers told on the user-interface thread.
#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "base/signal.h"
#include "lyrics/search/lyrics_local_search.h"
#include "online/kz_search_client.h"
#include "online/lyrics_download_mgr.h"
#include "online/online_search.h"
#include "app/work_jobs.h"
#include "platform/message_loop.h"

namespace cz {

// Downloaded lyrics stored with their song: embedded in its tags, or else associated as a file.
struct StoredLyrics {
  std::u16string songPath;
  std::u16string lyricsPath;  // the file saved
  bool embedded = false;
};

// What the online step tells, on the loop's thread.
struct OnlineEvents {
  // An automatic search answered and its results were decided on.
  Signal<CLyricsDownloadMgr::Decision> searchDecided;
  // A download saved a song's lyrics (they are stored with the song next).
  Signal<SongLyricsArrived> arrived;
  Signal<StoredLyrics> stored;
  // The version file arrived.
  Signal<DownloadTask> versionFile;
};

// Notices go to a sink (standard error until one is set); answers come as events.
class COnlineLyrics final : public ILyricsDownloadView, public IOnlineSearchView {
 public:
  using NoticeSink = std::function<void(const std::u16string&)>;

  COnlineLyrics();
  ~COnlineLyrics() override;
  COnlineLyrics(const COnlineLyrics&) = delete;
  COnlineLyrics& operator=(const COnlineLyrics&) = delete;

  // Another server than the settings name (the command line's --server); before Start.
  void SetServer(std::string host, int port) { client_ = CKzSearchClient(std::move(host), port); }
  // Opens the cache and starts the download manager; its answers reach loop's thread.
  void Start(MessageLoop& loop);
  // Stops every download, search and storing (joined) before the loop goes; again does nothing.
  void Stop();
  bool Started() const { return started_; }
  OnlineEvents& Events() { return events_; }

  // Where notices go (called on any thread, under a lock).
  void SetNoticeSink(NoticeSink sink);
  // Called when the results need the user's choice (the lyrics search dialog); without it the
  // wish is only kept for DialogWanted.
  void SetOpenDialog(std::function<void()> open) { openDialog_ = std::move(open); }
  // The local search whose associations stored lyrics join (the application's); before Start.
  void SetLocalSearch(CLyricsLocalSearch* local) { local_ = local; }

  CLyricsDownloadMgr& Downloads() { return downloads_; }
  COnlineSearch& Search() { return search_; }
  bool DialogWanted() const { return dialogWanted_; }
  // Arrived lyrics are being stored with their song.
  bool Storing() const { return storeJobs_.Count() > 0; }

  // The online step for a song whose lyrics were not found here.
  CLyricsDownloadMgr::Decision OnSongWithoutLyrics(const PlayingSong& song, const SongLyricsOutcome& outcome);

  // IOnlineSearchView and ILyricsDownloadView; any thread.
  void ShowNotice(const std::u16string& text) override;
  void ShowMessage(const std::u16string& text) override { ShowNotice(text); }
  void AutoSearchStored(const AutoSearchAnswer& answer) override;
  void OpenDownloadDialog() override;
  void LyricsArrived(const SongLyricsArrived& arrived) override;
  void VersionFileArrived(const DownloadTask& task) override;
  std::u16string Translate(std::u16string_view text) override { return std::u16string(text); }

 private:
  // Loop's thread: embeds the lyrics in their song on a work thread, then associates them here.
  void Store(const SongLyricsArrived& arrived);
  void Tell(std::function<void()> publish);

  CKzSearchClient client_;
  COnlineSearch search_;
  CLyricsDownloadMgr downloads_;
  OnlineEvents events_;
  std::unique_ptr<LoopTasks> tasks_;
  CLyricsLocalSearch* local_ = nullptr;
  bool started_ = false;
  PlayingSong song_;  // the one the last online step was for
  bool dialogWanted_ = false;
  std::mutex noticeLock_;
  NoticeSink sink_;
  std::function<void()> openDialog_;
  std::mutex embedLock_;  // one song rewritten at a time
  CWorkJobs storeJobs_;
};

// What a decision means, for printing.
const char* DecisionName(CLyricsDownloadMgr::Decision d);

}  // namespace cz
