// Plays into nothing, paced by the steady clock (or instantly at speed 0).
#include <algorithm>

#include "engine/output/sinks/audio_sink.h"
#include "engine/output/sinks/sink_sleep.h"
#include "platform/tick.h"

namespace cz::engine {
namespace {

class NullSink final : public IAudioSink {
 public:
  explicit NullSink(uint32_t speed) : speed_(speed) {}

  Result Open(const PcmFormat& format) override {
    rate_ = format.sampleRate ? format.sampleRate : 1;
    Drop();
    return kOk;
  }
  void Close() override {}
  Result Write(const uint8_t*, uint32_t frames) override {
    Advance();
    written_ += frames;
    if (speed_ == 0) return kOk;
    // Up to about 200 ms ahead of the clock, like a device buffer; once full it sleeps until
    // only 40 ms are left, so that the device's thread wakes a few times a second, not per piece.
    const uint64_t ahead = written_ - heard_;
    if (ahead > rate_ / 5 && !paused_) Sleep((ahead - rate_ / 25) * 1000 / (uint64_t(rate_) * speed_));
    return kOk;
  }
  uint32_t Speed() const override { return speed_; }
  uint64_t HeardFrames() override {
    Advance();
    return heard_;
  }
  void WaitHeard(uint32_t ms) override {
    if (speed_ == 0 || paused_) {
      if (paused_) Sleep(ms);
      return;
    }
    Advance();
    const uint64_t left = written_ - heard_;
    Sleep(std::min<uint64_t>(ms, left * 1000 / (uint64_t(rate_) * speed_) + 1));
  }
  void Interrupt() override { sleep_.Interrupt(); }
  void SetPaused(bool paused) override {
    Advance();
    paused_ = paused;
  }
  void Drop() override {
    written_ = heard_ = 0;
    carry_ = 0;
    last_ = TickCount64();
  }
  std::u16string Name() const override { return u"null"; }

 private:
  void Sleep(uint64_t ms) { sleep_.Sleep(ms); }
  void Advance() {
    const uint64_t now = TickCount64();
    if (speed_ == 0) {
      heard_ = written_;
    } else if (!paused_) {
      carry_ += (now - last_) * rate_ * speed_;
      heard_ = std::min(written_, heard_ + carry_ / 1000);
      carry_ %= 1000;
      if (heard_ == written_) carry_ = 0;  // an idle sink does not bank time
    }
    last_ = now;
  }

  const uint32_t speed_;
  uint32_t rate_ = 1;
  uint64_t written_ = 0;
  uint64_t heard_ = 0;
  uint64_t carry_ = 0;
  uint64_t last_ = 0;
  bool paused_ = false;
  SinkSleep sleep_;
};

}  // namespace

std::unique_ptr<IAudioSink> MakeNullSink(uint32_t speed) { return std::make_unique<NullSink>(speed); }

}  // namespace cz::engine
