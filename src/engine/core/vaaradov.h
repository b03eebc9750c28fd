// IVAradov, the player engine, and IMPEvent, the listener it tells what changed.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "engine/buffers/pcm_block.h"
#include "engine/decoders/decoder_registry.h"
#include "engine/decoders/media_decode.h"
#include "engine/input/media_input.h"
#include "engine/media/media_item.h"
#include "engine/media/playlist.h"
#include "engine/output/media_output.h"
#include "engine/output/pcm_format.h"
#include "engine/ref_counted.h"

namespace cz::engine {

enum PlayState : int32_t { kStateStopped = 1, kStatePlaying = 2, kStatePaused = 3 };
enum OptionKind : int32_t {
  kOptionShuffle = 0,
  kOptionRepeat = 1,
  kOptionMute = 2,
  kOptionVolume = 3,
  kOptionBalance = 4
};
using Equalizer = std::array<uint8_t, 48>;

// A song that could not be played: skipped by the automatic advance, or ended early because the
// sound output failed, which stops playback.
struct PlaybackFailure {
  int32_t index = -1;
  std::u16string path;
  Result result = 0;
  std::u16string reason;  // for the user; names the file or the device where it can
  bool stopped = false;   // playback ended here instead of moving on
};

class IMPEvent {
 public:
  virtual int32_t AddRef() = 0;
  virtual int32_t Release() = 0;
  virtual void OnStateChanged(int32_t state) = 0;
  virtual void OnSeek() = 0;
  virtual void OnMediaChanged() = 0;  // the current item changed or moved
  virtual void OnPlaylistChanged() = 0;
  virtual void OnOptionChanged(int32_t kind, int32_t value) = 0;
  virtual void OnEqualizerChanged(const Equalizer& bands) = 0;
  virtual void Reserved() {}
  virtual void OnPlaybackFailure(const PlaybackFailure&) {}
  // A song began to play (a resume is no start); index is its place in the list.
  virtual void OnSongStarted(int32_t) {}
  // The automatic advance stopped with nothing left to play: the list ended, no entry of a whole
  // pass could start, or the sound output failed. Comes after the last state change.
  virtual void OnListEnded() {}

 protected:
  virtual ~IMPEvent() = default;
};

class IVAradov : public IPlaylistOwner {
 public:
  virtual int32_t AddRef() = 0;
  int32_t Release() override = 0;
  virtual Result Init() = 0;
  // The engine's parts, none while absent.
  virtual Ref<IMediaInput> GetInput() = 0;
  virtual Ref<IMediaOutput> GetOutput() = 0;
  virtual Ref<IMediaDecode> GetDecoder() = 0;
  virtual Ref<IMemAllocator> GetAllocator() = 0;
  // The decoders this engine plays with: the one list that says what is playable.
  virtual const DecoderRegistry& Decoders() const = 0;

  virtual Result Play() = 0;
  virtual Result Pause() = 0;
  virtual Result Resume() = 0;
  virtual Result Stop() = 0;
  virtual Result Previous() = 0;
  virtual Result Next() = 0;
  virtual Result Seek(int64_t ms, int32_t flag = 0) = 0;
  virtual Ref<IMedia> NewMedia(std::u16string_view path) = 0;
  virtual Ref<IPlaylist> NewPlaylist() = 0;
  virtual Ref<IPlaylist> GetPlaylist() = 0;
  virtual Result GetCurrentMedia(Ref<IMedia>& out) = 0;
  virtual int32_t GetCurrentIndex() = 0;
  virtual Result SetCurrentIndex(int32_t index) = 0;
  virtual Result SetPlaylist(Ref<IPlaylist> list) = 0;
  virtual Result PlayFile(std::u16string_view path, int64_t startMs = 0) = 0;
  virtual Result PlayMedia(IMedia* media, int64_t startMs = 0) = 0;
  virtual int64_t GetLength() = 0;
  virtual int64_t GetPosition() = 0;
  virtual int32_t GetState() = 0;

  // Called by decoders' threads.
  virtual bool HasEffect() = 0;
  virtual void ApplyEffect(IFBuffer* block, const PcmFormat& format) = 0;
  virtual void PostBlock(IFBuffer* block, const PcmFormat& format) = 0;
  virtual void OnDecodeEnd(IMediaDecode* decoder, int32_t reason) = 0;

  virtual void SetShuffle(bool on) = 0;
  virtual void SetRepeat(bool on) = 0;
  virtual bool GetShuffle() = 0;
  virtual bool GetRepeat() = 0;
  virtual void SetMute(bool on) = 0;
  virtual bool GetMute() = 0;
  virtual void SetVolume(int32_t volume) = 0;
  virtual int32_t GetVolume() = 0;
  virtual void SetBalance(int32_t balance) = 0;
  virtual int32_t GetBalance() = 0;
  virtual void SetEqualizer(const Equalizer& bands) = 0;
  virtual Equalizer GetEqualizer() = 0;
  virtual void AddEventSink(IMPEvent* sink) = 0;
  virtual void RemoveEventSink(IMPEvent* sink) = 0;

  virtual bool HasEffectA() = 0;
  virtual Result CreateInput(std::u16string_view path, Ref<IMediaInput>& out) = 0;
  virtual Result CreateDecoder(std::u16string_view path, Ref<IMediaDecode>& out) = 0;
  virtual Result CreateOutput() = 0;
  virtual Result ReadMediaInfo(IMedia* media, bool force) = 0;
  virtual Result OpenAndPlay(IMedia* media, int64_t startMs = 0) = 0;
  virtual Result StopDecoder() = 0;
  virtual Result OnCurrentChanged() = 0;
};

}  // namespace cz::engine
