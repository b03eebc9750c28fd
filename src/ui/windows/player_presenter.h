// CPlayerPresenter: the main window's decisions about the player, without a window. What each player
// command does to the player and to what is shown, the volume steps, the keys' commands, the
// notice line (a notice for 5 s, otherwise the song's information in turn) and where relative
// seeks land. The window forwards commands, keys and the program's events to it and draws the
// PlayerShown it is given.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "player/player.h"
#include "ui/windows/key_shortcuts.h"

namespace cz {

// The player as the presenter uses it: CPlayerControl in the program, a fake in tests.
class IPlayerControl {
 public:
  virtual ~IPlayerControl() = default;
  // Play, or play/pause with toggle; a missing file is skipped.
  virtual void Play(bool toggle) = 0;
  virtual void Pause() = 0;
  virtual void Stop() = 0;
  virtual void Previous() = 0;
  virtual void Next() = 0;
  virtual void SeekTo(int64_t ms) = 0;
  virtual int64_t Position() = 0;
  virtual PlayState State() = 0;
  virtual int32_t Volume() = 0;
  virtual void SetVolume(int32_t volume) = 0;
  virtual bool Shuffle() = 0;
  virtual void SetShuffle(bool on) = 0;
  virtual bool Repeat() = 0;
  virtual void SetRepeat(bool on) = 0;
  virtual bool Mute() = 0;
  virtual void SetMute(bool on) = 0;
  // What the current song's tags and stream say.
  virtual SongDetails Details() = 0;
};

class CPlayerControl final : public IPlayerControl {
 public:
  explicit CPlayerControl(CPlayer& player) : player_(player) {}
  void Play(bool toggle) override;
  void Pause() override;
  void Stop() override;
  void Previous() override;
  void Next() override;
  void SeekTo(int64_t ms) override;
  int64_t Position() override;
  PlayState State() override;
  int32_t Volume() override;
  void SetVolume(int32_t volume) override;
  bool Shuffle() override;
  void SetShuffle(bool on) override;
  bool Repeat() override;
  void SetRepeat(bool on) override;
  bool Mute() override;
  void SetMute(bool on) override;
  SongDetails Details() override;

 private:
  CPlayer& player_;
};

// What the window shows of the player.
struct PlayerShown {
  bool playing = false;  // the play/pause button pressed
  bool shuffle = false;
  bool repeat = false;
  bool mute = false;
  int32_t volume = 0;
  std::u16string volumeText;  // "45%"
  std::u16string title;       // the song's title, or its file's name
  std::u16string infoLine;    // the notice, or the song's information
  bool volumeSeek = true;     // the volume as a slider rather than buttons
  bool operator==(const PlayerShown&) const = default;
};

class IPlayerView {
 public:
  virtual ~IPlayerView() = default;
  virtual void Render(const PlayerShown& shown) = 0;
  // A notice began: the information line's period starts again so that the notice stays 5 s.
  virtual void RestartInfoPeriod() = 0;
};

class CPlayerPresenter {
 public:
  static constexpr uint32_t kInfoPeriodMs = 5000;
  static constexpr int32_t kButtonSeekMs = 2000;  // the seek buttons, in whole seconds
  static constexpr int32_t kStepSeekMs = 5000;    // the arrow keys
  using Translator = std::function<std::u16string(std::u16string_view)>;

  // translate: the user's language for the texts shown (as they are without one).
  CPlayerPresenter(IPlayerControl& player, IPlayerView& view, Translator translate = {});

  void SetShortcuts(std::vector<KeyShortcut> table) { shortcuts_ = std::move(table); }
  // The command of a key with a key event's flags, 0 when it has none.
  uint32_t KeyCommand(uint32_t key, uint32_t flags) const;
  void SetVolumeSeek(bool on);

  // A player command of the command table; false for those that are not the player's.
  bool Command(uint32_t id);
  // Within 0 to 100, said on the notice line.
  void SetVolume(int32_t volume);
  void ShowNotice(std::u16string_view text);
  // Where the seek slider's thumb would go, while it is dragged.
  void ShowSeekTarget(int32_t ms);

  // ---- The program's events ----
  void OnStateChanged(PlayState state);
  // path: the title's fallback.
  void OnSongChanged(std::u16string_view title, std::u16string_view path, int32_t lengthMs);
  // The information line's 5 s passed: a notice ends, or the next piece of information shows.
  void OnInfoPeriod();
  // The player changed under the presenter (a stop by the sleep timer, the list's end).
  void Refresh() { Show(); }

  const PlayerShown& Shown() const { return shown_; }
  int32_t SongLength() const { return lengthMs_; }
  // Where a relative seek lands: not before 0 nor past a known length; the seek buttons round
  // down to whole seconds.
  static int64_t SeekTarget(int64_t position, int32_t deltaMs, bool wholeSeconds, int32_t lengthMs);

 private:
  std::u16string Tr(std::u16string_view text) const;
  void SeekBy(int32_t deltaMs, bool wholeSeconds);
  void Toggle(bool on, void (IPlayerControl::*set)(bool), std::u16string_view onText, std::u16string_view offText);
  std::u16string InfoText();
  void Show();

  IPlayerControl& player_;
  IPlayerView& view_;
  Translator translate_;
  std::vector<KeyShortcut> shortcuts_;
  PlayerShown shown_;
  std::u16string title_;
  int32_t lengthMs_ = 0;
  bool volumeSeek_ = true;
  bool noticeShown_ = false;
  std::u16string notice_;
  int infoIndex_ = 0;
};

}  // namespace cz
