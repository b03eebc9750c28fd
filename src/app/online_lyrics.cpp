/*
 * Ties the lyrics search and download manager to one message loop: their callbacks, which may come
 * on any thread, are posted to the loop through Tell and published there as events_. Start must
 * run before answers can be delivered, and Stop tears down in reverse. Arrived lyrics are embedded
 * in the song on a store job, then associated and announced on the loop thread.
 */
#include "app/online_lyrics.h"

#include <cstdio>

#include "base/text.h"

namespace cz {

// Members are built in declaration order, so client_ exists before search_ takes its address and
// search_ before downloads_ binds to it.
COnlineLyrics::COnlineLyrics() : search_(&client_, this), downloads_(search_, this) {}

COnlineLyrics::~COnlineLyrics() { Stop(); }

void COnlineLyrics::Start(MessageLoop& loop) {
  // The task queue is made before the download manager attaches, so callbacks that arrive once it
  // is attached are not dropped by Tell.
  tasks_ = std::make_unique<LoopTasks>(loop);
  search_.OpenDatabases();
  downloads_.Init();
  downloads_.Attach();
  started_ = true;
}

void COnlineLyrics::Stop() {
  if (!started_) return;
  started_ = false;
  downloads_.Detach();
  downloads_.Shutdown();
  // Store job bodies use downloads_ and Tell, so they are joined here while tasks_ still exists
  // and before the search closes its databases.
  storeJobs_.JoinAll();
  search_.CancelAutoSearch();
  search_.CloseDatabases();
  tasks_.reset();  // what the threads told and the loop has not run yet is dropped
}

void COnlineLyrics::Tell(std::function<void()> publish) {
  // Before Start or after Stop there is no queue, and the publish is dropped.
  if (tasks_) tasks_->Post(std::move(publish));
}

void COnlineLyrics::SetNoticeSink(NoticeSink sink) {
  std::lock_guard lock(noticeLock_);
  sink_ = std::move(sink);
}

void COnlineLyrics::OpenDownloadDialog() {
  dialogWanted_ = true;
  if (openDialog_) openDialog_();
}

void COnlineLyrics::ShowNotice(const std::u16string& text) {
  std::lock_guard lock(noticeLock_);
  // The sink runs with noticeLock_ held, so it must not call SetNoticeSink or ShowNotice itself.
  if (sink_) {
    sink_(text);
    return;
  }
  std::fprintf(stderr, "%s\n", Utf16ToUtf8(text).c_str());
}

void COnlineLyrics::AutoSearchStored(const AutoSearchAnswer& answer) {
  Tell([this, answer] { events_.searchDecided.Publish(downloads_.OnAutoSearchStored(song_, answer)); });
}

void COnlineLyrics::LyricsArrived(const SongLyricsArrived& arrived) {
  Tell([this, arrived] {
    events_.arrived.Publish(arrived);
    Store(arrived);
  });
}

void COnlineLyrics::VersionFileArrived(const DownloadTask& task) {
  Tell([this, task] { events_.versionFile.Publish(task); });
}

CLyricsDownloadMgr::Decision COnlineLyrics::OnSongWithoutLyrics(const PlayingSong& song,
                                                                const SongLyricsOutcome& outcome) {
  song_ = song;
  dialogWanted_ = false;
  if (!outcome.startOnlineSearch) return CLyricsDownloadMgr::Decision::kNothing;
  return downloads_.OnSongWithoutLyrics(song, false, outcome.artist, outcome.title);
}

void COnlineLyrics::Store(const SongLyricsArrived& arrived) {
  if (!started_) return;
  storeJobs_.Start([this, arrived](uint64_t job) {
    bool embedded = false;
    {
      std::lock_guard lock(embedLock_);
      embedded = downloads_.EmbedSongLyrics(arrived);
    }
    Tell([this, job, arrived, embedded] {
      storeJobs_.Reap(job);
      // The lyrics belong to their song even when another one plays by now.
      const std::u16string display = arrived.songPath == song_.path ? song_.displayTitle : u"";
      if (local_) downloads_.AssociateSongLyrics(arrived, embedded, *local_, display);
      events_.stored.Publish({arrived.songPath, arrived.lyricsPath, embedded});
    });
  });
}

const char* DecisionName(CLyricsDownloadMgr::Decision d) {
  using D = CLyricsDownloadMgr::Decision;
  switch (d) {
    case D::kNothing:
      return "nothing to do online";
    case D::kDownloading:
      return "downloading the best cached result";
    case D::kAlreadyHere:
      return "downloaded before: associated again";
    case D::kDialog:
      return "the results need the user's choice";
    case D::kTextOnly:
      return "only text lyrics found: not downloaded";
    case D::kDialogDisabled:
      return "results found; the download dialog is switched off";
    case D::kOnlineSearch:
      return "searching the lyrics server";
    case D::kNoResults:
      return "the server has no lyrics for this song";
  }
  // Reached only for a value outside the listed enumerators.
  return "?";
}

}  // namespace cz
