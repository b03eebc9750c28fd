// The song-change path (CSongLyrics): the lyrics are looked for on a work thread and loaded only for
// the song that is still current; downloaded ones stored for it are handed over; a job still
// running at the end of a run is joined.
#include "app/song_lyrics.h"

#include <gtest/gtest.h>

#include "app_fixture.h"
#include "base/text.h"
#include "test_support.h"

namespace cz {
namespace {

using test::TempDir;
using K = LyricsReady::Kind;

class SongLyricsTest : public test::AppFixture {
 protected:
  // A lyrics folder of many files to score: the search takes a while.
  void SlowSearch() {
    for (int i = 0; i < 3000; ++i) test::WriteFileBytes(slow.File("other " + std::to_string(i) + ".lrc"), "");
    app.LocalSearch().Folders().push_back({1, U16(slow.path())});
  }
  // Downloaded lyrics were stored with their song, as the online step tells it.
  void Stored(const std::string& song, const std::string& lyrics, bool embedded = false) {
    app.Online().Events().stored.Publish(StoredLyrics{U16(song), U16(lyrics), embedded});
  }

  // Song a's lyrics shown and changed; the save prompt gives answer and is counted.
  void ChangedLyricsOfA(const std::string& line, int32_t offset, int answer) {
    test::WriteFileBytes(dir.File("a.lrc"), "[00:01.00]" + line + "\n");
    StartSong(dir.File("a.mp3"), "Art - A");
    Settle();
    app.Document().SetOffset(offset);
    app.SetSavePrompt([this, answer] {
      ++prompts;
      return answer;
    });
    Forget();
  }

  TempDir slow;
  int prompts = 0;
};

TEST_F(SongLyricsTest, TheAnswerForTheCurrentSongLoadsOrShowsThePrompt) {
  test::WriteFileBytes(dir.File("a.lrc"), "[00:01.00]first\n[00:02.00]second\n");
  const struct {
    const char *song, *title;
    bool loaded;
    std::vector<std::string> rows;
  } cases[] = {
      {"a.mp3", "Art - Song", true, {"first", "second"}},
      {"quiet.mp3", "Nobody - Nothing", false, {"Nobody - Nothing"}},
  };
  for (const auto& c : cases) {
    Forget();
    StartSong(dir.File(c.song), c.title);
    // Cleared at once, so that the display lets go of the old lines; filled by the answer.
    ASSERT_EQ(Kinds(), std::vector<K>{LyricsReady::kCleared}) << c.song;
    EXPECT_TRUE(shown[0].empty()) << c.song;
    Settle();
    ASSERT_EQ(Kinds(), (std::vector<K>{LyricsReady::kCleared, LyricsReady::kFound})) << c.song;
    EXPECT_EQ(ready[1].outcome.loaded, c.loaded) << c.song;
    EXPECT_EQ(ready[1].outcome.startOnlineSearch, !c.loaded) << c.song;
    ASSERT_FALSE(shown[1].empty()) << c.song;
    // The prompt has rows of its own after the song's name.
    EXPECT_EQ(c.loaded ? shown[1] : std::vector<std::string>{shown[1].front()}, c.rows) << c.song;
  }
}

TEST_F(SongLyricsTest, TheAssociationWinsAndAMarkedSongGetsThePrompt) {
  test::WriteFileBytes(dir.File("a.lrc"), "[00:01.00]beside\n");
  test::WriteFileBytes(dir.File("chosen.lrc"), "[00:01.00]chosen\n");
  ASSERT_EQ(app.LocalSearch().Associate(U16(dir.File("a.mp3")), U16(dir.File("chosen.lrc"))), kOk);
  StartSong(dir.File("a.mp3"), "Art - Song");
  Settle();
  EXPECT_EQ(Rows(), std::vector<std::string>{"chosen"});

  ASSERT_EQ(app.LocalSearch().Associate(U16(dir.File("a.mp3")), u""), kOk);
  Forget();
  ASSERT_TRUE(app.Lyrics().Reload());
  Settle();
  ASSERT_EQ(Kinds(), (std::vector<K>{LyricsReady::kCleared, LyricsReady::kFound}));
  EXPECT_FALSE(ready[1].outcome.loaded);
  EXPECT_FALSE(ready[1].outcome.startOnlineSearch);
  ASSERT_FALSE(Rows().empty());
  EXPECT_EQ(Rows().front(), "Art - Song");
}

TEST_F(SongLyricsTest, ACancelledSaveKeepsTheModifiedLyrics) {
  ChangedLyricsOfA("mine", 400, 2);
  StartSong(dir.File("b.mp3"), "Other");
  EXPECT_TRUE(ready.empty());
  EXPECT_FALSE(app.Lyrics().Looking());
  EXPECT_EQ(app.Document().Offset(), 400);

  app.SetSavePrompt([] { return 6; });
  EXPECT_TRUE(app.Lyrics().Reload());
  Settle();
  EXPECT_NE(test::ReadFileBytes(dir.File("a.lrc")).find("[offset:400]"), std::string::npos);
}

// A repeated or restarted song is the same song: what is shown (and changed) stays, nothing is
// offered for saving and nothing is looked for.
TEST_F(SongLyricsTest, TheSameSongStartedAgainKeepsTheDocument) {
  ChangedLyricsOfA("kept", 300, 2);
  const uint64_t serial = app.Lyrics().Serial();
  StartSong(dir.File("a.mp3"), "Art - A", 3);
  EXPECT_FALSE(app.Lyrics().Looking());
  loop.RunFor(20);
  EXPECT_TRUE(ready.empty());
  EXPECT_EQ(prompts, 0);
  EXPECT_EQ(app.Lyrics().Serial(), serial);
  EXPECT_EQ(app.Document().Offset(), 300);
  EXPECT_EQ(Rows(), std::vector<std::string>{"kept"});
  EXPECT_EQ(app.Lyrics().Song().index, 3);
}

TEST_F(SongLyricsTest, AnAnswerArrivingAfterTheNextSongStartedIsDropped) {
  SlowSearch();
  test::WriteFileBytes(dir.File("a.lrc"), "[00:01.00]song a\n");
  test::WriteFileBytes(dir.File("b.lrc"), "[00:01.00]song b\n");
  StartSong(dir.File("a.mp3"), "Art - A");
  const uint64_t first = app.Lyrics().Serial();
  StartSong(dir.File("b.mp3"), "Art - B");
  EXPECT_GT(app.Lyrics().Serial(), first);
  Settle();
  // Two clears, then the second song's answer only.
  EXPECT_EQ(shown, (std::vector<std::vector<std::string>>{{}, {}, {"song b"}}));
  EXPECT_EQ(Rows(), std::vector<std::string>{"song b"});
  EXPECT_EQ(U8(app.Document().GetLyricsPath()), dir.File("b.lrc"));
}

TEST_F(SongLyricsTest, LyricsTheUserOpenedMeanwhileAreKept) {
  test::WriteFileBytes(dir.File("a.lrc"), "[00:01.00]found\n");
  test::WriteFileBytes(dir.File("mine.lrc"), "[00:01.00]opened by hand\n");
  StartSong(dir.File("a.mp3"), "Art - A");
  ASSERT_EQ(app.Document().Load(U16(dir.File("a.mp3")), 10000, U16(dir.File("mine.lrc")), false, 0), kOk);
  Settle();
  EXPECT_EQ(Kinds(), std::vector<K>{LyricsReady::kCleared});
  EXPECT_EQ(Rows(), std::vector<std::string>{"opened by hand"});
}

TEST_F(SongLyricsTest, TheEndOfARunJoinsAJobInFlightAndNothingArrivesAfter) {
  SlowSearch();
  StartSong(dir.File("a.mp3"), "Art - A");
  EXPECT_TRUE(app.Lyrics().Looking());
  app.Detach();
  EXPECT_FALSE(app.Lyrics().Looking());
  loop.RunFor(50);
  EXPECT_EQ(Kinds(), std::vector<K>{LyricsReady::kCleared});
}

// The file just downloaded replaces what is shown in one step: the display never sees an empty
// document in between, and changes made to the old one are offered for saving first.
TEST_F(SongLyricsTest, DownloadedLyricsOfTheCurrentSongAreHandedOverWithoutAClear) {
  test::WriteFileBytes(dir.File("downloaded.lrc"), "[00:01.00]new\n");
  ChangedLyricsOfA("old", 250, 6);
  Stored(dir.File("a.mp3"), dir.File("downloaded.lrc"));
  Settle();
  EXPECT_EQ(prompts, 1);
  EXPECT_NE(test::ReadFileBytes(dir.File("a.lrc")).find("[offset:250]"), std::string::npos);
  ASSERT_EQ(Kinds(), std::vector<K>{LyricsReady::kStored});
  EXPECT_TRUE(ready[0].outcome.loaded);
  EXPECT_EQ(shown[0], std::vector<std::string>{"new"});
  EXPECT_EQ(U8(app.Document().GetLyricsPath()), dir.File("downloaded.lrc"));
}

TEST_F(SongLyricsTest, DownloadedLyricsOfAnotherSongAreLeftToIt) {
  test::WriteFileBytes(dir.File("a.lrc"), "[00:01.00]a\n");
  test::WriteFileBytes(dir.File("downloaded.lrc"), "[00:01.00]b's\n");
  StartSong(dir.File("a.mp3"), "Art - A");
  Settle();
  Forget();
  Stored(dir.File("b.mp3"), dir.File("downloaded.lrc"));
  Settle();
  EXPECT_TRUE(ready.empty());
  EXPECT_EQ(Rows(), std::vector<std::string>{"a"});
}

// Lyrics embedded in the song's tags are read where the search reads them, not from the file the
// download saved.
TEST_F(SongLyricsTest, EmbeddedLyricsReloadThroughTheSearch) {
  StartSong(dir.File("a.mp3"), "Art - A");
  Settle();
  test::WriteFileBytes(dir.File("a.lrc"), "[00:01.00]found by the search\n");
  test::WriteFileBytes(dir.File("downloaded.lrc"), "[00:01.00]the download\n");
  Forget();
  Stored(dir.File("a.mp3"), dir.File("downloaded.lrc"), true);
  Settle();
  EXPECT_EQ(Kinds(), (std::vector<K>{LyricsReady::kCleared, LyricsReady::kFound}));
  EXPECT_EQ(Rows(), std::vector<std::string>{"found by the search"});
}

TEST_F(SongLyricsTest, AFixedLyricsFileIsUsedInsteadOfTheSearch) {
  test::WriteFileBytes(dir.File("a.lrc"), "[00:01.00]beside\n");
  test::WriteFileBytes(dir.File("fixed.lrc"), "[00:01.00]fixed\n");
  const struct {
    const char* fixed;
    bool loaded;
  } cases[] = {{"fixed.lrc", true}, {"missing.lrc", false}};
  for (const auto& c : cases) {
    app.Lyrics().SetFixedLyrics(U16(dir.File(c.fixed)));
    Forget();
    StartSong(dir.File("a.mp3"), c.fixed);  // a new title: a new song
    Settle();
    ASSERT_EQ(Kinds(), (std::vector<K>{LyricsReady::kCleared, LyricsReady::kFound})) << c.fixed;
    EXPECT_EQ(ready[1].outcome.loaded, c.loaded) << c.fixed;
    // A file the user named is not replaced by one from the server.
    EXPECT_FALSE(ready[1].outcome.startOnlineSearch) << c.fixed;
    ASSERT_FALSE(Rows().empty());
    EXPECT_EQ(Rows().front(), c.loaded ? "fixed" : c.fixed) << c.fixed;
  }
}

}  // namespace
}  // namespace cz
