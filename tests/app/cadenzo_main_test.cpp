#include "app/cadenzo_main.h"

#include <gtest/gtest.h>

#include <thread>

#include "base/text.h"
#include "app_fixture.h"
#include "test_support.h"

namespace cz {
namespace {

using test::TempDir;

TEST(CadenzoMainSongKey, FileSchemeIsDroppedAndCueTracksGetTheirOwnKey) {
  const struct {
    const char16_t *path, *title, *want;
  } cases[] = {
      {u"file:///Storage/a.mp3", u"T", u"/Storage/a.mp3"},
      {u"FILE:/x.mp3", u"T", u"/x.mp3"},
      {u"file:x.mp3", u"T", u"x.mp3"},
      {u"/m/Album.cue", u"A - B", u"/m/Album.cue - A - B.cue"},
      {u"", u"Only Title", u"Only Title"},
  };
  for (const auto& c : cases) EXPECT_EQ(U8(CCadenzoMain::SongKeyOf(c.path, c.title)), U8(c.want));
}

class SongChangeTest : public test::AppFixture {
 protected:
  void SetUp() override {
    window = loop.AddWindow([this](const Message& m) {
      if (m.id == kAppNotify && m.wParam == kNotifySongChanged) {
        app.AcceptSongChange(m);
        ++changes;
      }
    });
    app.Attach(loop, window);
  }
  // The notice comes from another thread, as from a decoding thread.
  void ChangeTo(const std::string& path, const std::string& title) {
    std::thread([&] { app.OnSongChanged(U16(title), U16(path), 10000); }).join();
    loop.RunFor(20);
  }

  int changes = 0;
};

TEST_F(SongChangeTest, TheSongArrivesAsACopyInsideTheMessage) {
  ChangeTo(dir.File("a.mp3"), "Art - Song");
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(U8(app.SongTitle()), "Art - Song");
  EXPECT_EQ(U8(app.SongPath()), dir.File("a.mp3"));
  EXPECT_EQ(app.SongLength(), 10000);
  app.Detach();
  ChangeTo(dir.File("b.mp3"), "Other");
  EXPECT_EQ(changes, 1);
}

TEST_F(SongChangeTest, LyricsBesideTheSongAreLoaded) {
  test::WriteFileBytes(dir.File("a.lrc"), "[00:01.00]first\n[00:02.00]second\n");
  ChangeTo(dir.File("a.mp3"), "Art - Song");
  SongLyricsOutcome outcome;
  ASSERT_TRUE(app.LoadSongLyrics(&outcome));
  EXPECT_TRUE(outcome.loaded);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"first", "second"}));
}

TEST_F(SongChangeTest, TheAssociationWinsAndAMarkedSongGetsThePrompt) {
  test::WriteFileBytes(dir.File("a.lrc"), "[00:01.00]beside\n");
  test::WriteFileBytes(dir.File("chosen.lrc"), "[00:01.00]chosen\n");
  ASSERT_EQ(app.LocalSearch().Associate(U16(dir.File("a.mp3")), U16(dir.File("chosen.lrc"))), kOk);
  ChangeTo(dir.File("a.mp3"), "Art - Song");
  ASSERT_TRUE(app.LoadSongLyrics());
  EXPECT_EQ(Rows(), std::vector<std::string>{"chosen"});

  ASSERT_EQ(app.LocalSearch().Associate(U16(dir.File("a.mp3")), u""), kOk);
  SongLyricsOutcome outcome;
  ASSERT_TRUE(app.LoadSongLyrics(&outcome));
  EXPECT_FALSE(outcome.loaded);
  EXPECT_FALSE(outcome.startOnlineSearch);
  ASSERT_FALSE(Rows().empty());
  EXPECT_EQ(Rows().front(), "Art - Song");
}

TEST_F(SongChangeTest, ASongWithoutLyricsShowsTheSearchPrompt) {
  ChangeTo(dir.File("quiet.mp3"), "Nobody - Nothing");
  SongLyricsOutcome outcome;
  ASSERT_TRUE(app.LoadSongLyrics(&outcome));
  EXPECT_FALSE(outcome.loaded);
  EXPECT_TRUE(outcome.startOnlineSearch);
  ASSERT_FALSE(Rows().empty());
  EXPECT_EQ(Rows().front(), "Nobody - Nothing");
}

TEST_F(SongChangeTest, ACancelledSaveKeepsTheModifiedLyrics) {
  test::WriteFileBytes(dir.File("a.lrc"), "[00:01.00]mine\n");
  ChangeTo(dir.File("a.mp3"), "Art - Song");
  ASSERT_TRUE(app.LoadSongLyrics());
  app.Document().SetOffset(400);
  app.SetSavePrompt([] { return 2; });
  ChangeTo(dir.File("b.mp3"), "Other");
  EXPECT_FALSE(app.LoadSongLyrics());
  EXPECT_EQ(app.Document().Offset(), 400);

  app.SetSavePrompt([] { return 6; });
  EXPECT_TRUE(app.LoadSongLyrics());
  EXPECT_NE(test::ReadFileBytes(dir.File("a.lrc")).find("[offset:400]"), std::string::npos);
}

}  // namespace
}  // namespace cz
