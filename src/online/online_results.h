// Result items of an online search: what a server entry (or a cached one) looks like to the user,
// scored by how well it matches the song searched for.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "lyrics/search/lyrics_candidates.h"

namespace cz {

constexpr int kOnlineResultKind = 2;

struct OnlineResultItem : LyricsCandidate {  // description: the display text; address: the link
  std::u16string fileName, artist, title, album, uploader;
  int kind = kOnlineResultKind;
};
// No two items with the same link (compared without case), highest score first.
using OnlineResultList = std::vector<OnlineResultItem>;

// The searched names with their significant-characters flags.
struct SearchedSong {
  std::u16string artist, title;
  bool artistSignificant = false, titleSignificant = false;
  static SearchedSong Of(std::u16string_view artist, std::u16string_view title);
};

// Display text "artist - title" ("title" alone without an artist), the score against the song
// searched for (the local search's file score with the display text as the file name and the type
// of the server's file name (of the link's last element when the server named none); 2 when no
// title was searched; one less for a display text beyond
// ASCII when regionalSites is on).
OnlineResultItem MakeResultItem(const SearchedSong& song, std::u16string artist, std::u16string title,
                                std::u16string fileName, std::u16string uploader, std::u16string link,
                                std::u16string album, bool regionalSites);
// Adds unless an item with the same link is there; true when added.
bool AddResultItem(OnlineResultList& list, OnlineResultItem item);
void SortResultItems(OnlineResultList& list);

// False only where the user's locale names China (country code 86): then the program uses its
// second set of addresses and does not lower the score of results beyond ASCII.
bool RegionalSiteSet();

}  // namespace cz
