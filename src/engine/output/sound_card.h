// CMOSoundCard: plays PCM blocks through a wave device, at most a second ahead, with half-second
// fades on pause and resume, the played time from the device's position, and volume and balance
// as the device's channel levels.
#pragma once
#include <deque>
#include <memory>

#include "engine/output/media_output.h"
#include "engine/output/wave_device.h"
#include "base/sync.h"

namespace cz::engine {

class CMOSoundCard final : public RefCounted<IMediaOutput> {
 public:
  static constexpr char16_t kName[] = u"VAradov soundcard output 1.0";

  explicit CMOSoundCard(std::unique_ptr<IWaveOutDevice> device);

  std::u16string GetName() override { return kName; }
  Result Attach(IVAradov*) override { return kOk; }
  Result Detach() override { return kOk; }
  Result OpenFormat(uint32_t sampleRate, uint32_t channels, uint32_t bitsPerSample) override;
  Result WaitForRoom() override;
  Result WriteBlock(IFBuffer* buffer) override;
  void Flush() override;
  void SetPaused(bool on) override;
  bool HasQueued() override;
  void WaitDrained(uint32_t ms) override { drained_.Wait(ms); }
  void StopOutput() override;
  bool IsOpen() override;
  int64_t GetPlayedTime() override;
  Result SetVolumeLevels(int32_t volume, int32_t balance) override;
  std::u16string GetFailure() override { return device_ ? device_->Failure() : std::u16string(); }

  // The device levels for a volume and balance: left low 16 bits, right high.
  static uint32_t LevelsFor(int32_t volume, int32_t balance);

 private:
  enum FadeMode { kNoFade = 0, kFadingIn = 1, kFadingOut = 2 };

  ~CMOSoundCard() override;
  void OnBlockDone(WaveHeader* h);
  void CloseDevice();
  WaveHeader* TakeHeader();
  // Under lock_: returns the header to the free list and the block it carried; the caller wakes
  // the decoder when there is room.
  IFBuffer* Retire(WaveHeader* h);
  bool HasRefillRoom() const;
  void ReleaseHeld();
  Result HandOver(WaveHeader* h);

  std::unique_ptr<IWaveOutDevice> device_;
  Event room_{false, true};
  Event drained_{true, true};  // set while queued_ is empty
  Mutex lock_;
  bool open_ = false;
  PcmFormat format_;
  std::deque<WaveHeader*> free_;
  std::deque<WaveHeader*> queued_;
  std::deque<WaveHeader*> held_;
  uint64_t queuedBytes_ = 0;
  uint64_t maxQueuedBytes_ = 0;
  int fadeMode_ = kNoFade;
  uint32_t fadePos_ = 0;
  uint32_t fadeLen_ = 0;
  WaveHeader* pauseMark_ = nullptr;
  uint64_t playedBytes_ = 0;
};

}  // namespace cz::engine
