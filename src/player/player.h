// CPlayer: the application's side of playback. It holds the engine, hears its events, works out
// the display title of each new song, polls the position on the user-interface thread's loop and
// offers the user's commands as small operations over the engine.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "base/signal.h"
#include "base/result.h"
#include "platform/message_loop.h"

namespace cz {

struct CurrentPlaylist;
// The engine a player drives: player/player_engine.h makes one (tests give their own); without one
// the player takes the process-wide engine.
struct PlayerEngine;

enum class PlayState { kStopped, kPlaying, kPaused };

// A song as the player reports it.
struct PlayerSong {
  std::u16string title;  // "Artist - Title", the title, or else the file name
  std::u16string path;
  int32_t lengthMs = 0;
  int32_t index = -1;  // its place in the list, with songStarted
};

struct PlaybackFailure {
  int32_t index = -1;
  std::u16string path;
  std::u16string reason;  // for the user
  bool stopped = false;   // playback ended here instead of moving on
};

// What the current song's tags and stream say, for the information line.
struct SongDetails {
  std::u16string artist, album, genre;
  int32_t bitRate = 0;  // bits per second, 0 when unknown
};

// What the player tells whoever listens, always on the loop's thread.
struct PlayerEvents {
  // The one clock: the position in ms at the poll's rate while a song plays, and once after a state
  // change or a seek.
  Signal<int32_t> position;
  Signal<PlayState> state;
  // The current song changed (whether it plays or not).
  Signal<PlayerSong> song;
  // A song began to play (not a resume), with its index.
  Signal<PlayerSong> songStarted;
  // An entry the automatic advance skipped, or the failure that stopped playback.
  Signal<PlaybackFailure> failure;
  // Playback stopped with nothing left to play.
  Signal<> listEnded;
};

class CPlayer {
 public:
  static constexpr uint32_t kPollTimerId = 1;
  static constexpr uint32_t kSkipTimerId = 7;
  static constexpr uint32_t kSkipIntervalMs = 500;

  CPlayer();
  virtual ~CPlayer();
  CPlayer(const CPlayer&) = delete;
  CPlayer& operator=(const CPlayer&) = delete;

  PlayerEvents& Events() { return events_; }

  // 0: 100 ms, 1: 50 ms, anything else 10 ms; a running poll is re-armed.
  virtual void SetPollRate(int mode);
  virtual bool IsReady() { return true; }

  // engine: the process-wide one when none is given.
  void Init(MessageLoop& loop = MessageLoop::Main(), std::shared_ptr<PlayerEngine> engine = {});
  void Shutdown();
  // Init has run and Shutdown has not.
  bool Initialized() const { return engine_ != nullptr; }
  uint32_t PollIntervalMs() const { return pollMs_; }
  // Loop's thread: the next poll comes in ms instead of at the rate's interval, which applies
  // again after it; for a listener that knows when what it shows changes next. Ignored while
  // nothing plays; a state change or seek still polls at once.
  void PollIn(uint32_t ms);

  // Called by the engine's listener when the current item changed.
  void UpdateCurrentSong();

  // Engine commands: the engine's result goes to LastError; true on success (and without an engine).
  bool Play();
  bool Pause();
  bool PlayPause();
  bool Stop();
  bool Previous();
  bool Next();
  bool SeekTo(int64_t ms);
  bool PlayIndex(int32_t index);
  // Makes index the current entry without playing it.
  void SetCurrentIndex(int32_t index);
  void SetVolume(int32_t volume);
  int32_t GetVolume();
  int32_t GetBalance();
  void SetShuffle(bool on);
  bool GetShuffle();
  void SetRepeat(bool on);
  bool GetRepeat();
  void SetMute(bool on);
  bool GetMute();
  PlayState GetState();
  int64_t GetPosition();
  int32_t GetCurrentIndex();
  Result LastError() const { return lastError_; }
  // LastError for the user: a failed start names the sound output's own reason where it has one.
  std::u16string DescribeLastError();
  // An engine result for the user.
  static std::u16string DescribeResult(Result r);

  // The volume one step: up to the next multiple of 5 (12 -> 15, 45 -> 50), down to the multiple
  // of 5 below (12 -> 10, 45 -> 40, 5 -> 0); always within 0 to 100.
  static int32_t VolumeStepUp(int32_t volume);
  static int32_t VolumeStepDown(int32_t volume);

  // Play or play/pause, and when that fails on a missing file, the skip to the next existing one
  // every 500 ms (ended by Stop, by a song that plays, at the list's end or back at the start).
  bool PlayOrSkipMissing(bool toggle);
  bool SkippingMissing() const { return skipFrom_ >= 0; }

  // The current song as last reported; copies, safe from any thread.
  std::u16string GetSongPath() const;
  std::u16string GetSongTitle() const;
  int32_t GetSongLength() const;

  bool CurrentFileExists();
  SongDetails CurrentSongDetails();
  bool IsInPlaylist(std::u16string_view path);
  // What the engine's decoders play; nothing without an engine.
  bool IsPlayableExtension(std::u16string_view extension) const;
  void ClearPlaylist();
  bool LoadPlaylistFile(std::u16string_view path, bool clearFirst);
  // Writes the list to its file when it changed; false when that failed.
  bool SavePlaylist(CurrentPlaylist& list);
  void AddFile(std::u16string_view path);
  // Files in name order, sub-folders depth first; a folder reached again through links is skipped.
  void AddFolder(std::u16string_view folder, bool withSubfolders);

  // The list, for the user interfaces (which go through the player, never the engine's list).
  // AddMedia appends as given, duplicates included; false without an engine or on failure.
  bool AddMedia(std::u16string_view path);
  int32_t PlaylistCount();
  // The paths in list order, a copy.
  std::vector<std::u16string> PlaylistSnapshot();
  // What a list shows of each entry, in list order: DisplayText, or the path when that is empty.
  std::vector<std::u16string> PlaylistTitles();
  bool MoveItem(int32_t from, int32_t to);
  bool RemoveItem(int32_t index);

 private:
  class EventSink;
  using PathSet = std::unordered_set<std::u16string>;

  bool Record(Result r);
  void OnTimer(uint32_t id);
  void Poll();
  // Any thread: the poll looks again (and runs again while a song plays).
  void WakePoll();
  // Any thread: what the engine told, published on the loop's thread.
  void Tell(std::function<void()> publish);
  void SongStartedAt(int32_t index);
  void SkipTick();
  void AddFileTo(std::u16string_view path, PathSet* known);
  void AddFolderTo(const std::u16string& folder, bool withSubfolders, PathSet& known,
                   std::unordered_set<std::string>& visited);

  std::shared_ptr<PlayerEngine> engine_;
  PlayerEvents events_;
  MessageLoop* loop_ = nullptr;
  std::unique_ptr<LoopTasks> tasks_;  // what the engine tells reaches the loop through it
  std::atomic<WindowHandle> posWnd_{0};
  uint32_t pollMs_ = 50;
  bool polling_ = false;   // the poll timer runs
  bool pollOnce_ = false;  // the timer was set by PollIn
  Result lastError_ = kOk;
  int32_t skipFrom_ = -1;

  mutable std::mutex songLock_;
  std::u16string songTitle_;
  std::u16string songPath_;
  int32_t songLength_ = 0;
};

}  // namespace cz
