// The desktop's media controls over the player: commands go to CPlayer, the song's metadata comes
// from the player's title of it, and a look at the player at each of its events (state, song, the
// position's one clock) tells the bus what changed.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/app_window.h"
#include "base/signal.h"
#include "player/player.h"
#include "ui/media_controls.h"

namespace cz {

// A picture beside the song that players show as its cover ("cover.jpg", "folder.png", ...; names
// without regard to case); empty when there is none.
std::u16string CoverBeside(std::u16string_view songPath);

class PlayerMediaControls final : public IMediaControls {
 public:
  // quit: the program's end of a run, posted (the bus call returns first).
  PlayerMediaControls(CPlayer& player, IAppWindow& window, std::function<void()> quit);

  void Play() override;
  void Pause() override;
  void Stop() override { player_.Stop(); }
  void Next() override { player_.Next(); }
  void Previous() override { player_.Previous(); }
  void SeekTo(int64_t positionMs) override { player_.SeekTo(positionMs); }
  int64_t PositionMs() const override { return player_.GetPosition(); }
  MediaStatus Status() const override;
  MediaMetadata Metadata() const override;
  void Raise() override { window_.Activate(); }
  void Quit() override { quit_(); }

  // What a look at the player found since the last one.
  struct Changes {
    bool state = false;   // status or song: NotifyStateChanged
    bool seeked = false;  // the position jumped: NotifySeeked
  };
  // nowMs: a steady clock. A position off by more than a second from where the last look and
  // the time passed put it counts as a seek.
  Changes Look(uint64_t nowMs);
  // From now on every event of the player looks, and tell hears of what changed; clock: steady ms.
  void Follow(std::function<uint64_t()> clock, std::function<void(const Changes&)> tell);

 private:
  void UpdateSong() const;
  // Whether position, at nowMs, is more than a second from where the last look and the time
  // passed put it; it is remembered for the next look.
  bool Jumped(uint64_t nowMs, int64_t position);

  CPlayer& player_;
  IAppWindow& window_;
  std::function<void()> quit_;
  // The song the metadata was last made for; its id grows with each new song.
  mutable std::u16string songPath_, songTitle_;
  mutable MediaMetadata song_;
  MediaStatus lastStatus_ = MediaStatus::kStopped;
  uint64_t lastSongId_ = 0;
  int64_t lastPosition_ = 0;
  uint64_t lastLook_ = 0;
  std::function<uint64_t()> clockFor_;
  std::function<void(const Changes&)> tellFor_;
  std::vector<Subscription> following_;
};

}  // namespace cz
