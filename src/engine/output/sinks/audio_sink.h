// Where the wave device's sound goes. Every call but Open, Close and Interrupt comes from the
// device's own thread.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/output/pcm_format.h"
#include "base/result.h"

namespace cz::engine {

class IAudioSink {
 public:
  virtual ~IAudioSink() = default;
  virtual Result Open(const PcmFormat& format) = 0;
  virtual void Close() = 0;
  // Blocks while the sink holds as much as it buffers.
  virtual Result Write(const uint8_t* data, uint32_t frames) = 0;
  // How many frames the device gives the sink at a time; 0: about 20 ms.
  virtual uint32_t PieceFrames() const { return 0; }
  // Any thread: how many times faster than real time the sink plays (a fast null sink); the
  // device's guess of the position between its looks runs at it.
  virtual uint32_t Speed() const { return 1; }
  // Frames written since Open or Drop that have been heard.
  virtual uint64_t HeardFrames() = 0;
  // Sleeps until more is heard, at most ms.
  virtual void WaitHeard(uint32_t ms) = 0;
  virtual void SetPaused(bool paused) = 0;
  // Any thread: a Write or WaitHeard sleeping on the clock returns now (the device has a reset,
  // pause or close to handle).
  virtual void Interrupt() {}
  // Forgets what is buffered; the counts restart at 0.
  virtual void Drop() = 0;
  // False for a recorder: it keeps the blocks as they arrive, before the device's levels.
  virtual bool HearsLevels() const { return true; }
  virtual std::u16string Name() const = 0;
  // Why the last Open or Write failed, naming the device or file; empty when it gave no reason.
  virtual std::u16string Failure() const { return {}; }
};

std::unique_ptr<IAudioSink> MakeNullSink(uint32_t speed);  // 0: as fast as possible
// The recording is written beside path and renamed over it when the sink is destroyed, unless a
// write failed: then it is removed and path stays as it was.
std::unique_ptr<IAudioSink> MakeWavRecorderSink(std::u16string path);
std::unique_ptr<IAudioSink> MakeAlsaSink(std::string device);

}  // namespace cz::engine
