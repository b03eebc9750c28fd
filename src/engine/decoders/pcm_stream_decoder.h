// The decoding thread every decoder shares: read a block, wait for room in the output, hand the
// block to the engine and the output, follow seeks, drain at the end and tell the engine.
// A decoder supplies its stream: header, block reading and positioning.
#pragma once
#include <atomic>
#include <memory>
#include <mutex>

#include "engine/buffers/pcm_block.h"
#include "engine/decoders/media_decode.h"
#include "engine/input/media_input.h"
#include "engine/output/media_output.h"
#include "engine/output/pcm_format.h"
#include "runtime/thread.h"

namespace cz::engine {

class CPcmStreamDecoder : public RefCounted<IMediaDecode> {
 public:
  Result Start(IVAradov* engine, IMediaInput* input, int64_t startMs = 0) override;
  Result PauseDecoding() override;
  Result ResumeDecoding() override;
  bool IsPaused() override { return state_.load() == kPaused; }
  Result StopDecoding() override;
  void Join() override;
  int64_t GetDuration() override { return lengthMs_.load(); }
  Result SeekDecoding(int64_t ms) override;
  int64_t GetPlayPosition() override;
  Result SetLevel(int32_t volume, int32_t balance) override;
  bool IsSeekable() override { return true; }

 protected:
  ~CPcmStreamDecoder() override;

  // Reads the header: the format and the length in ms. A format with a sample rate of 0 is not
  // known yet: the output is then opened at the first block.
  virtual Result OpenStream(IMediaInput& input, PcmFormat& format, int64_t& lengthMs) = 0;
  // The size of one block request.
  virtual size_t BlockBytes() const = 0;
  // Up to capacity bytes of PCM; 0 at the end of the stream.
  virtual size_t ReadBlock(IMediaInput& input, uint8_t* data, size_t capacity) = 0;
  // Positions the stream at ms.
  virtual void SeekStream(IMediaInput& input, int64_t ms) = 0;
  virtual void OnThreadEnd() {}
  // The format of the block ReadBlock filled last; a change reopens the output.
  virtual PcmFormat BlockFormat() const { return format_; }

  int State() const { return state_.load(); }
  void SetState(int state) { state_ = state; }
  bool SeekPending() const { return seekPending_.load(); }
  int64_t SeekBase() const { return seekBase_.load(); }
  bool Stopping() const { return stopFlag_.load(); }
  void SetLength(int64_t ms) { lengthMs_ = ms; }
  Ref<IMediaOutput> Output();

 private:
  int Run();
  void Cleanup();
  // Until the output has played what it holds, or a stop or seek comes.
  void WaitPlayed(IMediaOutput& output);
  // Plays out what the old format queued and opens the output with the new one; false when refused.
  bool ChangeFormat(IMediaOutput& output, const PcmFormat& format);

  IVAradov* engine_ = nullptr;
  Ref<IMediaInput> input_;
  Ref<IMediaOutput> output_;
  Ref<IMemAllocator> allocator_;
  PcmFormat format_;
  PcmFormat openFormat_;  // what the output was opened with; empty while not open
  std::atomic<int> state_{kStopped};
  std::atomic<bool> stopFlag_{false};
  std::atomic<int64_t> seekBase_{0};
  std::atomic<bool> seekPending_{false};
  std::atomic<int64_t> lengthMs_{0};
  // Guards input_ and output_, which the thread lets go while others may read them, and makes a
  // stop that comes before the thread starts keep it from starting.
  std::mutex lock_;
  bool stopRequested_ = false;
  CThread thread_;
};

}  // namespace cz::engine
