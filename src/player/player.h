// CPlayer: the application's side of playback. It holds the engine, hears its events, works out
// the display title of each new song, polls the position on the user-interface thread's loop and
// offers the user's commands as small operations over the engine.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/core/vaaradov.h"
#include "platform/message_loop.h"

namespace cz {

// What the player tells the application. OnSongChanged and OnPlayerState may come from the
// engine's threads; OnPosition comes from the poll timer on the loop's thread.
class IPlayerListener {
 public:
  virtual ~IPlayerListener() = default;
  virtual void OnSongChanged(const std::u16string& title, const std::u16string& path, int32_t lengthMs) = 0;
  virtual void OnPlayerState(int32_t state) = 0;
  virtual void OnPosition(int32_t ms) = 0;
  // A song began to play (not a resume); index is its place in the list.
  virtual void OnSongStarted(int32_t) {}
  // An entry the automatic advance skipped, or the failure that stopped playback.
  virtual void OnPlaybackFailure(const engine::PlaybackFailure&) {}
  // Playback stopped with nothing left to play (the engine's OnListEnded).
  virtual void OnListEnded() {}
};

class CPlayer {
 public:
  static constexpr uint32_t kPollTimerId = 1;
  static constexpr uint32_t kSkipTimerId = 7;
  static constexpr uint32_t kSkipIntervalMs = 500;
  // Posted to the poll's window when the engine's state changes or it seeks.
  static constexpr uint32_t kPollWake = kWmUser + 1;

  CPlayer();
  virtual ~CPlayer();
  CPlayer(const CPlayer&) = delete;
  CPlayer& operator=(const CPlayer&) = delete;

  // 0: 100 ms, 1: 50 ms, anything else 10 ms; a running poll is re-armed.
  virtual void SetPollRate(int mode);
  virtual bool IsReady() { return true; }

  // engine: the process-wide one when none is given.
  void Init(IPlayerListener* listener, MessageLoop& loop = MessageLoop::Main(),
            engine::Ref<engine::IVAradov> engine = {});
  void Shutdown();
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
  void SetVolume(int32_t volume);
  int32_t GetVolume();
  void SetShuffle(bool on);
  bool GetShuffle();
  void SetRepeat(bool on);
  bool GetRepeat();
  void SetMute(bool on);
  bool GetMute();
  int32_t GetState();
  int64_t GetPosition();
  int32_t GetCurrentIndex();
  Result LastError() const { return lastError_; }
  // LastError for the user: a failed start names the sound output's own reason where it has one.
  std::u16string DescribeLastError();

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
  // A media information value of the current song ("M_Artist", "M_BitRate"...); empty when none.
  std::u16string GetSongInfo(std::u16string_view key);
  bool IsInPlaylist(std::u16string_view path);
  // What the engine's decoders play; nothing without an engine.
  bool IsPlayableExtension(std::u16string_view extension) const;
  void ClearPlaylist();
  bool LoadPlaylistFile(std::u16string_view path, bool clearFirst);
  void AddFile(std::u16string_view path);
  // Files in name order, sub-folders depth first; a folder reached again through links is skipped.
  void AddFolder(std::u16string_view folder, bool withSubfolders);
  static std::u16string DisplayText(engine::IMedia& media);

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

  engine::IVAradov* Engine() const { return engine_.get(); }

 private:
  class EventSink;
  using PathSet = std::unordered_set<std::u16string>;

  bool Record(Result r);
  std::vector<std::u16string> EachItem(const std::function<std::u16string(engine::IMedia&)>& text);
  void OnTimer(uint32_t id);
  void Poll();
  // Any thread: the poll looks again (and runs again while a song plays).
  void WakePoll();
  void SkipTick();
  void AddFileTo(std::u16string_view path, PathSet* known);
  void AddFolderTo(const std::u16string& folder, bool withSubfolders, PathSet& known,
                   std::unordered_set<std::string>& visited);

  engine::Ref<engine::IVAradov> engine_;
  engine::Ref<engine::IMPEvent> sink_;
  IPlayerListener* listener_ = nullptr;
  MessageLoop* loop_ = nullptr;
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
