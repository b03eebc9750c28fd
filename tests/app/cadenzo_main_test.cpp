#include "app/cadenzo_main.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "app_fixture.h"
#include "base/text.h"
#include "engine/core/engine.h"
#include "player/player_engine.h"
#include "test_support.h"

namespace cz {
namespace {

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
  for (const auto& c : cases) EXPECT_EQ(U8(CSongLyrics::SongKeyOf(c.path, c.title)), U8(c.want));
}

// The whole way from the engine: the song a real player starts reaches the application with its
// title, path and length, and its lyrics fill the document; once detached, songs are not followed.
class PlayedSongTest : public test::AppFixture {
 protected:
  void SetUp() override {
    engine::Ref<engine::CVAradov> e(new engine::CVAradov());
    ASSERT_EQ(e->Init(), kOk);
    player.Init(loop, DriveEngine(engine::Ref<engine::IVAradov>(e.get())));
  }
  void TearDown() override { player.Shutdown(); }
  // Paced by the clock, so that the song lasts.
  bool Play(int32_t index) {
    setenv("CADENZO_AUDIO", "null", 1);
    const bool started = player.PlayIndex(index);
    setenv("CADENZO_AUDIO", "null:0", 1);
    return started;
  }
  std::string Song(const std::string& name) {
    const std::string path = dir.File(name);
    EXPECT_EQ(test::RunCommand("sox -n -r 8000 -c 1 -b 16 '" + path + "' trim 0 1.5"), 0);
    player.AddFile(U16(path));
    return path;
  }
  // Runs the loop until the player's song reached the document, or lookups ended.
  void WaitForLyrics() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (Kinds().size() < 2 && std::chrono::steady_clock::now() < until) loop.RunFor(10);
  }
};

TEST_F(PlayedSongTest, TheStartedSongAndItsLyricsReachTheApplication) {
  const std::string a = Song("a.wav"), b = Song("b.wav");
  test::WriteFileBytes(dir.File("a.lrc"), "[00:01.00]first\n[00:02.00]second\n");
  ASSERT_TRUE(Play(0));
  WaitForLyrics();
  EXPECT_EQ(U8(app.SongTitle()), "a.wav");
  EXPECT_EQ(U8(app.SongPath()), a);
  EXPECT_EQ(app.SongLength(), 1500);
  ASSERT_EQ(Kinds(), (std::vector<LyricsReady::Kind>{LyricsReady::kCleared, LyricsReady::kFound}));
  EXPECT_EQ(Rows(), (std::vector<std::string>{"first", "second"}));

  app.Detach();
  Forget();
  ASSERT_TRUE(Play(1));
  loop.RunFor(100);
  EXPECT_EQ(U8(app.SongPath()), a);
  EXPECT_TRUE(ready.empty());
}

}  // namespace
}  // namespace cz
