// Scores of lyrics file names against a song's artist and title.
#include <gtest/gtest.h>

#include "lyrics/search/name_match.h"

namespace cz {
namespace {

TEST(SplitArtistTitle, SeparatorsExtensionsAndCountingCharacters) {
  struct Case {
    std::u16string name, artist, title;
    bool titleHasLetters;
  };
  const Case cases[] = {
      {u"Blue Sky - Rain.mp3", u"BlueSky", u"Rain", true},
      {u"Blue Sky \uFF0D Rain (Live).FLAC", u"BlueSky", u"Rain", true},
      {u"AC-DC.wma", u"AC", u"DC", true},
      {u"Rain.unknown", u"", u"Rainunknown", true},
      {u"Artist - 1999", u"Artist", u"1999", false},
      {u"\u5468\u6770\u4F26 - \u7A3B\u9999\u3002", u"\u5468\u6770\u4F26", u"\u7A3B\u9999", true},
      // Characters whose low byte looks like old double-byte punctuation are real letters.
      {u"\u4EA1\u4EA2", u"", u"\u4EA1\u4EA2", true},
  };
  for (const auto& c : cases) {
    const SongName s = SplitArtistTitle(c.name);
    EXPECT_EQ(s.artist, c.artist);
    EXPECT_EQ(s.title, c.title);
    EXPECT_EQ(s.titleHasLetters, c.titleHasLetters);
  }
}

TEST(ScoreFile, TheScoreTable) {
  const SongName song = SplitArtistTitle(u"Blue Sky - Rain");
  struct Case {
    std::u16string file;
    LyricsFileType type;
    int score;
  };
  const Case cases[] = {
      {u"blue sky - rain (live)", kLyricsLrc, 60},  // level 4
      {u"Blue Sky - Rain", kLyricsSrt, 65},
      {u"Blue Sky - Rain", kLyricsPlainText, 50},
      {u"Rain", kLyricsPlainText, 35},  // level 2
      {u"Rain", kLyricsLrc, 40},
      {u"Rain 2", kLyricsSrt, 35},  // level 1: equal only without digits
      {u"Rain 2", kLyricsPlainText, 10},
      {u"Rain 2", kLyricsLrc, 33},
      {u"Someone - Rain", kLyricsLrc, 40},  // the part after the separator
      {u"BlueSky-Rain2", kLyricsLrc, 54},   // level 3
      {u"Blue Sky - Snow", kLyricsLrc, 0},
      {u"Sunshine", kLyricsLrc, 0},
      {u"[x] Rain", kLyricsSrt, 44},
      {u"Rain", kLyricsOther, 1},
  };
  for (const auto& c : cases) EXPECT_EQ(ScoreFile(c.file, song, c.type), c.score);
}

// An artist or title without letters is compared in strict mode (digits count), one with letters
// in loose mode: every combination of the two.
TEST(ScoreFile, EveryCombinationOfLooseAndStrictArtistAndTitle) {
  struct Case {
    std::u16string song, file;
    int score;
  };
  const Case cases[] = {
      // Both loose.
      {u"Artist - Song", u"Artist - Song", 60},
      {u"Artist - Song", u"Artist 2 - Song", 54},  // the rest matches only without its digits
      {u"Artist - Song", u"Song", 40},
      // Loose artist, strict title: the title's digits are not taken by the artist's comparison.
      {u"Artist - 1999", u"Artist - 1999", 60},
      {u"Artist - 1999", u"artist-1999 (remix)", 60},
      {u"Artist - 1999", u"1999", 40},
      {u"Artist - 1999", u"Artist - 2000", 0},
      {u"Artist - 1999", u"Other - 1999", 40},
      {u"1999", u"1999", 40},
      {u"1999", u"2000", 0},
      // Strict artist, loose title.
      {u"1999 - Song", u"1999 - Song", 60},
      {u"1999 - Song", u"2000 - Song", 33},  // only the title, and only without digits
      {u"1999 - Song", u"Song", 40},
      // Both strict.
      {u"2000 - 1999", u"2000 - 1999", 60},
      {u"2000 - 1999", u"1999", 40},
      {u"2000 - 1999", u"2000 - 2001", 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ScoreFile(c.file, SplitArtistTitle(c.song), kLyricsLrc), c.score)
        << std::string(c.song.begin(), c.song.end()) << " / " << std::string(c.file.begin(), c.file.end());
}

}  // namespace
}  // namespace cz
