// What the desktop's media controls (MPRIS on the session bus, media keys) may ask of the player.
// Qt-free; the main window implements it over CPlayer. User-interface thread only.
#pragma once
#include <cstdint>
#include <string>

namespace cz {

enum class MediaStatus { kStopped, kPlaying, kPaused };

// The current song as the desktop shows it. id 0: no song.
struct MediaMetadata {
  uint64_t id = 0;  // changes whenever the song does
  std::u16string title, artist;
  int64_t lengthMs = 0;  // 0 when unknown
  std::string artUrl;    // a file: or http(s): URL, empty when none
};

class IMediaControls {
 public:
  virtual ~IMediaControls() = default;
  virtual void Play() = 0;
  virtual void Pause() = 0;
  virtual void Stop() = 0;
  virtual void Next() = 0;
  virtual void Previous() = 0;
  // positionMs lies within the song (0..lengthMs).
  virtual void SeekTo(int64_t positionMs) = 0;
  virtual int64_t PositionMs() const = 0;
  virtual MediaStatus Status() const = 0;
  virtual MediaMetadata Metadata() const = 0;
  // The main window comes to the front; the program quits as through its own command (posted: the
  // media controls outlive the call).
  virtual void Raise() = 0;
  virtual void Quit() = 0;
};

}  // namespace cz
