// The main window's player layer: creation from the skin, the commands and their texts, the
// sliders, the work area's modes and the notices.
#include <filesystem>

#include "main_window_fixture.h"
#include "skin/seek_ctrl.h"
#include "skin/skin_button.h"
#include "ui/windows/playlist_ctrl.h"

namespace cz {
namespace {

using test::MainWindowTest;

// Create runs with no skin stored. The "base" skin must be chosen and written back as the default,
// and the lyrics display must be placed in the work area under the divider.
TEST_F(MainWindowTest, CreationBuildsTheDefaultSkinWithLyricsUnderThePlaylistPlace) {
  Create();
  EXPECT_EQ(U8(window.SkinName()), "base");
  EXPECT_EQ(U8(GetSettingText(settings, keys::kDefaultSkin)), "base") << "the default is stored";
  // No skin had been chosen: the skin's colours became the display's.
  EXPECT_EQ(GetSetting(settings, keys::kFontClrCurHigh), int32_t(KzRgb(0x3D, 0xB4, 0xF2)));
  ASSERT_NE(window.Display(), nullptr);
  EXPECT_EQ(window.Display()->GetClassName(), u"LyricShowMultiRow");
  EXPECT_EQ(window.Display()->Document(), &app.Document());
  // Work area 10,174 380x146 with a 6 pixel divider: half = (146-6)/2 = 70.
  CUIObject* divider = window.FindControl(kIdDivider);
  ASSERT_NE(divider, nullptr);
  EXPECT_EQ(divider->Rect(), KzRect::FromSize(10, 244, 380, 6));
  EXPECT_EQ(window.Display()->Rect(), KzRect::FromSize(10, 250, 380, 70));
  EXPECT_EQ(Text(kIdVolText), "50%");
  EXPECT_EQ(Text(kIdInfoText), "Stopped");
  EXPECT_TRUE(Checked(kIdRepeat)) << "repeat is on by default";
  EXPECT_FALSE(Checked(kIdShuffle));
  EXPECT_TRUE(window.FindControl(kIdModeButton)->Tooltip() == u"MiniMode");
}

// Each command moves the volume to the next multiple of five in its direction, held within 0..100.
// So 12 goes up to 15 or down to 10, 97 stops at 100 and 3 stops at 0. The volume text, the notice
// line and the volume slider must all show that result.
TEST_F(MainWindowTest, VolumeCommandsStepToMultiplesOfFiveAndSayIt) {
  Create();
  const struct {
    int32_t from;
    uint32_t command;
    int32_t want;
  } cases[] = {{97, kIdVolInc, 100}, {100, kIdVolInc, 100}, {3, kIdVolDec, 0},
               {12, kIdVolInc, 15},  {12, kIdVolDec, 10},   {0, kIdVolDec, 0}};
  for (const auto& c : cases) {
    // Each case sets its own starting volume, so no case depends on what the previous one left.
    player.SetVolume(c.from);
    window.OnCommand(c.command);
    EXPECT_EQ(player.GetVolume(), c.want) << c.from;
    EXPECT_EQ(Text(kIdVolText), std::to_string(c.want) + "%");
    EXPECT_EQ(Text(kIdInfoText), "Set Volume " + std::to_string(c.want) + "%");
    EXPECT_EQ(dynamic_cast<IScrollBar*>(window.FindControl(kIdVolume))->GetPos(), c.want);
  }
}

// Each command is sent twice, so every toggle ends where it began. The checks after the loop rely
// on that: shuffle off, repeat on and mute off. Repeat starts on, so its first press says "Repeat
// Off". Mute has no button (0), so only its notice is checked.
TEST_F(MainWindowTest, TogglesChangeThePlayerTheButtonsAndTheNoticeLine) {
  Create();
  const struct {
    uint32_t command;
    uint32_t button;
    const char* on;
    const char* off;
  } cases[] = {{kIdShuffle, kIdShuffle, "Shuffle On", "Shuffle Off"},
               {kMenuShuffle, kIdShuffle, "Shuffle On", "Shuffle Off"},
               {kIdRepeat, kIdRepeat, "Repeat Off", "Repeat On"},
               {kIdMute, 0, "Mute On", "Mute Off"}};
  for (const auto& c : cases) {
    window.OnCommand(c.command);
    EXPECT_EQ(Text(kIdInfoText), c.on);
    if (c.button) {
      // A button must be checked exactly when the notice after the first press ends in "On".
      EXPECT_EQ(Checked(c.button), std::string(c.on).ends_with("On"));
    }
    window.OnCommand(c.command);
    EXPECT_EQ(Text(kIdInfoText), c.off);
  }
  EXPECT_FALSE(player.GetShuffle());
  EXPECT_TRUE(player.GetRepeat());
  EXPECT_FALSE(player.GetMute());
}

// One tick of the info timer replaces the notice with the play state's text. The timer's period is
// not exercised here.
TEST_F(MainWindowTest, TheNoticeLineGivesWayToTheInformationAfterFiveSeconds) {
  Create();
  window.OnCommand(kIdMute);
  EXPECT_EQ(Text(kIdInfoText), "Mute On");
  window.OnTimer(CLSPlayerWnd::kTimerInfo);
  EXPECT_EQ(Text(kIdInfoText), "Stopped");
}

// The first publish and paint let the whole window draw once. Both buffers are then cleared, so
// only the second paint's calls are inspected. 3050 and 3900 fall in the same second, so only the
// lyrics area should change: no picture call, and every fill must start inside the display.
TEST_F(MainWindowTest, APositionFromThePlayerRepaintsTheLyricsAreaOnly) {
  test::FillDocument(app.Document(), {{{"one", 1000, 3000}}, {{"two", 3000, 5000}}});
  Create();
  player.Events().position.Publish(3050);
  RecordingGraphics screen("screen");
  window.OnPaint(screen);
  BackBuffer().Clear();
  screen.Clear();
  player.Events().position.Publish(3900);  // the same second: the position text stays
  window.OnPaint(screen);
  const KzRect lyrics = window.Display()->Rect();
  ASSERT_FALSE(BackBuffer().Calls().empty());
  for (const std::string& call : BackBuffer().Calls()) {
    EXPECT_EQ(call.find("Image"), std::string::npos) << call << ": no skin picture is drawn again";
    if (call.starts_with("FillRect ")) {
      int x = 0, y = 0;
      // Only the fill's top-left corner is read; its size is not checked.
      ASSERT_EQ(std::sscanf(call.c_str(), "FillRect %d,%d", &x, &y), 2);
      EXPECT_TRUE(lyrics.Contains({x, y})) << call;
    }
  }
  // The screen still gets one copy of the whole 400x350 back buffer, even though only the lyrics
  // were redrawn.
  EXPECT_EQ(screen.Calls(), std::vector<std::string>{"CopyFrom backbuffer 0,0 400x350 from 0,0"});
}

}  // namespace
}  // namespace cz

namespace cz {
namespace {

using test::MainWindowTest;

// A silent song made by sox, played into the clock-paced null sink.
class PlayingWindowTest : public MainWindowTest {
 protected:
  // The environment variable is set before Create so that the window's player is built with it.
  // sox writes a 30-second, 8 kHz, mono, 16-bit silent WAV, and the test stops at once if sox
  // fails.
  void SetUp() override {
    setenv("CADENZO_AUDIO", "null", 1);
    ASSERT_EQ(test::RunCommand("sox -n -r 8000 -c 1 -b 16 '" + dir.File("song.wav") + "' trim 0 30"), 0);
    Create();
    // The song is added after Create, so each test starts with one listed song at index 0.
    player.AddFile(U16(dir.File("song.wav")));
  }
  test::TempDir dir;
};

// Cases run in order on the same player, so each command acts on the state the previous one left.
// For example, kIdPlayPause after a pause resumes playing. The last case pauses, which gives the
// final "Paused".
TEST_F(PlayingWindowTest, PlayerCommandsDriveThePlayerAndItsButton) {
  const struct {
    uint32_t command;
    PlayState state;
  } cases[] = {{kIdPlay, PlayState::kPlaying},        {kIdPause, PlayState::kPaused},
               {kIdPlayPause, PlayState::kPlaying},   {kIdStop, PlayState::kStopped},
               {kMenuPlayPause, PlayState::kPlaying}, {kMenuStop, PlayState::kStopped},
               {kMenuPlay, PlayState::kPlaying},      {kMenuPause, PlayState::kPaused}};
  for (const auto& c : cases) {
    window.OnCommand(c.command);
    EXPECT_EQ(player.GetState(), c.state) << c.command;
    // The test publishes the state event itself, so the play/pause button and the notice follow
    // each command. The button is checked only while playing.
    player.Events().state.Publish(player.GetState());
    EXPECT_EQ(Checked(kIdPlayPause), c.state == PlayState::kPlaying) << c.command;
  }
  EXPECT_EQ(Text(kIdInfoText), "Paused");
}

// Adding the listed file again must leave one entry. two.wav comes back from the file dialog's
// queue, and since nothing plays it starts at index 1. Activating row 0 then switches the player
// to index 0. After Started() the list marks row 0 as playing.
TEST_F(PlayingWindowTest, TheListShowsThePlayersSongsAndPlaysTheOneActivated) {
  player.AddFile(U16(dir.File("song.wav")));  // already listed: not again
  ASSERT_EQ(test::RunCommand("sox -n -r 8000 -c 1 -b 16 '" + dir.File("two.wav") + "' trim 0 30"), 0);
  system.fileAnswers.push_back({U16(dir.File("two.wav"))});
  window.OnCommand(kMenuAddFile);  // nothing plays: the song added starts
  EXPECT_EQ(player.GetCurrentIndex(), 1);
  EXPECT_EQ(player.GetState(), PlayState::kPlaying);
  auto* list = dynamic_cast<CPlaylistCtrl*>(window.FindControl(kIdPlaylist));
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->GetCount(), 2);
  ASSERT_EQ(list->Columns().size(), 1u);
  EXPECT_EQ(U8(list->Columns()[0].header), "Music");
  window.OnControlNotify(CPlaylistCtrlNotify(kIdPlaylist, list, CPlaylistCtrlNotify::kActivate), 0);
  EXPECT_EQ(player.GetCurrentIndex(), 0);
  Started();
  EXPECT_EQ(list->PlayingIndex(), 0);
}

// The dropped folder is searched down into "disc 2", and the m3u adds d.wav. The text file adds
// nothing, so the list has 1 + 3 = 4 songs. Nothing was playing, so the first new entry (index 1)
// starts. The second drop holds only songs already listed, so the count and the current index
// stay.
TEST_F(PlayingWindowTest, DroppedFoldersAndPlaylistsJoinTheListAndTheFirstStarts) {
  test::TempDir drop;
  std::filesystem::create_directories(drop.File("album/disc 2"));
  for (const char* name : {"album/b.wav", "album/disc 2/c.wav", "d.wav"})
    ASSERT_EQ(test::RunCommand("sox -n -r 8000 -c 1 -b 16 '" + drop.File(name) + "' trim 0 30"), 0);
  // The playlist holds d.wav's full path on one line.
  test::WriteFileBytes(drop.File("list.m3u"), drop.File("d.wav") + "\n");
  test::WriteFileBytes(drop.File("notes.txt"), "not a song");
  window.OnDropFiles({U16(drop.File("album")), U16(drop.File("list.m3u")), U16(drop.File("notes.txt"))}, 10, 10);
  const std::vector<std::u16string> list = player.PlaylistSnapshot();
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(U8(list[1]), drop.File("album/b.wav"));
  EXPECT_EQ(U8(list[2]), drop.File("album/disc 2/c.wav"));
  EXPECT_EQ(U8(list[3]), drop.File("d.wav"));
  EXPECT_EQ(player.GetCurrentIndex(), 1);
  EXPECT_EQ(player.GetState(), PlayState::kPlaying);
  EXPECT_EQ(dynamic_cast<CPlaylistCtrl*>(window.FindControl(kIdPlaylist))->GetCount(), 4);
  // While a song plays, a drop only adds.
  window.OnDropFiles({U16(dir.File("song.wav")), U16(drop.File("d.wav"))}, 10, 10);
  EXPECT_EQ(player.PlaylistSnapshot().size(), 4u) << "songs listed already are not added again";
  EXPECT_EQ(player.GetCurrentIndex(), 1);
}

// Each case loads song.lrc for song.wav, changes its offset, sets the two save settings and
// changes to other.wav. The window either asks, using one queued answer, or applies the stored
// answer. A save shows as an "[offset:" tag in the file. After asking, the answer becomes the
// stored default. With no-prompt on but -1 stored, it still asks.
TEST_F(PlayingWindowTest, ModifiedLyricsAreOfferedForSavingBeforeTheNextSongsLoad) {
  test::WriteFileBytes(dir.File("song.lrc"), "[00:01.00]first line\n");
  auto songChange = [&](const char16_t* title, const char* file) {
    Changed({title, U16(dir.File(file)), 30000});
    Started();
    WaitForLyrics();
  };
  const struct {
    int noPrompt, stored;  // the settings before
    std::vector<int> answers;
    size_t boxes;
    bool saved;
  } cases[] = {
      {0, -1, {kIdNo}, 1, false}, {0, -1, {kIdYes}, 1, true},
      {1, kIdYes, {}, 0, true},                                // the stored answer, no question
      {1, kIdNo, {}, 0, false},   {1, -1, {kIdYes}, 1, true},  // nothing usable stored: asked
  };
  for (const auto& c : cases) {
    // Rewriting the file before each case keeps a tag saved by an earlier case out of this one.
    test::WriteFileBytes(dir.File("song.lrc"), "[00:01.00]first line\n");
    songChange(u"Singer - Song", "song.wav");
    ASSERT_EQ(app.Document().GetLineCount(), 1);
    // Changing the offset is what makes the loaded lyrics count as modified.
    app.Document().SetOffset(700);  // a change
    settings.PutInt(keys::kSaveNoPrompt.section, keys::kSaveNoPrompt.key, c.noPrompt);
    settings.PutInt(keys::kSavePromptDefValue.section, keys::kSavePromptDefValue.key, c.stored);
    system.messagesShown.clear();
    for (int a : c.answers) system.messageBoxAnswers.push_back(a);
    // Rewritten again just before the song change, so only a save triggered by this change can put
    // the tag in the file.
    test::WriteFileBytes(dir.File("song.lrc"), "[00:01.00]first line\n");
    songChange(u"Other - Tune", "other.wav");
    EXPECT_EQ(system.messagesShown.size(), c.boxes);
    EXPECT_EQ(test::ReadFileBytes(dir.File("song.lrc")).find("[offset:") != std::string::npos, c.saved)
        << c.noPrompt << " " << c.stored;
    if (c.boxes) {
      EXPECT_EQ(GetSetting(settings, keys::kSavePromptDefValue), c.answers.front());
    }
  }
}

// song.wav has no lyrics file of its own, so nothing loads. The open-lyrics command takes
// other.lrc from the file dialog and stores it in local search under the song's key (path plus
// title). After the reload, the document holds the chosen file's line.
TEST_F(PlayingWindowTest, OpenedLyricsBecomeTheSongsLyrics) {
  test::WriteFileBytes(dir.File("other.lrc"), "[00:01.00]chosen line\n");
  Changed({u"Singer - Song", U16(dir.File("song.wav")), 30000});
  Started();
  WaitForLyrics();
  EXPECT_FALSE(app.Document().IsLoaded());
  system.fileAnswers.push_back({U16(dir.File("other.lrc"))});
  window.OnCommand(kMenuOpenLyrics);
  std::u16string address;
  ASSERT_TRUE(app.LocalSearch().GetAssociation(CLyricsLocalSearch::SongKey(U16(dir.File("song.wav")), u"Singer - Song"),
                                               address));
  EXPECT_EQ(U8(address), dir.File("other.lrc"));
  app.ReloadLyrics();  // the reload the command asked for
  WaitForLyrics();
  ASSERT_EQ(app.Document().GetLineCount(), 1);
  EXPECT_EQ(U8(app.Document().GetTimedLines()[0]->JoinedText()), "chosen line");
}

// While a drag is in progress, thumb positions only change the notice. 65000 ms shows as "01:05".
// 3725000 ms is 1 h 2 min 5 s, shown as "1:02:05", so an hour field appears once it is needed.
// After the drag ends, kIdSeek seeks to the thumb's 12000 ms. The 14000 bound leaves room for
// playback moving on meanwhile.
TEST_F(PlayingWindowTest, DraggingTheSeekSliderShowsWhereItGoesAndSeeksWhenLetGo) {
  window.OnCommand(kIdPlay);
  auto* seek = dynamic_cast<CSkinSeekCtrl*>(window.FindControl(kIdSeek));
  ASSERT_NE(seek, nullptr);
  seek->SetScrollInfo(0, 30000, 0, 0, 10);
  window.OnControlNotify(CSkinSeekCtrlEventNotify(kIdSeek, seek, CSkinSeekCtrl::kDragStarted), 0);
  window.OnVScroll(kScrollThumbPosition, 65000, seek);
  EXPECT_EQ(Text(kIdInfoText), "Seek 01:05");
  window.OnVScroll(kScrollThumbPosition, 3725000, seek);
  EXPECT_EQ(Text(kIdInfoText), "Seek 1:02:05");
  seek->SetPos(12000, false);
  window.OnControlNotify(CSkinSeekCtrlEventNotify(kIdSeek, seek, CSkinSeekCtrl::kDragEnded), 0);
  window.OnCommand(kIdSeek);
  EXPECT_GE(player.GetPosition(), 12000);
  EXPECT_LT(player.GetPosition(), 14000);
}

// lame encodes the silent song at 32 kbps with artist, album and genre tags but no year. Each tick
// of the info timer shows the next non-empty item: artist, album, bitrate, genre, then artist
// again. The empty year is never shown. Pausing brings back "Paused".
TEST_F(PlayingWindowTest, TheInformationTextTurnsThroughTheSongsTagsSkippingEmptyOnes) {
  // Tagged by lame: artist, album and genre, no year; 32 kbps.
  const std::string mp3 = dir.File("tagged.mp3");
  ASSERT_EQ(test::RunCommand("lame --quiet -b 32 --ta 'The Artist' --tl 'The Album' --tg Rock '" +
                             dir.File("song.wav") + "' '" + mp3 + "'"),
            0);
  // Clearing first makes the mp3 the only song, so Play starts it.
  player.ClearPlaylist();
  player.AddFile(U16(mp3));
  window.OnCommand(kIdPlay);
  player.Events().state.Publish(player.GetState());
  EXPECT_EQ(Text(kIdInfoText), "Playing");
  std::vector<std::string> shown;
  for (int i = 0; i < 5; ++i) {
    window.OnTimer(CLSPlayerWnd::kTimerInfo);
    shown.push_back(Text(kIdInfoText));
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"The Artist", "The Album", "32 kbps", "Rock", "The Artist"}));
  window.OnCommand(kIdPause);
  player.Events().state.Publish(player.GetState());
  EXPECT_EQ(Text(kIdInfoText), "Paused");
}

// The dialog's 5000 minutes are stored as 1000, and the timer is enabled. Then 2 minutes are set,
// and the fixture's clock moves 119000 and then 1000 more. The first tick at 1:59 leaves playback
// running; the tick at 120000 = 2 minutes stops it and ends the timer.
TEST_F(PlayingWindowTest, TheSleepTimerStopsPlaybackWhenItsMinutesHavePassed) {
  dialogs.sleepMinutes = 5000;  // stored as at most 1000
  window.OnCommand(kIdPlay);
  window.OnCommand(kMenuSleepTimer);
  EXPECT_EQ(GetSetting(settings, keys::kSleepMinutes), 1000);
  EXPECT_EQ(GetSetting(settings, keys::kEnableSleepTimer), 1);
  dialogs.sleepMinutes = 2;
  window.OnCommand(kMenuSleepTimer);
  EXPECT_TRUE(window.SleepTimerRunning());
  now += 119000;
  window.OnTimer(CLSPlayerWnd::kTimerSleep);
  EXPECT_EQ(player.GetState(), PlayState::kPlaying);
  now += 1000;
  window.OnTimer(CLSPlayerWnd::kTimerSleep);
  EXPECT_EQ(player.GetState(), PlayState::kStopped);
  EXPECT_FALSE(window.SleepTimerRunning());
}

// With no song playing, each position event sets the text to whole seconds (3100 shows "00:03")
// and moves the seek thumb. Between drag start and drag end only the text follows. After release
// the thumb follows again.
TEST_F(MainWindowTest, ThePositionTextAndTheSeekSliderFollowThePlayersOneClockUnlessDragged) {
  Create();
  auto* seek = dynamic_cast<CSkinSeekCtrl*>(window.FindControl(kIdSeek));
  ASSERT_NE(seek, nullptr);
  seek->SetScrollInfo(0, 30000, 0, 0, 10);
  player.Events().position.Publish(3100);
  EXPECT_EQ(Text(kIdPosText), "00:03");
  EXPECT_EQ(seek->GetPos(), 3100);
  window.OnControlNotify(CSkinSeekCtrlEventNotify(kIdSeek, seek, CSkinSeekCtrl::kDragStarted), 0);
  player.Events().position.Publish(9000);
  EXPECT_EQ(Text(kIdPosText), "00:09");
  EXPECT_EQ(seek->GetPos(), 3100) << "the thumb stays where the user holds it";
  window.OnControlNotify(CSkinSeekCtrlEventNotify(kIdSeek, seek, CSkinSeekCtrl::kDragEnded), 0);
  player.Events().position.Publish(9500);
  EXPECT_EQ(seek->GetPos(), 9500);
}

// Starting the song that is already loaded must neither ask to save nor reload: no message box is
// shown, and the changed offset of 700 stays.
TEST_F(PlayingWindowTest, TheSameSongStartedAgainKeepsItsLyrics) {
  test::WriteFileBytes(dir.File("song.lrc"), "[00:01.00]first line\n");
  Changed({u"Singer - Song", U16(dir.File("song.wav")), 30000});
  Started();
  WaitForLyrics();
  ASSERT_EQ(app.Document().GetLineCount(), 1);
  app.Document().SetOffset(700);  // a change nobody was asked to save
  Started();                      // repeated
  WaitForLyrics();
  EXPECT_TRUE(system.messagesShown.empty());
  EXPECT_EQ(app.Document().Offset(), 700);
}

// Changed shows the title at once, but the lyrics load only on Started. The seek range comes from
// the 30000 ms length, so a position of 30000 is kept as set.
TEST_F(PlayingWindowTest, ASongChangeShowsTheSongAndItsLyricsLoadWhenItStarts) {
  test::WriteFileBytes(dir.File("song.lrc"), "[00:01.00]first line\n");
  Changed({u"Singer - Song", U16(dir.File("song.wav")), 30000});
  EXPECT_EQ(Text(kIdTitleText), "Singer - Song");
  EXPECT_FALSE(app.Document().IsLoaded()) << "not before the song starts";
  Started();
  WaitForLyrics();
  ASSERT_EQ(app.Document().GetLineCount(), 1);
  auto* seek = dynamic_cast<CSkinSeekCtrl*>(window.FindControl(kIdSeek));
  ASSERT_NE(seek, nullptr);
  seek->SetPos(30000, false);
  EXPECT_EQ(seek->GetPos(), 30000) << "the seek range is the song's length";
}

// A shortcut setting holds the key code in the upper 16 bits and the modifier flags in the lower
// bits; 0 removes the binding. Ctrl+Up was not overridden, so it still raises the volume by 5.
TEST_F(MainWindowTest, ShortcutsComeFromTheSettingsAndSendTheirCommands) {
  settings.PutInt(kMainSection, u"ID_SHUFFLE", (0x74 << 16) | kModControl);  // Ctrl+F5
  settings.PutInt(kMainSection, u"ID_MUTE", 0);                              // End no more
  Create();
  window.OnKeyDown(0x74, 0);
  EXPECT_FALSE(player.GetShuffle()) << "without Ctrl";
  window.OnKeyDown(0x74, kMkControl);
  EXPECT_TRUE(player.GetShuffle());
  window.OnKeyDown(kVkEnd, 0);
  EXPECT_FALSE(player.GetMute());
  const int32_t volume = player.GetVolume();
  window.OnKeyDown(kVkUp, kMkControl);  // a default that stayed
  EXPECT_EQ(player.GetVolume(), volume + 5);
}

// In the normal style, P is the mute shortcut and turns mute on. Once F12 switches to the editing
// style, P goes to the editor, so mute stays on instead of toggling off. Ctrl+Up is not an editor
// key, so it still reaches the shortcut: 50 becomes 55.
TEST_F(MainWindowTest, TheEditingStylesOwnKeysAreItsWhileItIsShown) {
  settings.PutInt(kMainSection, u"ID_MUTE", 'P' << 16);  // P: the editing style's play/pause
  Create();
  window.OnKeyDown('P', 0);
  EXPECT_TRUE(player.GetMute());
  window.OnKeyDown(kVkF1 + 11, 0);  // F12: into the editing style
  ASSERT_EQ(window.DisplayStyle(), CLyricShowWnd::kStyleEdit);
  window.OnKeyDown('P', 0);
  EXPECT_TRUE(player.GetMute()) << "the editing style took P";
  player.SetVolume(50);
  window.OnKeyDown(kVkUp, kMkControl);  // not one of its keys: the shortcut's
  EXPECT_EQ(player.GetVolume(), 55);
  // Writes End back as mute's key in the settings.
  settings.PutInt(kMainSection, u"ID_MUTE", kVkEnd << 16);
}

// Down adds 500 to the lyrics offset. The backward command takes the 500 away again and names the
// step in the notice.
TEST_F(MainWindowTest, UpAndDownMoveTheLyricsHalfASecond) {
  test::FillDocument(app.Document(), {{{"one", 1000, 3000}}});
  Create();
  window.OnKeyDown(kVkDown, 0);
  EXPECT_EQ(app.Document().Offset(), 500);
  window.OnCommand(kIdBackwardLyrics);
  EXPECT_EQ(app.Document().Offset(), 0);
  EXPECT_EQ(Text(kIdInfoText), "Lyrics Backward 0.5 Sec");
}

// StopAndStoreState writes the place, and the next CreateMainWindow reads it back unchanged. A
// stored place at 5000,5000 must be moved; only its left edge is checked.
TEST_F(MainWindowTest, TheWindowComesBackWhereItWasLeft) {
  Create();
  window.MoveWindow(KzRect::FromSize(120, 80, 420, 360));
  window.StopAndStoreState();
  window.Destroy();
  ASSERT_TRUE(window.CreateMainWindow());
  EXPECT_EQ(window.GetWindowRect(), KzRect::FromSize(120, 80, 420, 360));
  window.Destroy();
  settings.PutString(kMainSection, u"MainWindowPlace", u"5000,5000,420,360");  // off every screen
  ASSERT_TRUE(window.CreateMainWindow());
  EXPECT_NE(window.GetWindowRect().left, 5000);
}

// Each of the three ways to quit must call the fixture's quit callback once.
TEST_F(MainWindowTest, QuitGoesToTheEndOfTheRun) {
  Create();
  window.OnCommand(kIdQuit);
  window.OnKeyDown('Q', kMkControl);
  window.OnCommand(kMenuExit);
  EXPECT_EQ(quits, 3);
}

// kQuitNOk is 1 while the run lasts. SetQuit replaces the callback, and EndRun calls it once.
// EndRun also clears kQuitNOk and stores the volume, the shuffle state and the window place as
// "left,top,width,height".
TEST_F(MainWindowTest, TheRunIsCountedAndEndedInTheSettingsTheProgramGave) {
  Create();
  EXPECT_EQ(GetSetting(settings, keys::kQuitNOk), 1) << "a run not yet ended cleanly";
  player.SetVolume(35);
  player.SetShuffle(true);
  window.MoveWindow(KzRect::FromSize(120, 80, 420, 360));
  app.SetQuit([this] { ++quits; });
  app.EndRun();
  EXPECT_EQ(quits, 1);
  EXPECT_EQ(GetSetting(settings, keys::kQuitNOk), 0);
  EXPECT_EQ(GetSetting(settings, keys::kVolume), 35);
  EXPECT_EQ(GetSetting(settings, keys::kShuffle), 1);
  EXPECT_EQ(U8(settings.GetString(kMainSection, u"MainWindowPlace", u"")), "120,80,420,360");
}

}  // namespace
}  // namespace cz
