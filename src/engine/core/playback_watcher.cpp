#include "engine/core/playback_watcher.h"

namespace cz::engine {

bool CPlaybackWatcher::WaitStopped(uint32_t timeoutMs) {
  for (;;) {
    if (!stopped_.Wait(timeoutMs)) return false;
    stopped_.Reset();  // before looking, so that a stop reported meanwhile is not lost
    if (engine_->GetState() == kStateStopped) return true;
  }
}

void CPlaybackWatcher::OnStateChanged(int32_t state) {
  if (state == kStateStopped) {
    lastDecoder_.Reset();
    stopped_.Set();
    return;
  }
  stopped_.Reset();
  if (state != kStatePlaying) return;
  Ref<IMediaDecode> decoder = engine_->GetDecoder();
  if (!decoder || decoder == lastDecoder_) return;  // a resume, or the same song reported again
  lastDecoder_ = decoder;
  if (onStart_) onStart_(engine_->GetCurrentIndex());
}

void CPlaybackWatcher::OnPlaybackFailure(const PlaybackFailure& failure) {
  if (!failure.stopped) return;
  std::lock_guard hold(failureLock_);
  stoppingFailure_ = failure;
}

std::optional<PlaybackFailure> CPlaybackWatcher::StoppingFailure() {
  std::lock_guard hold(failureLock_);
  return stoppingFailure_;
}

}  // namespace cz::engine
