// The main window on a headless window system: the skins of data/skins and tests/data/skins,
// bitmaps known by name, a player over a real engine (nothing plays unless a test starts it),
// dialogs that answer from the test, and timers driven by hand.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/cadenzo_main.h"
#include "base/text.h"
#include "display_test_support.h"
#include "engine/core/engine.h"
#include "window/headless_window_system.h"
#include "window/recording_graphics.h"
#include "player/player.h"
#include "player/player_engine.h"
#include "settings/settings_keys.h"
#include "skin/skin_button.h"
#include "test_support.h"
#include "ui/windows/main_dialogs.h"
#include "ui/windows/player_wnd.h"

namespace cz::test {

class AnsweringDialogs : public IMainDialogs {
 public:
  bool EditSleepTimer(CBaseWnd*, bool& enabled, int32_t& minutes) override {
    ++sleepDialogs;
    if (!sleepAnswer) return false;
    enabled = sleepEnabled;
    minutes = sleepMinutes;
    return true;
  }
  void ShowAbout(CBaseWnd*, std::u16string_view version) override { abouts.push_back(U8(version)); }
  void OpenLyricsSearch(CBaseWnd*, const LyricsSearchRequest& song) override { searches.push_back(song); }

  bool sleepAnswer = true;
  bool sleepEnabled = true;
  int32_t sleepMinutes = 30;
  int sleepDialogs = 0;
  std::vector<std::string> abouts;
  std::vector<LyricsSearchRequest> searches;
};

class MainWindowTest : public ::testing::Test {
 protected:
  MainWindowTest() : resources(decoder), window(resources, player, app, settings, &dialogs) {
    SetWindowSystem(&system);
    settings.Open(U16(settingsDir.File("settings.ini")), kMainSection);
    app.UseSettings(settings);
    // The online step and the last run's list read the process-wide settings: never online, no list.
    for (CProfile* s : {&settings, &AppSettings()}) s->PutInt(keys::kInetConnect.section, keys::kInetConnect.key, 3);
    AppSettings().PutString(keys::kLatestPlaylist.section, keys::kLatestPlaylist.key, u"");
    EXPECT_EQ(engine->Init(), kOk);
    window.SetSkinRoots({U16(DataPath("skins/")), U16(DataPath("../../data/skins/"))});
    window.SetClock([this] { return now; });
    window.SetQuitHandler([this] { ++quits; });
  }
  ~MainWindowTest() override {
    window.Destroy();
    app.Detach();
    player.Shutdown();
    SetWindowSystem(nullptr);
  }
  // The program's start-up with the window's skin ("base" when none is named).
  void Create(const std::u16string& skin = u"") {
    settings.PutString(keys::kDefaultSkin.section, keys::kDefaultSkin.key, skin);
    ASSERT_TRUE(app.Init(window, player, {}, loop, DriveEngine(engine::Ref<engine::IVAradov>(engine.get()))));
    window.SetSkinSize(400, 350);
  }
  // The player's signals as it gives them when its song changes and starts.
  void Changed(PlayerSong song) {
    song_ = std::move(song);
    player.Events().song.Publish(song_);
  }
  void Started(int32_t index = 0) {
    song_.index = index;
    player.Events().songStarted.Publish(song_);
  }
  // Lyrics are read on a work thread; their answer comes through the loop.
  void WaitForLyrics() {
    for (int i = 0; i < 400 && app.Lyrics().Looking(); ++i) loop.RunFor(5);
    loop.RunFor(5);
  }
  std::string Text(uint32_t id) {
    CUIObject* c = window.FindControl(id);
    return c ? U8(c->Text()) : "(none)";
  }
  bool Checked(uint32_t id) {
    auto* b = dynamic_cast<CSkinButton*>(window.FindControl(id));
    return b && b->IsChecked();
  }
  RecordingGraphics& BackBuffer() { return dynamic_cast<RecordingGraphics&>(*window.BackBuffer()); }

  // The main loop: the window layer's timers and the song-change path's answers come through it.
  MessageLoop& loop = MessageLoop::Main();
  TempDir settingsDir;
  CProfile settings;  // a fresh file per test
  HeadlessWindowSystem system;
  RecordingBitmapDecoder decoder;
  CSkinResMgr resources;
  CCadenzoMain app;
  CPlayer player;
  AnsweringDialogs dialogs;
  CLSPlayerWnd window;
  engine::Ref<engine::CVAradov> engine{new engine::CVAradov()};
  PlayerSong song_;
  uint64_t now = 1000;
  int quits = 0;
};

}  // namespace cz::test
