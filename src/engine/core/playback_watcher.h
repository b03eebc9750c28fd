// A listener that lets a caller wait until the engine has stopped, and hears of each song start.
#pragma once
#include <functional>
#include <mutex>
#include <optional>

#include "engine/core/vaaradov.h"
#include "base/sync.h"

namespace cz::engine {

class CPlaybackWatcher final : public RefCounted<IMPEvent> {
 public:
  // onStart runs (on the engine's calling thread) with the index of each song that starts.
  explicit CPlaybackWatcher(IVAradov* engine, std::function<void(int32_t index)> onStart = {})
      : engine_(engine), onStart_(std::move(onStart)) {}

  // True once the engine reports stopped and is; false on time-out.
  bool WaitStopped(uint32_t timeoutMs = kInfinite);

  void OnStateChanged(int32_t state) override;
  void OnSeek() override {}
  void OnMediaChanged() override {}
  void OnPlaylistChanged() override {}
  void OnOptionChanged(int32_t, int32_t) override {}
  void OnEqualizerChanged(const Equalizer&) override {}
  void OnPlaybackFailure(const PlaybackFailure& failure) override;

  // The failure that stopped playback, if one did.
  std::optional<PlaybackFailure> StoppingFailure();

 private:
  IVAradov* const engine_;
  const std::function<void(int32_t)> onStart_;
  Event stopped_{true, false};
  Ref<IMediaDecode> lastDecoder_;
  std::mutex failureLock_;
  std::optional<PlaybackFailure> stoppingFailure_;  // held, so that a new song is never mistaken for the last one
};

}  // namespace cz::engine
