#include "player/player.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <mutex>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/decoders/pcm_decoders.h"
#include "player/player_engine.h"
#include "platform/files.h"
#include "base/text.h"
#include "test_support.h"

namespace cz {
namespace {

using engine::Ref;
using test::TempDir;

// What the player told, on the loop's thread.
struct Heard {
  explicit Heard(PlayerEvents& events)
      : song(events.song.Subscribe([this](const PlayerSong& s) { songs.emplace_back(U8(s.title), U8(s.path)); })),
        started(events.songStarted.Subscribe([this](const PlayerSong& s) { starts.push_back(s); })),
        position(events.position.Subscribe([this](int32_t) { ++positions; })),
        state(events.state.Subscribe([this](PlayState s) { states.push_back(s); })) {}
  std::vector<std::pair<std::string, std::string>> songs;  // title, path
  std::vector<PlayerSong> starts;
  std::vector<PlayState> states;
  int positions = 0;
  Subscription song, started, position, state;
};

class PlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Ref<engine::CVAradov> e(new engine::CVAradov());
    ASSERT_EQ(e->Init(), kOk);
    engine = Ref<engine::IVAradov>(e.get());
    player.Init(loop, DriveEngine(engine));
  }
  void TearDown() override { player.Shutdown(); }

  // The engine's own list, not the player's copy of it.
  std::vector<std::string> ListPaths() {
    std::vector<std::string> out;
    Ref<engine::IPlaylist> list = engine->GetPlaylist();
    for (int32_t i = 0; list && i < list->GetCount(); ++i) {
      Ref<engine::IMedia> m;
      list->GetItem(i, m);
      out.push_back(U8(m->Path()));
    }
    return out;
  }
  // A short silent song made by sox.
  std::string Song(const std::string& path, const char* seconds = "0.2") {
    EXPECT_EQ(test::RunCommand("sox -n -r 8000 -c 1 -b 16 '" + path + "' trim 0 " + seconds), 0);
    return path;
  }
  void Add(const std::string& path) { player.AddFile(U16(path)); }

  MessageLoop loop;
  CPlayer player;
  Heard heard{player.Events()};
  Ref<engine::IVAradov> engine;
};

TEST(PlayerVolume, StepsGoToTheNextMultipleOfFiveWithinRange) {
  const struct {
    int32_t from, up, down;
  } cases[] = {{12, 15, 10}, {47, 50, 45},   {45, 50, 40}, {98, 100, 95}, {3, 5, 0},      {5, 10, 0},
               {0, 5, 0},    {100, 100, 95}, {50, 55, 45}, {-7, 0, 0},    {130, 100, 100}};
  for (const auto& c : cases) {
    EXPECT_EQ(CPlayer::VolumeStepUp(c.from), c.up) << c.from;
    EXPECT_EQ(CPlayer::VolumeStepDown(c.from), c.down) << c.from;
  }
}

TEST_F(PlayerTest, SongsOfTheSameTitleAreEachReported) {
  TempDir dir;
  ASSERT_EQ(mkdir(dir.File("a").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(dir.File("b").c_str(), 0755), 0);
  Add(Song(dir.File("a/same.wav")));
  Add(Song(dir.File("b/same.wav")));
  player.PlayIndex(0);
  player.Stop();
  player.SetCurrentIndex(1);
  player.SetCurrentIndex(1);  // unchanged: nothing new to report
  loop.RunFor(20);
  ASSERT_GE(heard.songs.size(), 2u);
  EXPECT_EQ(heard.songs.front(), std::make_pair(std::string("same.wav"), dir.File("a/same.wav")));
  EXPECT_EQ(heard.songs.back(), std::make_pair(std::string("same.wav"), dir.File("b/same.wav")));
  EXPECT_EQ(U8(player.GetSongPath()), dir.File("b/same.wav"));
}

// What a listener of the song's start needs comes with it: the lyrics look for the song by its path
// and title, the display times them by its length, the list marks its index.
TEST_F(PlayerTest, ASongsStartArrivesWithItsTitlePathLengthAndIndex) {
  TempDir dir;
  Add(Song(dir.File("first.wav")));
  Add(Song(dir.File("second.wav"), "1.5"));
  setenv("CADENZO_AUDIO", "null:0", 1);
  ASSERT_TRUE(player.PlayIndex(1));
  for (int i = 0; i < 100 && heard.starts.empty(); ++i) loop.RunFor(10);
  ASSERT_EQ(heard.starts.size(), 1u);
  const PlayerSong& s = heard.starts.front();
  EXPECT_EQ(U8(s.title), "second.wav");
  EXPECT_EQ(U8(s.path), dir.File("second.wav"));
  EXPECT_EQ(s.lengthMs, 1500);
  EXPECT_EQ(s.index, 1);
  ASSERT_FALSE(heard.songs.empty());
  EXPECT_EQ(heard.songs.back(), std::make_pair(std::string("second.wav"), dir.File("second.wav")));
  ASSERT_FALSE(heard.states.empty());
  EXPECT_EQ(heard.states.front(), PlayState::kPlaying);
  player.Stop();
  for (int i = 0; i < 100 && heard.states.back() != PlayState::kStopped; ++i) loop.RunFor(10);
  EXPECT_EQ(heard.states.back(), PlayState::kStopped);
  EXPECT_EQ(player.GetState(), PlayState::kStopped);
}

TEST_F(PlayerTest, AddFileAppendsPlaylistsAndSkipsDuplicatesAndUnknownKinds) {
  TempDir dir;
  Add(dir.File("first.mp3"));
  test::WriteFileBytes(dir.File("l.pls"), "[playlist]\nNumberOfEntries=2\nFile1=x.ogg\nFile2=y.flac\n");
  Add(dir.File("l.pls"));
  Add(dir.File("first.mp3"));
  Add(dir.File("notes.txt"));
  Add(dir.File("noext"));
  EXPECT_EQ(ListPaths(), (std::vector<std::string>{dir.File("first.mp3"), dir.File("x.ogg"), dir.File("y.flac")}));
}

// The user interfaces edit the list through the player: given twice, listed twice; moves and
// removals show in the snapshot.
TEST_F(PlayerTest, ListOperationsGoThroughThePlayer) {
  TempDir dir;
  EXPECT_TRUE(player.AddMedia(U16(dir.File("a.mp3"))));
  EXPECT_TRUE(player.AddMedia(U16(dir.File("b.ogg"))));
  EXPECT_TRUE(player.AddMedia(U16(dir.File("a.mp3"))));
  EXPECT_EQ(player.PlaylistCount(), 3);
  EXPECT_TRUE(player.MoveItem(2, 0));
  EXPECT_TRUE(player.RemoveItem(2));
  EXPECT_FALSE(player.RemoveItem(7));
  const std::vector<std::u16string> paths = player.PlaylistSnapshot();
  EXPECT_EQ(paths, (std::vector<std::u16string>{U16(dir.File("a.mp3")), U16(dir.File("a.mp3"))}));
  EXPECT_EQ(ListPaths(), (std::vector<std::string>{dir.File("a.mp3"), dir.File("a.mp3")}));
}

// "Is this playable" is the engine's own answer: an engine without the MP3 decoder makes the player
// refuse MP3 files as well, so a file is never listed that the engine then cannot open.
TEST(PlayerDecoders, PlayableKindsAreTheEnginesOwn) {
  engine::EngineOptions options;
  options.decoders = engine::DecoderRegistry();
  options.decoders.Add(engine::NewWaveDecoder);
  Ref<engine::CVAradov> e(new engine::CVAradov(options));
  ASSERT_EQ(e->Init(), kOk);
  MessageLoop loop;
  CPlayer player;
  EXPECT_FALSE(player.IsPlayableExtension(u".wav"));  // no engine yet: nothing plays
  player.Init(loop, DriveEngine(Ref<engine::IVAradov>(e.get())));
  EXPECT_TRUE(player.IsPlayableExtension(u".wav"));
  EXPECT_TRUE(player.IsPlayableExtension(u"WAV"));
  EXPECT_FALSE(player.IsPlayableExtension(u".mp3"));
  TempDir dir;
  player.AddFile(U16(dir.File("song.mp3")));
  player.AddFile(U16(dir.File("song.wav")));
  EXPECT_EQ(player.PlaylistSnapshot(), (std::vector<std::u16string>{U16(dir.File("song.wav"))}));
  player.Shutdown();
}

TEST_F(PlayerTest, AddFolderIsSortedDepthFirstWithoutFollowingLinkLoops) {
  TempDir dir;
  ASSERT_EQ(mkdir(dir.File("b").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(dir.File("a").c_str(), 0755), 0);
  for (const char* f : {"z.mp3", "c.wav", "b/2.ogg", "b/1.flac", "a/x.mp3", "a/readme.txt"})
    test::WriteFileBytes(dir.File(f), "");
  ASSERT_EQ(symlink(dir.path().c_str(), dir.File("a/loop").c_str()), 0);
  player.AddFolder(U16(dir.path()), true);
  EXPECT_EQ(ListPaths(), (std::vector<std::string>{dir.File("c.wav"), dir.File("z.mp3"), dir.File("a/x.mp3"),
                                                   dir.File("b/1.flac"), dir.File("b/2.ogg")}));
  player.ClearPlaylist();
  player.AddFolder(U16(dir.path()), false);
  EXPECT_EQ(ListPaths(), (std::vector<std::string>{dir.File("c.wav"), dir.File("z.mp3")}));
}

TEST_F(PlayerTest, MissingFilesAreSkippedUntilOnePlays) {
  TempDir dir;
  Add(dir.File("gone1.wav"));
  Add(dir.File("gone2.wav"));
  Add(Song(dir.File("here.wav")));
  EXPECT_FALSE(player.PlayOrSkipMissing(false));
  EXPECT_TRUE(player.SkippingMissing());
  for (int i = 0; i < 40 && player.SkippingMissing(); ++i) loop.RunFor(100);
  EXPECT_FALSE(player.SkippingMissing());
  EXPECT_EQ(player.GetCurrentIndex(), 2);
}

TEST_F(PlayerTest, SkippingStopsAtTheEndOfAListOfMissingFiles) {
  TempDir dir;
  Add(dir.File("gone1.wav"));
  Add(dir.File("gone2.wav"));
  EXPECT_FALSE(player.PlayOrSkipMissing(true));
  for (int i = 0; i < 40 && player.SkippingMissing(); ++i) loop.RunFor(100);
  EXPECT_FALSE(player.SkippingMissing());
  EXPECT_EQ(player.GetCurrentIndex(), 1);
}

TEST_F(PlayerTest, PositionIsPolledOnTheLoopWhileASongPlaysOnly) {
  EXPECT_EQ(player.PollIntervalMs(), 50u);
  // Stopped: one look, then the poll sleeps.
  loop.RunFor(260);
  EXPECT_EQ(heard.positions, 1);
  TempDir dir;
  Add(Song(dir.File("long.wav"), "30"));
  setenv("CADENZO_AUDIO", "null", 1);  // paced by the clock, so that the song lasts
  const bool started = player.Play();
  setenv("CADENZO_AUDIO", "null:0", 1);
  ASSERT_TRUE(started);
  loop.RunFor(260);
  const int playing = heard.positions;
  EXPECT_GE(playing, 1 + 3);
  // Paused: the paused position is told, then nothing more until the song goes on.
  ASSERT_TRUE(player.Pause());
  loop.RunFor(100);
  const int paused = heard.positions;
  loop.RunFor(260);
  EXPECT_EQ(heard.positions, paused);
  ASSERT_TRUE(player.PlayPause());
  loop.RunFor(260);
  EXPECT_GE(heard.positions, paused + 3);
  // A listener that knows when it next needs the position puts off the next poll; the steady
  // rate comes back after it.
  loop.RunFor(60);
  player.PollIn(1000);
  const int askedLater = heard.positions;
  loop.RunFor(300);
  EXPECT_EQ(heard.positions, askedLater);
  for (int i = 0; i < 30 && heard.positions == askedLater; ++i) loop.RunFor(100);
  EXPECT_EQ(heard.positions, askedLater + 1);
  loop.RunFor(260);
  EXPECT_GE(heard.positions, askedLater + 1 + 3);
  // Asked while paused, it is ignored: a paused player does not poll.
  ASSERT_TRUE(player.Pause());
  loop.RunFor(100);
  const int pausedAgain = heard.positions;
  player.PollIn(10);
  loop.RunFor(100);
  EXPECT_EQ(heard.positions, pausedAgain);
  player.Stop();
  player.SetPollRate(0);
  EXPECT_EQ(player.PollIntervalMs(), 100u);
  player.SetPollRate(2);
  EXPECT_EQ(player.PollIntervalMs(), 10u);
}

}  // namespace
}  // namespace cz
