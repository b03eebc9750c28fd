// The program's waveform-audio device: a thread hands the queued blocks to a sink in small
// pieces and returns each block once the sink has played it.
#pragma once
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/output/sinks/audio_sink.h"
#include "engine/output/wave_device.h"
#include "runtime/thread.h"

namespace cz::engine {

class CWaveOut final : public IWaveOutDevice {
 public:
  // fallBackToNull: when the sink can't be opened, say so and play into the paced null sink.
  CWaveOut(std::unique_ptr<IAudioSink> sink, bool fallBackToNull);
  ~CWaveOut() override;

  Result Open(const PcmFormat& format, DoneCallback done) override;
  void Close() override;
  Result Write(WaveHeader* header) override;
  Result Pause() override;
  Result Restart() override;
  Result Reset() override;
  bool GetPosition(uint64_t& bytes) override;
  Result SetVolume(uint32_t levels) override;
  void EditQueued(const std::function<void()>& edit) override;

  std::u16string SinkName() const { return sink_->Name(); }
  std::u16string Failure() override;

 private:
  void Run();
  // Under m_: what the sink says it has played.
  void NoteHeard(uint64_t heard);
  bool CompleteHeard(std::unique_lock<std::mutex>& lk);
  void WriteNextPiece(std::unique_lock<std::mutex>& lk);
  void DoReset(std::unique_lock<std::mutex>& lk);
  void ForgetWritten();
  // Returns every queued header, as a reset does.
  void ReturnAll(std::unique_lock<std::mutex>& lk);

  std::unique_ptr<IAudioSink> sink_;
  const bool fallBackToNull_;
  std::unique_ptr<CThread> thread_;
  std::mutex m_;
  std::condition_variable cv_;
  PcmFormat format_;
  DoneCallback done_;
  bool running_ = false;
  bool quit_ = false;
  bool paused_ = false;
  bool sinkPaused_ = false;
  uint64_t resetsAsked_ = 0;
  uint64_t resetsDone_ = 0;
  uint32_t levels_ = 0xFFFFFFFF;
  std::u16string failure_;  // set when the sink failed to play: nothing more is taken

  std::deque<WaveHeader*> queue_;  // handed over, not yet done, in order
  size_t written_ = 0;             // headers of queue_ fully given to the sink
  uint32_t offset_ = 0;            // bytes of queue_[written_] given to the sink
  std::deque<uint64_t> ends_;      // the sink frame at which each written header ends
  uint64_t sinkFrames_ = 0;        // frames given to the sink since open or reset
  uint64_t heard_ = 0;             // frames the sink has played
  uint64_t heardAt_ = 0;           // TickCount64 when heard_ last moved
  bool heardMoving_ = false;       // heard_ moved at the last look
  static constexpr uint64_t kMaxGuessMs = 250;
  static constexpr uint64_t kStillMs = 20;
  // The longest wait for the sink while it holds everything: the guess above needs a look now
  // and then.
  static constexpr uint64_t kMaxWaitMs = 100;
  std::vector<uint8_t> piece_;
};

}  // namespace cz::engine
