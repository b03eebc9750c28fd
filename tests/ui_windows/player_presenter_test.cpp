// The main window's player decisions without a window: commands to the player and to what is
// shown, the notice line and the information in turn, seeks, songs and the player's states.
#include "ui/windows/player_presenter.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "base/text.h"
#include "player/player.h"
#include "skin/command_ids.h"

namespace cz {
namespace {

// Records every call as text in calls. It keeps volume, shuffle, repeat and mute, so the presenter
// reads back what it just set.
class FakePlayer : public IPlayerControl {
 public:
  void Play(bool toggle) override { calls.push_back(toggle ? "PlayPause" : "Play"); }
  void Pause() override { calls.push_back("Pause"); }
  void Stop() override { calls.push_back("Stop"); }
  void Previous() override { calls.push_back("Previous"); }
  void Next() override { calls.push_back("Next"); }
  void SeekTo(int64_t ms) override { calls.push_back("SeekTo " + std::to_string(ms)); }
  int64_t Position() override { return position; }
  PlayState State() override { return state; }
  int32_t Volume() override { return volume; }
  void SetVolume(int32_t v) override {
    calls.push_back("SetVolume " + std::to_string(v));
    volume = v;
  }
  bool Shuffle() override { return shuffle; }
  void SetShuffle(bool on) override { Set("SetShuffle", shuffle, on); }
  bool Repeat() override { return repeat; }
  void SetRepeat(bool on) override { Set("SetRepeat", repeat, on); }
  bool Mute() override { return mute; }
  void SetMute(bool on) override { Set("SetMute", mute, on); }
  SongDetails Details() override { return details; }

  std::vector<std::string> calls;
  // The starting point for seeks. Going back 2 s gives 5600, rounded down to 5000, and forward
  // 9600 becomes 9000. The 5 s steps are not rounded: 2600 and 12600.
  int64_t position = 7600;
  PlayState state = PlayState::kStopped;
  // From 47 a step goes up to 50 or down to 45, landing on the next multiple of 5 in that
  // direction.
  int32_t volume = 47;
  bool shuffle = false, repeat = true, mute = false;
  SongDetails details;

 private:
  // Logs the setter's name with "on" or "off", then stores the value.
  void Set(const char* what, bool& field, bool on) {
    calls.push_back(std::string(what) + (on ? " on" : " off"));
    field = on;
  }
};

// Keeps the last render and counts renders and restarts of the information period.
class FakeView : public IPlayerView {
 public:
  void Render(const PlayerShown& s) override {
    shown = s;
    ++renders;
  }
  void RestartInfoPeriod() override { ++restarts; }
  PlayerShown shown;
  int renders = 0;
  int restarts = 0;
};

class PlayerPresenterTest : public ::testing::Test {
 protected:
  std::string Info() const { return U8(view.shown.infoLine); }

  FakePlayer player;
  FakeView view;
  // Declared after player and view, so it is built after both and can hold references to them.
  CPlayerPresenter presenter{player, view};
};

TEST_F(PlayerPresenterTest, CommandsReachThePlayerAndSayWhatTheyDid) {
  const struct {
    uint32_t command;
    std::vector<std::string> calls;
    const char* info;  // the notice line after it
  } cases[] = {
      {kIdPlay, {"Play"}, "Stopped"},
      {kMenuPlay, {"Play"}, "Stopped"},
      {kIdPlayPause, {"PlayPause"}, "Stopped"},
      {kMenuPlayPause, {"PlayPause"}, "Stopped"},
      {kIdPause, {"Pause"}, "Stopped"},
      {kMenuPause, {"Pause"}, "Stopped"},
      {kIdStop, {"Stop"}, "Stopped"},
      {kMenuStop, {"Stop"}, "Stopped"},
      {kIdPrevious, {"Previous"}, "Stopped"},
      {kMenuPrevious, {"Previous"}, "Stopped"},
      {kIdNext, {"Next"}, "Stopped"},
      {kMenuNext, {"Next"}, "Stopped"},
      {kIdBackward, {"SeekTo 5000"}, "Stopped"},  // 2 s back, down to whole seconds
      {kIdForward, {"SeekTo 9000"}, "Stopped"},
      {kIdStepBackward, {"SeekTo 2600"}, "Stopped"},  // 5 s, as it is
      {kIdStepForward, {"SeekTo 12600"}, "Stopped"},
      {kIdVolInc, {"SetVolume 50"}, "Set Volume 50%"},
      {kIdVolDec, {"SetVolume 45"}, "Set Volume 45%"},
      {kIdMute, {"SetMute on"}, "Mute On"},
      {kIdShuffle, {"SetShuffle on"}, "Shuffle On"},
      {kMenuShuffle, {"SetShuffle on"}, "Shuffle On"},
      {kIdRepeat, {"SetRepeat off"}, "Repeat Off"},
      {kMenuRepeat, {"SetRepeat off"}, "Repeat Off"},
      {kIdVolSwitch, {}, "Switch Volume Control"},
  };
  // A fresh player, view and presenter per case, so every case starts from the default state.
  for (const auto& c : cases) {
    FakePlayer fresh;
    FakeView shown;
    CPlayerPresenter p(fresh, shown);
    EXPECT_TRUE(p.Command(c.command)) << c.command;
    EXPECT_EQ(fresh.calls, c.calls) << c.command;
    EXPECT_EQ(U8(shown.shown.infoLine), c.info) << c.command;
    // A notice restarts the information period. Commands whose line just shows the player's state,
    // "Stopped", restart nothing.
    EXPECT_EQ(shown.restarts, std::string(c.info) == "Stopped" ? 0 : 1) << c.command << ": a notice has its 5 s";
    // What is shown is the player's state after the command.
    EXPECT_EQ(shown.shown.volume, fresh.volume);
    EXPECT_EQ(U8(shown.shown.volumeText), std::to_string(fresh.volume) + "%");
    EXPECT_EQ(shown.shown.shuffle, fresh.shuffle);
    EXPECT_EQ(shown.shown.repeat, fresh.repeat);
    EXPECT_EQ(shown.shown.mute, fresh.mute);
    // volumeSeek starts true; only kIdVolSwitch turns it off.
    EXPECT_EQ(shown.shown.volumeSeek, c.command != kIdVolSwitch);
  }
}

TEST_F(PlayerPresenterTest, CommandsOfTheWindowArePassedOn) {
  // Commands the presenter does not handle return false without calling the player or rendering.
  for (uint32_t command : {kIdLpSwitch, kIdSeek, kIdVolume, kMenuOpenFile, kIdQuit, kMenuStyleEdit}) {
    EXPECT_FALSE(presenter.Command(command)) << command;
  }
  EXPECT_TRUE(player.calls.empty());
  EXPECT_EQ(view.renders, 0);
}

TEST_F(PlayerPresenterTest, TheVolumeStaysWithinItsRange) {
  const struct {
    int32_t from;
    uint32_t command;
    int32_t want;
  } cases[] = {{97, kIdVolInc, 100}, {100, kIdVolInc, 100}, {3, kIdVolDec, 0}, {0, kIdVolDec, 0}, {12, kIdVolDec, 10}};
  for (const auto& c : cases) {
    player.volume = c.from;
    presenter.Command(c.command);
    EXPECT_EQ(player.volume, c.want) << c.from;
  }
  // A slider value is clamped, 130 to 100 and -4 to 0. The notice shows the clamped value.
  for (const auto& [slider, want] : {std::pair{130, 100}, {-4, 0}, {33, 33}}) {
    presenter.SetVolume(slider);
    EXPECT_EQ(player.volume, want);
    EXPECT_EQ(Info(), "Set Volume " + std::to_string(want) + "%");
  }
}

TEST_F(PlayerPresenterTest, ANoticeEndsAfterItsPeriodAndTheInformationTurnsSkippingEmptyItems) {
  player.state = PlayState::kPlaying;
  // Artist, an empty album, genre, and a 32000 bit rate, which is shown as "32 kbps".
  player.details = {u"The Artist", u"", u"Rock", 32000};
  presenter.OnStateChanged(PlayState::kPlaying);
  EXPECT_EQ(Info(), "Playing");
  EXPECT_EQ(view.restarts, 1);
  std::vector<std::string> shown;
  for (int i = 0; i < 5; ++i) {
    presenter.OnInfoPeriod();
    shown.push_back(Info());
  }
  // No album: its turn shows the next item.
  EXPECT_EQ(shown, (std::vector<std::string>{"The Artist", "32 kbps", "32 kbps", "Rock", "The Artist"}));
  // A new song restarts the turn, showing the artist at once.
  presenter.OnSongChanged(u"Next Song", u"/music/next.mp3", 1000);
  EXPECT_EQ(Info(), "The Artist") << "a new song starts the turn again";
}

TEST_F(PlayerPresenterTest, AStateOtherThanPlayingEndsTheNoticeAtOnce) {
  presenter.Command(kIdMute);
  EXPECT_EQ(Info(), "Mute On");
  player.state = PlayState::kPaused;
  // Pausing replaces the "Mute On" notice with "Paused" straight away, and the playing flag
  // follows the state.
  presenter.OnStateChanged(PlayState::kPaused);
  EXPECT_EQ(Info(), "Paused");
  EXPECT_FALSE(view.shown.playing);
  player.state = PlayState::kPlaying;
  presenter.OnStateChanged(PlayState::kPlaying);
  EXPECT_TRUE(view.shown.playing);
}

TEST_F(PlayerPresenterTest, ASongShowsItsTitleOrFileNameAndBoundsTheSeeks) {
  // An empty title falls back to the file name from the path; the length of 9000 bounds the seeks.
  presenter.OnSongChanged(u"", u"/music/a song.mp3", 9000);
  EXPECT_EQ(U8(view.shown.title), "a song.mp3");
  player.position = 8000;
  // 8000 + 5000 = 13000, clamped to the 9000 length.
  presenter.Command(kIdStepForward);
  EXPECT_EQ(player.calls.back(), "SeekTo 9000") << "not past the song's end";
  presenter.OnSongChanged(u"Singer - Song", u"/music/b.mp3", 0);
  EXPECT_EQ(U8(view.shown.title), "Singer - Song");
  // With length 0 there is no bound, so 8000 + 5000 stays 13000.
  presenter.Command(kIdStepForward);
  EXPECT_EQ(player.calls.back(), "SeekTo 13000") << "an unknown length sets no bound";
}

TEST_F(PlayerPresenterTest, TheSeekSliderSaysWhereItGoes) {
  // 65000 ms is shown as 01:05. From an hour up the hours lead, unpadded: 3725000 is 1:02:05.
  presenter.ShowSeekTarget(65000);
  EXPECT_EQ(Info(), "Seek 01:05");
  presenter.ShowSeekTarget(3725000);
  EXPECT_EQ(Info(), "Seek 1:02:05");
}

TEST_F(PlayerPresenterTest, TextsAreShownInTheUsersLanguage) {
  CPlayerPresenter translated(player, view, [](std::u16string_view t) { return u"[" + std::u16string(t) + u"]"; });
  translated.Command(kIdShuffle);
  EXPECT_EQ(Info(), "[Shuffle On]");
  // The period ends the notice. The stopped player has no details, so its state text is shown,
  // translated too.
  translated.OnInfoPeriod();
  EXPECT_EQ(Info(), "[Stopped]");
}

TEST(PlayerPresenterSeek, RelativeSeeksStayInsideTheSong) {
  const struct {
    int64_t position;
    int32_t delta;
    bool whole;
    int32_t length;
    int64_t want;
  } cases[] = {
      {1500, -2000, true, 60000, 0},       // backward near the start
      {7600, -2000, true, 60000, 5000},    // rounded down to whole seconds
      {7600, 2000, true, 60000, 9000},     // forward
      {55000, 5000, false, 60000, 60000},  // right arrow 5 s before the end
      {58000, 5000, false, 60000, 60000},  // not past the end
      {3000, -5000, false, 60000, 0},      // left arrow
      {3000, 5000, false, 0, 8000},        // an unknown length sets no bound
  };
  // When whole is true the target is rounded down to whole seconds. Results are clamped at 0, and
  // at the length when it is above 0: 55000 + 5000 lands exactly on 60000.
  for (const auto& c : cases)
    EXPECT_EQ(CPlayerPresenter::SeekTarget(c.position, c.delta, c.whole, c.length), c.want) << c.position << c.delta;
}

}  // namespace
}  // namespace cz
