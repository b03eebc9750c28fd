// Where decoders write their PCM blocks.
#pragma once
#include <cstdint>
#include <string>

#include "engine/ref_counted.h"
#include "base/result.h"

namespace cz::engine {

class IFBuffer;
class IVAradov;

class IMediaOutput {
 public:
  virtual int32_t AddRef() = 0;
  virtual int32_t Release() = 0;
  virtual std::u16string GetName() = 0;
  virtual Result Attach(IVAradov* engine) = 0;
  virtual Result Detach() = 0;
  // 1 when the device can't be opened.
  virtual Result OpenFormat(uint32_t sampleRate, uint32_t channels, uint32_t bitsPerSample) = 0;
  // Waits until less than a second of sound is queued.
  virtual Result WaitForRoom() = 0;
  // The output takes its own reference to the block.
  virtual Result WriteBlock(IFBuffer* buffer) = 0;
  virtual void Flush() = 0;
  virtual void SetPaused(bool on) = 0;
  virtual bool HasQueued() = 0;
  // Waits at most ms until nothing is queued; a flush ends the wait too.
  virtual void WaitDrained(uint32_t ms) = 0;
  virtual void StopOutput() = 0;
  virtual bool IsOpen() = 0;
  virtual int64_t GetPlayedTime() = 0;  // ms since the last open or flush
  virtual Result SetVolumeLevels(int32_t volume, int32_t balance) = 0;
  // Why the device could not be opened or stopped playing, naming it; empty while it works.
  virtual std::u16string GetFailure() { return {}; }

 protected:
  virtual ~IMediaOutput() = default;
};

}  // namespace cz::engine
