// CLSPlayerWnd: the main window the program shows. Over the lyrics layer it adds the player: the
// play controls, the seek and volume sliders, the title, position, volume and information texts
// with the notice line, the work area's modes (lyrics, playlist, both), the timers, the keys, the
// sleep timer; it follows the player's and the application's signals. What the player controls do
// and show is decided by its CPlayerPresenter; the window draws it.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/app_window.h"
#include "base/signal.h"
#include "display/lyric_sync_editor.h"
#include "player/player.h"
#include "ui/windows/lyric_show_wnd.h"
#include "ui/windows/player_presenter.h"

namespace cz {

class CPlayer;

class CLSPlayerWnd : public CLyricShowWnd, public IAppWindow, public ILyricEditHost, public IPlayerView {
 public:
  static constexpr uint32_t kTimerInfo = 8;    // 5 s: information rotation, end of a notice
  static constexpr uint32_t kTimerSleep = 21;  // 2 s: the sleep timer's check
  enum WorkAreaMode : int { kAreaLyrics = 0, kAreaPlaylist = 1, kAreaBoth = 2 };

  CLSPlayerWnd(CSkinResMgr& resources, CPlayer& player, CCadenzoMain& app, CProfile& settings, IMainDialogs* dialogs);
  ~CLSPlayerWnd() override;

  // What the user's quit does; without it the application's end of a run (CCadenzoMain::EndRun).
  void SetQuitHandler(std::function<void()> handler) { quit_ = std::move(handler); }
  // The sleep timer's clock in milliseconds (TickCount64 unless set).
  void SetClock(std::function<uint64_t()> clock) { clock_ = std::move(clock); }

  // ---- IAppWindow ----
  bool CreateMainWindow() override;
  void RefillPlaylist() override;
  void PlayPauseCommand() override;
  void Activate() override;
  void StopAndStoreState() override;

  // ---- ILyricEditHost ----
  void Seek(int32_t playMs) override;
  void PlayPause() override;
  int32_t PlayPosition() const override;
  int32_t SongLength() const override;
  void SendWindowCommand(uint32_t id) override { OnCommand(id); }
  void SetControlTooltip(uint32_t id, std::u16string_view text) override { CLyricShowWnd::SetControlTooltip(id, text); }
  void SetControlChecked(uint32_t id, bool checked) override { SetButtonChecked(id, checked); }
  bool IsControlDown() const override { return false; }

  // ---- The window's operations ----
  void ShowTempMessage(std::u16string_view text) override;
  int WorkAreaMode() const { return workAreaMode_; }
  // Stores the mode and lays the work area out again.
  void SetWorkAreaMode(int mode);
  bool SleepTimerRunning() const { return sleepStart_ != 0; }
  // What the player controls do and show; the program's player events may go straight to it.
  CPlayerPresenter& Presenter() { return presenter_; }

  // ---- IPlayerView ----
  void Render(const PlayerShown& shown) override;
  void RestartInfoPeriod() override;

  // ---- CSkin and CBaseWnd ----
  bool SetProperty(std::u16string_view name, std::u16string_view value) override;
  std::unique_ptr<CUIObject> CreateControl(std::u16string_view className) override;
  void ClearSkin() override;
  bool OnCreate() override;
  void OnDestroy() override;
  void OnClose() override;
  void OnTimer(uint32_t id) override;
  void OnKeyDown(uint32_t key, uint32_t flags) override;
  // Dropped songs, playlists and folders (with their subfolders) join the list; the first of them
  // starts when nothing plays.
  void OnDropFiles(const std::vector<std::u16string>& paths, int32_t x, int32_t y) override;
  void OnControlNotify(const INotifyObj& notification, intptr_t argument) override;
  void OnVScroll(ScrollNotifyCode code, int32_t position, IScrollBar* bar) override;

 protected:
  bool HandleCommand(uint32_t id) override;
  void LayoutWorkArea() override;
  void OnSkinApplied() override;
  void OnDisplayTimingChanged() override;
  void FillMenuState(MainMenuState& state) const override;
  ILyricEditHost* EditHost() override { return this; }
  void Quit() override;

 private:
  // The program's signals: the player's and the application's.
  void Subscribe();
  void ApplyVolumeSwitch(bool useSeek);
  void EditSleepTimer();
  void ChooseFiles(bool replace);
  void ChooseFolder(bool replace);
  // firstAdded: the first new entry's index, -1 when nothing was added.
  void AfterListChanged(bool replaced, int32_t firstAdded);
  // The playlist control (52) at the formulas, with its column and the player's rows.
  CUIObject* AddPlaylist(std::u16string_view left, std::u16string_view top, std::u16string_view width,
                         std::u16string_view height);

  void SetText(uint32_t id, std::u16string_view text);
  void UpdateSongTexts();
  // The player's one clock.
  void OnPosition(int32_t ms);
  uint64_t Now() const;

  CPlayer& player_;
  CPlayerControl control_;
  CPlayerPresenter presenter_;
  std::function<void()> quit_;
  std::function<uint64_t()> clock_;
  int workAreaMode_ = kAreaBoth;
  bool volumeSwitch_ = false;  // the skin's "EnableVolumeSwitch"
  bool useVolumeSeek_ = true;  // as stored
  int32_t volumeShown_ = -1;   // on the volume slider; -1: to be set
  bool seekDragging_ = false;
  uint64_t sleepStart_ = 0;
  int32_t sleepMinutes_ = 30;
  int32_t shownSecond_ = -1;  // of the position text
  std::vector<Subscription> subscriptions_;
};

}  // namespace cz
