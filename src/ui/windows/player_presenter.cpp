/*
 * Adapts CPlayer to IPlayerControl, and implements the presenter that turns commands and player
 * events into a PlayerShown for the view. Each command or event updates the presenter's own state
 * (notice, info index, title, length) and ends in Show(). Show reads the player afresh, stores the
 * result in shown_ and passes it to view_.Render. The info line keeps a notice until the next
 * OnInfoPeriod; otherwise it cycles through artist, album, bit rate and genre.
 */
#include "ui/windows/player_presenter.h"

#include <algorithm>

#include "base/format.h"
#include "base/text.h"
#include "platform/files.h"
#include "player/player.h"
#include "skin/command_ids.h"

namespace cz {
namespace {

// Clamps negative positions to 0 and switches to h:mm:ss from one hour on. For example, 3725000 ms
// gives "1:02:05" and 65000 ms gives "01:05".
std::u16string ClockText(int64_t ms) {
  const int64_t s = std::max<int64_t>(0, ms / 1000);
  if (s >= 3600) return Format(u"%d:%02d:%02d", int32_t(s / 3600), int32_t(s / 60 % 60), int32_t(s % 60));
  return Format(u"%02d:%02d", int32_t(s / 60), int32_t(s % 60));
}

}  // namespace

// ---- CPlayerControl ----

void CPlayerControl::Play(bool toggle) { player_.PlayOrSkipMissing(toggle); }
// These members forward one-to-one to the CPlayer call of the same meaning.
void CPlayerControl::Pause() { player_.Pause(); }
void CPlayerControl::Stop() { player_.Stop(); }
void CPlayerControl::Previous() { player_.Previous(); }
void CPlayerControl::Next() { player_.Next(); }
void CPlayerControl::SeekTo(int64_t ms) { player_.SeekTo(ms); }
int64_t CPlayerControl::Position() { return player_.GetPosition(); }
PlayState CPlayerControl::State() { return player_.GetState(); }
int32_t CPlayerControl::Volume() { return player_.GetVolume(); }
void CPlayerControl::SetVolume(int32_t volume) { player_.SetVolume(volume); }
bool CPlayerControl::Shuffle() { return player_.GetShuffle(); }
void CPlayerControl::SetShuffle(bool on) { player_.SetShuffle(on); }
bool CPlayerControl::Repeat() { return player_.GetRepeat(); }
void CPlayerControl::SetRepeat(bool on) { player_.SetRepeat(on); }
bool CPlayerControl::Mute() { return player_.GetMute(); }
void CPlayerControl::SetMute(bool on) { player_.SetMute(on); }
SongDetails CPlayerControl::Details() { return player_.CurrentSongDetails(); }

// ---- CPlayerPresenter ----

CPlayerPresenter::CPlayerPresenter(IPlayerControl& player, IPlayerView& view, Translator translate)
    : player_(player), view_(view), translate_(std::move(translate)) {}

// Without a translator, texts are shown as written.
std::u16string CPlayerPresenter::Tr(std::u16string_view text) const {
  return translate_ ? translate_(text) : std::u16string(text);
}

// Looks the key up in the table given to SetShortcuts, with the modifiers derived from the event's
// flags.
uint32_t CPlayerPresenter::KeyCommand(uint32_t key, uint32_t flags) const {
  return ShortcutCommand(shortcuts_, key, ShortcutModifiers(flags));
}

// Redraws at once because volumeSeek is part of PlayerShown.
void CPlayerPresenter::SetVolumeSeek(bool on) {
  volumeSeek_ = on;
  Show();
}

// Button ids and menu ids with the same meaning share a case. Cases that break end in Show()
// below, and cases that return true have already redrawn through ShowNotice. An unknown id returns
// false without a redraw so the caller can pass it on.
bool CPlayerPresenter::Command(uint32_t id) {
  switch (id) {
    case kIdPlay:
    case kMenuPlay:
      player_.Play(false);
      break;
    case kIdPlayPause:
    case kMenuPlayPause:
      player_.Play(true);
      break;
    case kIdPause:
    case kMenuPause:
      player_.Pause();
      break;
    case kIdStop:
    case kMenuStop:
      player_.Stop();
      break;
    // Seek buttons move 2 s rounded down to whole seconds, while the step keys move exactly 5 s.
    case kIdBackward:
      SeekBy(-kButtonSeekMs, true);
      break;
    case kIdForward:
      SeekBy(kButtonSeekMs, true);
      break;
    case kIdStepBackward:
      SeekBy(-kStepSeekMs, false);
      break;
    case kIdStepForward:
      SeekBy(kStepSeekMs, false);
      break;
    case kIdPrevious:
    case kMenuPrevious:
      player_.Previous();
      break;
    case kIdNext:
    case kMenuNext:
      player_.Next();
      break;
    case kIdVolInc:
      SetVolume(CPlayer::VolumeStepUp(player_.Volume()));
      return true;
    case kIdVolDec:
      SetVolume(CPlayer::VolumeStepDown(player_.Volume()));
      return true;
    case kIdVolSwitch:
      // Flipped in place; the Show inside ShowNotice carries the new value to the view.
      volumeSeek_ = !volumeSeek_;
      ShowNotice(u"Switch Volume Control");
      return true;
    case kIdMute:
      // Passes the inverse of the current state and the setter to apply it with.
      Toggle(!player_.Mute(), &IPlayerControl::SetMute, u"Mute On", u"Mute Off");
      return true;
    case kIdShuffle:
    case kMenuShuffle:
      Toggle(!player_.Shuffle(), &IPlayerControl::SetShuffle, u"Shuffle On", u"Shuffle Off");
      return true;
    case kIdRepeat:
    case kMenuRepeat:
      Toggle(!player_.Repeat(), &IPlayerControl::SetRepeat, u"Repeat On", u"Repeat Off");
      return true;
    default:
      return false;
  }
  Show();
  return true;
}

void CPlayerPresenter::Toggle(bool on, void (IPlayerControl::*set)(bool), std::u16string_view onText,
                              std::u16string_view offText) {
  (player_.*set)(on);
  ShowNotice(on ? onText : offText);
}

void CPlayerPresenter::SetVolume(int32_t volume) {
  // Clamped before it reaches the player. For example, 105 becomes 100 with the notice "Set Volume
  // 100%".
  volume = std::clamp(volume, 0, 100);
  player_.SetVolume(volume);
  ShowNotice(Format(u"%s %d%%", Tr(u"Set Volume"), volume));
}

void CPlayerPresenter::ShowNotice(std::u16string_view text) {
  noticeShown_ = true;
  notice_ = Tr(text);
  // Restarting the view's period before drawing gives the new notice a full period instead of
  // whatever remained of the old one.
  view_.RestartInfoPeriod();
  Show();
}

void CPlayerPresenter::ShowSeekTarget(int32_t ms) { ShowNotice(Format(u"%s %s", Tr(u"Seek"), ClockText(ms))); }

// Below zero returns 0 before any rounding. Otherwise rounding precedes the length clamp, and
// lengthMs 0 means unknown and no upper bound. Example: position 179500, delta 2000, whole
// seconds, length 180700 gives 181500, then 181000, then 180700.
int64_t CPlayerPresenter::SeekTarget(int64_t position, int32_t deltaMs, bool wholeSeconds, int32_t lengthMs) {
  int64_t target = position + deltaMs;
  if (target < 0) return 0;
  if (wholeSeconds) target = target / 1000 * 1000;
  if (lengthMs > 0 && target > lengthMs) target = lengthMs;
  return target;
}

// Uses the length stored by the last OnSongChanged.
void CPlayerPresenter::SeekBy(int32_t deltaMs, bool wholeSeconds) {
  player_.SeekTo(SeekTarget(player_.Position(), deltaMs, wholeSeconds, lengthMs_));
}

// ---- The program's events ----

void CPlayerPresenter::OnStateChanged(PlayState state) {
  // Playing is announced as a notice; any other state drops the notice so InfoText shows "Paused"
  // or "Stopped" at once.
  if (state == PlayState::kPlaying) {
    ShowNotice(u"Playing");
    return;
  }
  noticeShown_ = false;  // the state is the news
  Show();
}

void CPlayerPresenter::OnSongChanged(std::u16string_view title, std::u16string_view path, int32_t lengthMs) {
  // An empty title falls back to the file name, a negative length becomes 0 (unknown), and the
  // info cycle restarts at the artist.
  title_ = title.empty() ? std::u16string(FileNameOf(path)) : std::u16string(title);
  lengthMs_ = std::max(0, lengthMs);
  infoIndex_ = 0;
  Show();
}

void CPlayerPresenter::OnInfoPeriod() {
  // A period first only ends a notice; the next piece of information shows only on a period
  // without one.
  if (noticeShown_) noticeShown_ = false;
  else infoIndex_ = (infoIndex_ + 1) % 4;
  Show();
}

// ---- What is shown ----

std::u16string CPlayerPresenter::InfoText() {
  const PlayState state = player_.State();
  // Paused and stopped replace the song information entirely.
  if (state == PlayState::kPaused) return Tr(u"Paused");
  if (state == PlayState::kStopped) return Tr(u"Stopped");
  const SongDetails song = player_.Details();
  std::u16string bitRate;
  // The bit rate is divided by 1000, so 192000 shows "192 kbps"; 0 leaves the item empty.
  if (song.bitRate > 0) bitRate = Format(u"%d kbps", song.bitRate / 1000);
  const std::u16string items[] = {song.artist, song.album, bitRate, song.genre};
  // Starts at infoIndex_ and skips empty items cyclically. Index 1 with an empty album shows the
  // bit rate, and all four empty gives an empty line.
  for (int step = 0; step < 4; ++step) {
    const std::u16string& item = items[(infoIndex_ + step) % 4];
    if (!item.empty()) return item;
  }
  return {};
}

void CPlayerPresenter::Show() {
  PlayerShown s;
  // Every field is read from the player here rather than kept, so Refresh picks up changes made
  // outside the presenter.
  s.playing = player_.State() == PlayState::kPlaying;
  s.shuffle = player_.Shuffle();
  s.repeat = player_.Repeat();
  s.mute = player_.Mute();
  s.volume = player_.Volume();
  s.volumeText = Format(u"%d%%", s.volume);
  s.title = title_;
  s.infoLine = noticeShown_ ? notice_ : InfoText();
  s.volumeSeek = volumeSeek_;
  // Stored before rendering so Shown() matches what the view was given.
  shown_ = std::move(s);
  view_.Render(shown_);
}

}  // namespace cz
