// CLyricsDownloadMgr: what happens when a song without lyrics starts (cached results downloaded at
// once, offered in the download dialog, or an automatic online search), the lyrics downloads added
// for a song with their names and places, and, when one has arrived, the lyrics stored with the
// song: associated, or embedded in an MP3's tags. That last step touches the association file and
// the song, so the download thread posts a copy of what it needs to the user-interface thread and
// the window there stores them (EmbedSongLyrics, AssociateSongLyrics).
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "download/download_mgr.h"
#include "online/online_search.h"
#include "platform/message_loop.h"

namespace cz {

class CLyricsLocalSearch;

// The windows' side of the lyrics downloads (called on the user-interface thread unless noted).
// A song's lyrics saved by a download.
struct SongLyricsArrived {
  int32_t taskId = 0;
  std::u16string songPath;
  std::u16string lyricsPath;
};

class ILyricsDownloadView : public IDownloadView {
 public:
  // The lyrics search and download dialog for the playing song, unless one is open.
  virtual void OpenDownloadDialog() {}
  // A download thread saved a song's lyrics (while attached).
  virtual void LyricsArrived(const SongLyricsArrived& arrived) { (void)arrived; }
  // A download thread fetched the version file (tasks of purposes 1 and 3; while attached).
  virtual void VersionFileArrived(const DownloadTask& task) { (void)task; }
};

// Task purposes.
enum LyricsTaskPurpose : int32_t { kPurposeVersionCheck = 1, kPurposeSongLyrics = 2, kPurposeVersionAsked = 3 };

// The playing song as the decisions need it.
struct PlayingSong {
  std::u16string path;          // empty for a stream
  std::u16string displayTitle;  // "Artist - Title" as the player shows it
};

// The lyrics file name for a download: the server's name cleaned (CleanServerFileName), given a
// lyrics extension (.lrc .txt .srt .snc, else ".lrc" is added); with nameLikeSong and a song path,
// the song's name with that extension.
std::u16string LyricsDownloadName(std::u16string_view serverFileName, std::u16string_view songPath, bool nameLikeSong);

class CLyricsDownloadMgr : public CDownloadMgr {
 public:
  // What OnSongWithoutLyrics (or the end of an automatic search) did.
  enum class Decision {
    kNothing,         // offline, switched off, lyrics already there, or nothing to search for
    kDownloading,     // the best cached result is being downloaded
    kAlreadyHere,     // it had been downloaded before: associated again
    kDialog,          // the user chooses in the dialog
    kTextOnly,        // only ".txt" results, and those are not wanted
    kDialogDisabled,  // results, but the dialog is switched off
    kOnlineSearch,    // an automatic online search was started
    kNoResults,       // the search found nothing
  };

  CLyricsDownloadMgr(COnlineSearch& search, ILyricsDownloadView* view);
  ~CLyricsDownloadMgr() override;

  // The lyrics folder (written back when it was empty), the switch, the attempts, the user agent.
  Result Init() override;
  // From Attach until Detach the view hears of arrived lyrics and version files.
  void Attach() { attached_ = true; }
  void Detach() { attached_ = false; }

  // User-interface thread. documentHasLyrics: the document already has a lyrics address.
  Decision OnSongWithoutLyrics(const PlayingSong& song, bool documentHasLyrics, std::u16string_view artist,
                               std::u16string_view title);
  // After an automatic search stored its answer: its results decide again.
  Decision OnAutoSearchStored(const PlayingSong& song, const AutoSearchAnswer& answer);
  // 0, 22, 24 (existing gets the lyrics fetched before) or why the task could not be added.
  Result AddSongLyrics(std::u16string_view songPath, std::u16string_view link, std::u16string_view serverFileName,
                       int32_t purpose, std::u16string* existing, bool notify);
  // For arrived lyrics, in two steps. The embedding rewrites the whole song, so it may run on
  // a work thread (one at a time per song); true when the lyrics went into the song's tags.
  bool EmbedSongLyrics(const SongLyricsArrived& arrived);
  // User-interface thread, after EmbedSongLyrics: associates (or clears the association of
  // embedded lyrics), then asks for a reload.
  void AssociateSongLyrics(const SongLyricsArrived& arrived, bool embedded, CLyricsLocalSearch& search,
                           std::u16string_view displayName);

  void OnTaskEvent(DownloadTask* task) override;
  bool AutoDownloadEnabled() const { return autoDownload_; }

 private:
  // The cached results for artist and title (swapped when that finds none); false when none.
  bool CachedResults(std::u16string_view artist, std::u16string_view title, OnlineResultList& list);
  // The decision on cached results; afterSearch picks the texts shown after an automatic search.
  Decision Decide(const PlayingSong& song, const OnlineResultList& list, bool afterSearch);

  COnlineSearch& search_;
  ILyricsDownloadView* lview_;
  bool autoDownload_ = true;
  std::map<int32_t, std::u16string> songOfTask_;  // under the manager's lock
  std::atomic<bool> attached_{false};
};

}  // namespace cz
