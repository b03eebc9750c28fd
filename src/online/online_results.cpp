/*
 * Turns server entries into scored result items, keeps a list free of duplicate links and ordered
 * by score, and reads from the locale whether results beyond ASCII lose a point.
 */
#include "online/online_results.h"

#include <algorithm>
#include <cstdlib>

#include "download/download_task.h"
#include "lyrics/search/lyrics_local_search.h"
#include "online/search_cache_record.h"
#include "base/text.h"

namespace cz {

SearchedSong SearchedSong::Of(std::u16string_view artist, std::u16string_view title) {
  return {std::u16string(artist), std::u16string(title), HasSignificantCharacters(artist),
          HasSignificantCharacters(title)};
}

OnlineResultItem MakeResultItem(const SearchedSong& song, std::u16string artist, std::u16string title,
                                std::u16string fileName, std::u16string uploader, std::u16string link,
                                std::u16string album, bool regionalSites) {
  OnlineResultItem item;
  // With an empty artist the display text is the title alone, so it never starts with " - ".
  item.description = artist.empty() ? title : artist + u" - " + title;
  // The description is scored as if it were a local file name; with no searched title there is
  // nothing to match, so every item gets the same score of 2.
  item.score = song.title.empty()
                   ? 2
                   : CLyricsLocalSearch::ScoreFile(
                         item.description, song.title, song.titleSignificant, song.artist, song.artistSignificant,
                         LyricsFileTypeOf(fileName.empty() ? FileNameFromUrl(link) : fileName));
  if (regionalSites &&
      std::any_of(item.description.begin(), item.description.end(), [](char16_t c) { return c > 127; }))
    --item.score;
  // The moves come only after the description and the score have been built from artist, title and
  // fileName.
  item.address = std::move(link);
  item.fileName = std::move(fileName);
  item.artist = std::move(artist);
  item.title = std::move(title);
  item.album = std::move(album);
  item.uploader = std::move(uploader);
  return item;
}

bool AddResultItem(OnlineResultList& list, OnlineResultItem item) {
  // This is a linear scan, so the first item with a given link wins and later ones are dropped.
  for (const auto& i : list)
    if (EqualsNoCase(i.address, item.address)) return false;
  list.push_back(std::move(item));
  return true;
}

void SortResultItems(OnlineResultList& list) {
  // The sort is stable, so items of equal score keep the order in which they were added.
  std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.score > b.score; });
}

bool RegionalSiteSet() {
  // The locale's territory, as the C library reads it from the environment.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (!value || !*value) continue;
    const std::string locale(value);
    const size_t at = locale.find('_');
    if (at == std::string::npos) return true;
    return !EqualsNoCaseAscii(locale.substr(at + 1, 2), "CN");
  }
  return true;
}

}  // namespace cz
