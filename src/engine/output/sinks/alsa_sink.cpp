// Plays through ALSA (a sound card, or a sound server through its ALSA plugin).
#include <alsa/asoundlib.h>

#include <algorithm>

#include "engine/output/sinks/audio_sink.h"
#include "engine/output/sinks/sink_sleep.h"
#include "base/text.h"
#include "runtime/log.h"

namespace cz::engine {
namespace {

// The device buffers 300 ms in three periods and is given whole periods: the device's thread
// and the sound server's wake ten times a second, not at every 20 ms piece, while the levels
// (applied before the buffer) and a pause's fade are heard within 300 ms.
constexpr unsigned kBufferUs = 300000;
constexpr unsigned kPeriodUs = 100000;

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
    if (err >= 0) err = Configure(format);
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
  uint32_t PieceFrames() const override { return period_; }
  uint64_t HeardFrames() override {
    snd_pcm_sframes_t delay = 0;
    if (snd_pcm_state(pcm_) == SND_PCM_STATE_XRUN || snd_pcm_delay(pcm_, &delay) < 0) return written_;
    delay = std::clamp<snd_pcm_sframes_t>(delay, 0, static_cast<snd_pcm_sframes_t>(written_));
    return written_ - static_cast<uint64_t>(delay);
  }
  void WaitHeard(uint32_t ms) override {
    // The last frames of a song may be fewer than the start threshold.
    if (snd_pcm_state(pcm_) == SND_PCM_STATE_PREPARED && written_ > 0) snd_pcm_start(pcm_);
    sleep_.Sleep(ms);
  }
  void Interrupt() override { sleep_.Interrupt(); }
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
  int Configure(const PcmFormat& format) {
    snd_pcm_hw_params_t* hw;
    snd_pcm_hw_params_alloca(&hw);
    unsigned bufferUs = kBufferUs, periodUs = kPeriodUs;
    snd_pcm_uframes_t period = 0, buffer = 0;
    int err = snd_pcm_hw_params_any(pcm_, hw);
    if (err >= 0) err = snd_pcm_hw_params_set_rate_resample(pcm_, hw, 1);
    if (err >= 0) err = snd_pcm_hw_params_set_access(pcm_, hw, SND_PCM_ACCESS_RW_INTERLEAVED);
    if (err >= 0)
      err =
          snd_pcm_hw_params_set_format(pcm_, hw, format.bitsPerSample == 8 ? SND_PCM_FORMAT_U8 : SND_PCM_FORMAT_S16_LE);
    if (err >= 0) err = snd_pcm_hw_params_set_channels(pcm_, hw, format.channels);
    if (err >= 0) err = snd_pcm_hw_params_set_rate(pcm_, hw, format.sampleRate, 0);
    if (err >= 0) err = snd_pcm_hw_params_set_buffer_time_near(pcm_, hw, &bufferUs, nullptr);
    if (err >= 0) err = snd_pcm_hw_params_set_period_time_near(pcm_, hw, &periodUs, nullptr);
    if (err >= 0) err = snd_pcm_hw_params(pcm_, hw);
    if (err >= 0) err = snd_pcm_hw_params_get_period_size(hw, &period, nullptr);
    if (err >= 0) err = snd_pcm_hw_params_get_buffer_size(hw, &buffer);
    if (err < 0) return err;
    if (period == 0) return -EINVAL;
    snd_pcm_sw_params_t* sw;
    snd_pcm_sw_params_alloca(&sw);
    err = snd_pcm_sw_params_current(pcm_, sw);
    // Playback starts once the buffer is full, and a write waits for a whole period of room.
    if (err >= 0) err = snd_pcm_sw_params_set_start_threshold(pcm_, sw, buffer / period * period);
    if (err >= 0) err = snd_pcm_sw_params_set_avail_min(pcm_, sw, period);
    if (err >= 0) err = snd_pcm_sw_params(pcm_, sw);
    period_ = static_cast<uint32_t>(period);
    return err;
  }

  const std::string device_;
  snd_pcm_t* pcm_ = nullptr;
  uint32_t rate_ = 0;
  uint64_t written_ = 0;
  uint32_t period_ = 0;
  SinkSleep sleep_;
};

}  // namespace

std::unique_ptr<IAudioSink> MakeAlsaSink(std::string device) { return std::make_unique<AlsaSink>(std::move(device)); }

}  // namespace cz::engine
