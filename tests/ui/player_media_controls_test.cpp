// The media controls over a real player playing into the paced null sink.
#include "ui/player_media_controls.h"

#include <gtest/gtest.h>

#include "base/text.h"
#include "engine/core/engine.h"
#include "engine/output/wave_device.h"
#include "platform/files.h"
#include "player/player_engine.h"
#include "test_support.h"

namespace cz {
namespace {

using test::TempDir;

// Counts Activate so Raise can be checked; every other window call does nothing.
struct NoWindow final : IAppWindow {
  bool CreateMainWindow() override { return true; }
  void RefillPlaylist() override {}
  void PlayPauseCommand() override {}
  void Activate() override { ++raised; }
  void StopAndStoreState() override {}
  int raised = 0;
};

class PlayerMediaControlsTest : public ::testing::Test {
 protected:
  // The engine plays into the paced null sink via the null:1 device, and the player drives it on
  // the test's loop.
  void SetUp() override {
    engine::EngineOptions options;
    options.makeDevice = [] { return engine::MakeWaveOutDevice(u"null:1"); };
    engine::Ref<engine::CVAradov> e(new engine::CVAradov(options));
    ASSERT_EQ(e->Init(), kOk);
    player.Init(loop, DriveEngine(engine::Ref<engine::IVAradov>(e.get())));
  }
  void TearDown() override { player.Shutdown(); }
  std::string Song(const std::string& name, const char* seconds) {
    const std::string path = dir.File(name);
    EXPECT_EQ(test::RunCommand("sox -n -r 8000 -c 1 -b 16 '" + path + "' synth " + seconds + " sine 440"), 0);
    return path;
  }

  TempDir dir;
  MessageLoop loop;
  CPlayer player;
  NoWindow window;
  int quits = 0;
  // Built last, after player and window; its quit callback counts calls.
  PlayerMediaControls controls{player, window, [this] { ++quits; }};
};

// No picture means empty; Folder.JPG is found despite its case; once cover.png exists it wins; an
// empty song path gives empty.
TEST(CoverBeside, APictureBesideTheSongIsFoundWhateverItsCase) {
  TempDir dir;
  EXPECT_EQ(U8(CoverBeside(U16(dir.File("song.mp3")))), "");
  test::WriteFileBytes(dir.File("Folder.JPG"), "x");
  EXPECT_EQ(U8(CoverBeside(U16(dir.File("song.mp3")))), dir.File("Folder.JPG"));
  test::WriteFileBytes(dir.File("cover.png"), "x");  // cover names come first
  EXPECT_EQ(U8(CoverBeside(U16(dir.File("song.mp3")))), dir.File("cover.png"));
  EXPECT_EQ(U8(CoverBeside(u"")), "");
}

TEST_F(PlayerMediaControlsTest, TheSongsMetadataAndItsCoverAsAFileUrl) {
  ASSERT_TRUE(CreateFolders(U16(dir.File("a b"))));
  const std::string song = Song("a b/x%y.wav", "5");
  test::WriteFileBytes(dir.File("a b/cover.jpg"), "x");
  // Id 0 means no current song.
  EXPECT_EQ(controls.Metadata().id, 0u);
  player.AddFile(U16(song));
  controls.Play();
  loop.RunFor(50);
  const MediaMetadata m = controls.Metadata();
  EXPECT_NE(m.id, 0u);
  EXPECT_EQ(U8(m.title), "x%y.wav");
  EXPECT_NEAR(static_cast<double>(m.lengthMs), 5000, 50);
  // The folder's space is encoded as %20 in the file URL.
  EXPECT_EQ(m.artUrl, "file://" + dir.path() + "/a%20b/cover.jpg");
  EXPECT_EQ(controls.Status(), MediaStatus::kPlaying);
  controls.Pause();
  EXPECT_EQ(controls.Status(), MediaStatus::kPaused);
  controls.Raise();
  controls.Quit();
  EXPECT_EQ(window.raised, 1);
  EXPECT_EQ(quits, 1);
}

// Each Look takes a clock in milliseconds and reports what changed since the previous look. The
// first look reports the newly current song; the second, with nothing new, reports nothing.
TEST_F(PlayerMediaControlsTest, LooksTellStateChangesAndSeeksApartFromPlaying) {
  player.AddFile(U16(Song("a.wav", "10")));
  EXPECT_TRUE(controls.Look(500).state);  // a song is current, though stopped
  EXPECT_FALSE(controls.Look(1000).state);
  controls.Play();
  loop.RunFor(50);
  EXPECT_TRUE(controls.Look(2000).state);
  loop.RunFor(300);
  // Playing on at its pace is no seek, however late the look.
  PlayerMediaControls::Changes c = controls.Look(2000 + static_cast<uint64_t>(controls.PositionMs()));
  EXPECT_FALSE(c.state);
  EXPECT_FALSE(c.seeked);
  // Taken before the seek, so the look 50 ms later sees a position far from what pacing would
  // give.
  const uint64_t at = 2000 + static_cast<uint64_t>(controls.PositionMs());
  controls.SeekTo(7000);
  loop.RunFor(50);
  c = controls.Look(at + 50);
  EXPECT_FALSE(c.state);
  EXPECT_TRUE(c.seeked);
}

// Following the player, each of its events is a look: the clock here stands still, so that only what
// the player did can count.
TEST_F(PlayerMediaControlsTest, FollowingTellsASeekWhilePausedOnceAndASongChangeAsAStateChange) {
  player.AddFile(U16(Song("a.wav", "10")));
  player.AddFile(U16(Song("b.wav", "10")));
  controls.Play();
  // Waits up to about a second for playback to begin.
  for (int i = 0; i < 100 && controls.Status() != MediaStatus::kPlaying; ++i) loop.RunFor(10);
  controls.Pause();
  loop.RunFor(100);
  ASSERT_EQ(controls.Status(), MediaStatus::kPaused);
  // A frozen clock, first given to a plain Look, makes every later difference come from the
  // player.
  const uint64_t now = 100000;
  controls.Look(now);
  std::vector<PlayerMediaControls::Changes> told;
  controls.Follow([&] { return now; }, [&](const PlayerMediaControls::Changes& c) { told.push_back(c); });

  controls.SeekTo(7000);
  loop.RunFor(300);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_TRUE(told[0].seeked);
  EXPECT_FALSE(told[0].state);

  controls.Stop();
  loop.RunFor(100);
  told.clear();
  // Moving to the second song must be told as exactly one state change, with the metadata now
  // naming b.wav.
  player.SetCurrentIndex(1);
  loop.RunFor(100);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_TRUE(told[0].state);
  EXPECT_EQ(U8(controls.Metadata().title), "b.wav");
}

}  // namespace
}  // namespace cz
