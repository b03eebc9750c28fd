/*
 * Decides what happens when a song plays without lyrics, and queues lyrics downloads on a base
 * download manager. The order of tries is cached search results first, then an automatic online
 * search. Decide picks the best candidate and either downloads it, opens a selection dialog, or
 * only posts a notice. AddSongLyrics records which song each task belongs to in songOfTask_.
 * OnTaskEvent takes that record back under the base lock and passes finished files to the view.
 * The view then calls EmbedSongLyrics and AssociateSongLyrics.
 */
#include "online/lyrics_download_mgr.h"

#include <mutex>

#include "lyrics/kz_data.h"
#include "lyrics/search/lyrics_local_search.h"
#include "lyrics/tags/embedded_lyrics.h"
#include "tags/song_name.h"
#include "online/day_number.h"
#include "platform/app_paths.h"
#include "platform/files.h"
#include "base/text.h"
#include "runtime/log.h"
#include "settings/settings_keys.h"

namespace cz {
namespace {

// Decide downloads at once at or above the first score. At or above the second, it downloads only
// when the user has not chosen to select lyrics.
constexpr int kDownloadAtOnceScore = 60;
constexpr int kDownloadUnlessAskingScore = 33;
// The kInetConnect value that makes OnSongWithoutLyrics do nothing.
constexpr int kInetNever = 3;

int Setting(const SettingKey& key) { return GetSetting(AppSettings(), key); }

bool IsLyricsExtension(std::u16string_view ext) {
  for (std::u16string_view known : {u".lrc", u".txt", u".srt", u".snc"})
    if (EqualsNoCase(ext, known)) return true;
  return false;
}

// The same results seen as candidates, for BestCandidate and AllCandidatesAreText.
CandidateList AsCandidates(const OnlineResultList& list) { return CandidateList(list.begin(), list.end()); }

// A display title or file name as artist and title; a player shows an untagged song by its file
// name, extension and all.
ArtistTitle SplitSongName(std::u16string_view name) { return SplitAtSeparator(WithoutMediaExtension(name)); }

}  // namespace

// A name that is not a lyrics file gets ".lrc" appended. With nameLikeSong, a song "Song.mp3"
// turns it into "Song" plus that extension. A name that is nothing but its extension becomes
// "lyrics" with it, such as "lyrics.lrc".
std::u16string LyricsDownloadName(std::u16string_view serverFileName, std::u16string_view songPath, bool nameLikeSong) {
  std::u16string name = CleanServerFileName(serverFileName);
  std::u16string ext = ExtensionOf(name);
  if (!IsLyricsExtension(ext)) {
    ext = u".lrc";
    name += ext;
  }
  if (nameLikeSong && !songPath.empty()) {
    const std::u16string song = FileNameOf(songPath);
    const size_t dot = song.rfind(u'.');
    const std::u16string base = CleanServerFileName(dot == std::u16string::npos ? song : song.substr(0, dot));
    if (!base.empty()) return base + ext;
  }
  return name.size() > ext.size() ? name : u"lyrics" + ext;
}

CLyricsDownloadMgr::CLyricsDownloadMgr(COnlineSearch& search, ILyricsDownloadView* view)
    : search_(search), lview_(view) {
  // The manager keeps its own view pointer and also passes it to the base, together with the clock
  // function for day numbers.
  SetView(view);
  SetToday(TodayDayNumber);
}

CLyricsDownloadMgr::~CLyricsDownloadMgr() { Shutdown(); }

Result CLyricsDownloadMgr::Init() {
  // On first use, the default folder is written back to the settings, so later runs read it from
  // there.
  std::u16string dir = GetSettingText(AppSettings(), keys::kLyricsDownPath);
  if (dir.empty()) {
    dir = AppDir() + u"Lyrics/";
    AppSettings().PutString(keys::kLyricsDownPath.section, keys::kLyricsDownPath.key, dir);
  }
  SetDefaultDirectory(dir);
  // A folder that cannot be created is only logged, and Init still returns kOk.
  if (!FolderExists(dir) && !CreateFolders(dir)) CZ_LOG_FAILURE(u"Create Directory : %s FAILED!", dir);
  autoDownload_ = Setting(keys::kEnableAuoDownload) != 0;
  SetAttempts(2);
  SetUserAgent(0, u"Cadenzo " + Utf8ToUtf16(CADENZO_VERSION));
  return kOk;
}

bool CLyricsDownloadMgr::CachedResults(std::u16string_view artist, std::u16string_view title, OnlineResultList& list) {
  list.clear();
  search_.GetCached(artist, title, &list, nullptr);
  // Both orders are tried, since a song's artist and title may have been cached swapped.
  if (list.empty()) search_.GetCached(title, artist, &list, nullptr);
  return !list.empty();
}

CLyricsDownloadMgr::Decision CLyricsDownloadMgr::OnSongWithoutLyrics(const PlayingSong& song, bool documentHasLyrics,
                                                                     std::u16string_view artist,
                                                                     std::u16string_view title) {
  // The setting is read on every call, but autoDownload_ is read only once in Init.
  if (Setting(keys::kInetConnect) == kInetNever || !autoDownload_ || documentHasLyrics) return Decision::kNothing;
  OnlineResultList list;
  // The cache is tried by the tags, then by the file name, and only then does an automatic search
  // run, using the display title.
  if (CachedResults(artist, WithoutMediaExtension(title), list)) return Decide(song, list, false);
  if (!song.path.empty()) {
    const std::u16string fileName = FileNameOf(song.path);
    const ArtistTitle fromFile = SplitSongName(fileName);
    if (CachedResults(fromFile.artist, fromFile.title, list)) return Decide(song, list, false);
  }
  const ArtistTitle fromDisplay = SplitSongName(song.displayTitle);
  return search_.AutoSearch(fromDisplay.artist, fromDisplay.title, song.displayTitle) ? Decision::kOnlineSearch
                                                                                      : Decision::kNothing;
}

CLyricsDownloadMgr::Decision CLyricsDownloadMgr::OnAutoSearchStored(const PlayingSong& song,
                                                                    const AutoSearchAnswer& answer) {
  // With results, the stored answer goes through the same Decide as cached ones, but with
  // afterSearch set.
  if (!answer.results.empty()) return Decide(song, answer.results, true);
  // The cache could not keep the answer: the next song would search again at once.
  if (!answer.stored) {
    Notice(T(u"Get lyrics search result FAILED.") + u"\n" + T(u"Please contact us to report this problem."));
    return Decision::kNoResults;
  }
  Notice(T(u"Search lyrics ended: ") + song.displayTitle);
  return Decision::kNoResults;
}

CLyricsDownloadMgr::Decision CLyricsDownloadMgr::Decide(const PlayingSong& song, const OnlineResultList& list,
                                                        bool afterSearch) {
  const CandidateList candidates = AsCandidates(list);
  // The best candidate is mapped back to its result row by address, since only the row carries the
  // score and server file name.
  const LyricsCandidate* bestCandidate = BestCandidate(candidates, false);
  const OnlineResultItem* best = nullptr;
  for (const auto& item : list)
    if (bestCandidate && item.address == bestCandidate->address) best = &item;
  const bool userSelects = Setting(keys::kDownLrcUserSelect) == 1;
  const bool textOnly = Setting(keys::kNoDlTxtFile) == 1 && AllCandidatesAreText(candidates);
  // With thresholds 60 and 33: a score of 70 downloads at once, and 45 downloads only when the
  // user does not select. 20 falls through to the dialog or to a notice.
  if (best && (best->score >= kDownloadAtOnceScore || (best->score >= kDownloadUnlessAskingScore && !userSelects))) {
    // Text-only results block the download only right after a search. A cached text-only best is
    // still fetched.
    if (afterSearch && textOnly) {
      Notice(T(u"Only text lyrics was found, Do NOT download it."));
      return Decision::kTextOnly;
    }
    const std::u16string name = best->fileName.empty() ? PercentDecode(FileNameFromUrl(best->address)) : best->fileName;
    Notice(afterSearch ? T(u"The best match lyrics was found.") + u"\n" + T(u"Lyrics: ") + name + u"\n" + T(u"Song: ") +
                             song.path + u"\n" + T(u"Begin downloading...")
                       : T(u"Auto download lyrics: ") + name);
    std::u16string existing;
    const Result r = AddSongLyrics(song.path, best->address, best->fileName, kPurposeSongLyrics, &existing, false);
    // The file was already fetched, so the view is told directly with task id -1 and the existing
    // path. There is no new task.
    if (r == kUrlDownloaded) {
      // Fetched before and still there: it becomes the song's lyrics as a new download would.
      if (attached_ && lview_) lview_->LyricsArrived({-1, song.path, existing});
      return Decision::kAlreadyHere;
    }
    // A URL already in the queue is not reported as a failure.
    if (r != kOk && r != kUrlInQueue) Notice(T(u"Add Downloading Task FAILED:") + u" " + ResultText(r));
    return Decision::kDownloading;
  }
  if (userSelects) {
    if (textOnly) {
      Notice(T(u"Only text lyrics was found, Do NOT download it."));
      return Decision::kTextOnly;
    }
    if (afterSearch)
      Notice(T(u"Lyrics was found,") + u"\n" + T(u"Please select the best match lyrics in the Popup dialog."));
    if (lview_) lview_->OpenDownloadDialog();
    return Decision::kDialog;
  }
  Notice(T(u"Lyrics was found,") + u"\n" + T(u"Popup lyrics download dialog is disabled,") + u"\n" +
         T(u"Please download lyrics manually."));
  return Decision::kDialogDisabled;
}

Result CLyricsDownloadMgr::AddSongLyrics(std::u16string_view songPath, std::u16string_view link,
                                         std::u16string_view serverFileName, int32_t purpose, std::u16string* existing,
                                         bool notify) {
  // Lyrics are saved beside the song only when the setting is 0. They fall back to the default
  // folder when the song's folder comes out empty.
  std::u16string dir = Setting(keys::kDownSaveInSongDir) == 0 ? FolderOf(songPath) : u"";
  if (dir.empty()) dir = DefaultDirectory();
  const std::u16string given = serverFileName.empty() ? FileNameFromUrl(link) : std::u16string(serverFileName);
  DownloadTask task;
  task.url = link;
  task.destination = (dir.empty() || dir.back() == u'/' ? dir : dir + u'/') +
                     LyricsDownloadName(given, songPath, Setting(keys::kDownSaveName) == 1);
  task.flags = kTaskNameGiven | kTaskDirGiven;
  task.RenewWorkingName();
  task.SetPurpose(purpose);
  const int onExist = Setting(keys::kSaveOnExist);
  // Any value other than the two named modes saves under a numbered name.
  task.saveMode = onExist == kSaveOverwrite      ? kSaveOverwrite
                  : onExist == kSaveNumberedKept ? kSaveNumberedKept
                                                 : kSaveNumbered;
  task.notify = notify;
  const std::u16string song(songPath);
  // The callback maps the new task id to the song, so OnTaskEvent can tell the view which song a
  // finished file belongs to.
  return AddTask(task, nullptr, true, false, existing, [&](const DownloadTask& added) {
    if (!song.empty()) songOfTask_[added.id] = song;
  });
}

void CLyricsDownloadMgr::OnTaskEvent(DownloadTask* task) {
  // A finished, failed or added song-lyrics task drops its mapping under the base lock. Only a
  // finished one reaches the view.
  if (task->state == kTaskDone || task->state == kTaskFailed || task->state == kTaskAdded) {
    if (task->Purpose() == kPurposeSongLyrics) {
      std::u16string song;
      {
        std::lock_guard lock(Lock());
        if (auto it = songOfTask_.find(task->id); it != songOfTask_.end()) {
          song = std::move(it->second);
          songOfTask_.erase(it);
        }
      }
      if (task->state == kTaskDone && !song.empty() && attached_ && lview_)
        lview_->LyricsArrived({task->id, song, task->destination});
    } else if (task->state == kTaskDone &&
               (task->Purpose() == kPurposeVersionCheck || task->Purpose() == kPurposeVersionAsked)) {
      if (attached_ && lview_) {
        DownloadTask copy = *task;
        // The view gets a copy with imp and owner cleared, so it holds no pointer into the
        // manager's task.
        copy.imp = nullptr;
        copy.owner = nullptr;
        lview_->VersionFileArrived(copy);
      }
    }
  }
  // The base handler always runs last, after the song mapping has been settled.
  CDownloadMgr::OnTaskEvent(task);
}

bool CLyricsDownloadMgr::EmbedSongLyrics(const SongLyricsArrived& arrived) {
  const std::u16string& song = arrived.songPath;
  const std::u16string& lyrics = arrived.lyricsPath;
  bool embedded = false;
  // Embedding is tried only for files ending in ".mp3" and only when the setting asks for it.
  if (Setting(keys::kDownSaveEmbeded) == 1 && EndsWithNoCase(song, u".mp3")) {
    InstallEmbeddedLyrics();
    using Saver = Result (*)(const CKzData&, std::u16string_view, int, int);
    // Each form loads the file afresh, as the tag it goes into reads it.
    const auto save = [&](Saver saver, bool timedOnly, bool& loadedUntimed) -> Result {
      CKzData doc;
      Result r = doc.OpenFile(lyrics, false, 0);
      // SYLT takes only a file that loaded as LRC. Other files are skipped there without a notice.
      if (r == kOk && timedOnly && doc.LoadedFormat() != kFormatLrc) {
        loadedUntimed = true;
        return kOk;
      }
      if (r == kOk) r = saver(doc, song, doc.TextForm(), doc.CodePageId());
      if (r != kOk) Notice(ResultText(r));
      return r;
    };
    bool untimed = false;
    if (Setting(keys::kDownSaveId3v2Sylt) == 1 && save(SaveSylt, true, untimed) == kOk) embedded = true;
    // A USLT result does not count toward the returned flag, unlike SYLT and Lyrics3v2.
    if (Setting(keys::kDownSaveId3v2Uslt) == 1) save(SaveUslt, false, untimed);
    if (Setting(keys::kDownSaveLyrics3v2) == 1 && save(SaveLyrics3v2, false, untimed) == kOk) embedded = true;
  }
  return embedded;
}

void CLyricsDownloadMgr::AssociateSongLyrics(const SongLyricsArrived& arrived, bool embedded,
                                             CLyricsLocalSearch& search, std::u16string_view displayName) {
  const std::u16string& song = arrived.songPath;
  const std::u16string& lyrics = arrived.lyricsPath;
  const std::u16string key = CLyricsLocalSearch::SongKey(song, displayName);
  // Embedded lyrics replace any file association, so the old one is removed and saved. Otherwise
  // the song key is tied to the downloaded file.
  if (embedded) {
    if (search.RemoveAssociation(key)) search.SaveAssociations();
  } else if (const Result r = search.Associate(key, lyrics); r != kOk) {
    Notice(ResultText(r));
  }
}

}  // namespace cz
