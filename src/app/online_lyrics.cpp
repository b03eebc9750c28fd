#include "app/online_lyrics.h"

#include <cstdio>

#include "base/text.h"

namespace cz {
namespace {

struct StoredReply {
  uint64_t job = 0;
  SongLyricsArrived arrived;
  bool embedded = false;
};

}  // namespace

COnlineLyrics::COnlineLyrics() : search_(&client_, this), downloads_(search_, this) {}

COnlineLyrics::~COnlineLyrics() { Stop(); }

void COnlineLyrics::Start(MessageLoop& loop, WindowHandle window) {
  loop_ = &loop;
  window_ = window;
  search_.OpenDatabases();
  downloads_.Init();
  downloads_.Attach(loop, window);
  started_ = true;
}

void COnlineLyrics::Stop() {
  if (!started_) return;
  started_ = false;
  downloads_.Detach();
  downloads_.Shutdown();
  storeJobs_.JoinAll();
  search_.CancelAutoSearch();
  search_.CloseDatabases();
  window_ = 0;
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
  if (sink_) {
    sink_(text);
    return;
  }
  std::fprintf(stderr, "%s\n", Utf16ToUtf8(text).c_str());
}

void COnlineLyrics::AutoSearchStored(intptr_t argument) {
  if (loop_ && window_) loop_->Post(window_, kWmAutoSearchDone, 0, argument);
}

CLyricsDownloadMgr::Decision COnlineLyrics::OnSongWithoutLyrics(const PlayingSong& song,
                                                                const SongLyricsOutcome& outcome) {
  song_ = song;
  dialogWanted_ = false;
  if (!outcome.startOnlineSearch) return CLyricsDownloadMgr::Decision::kNothing;
  return downloads_.OnSongWithoutLyrics(song, false, outcome.artist, outcome.title);
}

bool COnlineLyrics::Handle(const Message& m, CLyricsLocalSearch& local, CLyricsDownloadMgr::Decision* decision,
                           std::u16string* storedLyrics) {
  if (m.id == kWmAutoSearchDone) {
    const auto d = downloads_.OnAutoSearchStored(song_);
    if (decision) *decision = d;
    return true;
  }
  if (m.id == kWmSongLyricsArrived) {
    const SongLyricsArrived* arrived = MessageData<SongLyricsArrived>(m);
    if (!arrived || !started_) return true;
    storeJobs_.Start([this, arrived = *arrived, loop = loop_, window = window_](uint64_t job) {
      auto reply = std::make_shared<StoredReply>(StoredReply{job, arrived, false});
      {
        std::lock_guard lock(embedLock_);
        reply->embedded = downloads_.EmbedSongLyrics(arrived);
      }
      loop->Post(window, kWmSongLyricsStored, 0, 0, std::shared_ptr<const StoredReply>(std::move(reply)));
    });
    return true;
  }
  if (m.id == kWmSongLyricsStored) {
    const StoredReply* stored = MessageData<StoredReply>(m);
    if (!stored) return true;
    storeJobs_.Reap(stored->job);
    const SongLyricsArrived& arrived = stored->arrived;
    // The lyrics belong to their song even when another one plays by now.
    const std::u16string display = arrived.songPath == song_.path ? song_.displayTitle : u"";
    downloads_.AssociateSongLyrics(arrived, stored->embedded, local, display);
    if (storedLyrics) *storedLyrics = stored->embedded ? u"embedded in " + arrived.songPath : arrived.lyricsPath;
    if (reload_) reload_(arrived.songPath);
    return true;
  }
  return false;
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
  return "?";
}

}  // namespace cz
