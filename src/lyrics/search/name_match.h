// Matching lyrics file names against a song's artist and title: the names' counting characters,
// the match level of a file name and its score.
#pragma once
#include <string>
#include <string_view>

namespace cz {

enum LyricsFileType : int { kLyricsSrt = 0, kLyricsPlainText = 1, kLyricsLrc = 2, kLyricsOther = 3 };
// By extension, without regard to case: ".srt", ".txt", ".lrc"; anything else kLyricsOther.
LyricsFileType LyricsFileTypeOf(std::u16string_view fileName);

// Two names walked over their counting characters: ASCII letters (without case), digits in strict
// mode, characters from U+0080 up except punctuation and spaces; parts in ( ), [ ] and their
// full-width forms never count.
struct NameComparison {
  size_t aEnd = 0, bEnd = 0;          // where each stopped (the first character that differs)
  size_t aMatched = 0, bMatched = 0;  // just after the last characters that matched
  bool aUsedUp = false, bUsedUp = false;
  bool Complete() const { return aUsedUp && bUsedUp; }
};
NameComparison CompareNames(std::u16string_view a, std::u16string_view b, bool strict);

// A display or file name split into normalised artist and title (strict counting characters, at
// most 255 each); hasLetters: something counts in loose mode.
struct SongName {
  std::u16string title, artist;
  bool titleHasLetters = false, artistHasLetters = false;
};
SongName SplitArtistTitle(std::u16string_view name);
// One name's counting characters in strict mode (at most 255), as SplitArtistTitle keeps them.
std::u16string NormalisedName(std::u16string_view name, bool& hasLetters);

// 0 to 4: how well a file name (without extension) matches the title and artist.
int MatchLevel(std::u16string_view fileName, const SongName& song);
int ScoreFile(std::u16string_view fileName, const SongName& song, LyricsFileType type);

}  // namespace cz
