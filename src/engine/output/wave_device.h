// The waveform-audio device the sound output plays through: blocks are handed over in order and
// each is returned through the done callback once it has been played.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/output/pcm_format.h"
#include "base/result.h"

namespace cz::engine {

class IFBuffer;

struct WaveHeader {
  enum Flags : uint32_t { kDone = 1, kPrepared = 2 };
  uint8_t* data = nullptr;
  uint32_t length = 0;
  IFBuffer* user = nullptr;  // the block whose bytes these are; its reference belongs to the header
  uint32_t flags = 0;
};

class IWaveOutDevice {
 public:
  using DoneCallback = std::function<void(WaveHeader*)>;

  virtual ~IWaveOutDevice() = default;
  virtual Result Open(const PcmFormat& format, DoneCallback done) = 0;
  // Headers still queued complete first.
  virtual void Close() = 0;
  virtual Result Write(WaveHeader* header) = 0;
  virtual Result Pause() = 0;
  virtual Result Restart() = 0;
  // Every queued header completes before Reset returns; the position restarts at 0. A paused
  // device stays paused.
  virtual Result Reset() = 0;
  // Bytes played since the last open or reset.
  virtual bool GetPosition(uint64_t& bytes) = 0;
  // left in the low 16 bits, right in the high 16 bits.
  virtual Result SetVolume(uint32_t levels) = 0;
  // Runs edit while the device reads none of the queued blocks, so that they can be changed in place.
  virtual void EditQueued(const std::function<void()>& edit) = 0;
  // Why the device failed to open or to play: after a failure to play every queued header has
  // completed and Write refuses more. Empty while it works.
  virtual std::u16string Failure() { return {}; }
};

// The device chosen by CADENZO_AUDIO, else the setting "AudioOutput", else "alsa":
// "alsa[:DEVICE]", "null[:SPEED]" (SPEED 0: as fast as possible), "wav:PATH".
std::u16string ConfiguredAudioOutput();
// nullptr for a choice that names no sink; why in error.
std::unique_ptr<IWaveOutDevice> MakeWaveOutDevice(std::u16string_view choice, std::u16string* error = nullptr);

}  // namespace cz::engine
