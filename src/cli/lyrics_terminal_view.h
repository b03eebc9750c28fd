// What the terminal player shows: the song, and its lyrics as they become current. One view
// prints lines for scripts; the other draws the screen of a terminal.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "lyrics/kz_data.h"
#include "player/player.h"

namespace cz::cli {

struct PlayerStatus {
  PlayState state = PlayState::kStopped;
  int32_t positionMs = 0;
  int32_t lengthMs = -1;
  int32_t volume = 100;
  int32_t offsetMs = 0;
  std::u16string message;  // the last command's outcome
};

class LyricsTerminalView {
 public:
  virtual ~LyricsTerminalView() = default;
  // A new song whose lyrics (or search prompt, when lyricsFound is false) are in doc.
  virtual void OnSong(int32_t index, int32_t count, const std::u16string& title, const std::u16string& path,
                      CKzData& doc, bool lyricsFound) = 0;
  virtual void OnPosition(CKzData& doc, const PlayerStatus& status) = 0;
  // After OnPosition: the song position (ms) at which what the view shows changes next, so that
  // the player need not look more often; -1 when nothing more is due.
  virtual int32_t NextChangeMs(CKzData& doc, const PlayerStatus& status) = 0;
  // The playing song's lyrics were read again (they arrived while it played).
  virtual void OnLyricsChanged(CKzData&) {}
  // The user sought back to ms: lines from there on are shown again as they come.
  virtual void OnSeekBack(CKzData&, int32_t) {}
  virtual void Close() {}
};

// Standard output not a terminal: "MS<TAB>TEXT" for each line as it becomes current.
std::unique_ptr<LyricsTerminalView> MakeLineView();
// A terminal: title, the current line between its neighbours, word progress in colour.
std::unique_ptr<LyricsTerminalView> MakeScreenView(bool colour);

}  // namespace cz::cli
