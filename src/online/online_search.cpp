/*
 * Keeps a disk cache of online search answers and runs the searches themselves. cache_ holds one
 * record per searched title, and every string in a record is an offset into pool_, so the two
 * files are opened, reset and closed together under mutex_. SearchPage runs on the caller's
 * thread, stores each answer and merges it into the caller's list. AutoSearch starts one
 * background thread instead, whose answer is stored and handed to the view through
 * AutoSearchStored. A cached answer, even an empty one, holds automatic searches for that title
 * back for kCacheFreshDays.
 */
#include "online/online_search.h"

#include <cstdlib>
#include <mutex>
#include <system_error>

#include "lyrics/search/name_match.h"
#include "online/day_number.h"
#include "platform/app_paths.h"
#include "base/text.h"
#include "platform/tick.h"
#include "base/format.h"
#include "runtime/log.h"
#include "settings/kz_profile.h"

namespace cz {
namespace {

constexpr Result kServerRedirect = 1038;

std::u16string_view Trimmed(std::u16string_view s) {
  while (!s.empty() && (s.front() == u' ' || s.front() == u'\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == u' ' || s.back() == u'\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

bool TitleAllowsAutoSearch(std::u16string_view title) {
  size_t length = 0;
  // Characters above 254 count twice, so "abc" (length 3) is refused while a title of two such
  // characters (length 4) passes.
  for (char16_t c : title) length += c > 254 ? 2 : 1;
  if (length <= 3) return false;
  const bool strict = !HasSignificantCharacters(title);
  for (std::u16string_view word : {u"track", u"music", u"cd", u"wav"})
    if (CompareNames(title, word, strict).Complete()) return false;
  for (std::u16string_view part : {u"www.", u".net", u".com", u"http://"})
    if (title.find(part) != std::u16string_view::npos) return false;
  return true;
}

COnlineSearch::COnlineSearch(IOnlineSearchClient* client, IOnlineSearchView* view)
    : client_(client), view_(view), cache_(CFunLyricsCmpByTitle{&pool_}), today_(TodayDayNumber), tick_(TickCount) {}

COnlineSearch::~COnlineSearch() {
  // The background search is stopped and joined before the files close, so the thread never stores
  // into a closed cache.
  CancelAutoSearch();
  CloseDatabases();
}

Result COnlineSearch::OpenDatabases(std::u16string_view folder) {
  std::lock_guard lock(mutex_);
  std::u16string dir(folder.empty() ? std::u16string_view(AppDir()) : folder);
  if (dir.back() != u'/') dir.push_back(u'/');
  const bool cacheOpen = cache_.Open(dir + u"dbCacheSearch.db", 1, kCacheKind);
  const bool poolOpen = pool_.Open(dir + u"dbString.db");
  // This is recorded whether or not the opening succeeds, so the reason stays visible after a
  // failure.
  lockedByOther_ = cache_.LockedByOther() || pool_.LockedByOther();
  // If either file fails, both are closed, because neither is usable without the other.
  if (!cacheOpen || !poolOpen) {
    cache_.Close();
    pool_.Close();
    return kOpenFileFailed;
  }
  cache_.SetFlags(SearchCache::kSlot, 1);
  // The cache's records point into the pool, so if only one file came up empty the other no longer
  // matches it, and both are emptied.
  if (cache_.StartedAfresh() != pool_.StartedAfresh()) {
    CZ_LOG_FAILURE(u"One of the search cache's files was not sound: both start empty");
    cache_.Reset();
    pool_.Reset();
  }
  return kOk;
}

void COnlineSearch::CloseDatabases() {
  std::lock_guard lock(mutex_);
  cache_.Close();
  pool_.Close();
}

bool COnlineSearch::CacheOpen() {
  std::lock_guard lock(mutex_);
  return cache_.IsOpen() && pool_.IsOpen();
}

// Takes no lock itself; the methods shown call it while they already hold mutex_.
void COnlineSearch::ResetIfDamaged() {
  if (!cache_.Damaged() && !pool_.Damaged()) return;
  CZ_LOG_FAILURE(u"The search cache was damaged: both of its files start empty");
  cache_.Reset();
  pool_.Reset();
}

bool COnlineSearch::GetCached(std::u16string_view artist, std::u16string_view title, OnlineResultList* list,
                              int32_t* day) {
  // No title means nothing to look up: the call returns true and leaves day and list as they were.
  if (title.empty()) return true;
  std::lock_guard lock(mutex_);
  // A position of zero means there is no record for this title, so read stays false.
  const uint32_t at = cache_.Find(TitleKey{title, HasSignificantCharacters(title)});
  CacheRecord record;
  const bool read = at && cache_.Checked([&] { return record = CacheRecord::Read(cache_.Space(), at), true; }, false);
  OnlineResultList items;
  if (read && list) {
    std::vector<OnlineEntry> entries;
    entries.reserve(record.entries.size());
    for (const auto& e : record.entries)
      entries.push_back({pool_.Text(e.artist),
                         pool_.Text(e.title),
                         {},
                         pool_.Text(e.fileName),
                         pool_.Text(e.uploader),
                         pool_.Text(e.link)});
    items = ResultsOf(artist, title, entries);
  }
  // Damage found while reading empties both files and reports the answer as absent, even when a
  // record was read.
  if (cache_.Damaged() || pool_.Damaged()) {
    ResetIfDamaged();
    return false;
  }
  if (!read) return false;
  if (day) *day = record.day;
  if (list) *list = std::move(items);
  return true;
}

OnlineResultList COnlineSearch::ResultsOf(std::u16string_view artist, std::u16string_view title,
                                          const std::vector<OnlineEntry>& entries) {
  OnlineResultList items;
  const SearchedSong song = SearchedSong::Of(artist, title);
  const bool regional = RegionalSiteSet();
  for (const auto& e : entries)
    AddResultItem(items, MakeResultItem(song, e.artist, e.title, e.fileName, e.uploader, e.link, {}, regional));
  SortResultItems(items);
  return items;
}

Result COnlineSearch::StoreResults(std::u16string_view artist, std::u16string_view title, std::u16string_view album,
                                   const std::vector<OnlineEntry>& entries) {
  // A search without a title is never stored.
  if (title.empty()) return kNotFound;
  std::lock_guard lock(mutex_);
  if (!cache_.IsOpen() || !pool_.IsOpen()) return kOutOfMemory;
  CacheRecord record;
  record.day = today_();
  record.artist = pool_.Intern(artist);
  record.title = pool_.Intern(title);
  record.album = pool_.Intern(album);
  record.flags = (HasSignificantCharacters(title) ? kTitleSignificant : 0) |
                 (HasSignificantCharacters(artist) ? kArtistSignificant : 0);
  // Interning stops at the first zero offset: the loop condition ends the walk and the whole store
  // is given up.
  bool interned = record.artist && record.title && record.album;
  // At most kCacheMaxEntries entries are kept; the rest of the answer is dropped.
  for (size_t i = 0; i < entries.size() && i < kCacheMaxEntries && interned; ++i) {
    const OnlineEntry& e = entries[i];
    const CacheEntryOffsets o{pool_.Intern(e.artist), pool_.Intern(e.title), pool_.Intern(e.fileName),
                              pool_.Intern(e.uploader), pool_.Intern(e.link)};
    interned = o.artist && o.title && o.fileName && o.uploader && o.link;
    record.entries.push_back(o);
  }
  if (!interned) {
    ResetIfDamaged();
    return kOutOfMemory;
  }
  const uint32_t existing = cache_.Find(TitleKey{title, (record.flags & kTitleSignificant) != 0});
  if (existing) {
    // An existing record is overwritten in place when its stored size is at least the new size;
    // for example, a 300-byte record can take a new one of 280 bytes.
    const bool fits =
        cache_.Checked([&] { return CacheRecord::StoredSize(cache_.Space(), existing) >= record.Size(); }, false);
    if (fits) {
      cache_.Checked([&] { return record.Overwrite(cache_.Space(), existing), true; }, false);
      const bool damaged = cache_.Damaged() || pool_.Damaged();
      ResetIfDamaged();
      return damaged ? kOutOfMemory : kOk;
    }
  }
  // The new record goes in before the old one is unlinked, so that a failure keeps the old answer.
  const std::string bytes = record.Bytes();
  const uint32_t added = cache_.Add(bytes.data(), static_cast<uint32_t>(bytes.size()));
  if (!added) {
    CZ_LOG_FAILURE(u"m_dfLyrics.AddItem FAILED!");
    ResetIfDamaged();
    return kOutOfMemory;
  }
  if (existing) cache_.Remove(existing);
  const bool damaged = cache_.Damaged() || pool_.Damaged();
  ResetIfDamaged();
  return damaged ? kOutOfMemory : kOk;
}

std::u16string COnlineSearch::T(std::u16string_view text) {
  return view_ ? view_->Translate(text) : std::u16string(text);
}

void COnlineSearch::Notice(const std::u16string& text) {
  if (view_) view_->ShowNotice(text);
}

std::u16string COnlineSearch::FailureText(const OnlineAnswer& answer) {
  return answer.errorText.empty() ? ResultText(answer.code) : answer.errorText;
}

bool COnlineSearch::AutoSearch(std::u16string_view artistIn, std::u16string_view titleIn,
                               std::u16string_view displayName) {
  const std::u16string_view artist = Trimmed(artistIn), title = Trimmed(titleIn);
  if (!client_ || !TitleAllowsAutoSearch(title)) return false;
  int32_t day = 0;
  if (GetCached(artist, title, nullptr, &day)) {
    // abs makes a record dated 10 days after today count as 10 days old too.
    const int32_t ago = std::abs(today_() - day);
    // For example, an answer cached 2 days ago blocks the search whenever kCacheFreshDays is above
    // 2.
    if (ago < kCacheFreshDays) {
      Notice(T(u"The last search returned no results.") + u"\n" +
             Format(T(u"The last search for the lyrics was %d days ago."), ago) + u"\n" +
             T(u"Auto search canceled this time."));
      return false;
    }
  }
  const uint32_t now = tick_();
  // Automatic searches are spaced at least kAutoSearchSpacingMs apart; the first one after
  // construction is never held back.
  if (autoStarted_ && now - lastAutoTick_ < kAutoSearchSpacingMs) return false;
  // The marker and the notice come before the busy check, so a request refused because a search is
  // running still counts as the last attempt.
  autoStarted_ = true;
  lastAutoTick_ = now;
  Notice(T(u"Auto search lyrics: ") + std::u16string(displayName));

  // Only one background search runs at a time: busy_ is cleared only by the thread, as its last
  // step.
  if (busy_.load()) return false;
  // Here busy_ is false, so a joinable thread has already finished and the join returns at once.
  if (autoThread_.joinable()) autoThread_.join();  // the last one has ended: it cleared the marker
  busy_ = true;
  cancelAuto_ = false;
  try {
    autoThread_ = std::thread(&COnlineSearch::AutoSearchThread, this, std::u16string(artist), std::u16string(title));
  } catch (const std::system_error&) {
    // If the thread cannot start, busy_ is cleared so that the next request can try again.
    busy_ = false;
    return false;
  }
  return true;
}

void COnlineSearch::AutoSearchThread(std::u16string artist, std::u16string title) {
  const OnlineAnswer answer = client_->Search(artist, title, 0, kSearchPlayerName, &cancelAuto_);
  if (cancelAuto_.load()) {
    // The owner is going away: nothing is told or kept.
  } else if (!answer.connected) {
    Notice(T(u"Search lyrics FAILED.") + u"\n" + T(u"Connection Error: ") + FailureText(answer));
  } else {
    if (!answer.message.empty() && view_) view_->ShowMessage(answer.message);
    if (!answer.entries.empty() || answer.code == kNotFound) {
      // An empty answer is kept too: it holds the next automatic search back for a few days.
      AutoSearchAnswer stored;
      // stored.stored reports only whether the cache write worked; the results reach the view
      // either way.
      stored.stored = StoreResults(artist, title, u"", answer.entries) == kOk;
      // What the cache keeps, handed over as it would read it back.
      const size_t kept = std::min<size_t>(answer.entries.size(), kCacheMaxEntries);
      // The results are built from the same capped entries the cache holds, so the view sees what
      // GetCached would later read back.
      stored.results = ResultsOf(artist, title, {answer.entries.begin(), answer.entries.begin() + kept});
      if (view_) view_->AutoSearchStored(stored);
    } else {
      Notice(T(u"Search lyrics FAILED.") + u"\n" + T(u"Error: ") + FailureText(answer));
    }
  }
  // Cleared only after the view has been told, so AutoSearch starts no new thread while this one
  // is still running.
  busy_ = false;
}

void COnlineSearch::WaitAutoSearch() {
  if (autoThread_.joinable()) autoThread_.join();
}

// The flag is set before the join, so a running search sees it and its answer is dropped.
void COnlineSearch::CancelAutoSearch() {
  cancelAuto_ = true;
  WaitAutoSearch();
}

Result COnlineSearch::SearchPage(std::u16string_view artist, std::u16string_view title, OnlineResultList& list,
                                 int& page, int& pageCount) {
  if (!client_) return kNotConnected;
  const OnlineAnswer answer = client_->Search(artist, title, page, kSearchPlayerName);
  if (!answer.connected) return answer.code;
  if (!answer.message.empty() && view_) view_->ShowMessage(answer.message);
  if (answer.edition) CKzProfile::Instance().SetEdition(answer.edition);
  // A redirect stores the new server in the profile and returns without touching page, pageCount
  // or list.
  if (answer.code == kServerRedirect && !answer.redirectServer.empty()) {
    CKzProfile::Instance().SetServer(answer.redirectServer);
    return kServerRedirect;
  }
  page = answer.curPage;
  pageCount = answer.pageCount;
  if (!answer.entries.empty()) {
    // The result of the store is ignored, so the page is still shown when caching fails.
    StoreResults(artist, title, u"", answer.entries);
    const SearchedSong song = SearchedSong::Of(artist, title);
    const bool regional = RegionalSiteSet();
    // Items are added to whatever the list already held, duplicate links are dropped, and the
    // whole list is sorted again.
    for (const auto& e : answer.entries)
      AddResultItem(list, MakeResultItem(song, e.artist, e.title, e.fileName, e.uploader, e.link, e.album, regional));
    SortResultItems(list);
  }
  return answer.code;
}

void COnlineSearch::ForEachCached(const std::function<void(const CachedSearch&)>& f) {
  std::lock_guard lock(mutex_);
  // All records are read before f runs, so damage found midway leaves f uncalled rather than
  // called on part of the cache; f still runs while mutex_ is held.
  std::vector<CachedSearch> all;
  cache_.ForEach([&](uint32_t at) {
    CacheRecord r = CacheRecord::Read(cache_.Space(), at);
    CachedSearch s{r.day, pool_.Text(r.artist), pool_.Text(r.title), {}};
    for (const auto& e : r.entries)
      s.entries.push_back({pool_.Text(e.artist),
                           pool_.Text(e.title),
                           {},
                           pool_.Text(e.fileName),
                           pool_.Text(e.uploader),
                           pool_.Text(e.link)});
    all.push_back(std::move(s));
    return !pool_.Damaged();
  });
  if (cache_.Damaged() || pool_.Damaged()) {
    ResetIfDamaged();
    return;
  }
  for (const auto& s : all) f(s);
}

Result COnlineSearch::ClearCache() {
  std::lock_guard lock(mutex_);
  // Both files are emptied, not closed; they stay open for the next store.
  if (!cache_.IsOpen() || !pool_.IsOpen()) return kDbNotOpen;
  cache_.Reset();
  pool_.Reset();
  return kOk;
}

}  // namespace cz
