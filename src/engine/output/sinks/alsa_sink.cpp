// Plays through ALSA (a sound card, or a sound server through its ALSA plugin).
#include <alsa/asoundlib.h>

#include <algorithm>

#include "engine/output/sinks/audio_sink.h"
#include "base/text.h"
#include "platform/tick.h"
#include "runtime/log.h"

namespace cz::engine {
namespace {

constexpr unsigned kLatencyUs = 200000;

// ALSA's own complaints go to the log instead of the terminal; the caller reports the failure.
void QuietAlsaErrors(const char*, int, const char*, int, const char*, ...) {}

class AlsaSink final : public IAudioSink {
 public:
  explicit AlsaSink(std::string device) : device_(std::move(device)) {}
  ~AlsaSink() override { Close(); }

  Result Open(const PcmFormat& format) override {
    Close();
    snd_lib_error_set_handler(QuietAlsaErrors);
    int err = snd_pcm_open(&pcm_, device_.c_str(), SND_PCM_STREAM_PLAYBACK, 0);
    if (err >= 0) {
      err = snd_pcm_set_params(pcm_, format.bitsPerSample == 8 ? SND_PCM_FORMAT_U8 : SND_PCM_FORMAT_S16_LE,
                               SND_PCM_ACCESS_RW_INTERLEAVED, format.channels, format.sampleRate, 1, kLatencyUs);
    }
    if (err < 0) {
      CZ_LOG_FAILURE(u"ALSA device %s: %s", device_, snd_strerror(err));
      Close();
      return kFailed;
    }
    rate_ = format.sampleRate;
    written_ = 0;
    return kOk;
  }
  void Close() override {
    if (pcm_) snd_pcm_close(pcm_);
    pcm_ = nullptr;
  }
  Result Write(const uint8_t* data, uint32_t frames) override {
    while (frames > 0) {
      snd_pcm_sframes_t n = snd_pcm_writei(pcm_, data, frames);
      if (n == -EAGAIN) continue;
      if (n < 0) n = snd_pcm_recover(pcm_, static_cast<int>(n), 1);
      if (n < 0) return kFailed;
      frames -= static_cast<uint32_t>(n);
      data += snd_pcm_frames_to_bytes(pcm_, n);
      written_ += static_cast<uint64_t>(n);
    }
    return kOk;
  }
  uint64_t HeardFrames() override {
    snd_pcm_sframes_t delay = 0;
    if (snd_pcm_state(pcm_) == SND_PCM_STATE_XRUN || snd_pcm_delay(pcm_, &delay) < 0) return written_;
    delay = std::clamp<snd_pcm_sframes_t>(delay, 0, static_cast<snd_pcm_sframes_t>(written_));
    return written_ - static_cast<uint64_t>(delay);
  }
  void WaitHeard(uint32_t ms) override {
    // The last frames of a song may be fewer than the start threshold.
    if (snd_pcm_state(pcm_) == SND_PCM_STATE_PREPARED && written_ > 0) snd_pcm_start(pcm_);
    SleepMs(ms);
  }
  void SetPaused(bool paused) override {
    if (snd_pcm_pause(pcm_, paused ? 1 : 0) < 0 && paused) {
      // Devices without pause lose what they buffered (at most the latency); it counts as heard.
      snd_pcm_drop(pcm_);
      snd_pcm_prepare(pcm_);
    }
  }
  void Drop() override {
    snd_pcm_drop(pcm_);
    snd_pcm_prepare(pcm_);
    written_ = 0;
  }
  std::u16string Name() const override { return u"alsa:" + Utf8ToUtf16(device_); }

 private:
  const std::string device_;
  snd_pcm_t* pcm_ = nullptr;
  uint32_t rate_ = 0;
  uint64_t written_ = 0;
};

}  // namespace

std::unique_ptr<IAudioSink> MakeAlsaSink(std::string device) { return std::make_unique<AlsaSink>(std::move(device)); }

}  // namespace cz::engine
