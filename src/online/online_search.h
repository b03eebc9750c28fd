// COnlineSearch: asks the lyrics server for a song's lyrics and keeps every answer in the search
// cache ("dbCacheSearch.db" over the string pool "dbString.db"), so that the same song is not asked
// for again within a few days and its results show at once. One per process.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <atomic>
#include <thread>
#include <vector>

#include "filedb/file_index1.h"
#include "filedb/str_db.h"
#include "online/online_results.h"
#include "online/online_search_client.h"
#include "online/search_cache_record.h"
#include "base/sync.h"

namespace cz {

// An automatic search's answer: its results as the cache gives them back, and whether the cache
// took them (an empty answer is kept too).
struct AutoSearchAnswer {
  OnlineResultList results;
  bool stored = false;
};

// Where the search speaks to the user: the main window's notice line and message boxes, and the
// answer of an automatic search. Called from any thread.
class IOnlineSearchView {
 public:
  virtual ~IOnlineSearchView() = default;
  virtual void ShowNotice(const std::u16string& text) = 0;
  virtual void ShowMessage(const std::u16string& text) = 0;
  virtual void AutoSearchStored(const AutoSearchAnswer& answer) = 0;
  // Through the language file; unchanged without one.
  virtual std::u16string Translate(std::u16string_view text) { return std::u16string(text); }
};

inline constexpr char16_t kSearchPlayerName[] = u"DuDevizo";
// An automatic search is held back while the cache has an answer younger than this; the command
// line's search answers from the cache within the same time.
inline constexpr int32_t kCacheFreshDays = 3;
inline constexpr uint32_t kAutoSearchSpacingMs = 2000;

// Whether a title may be searched automatically: longer than 3 (a character above 254 counts as
// two), not "track", "music", "cd" or "wav", no "www.", ".net", ".com" or "http://" in it.
bool TitleAllowsAutoSearch(std::u16string_view title);

class COnlineSearch {
 public:
  using SearchCache = CFileIndex1<CFunLyricsCmpByTitle>;
  static constexpr uint8_t kCacheKind = 3;

  // client: runs the searches (automatic and page by page); view: may be null (nothing is shown).
  COnlineSearch(IOnlineSearchClient* client, IOnlineSearchView* view);
  virtual ~COnlineSearch();
  COnlineSearch(const COnlineSearch&) = delete;
  COnlineSearch& operator=(const COnlineSearch&) = delete;

  // Opens both files in folder (AppDir when empty). When either cannot be opened, neither is used
  // and searches work without the cache; when either was not a sound database, both start empty
  // (their offsets refer to each other). 0, or why the cache is not there.
  Result OpenDatabases(std::u16string_view folder = {});
  void CloseDatabases();
  bool CacheOpen();
  // The files are held by another process.
  bool CacheLockedByOther() const { return lockedByOther_; }

  // True when the cache has a record for the title (also for an empty title, with nothing given out).
  bool GetCached(std::u16string_view artist, std::u16string_view title, OnlineResultList* list, int32_t* day);
  // 0; 13 for an empty title; 3 when the cache is full or closed (the answer is not kept).
  Result StoreResults(std::u16string_view artist, std::u16string_view title, std::u16string_view album,
                      const std::vector<OnlineEntry>& entries);
  // The results of entries found for artist and title, scored and sorted as GetCached gives them.
  static OnlineResultList ResultsOf(std::u16string_view artist, std::u16string_view title,
                                    const std::vector<OnlineEntry>& entries);

  // The gates of the automatic search, then its thread; true when a search was started.
  // displayName: the playing song's, for the notice.
  bool AutoSearch(std::u16string_view artist, std::u16string_view title, std::u16string_view displayName);
  // Waits for a running automatic search (tests).
  void WaitAutoSearch();
  // Ends a running automatic search at once, its answer dropped, and waits for its thread
  // (shutdown; the destructor does it too).
  void CancelAutoSearch();
  bool AutoSearchBusy() const { return busy_.load(); }

  // One page of a manual search on the calling thread; page in: wanted, out: returned.
  Result SearchPage(std::u16string_view artist, std::u16string_view title, OnlineResultList& list, int& page,
                    int& pageCount);

  // Every cached record in title order (for listing the cache).
  struct CachedSearch {
    int32_t day = 0;
    std::u16string artist, title;
    std::vector<OnlineEntry> entries;
  };
  void ForEachCached(const std::function<void(const CachedSearch&)>& f);
  // Empties both files.
  Result ClearCache();

  // The calendar day and the tick count (tests set their own before searching).
  void SetClock(std::function<int32_t()> today, std::function<uint32_t()> tick) {
    today_ = std::move(today);
    tick_ = std::move(tick);
  }

 private:
  void AutoSearchThread(std::u16string artist, std::u16string title);
  // A damaged file empties both (under the lock).
  void ResetIfDamaged();
  void Notice(const std::u16string& text);
  std::u16string T(std::u16string_view text);
  std::u16string FailureText(const OnlineAnswer& answer);

  IOnlineSearchClient* client_;
  IOnlineSearchView* view_;
  Mutex mutex_;
  CStrICmpDB pool_;
  SearchCache cache_;
  bool lockedByOther_ = false;
  std::atomic<bool> busy_{false};
  std::atomic<bool> cancelAuto_{false};
  std::thread autoThread_;
  std::function<int32_t()> today_;
  std::function<uint32_t()> tick_;
  bool autoStarted_ = false;   // user-interface thread only
  uint32_t lastAutoTick_ = 0;  // user-interface thread only
};

}  // namespace cz
