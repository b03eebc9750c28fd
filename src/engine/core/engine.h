// CVAradov: the player engine. It owns the playing list, the current item, the play state and
// the options, creates an input and a decoder for each song and the sound output once, and tells
// its listeners what changed.
//
// Locking: control_ serialises everything that starts, stops or moves playback (user calls and
// the automatic advance); it is never held by a decoding thread, so a stop may wait for one.
// playLock_ guards the playing parts and state, playlistLock_ the list, index and shuffle order,
// sinkLock_ the listeners, blockLock_ the recent blocks; none of these is held while another is
// taken or while a decoder or listener is called, except sinkLock_ around the listeners.
#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <vector>

#include "engine/core/vaaradov.h"
#include "engine/decoders/decoder_registry.h"
#include "engine/output/wave_device.h"
#include "base/sync.h"
#include "runtime/thread.h"

namespace cz::engine {

struct EngineOptions {
  DecoderRegistry decoders = DefaultDecoders();
  // The sound output's device; empty: the one CADENZO_AUDIO or "AudioOutput" names.
  std::function<std::unique_ptr<IWaveOutDevice>()> makeDevice;
  // Pause between attempts when the automatic advance meets songs that can't be started.
  uint32_t advanceRetryDelayMs = 500;
};

class CVAradov final : public RefCounted<IVAradov> {
 public:
  explicit CVAradov(EngineOptions options = {});

  Result Init() override;
  Ref<IMediaInput> GetInput() override;
  Ref<IMediaOutput> GetOutput() override;
  Ref<IMediaDecode> GetDecoder() override;
  Ref<IMemAllocator> GetAllocator() override { return allocator_; }

  Result Play() override { return PlayFrom(0); }
  Result Pause() override;
  Result Resume() override;
  Result Stop() override;
  Result Previous() override;
  Result Next() override;
  Result Seek(int64_t ms, int32_t flag = 0) override;
  Ref<IMedia> NewMedia(std::u16string_view path) override;
  Ref<IPlaylist> NewPlaylist() override;
  Ref<IPlaylist> GetPlaylist() override;
  Result GetCurrentMedia(Ref<IMedia>& out) override;
  int32_t GetCurrentIndex() override;
  Result SetCurrentIndex(int32_t index) override;
  Result SetPlaylist(Ref<IPlaylist> list) override;
  Result PlayFile(std::u16string_view path, int64_t startMs = 0) override;
  Result PlayMedia(IMedia* media, int64_t startMs = 0) override;
  int64_t GetLength() override;
  int64_t GetPosition() override;
  int32_t GetState() override;

  bool HasEffect() override { return false; }
  void ApplyEffect(IFBuffer*, const PcmFormat&) override {}
  void PostBlock(IFBuffer* block, const PcmFormat& format) override;
  void OnDecodeEnd(IMediaDecode* decoder, int32_t reason) override;

  void SetShuffle(bool on) override;
  void SetRepeat(bool on) override;
  bool GetShuffle() override { return shuffle_; }
  bool GetRepeat() override { return repeat_; }
  void SetMute(bool on) override;
  bool GetMute() override { return mute_; }
  void SetVolume(int32_t volume) override;
  int32_t GetVolume() override { return volume_; }
  void SetBalance(int32_t balance) override;
  int32_t GetBalance() override { return balance_; }
  void SetEqualizer(const Equalizer& bands) override;
  Equalizer GetEqualizer() override;
  void AddEventSink(IMPEvent* sink) override;
  void RemoveEventSink(IMPEvent* sink) override;

  bool HasEffectA() override { return false; }
  Result CreateInput(std::u16string_view path, Ref<IMediaInput>& out) override;
  Result CreateDecoder(std::u16string_view path, Ref<IMediaDecode>& out) override;
  Result CreateOutput() override;
  Result ReadMediaInfo(IMedia* media, bool force) override;
  Result OpenAndPlay(IMedia* media, int64_t startMs = 0) override;
  Result StopDecoder() override;
  Result OnCurrentChanged() override;
  void OnListChanged(IPlaylist* list) override;

  const DecoderRegistry& Decoders() const override { return options_.decoders; }
  // The shuffle order and how much of it has played (for tests and the playlist window).
  std::vector<int32_t> ShuffleOrder(size_t* used = nullptr);

 private:
  struct AdvanceRequest {
    uint64_t generation;
    Result ended;  // why the song ended early; kOk at its end
  };

  ~CVAradov() override;
  Result PlayFrom(int64_t startMs);
  // Runs move under playlistLock_ with the list's count, then OnCurrentChanged if the index moved.
  Result MoveCurrent(const std::function<Result(int32_t count)>& move);
  void Notify(const std::function<void(IMPEvent&)>& call);
  void ApplyLevels(IMediaDecode& decoder);
  // Under playlistLock_.
  void RebuildShuffleOrder(bool currentPlays);
  void MarkPlayed(int32_t index);
  void ReapRetired();
  void AdvanceLoop();
  // ended: why the song that ended did so early (kOk at its end).
  void Advance(uint64_t generation, Result ended);
  void ReportFailure(Result result, bool stopped);
  bool WaitRetry();
  // Whether Next would find an entry (takes playlistLock_).
  bool HasNextEntry();

  EngineOptions options_;
  Ref<IMemAllocator> allocator_;
  const std::shared_ptr<PlaylistOwnerLink> link_ = std::make_shared<PlaylistOwnerLink>();

  Mutex control_;

  Mutex playLock_;
  int32_t state_ = kStateStopped;
  bool autoAdvance_ = false;
  uint64_t generation_ = 0;  // moves on whenever playback is started or stopped
  Ref<IMediaInput> input_;
  Ref<IMediaDecode> decoder_;
  Ref<IMediaOutput> output_;
  std::vector<Ref<IMediaDecode>> retired_;  // ended by themselves; joined by someone else

  Mutex playlistLock_;
  Ref<IPlaylist> playlist_;
  Ref<IMedia> currentMedia_;
  int32_t currentIndex_ = 0;
  std::vector<int32_t> shuffleOrder_;
  size_t shufflePos_ = 0;  // entries before it have played in this pass
  std::minstd_rand random_;

  std::atomic<bool> shuffle_{false};
  std::atomic<bool> repeat_{false};
  std::atomic<bool> mute_{false};
  std::atomic<int32_t> volume_{-1};
  std::atomic<int32_t> balance_{0};
  Equalizer equalizer_{};

  Mutex sinkLock_;
  std::vector<Ref<IMPEvent>> sinks_;

  Mutex blockLock_;
  std::deque<Ref<IFBuffer>> recentBlocks_;

  std::mutex advanceM_;
  std::condition_variable advanceCv_;
  std::optional<AdvanceRequest> advancePending_;
  bool advanceQuit_ = false;
  CThread advancer_;
  std::atomic<bool> destroying_{false};
};

// The message for a song that failed to start with result: the sound output's own reason when
// the output could not be opened.
std::u16string DescribeStartFailure(IVAradov& engine, Result result);

// The process-wide engine, made and initialised on first use; each call adds a reference.
Ref<IVAradov> VAradovInstance();

}  // namespace cz::engine
