#include "engine/decoders/pcm_stream_decoder.h"

#include <mutex>

#include "engine/core/vaaradov.h"
#include "runtime/log.h"

namespace cz::engine {

CPcmStreamDecoder::~CPcmStreamDecoder() {
  // The thread holds a reference until it returns, so it has ended here; join it all the same.
  thread_.Join();
}

Result CPcmStreamDecoder::Start(IVAradov* engine, IMediaInput* input, int64_t startMs) {
  state_ = kStopped;
  seekBase_ = 0;
  seekPending_ = false;
  if (!engine || !input) return kFailed;
  engine_ = engine;
  Ref<IMediaOutput> output = engine->GetOutput();
  {
    std::lock_guard hold(lock_);
    input_ = input;
    output_ = output;
  }
  allocator_ = engine->GetAllocator();
  auto fail = [this](Result r) {
    Cleanup();
    engine_ = nullptr;
    return r;
  };
  if (!output || !allocator_) return fail(kFailed);
  int64_t length = 0;
  if (const Result r = OpenStream(*input, format_, length); r != kOk) return fail(r);
  lengthMs_ = length;
  openFormat_ = {};
  if (format_.sampleRate != 0) {
    if (const Result r = output->OpenFormat(format_.sampleRate, format_.channels, format_.bitsPerSample); r != kOk)
      return fail(r);
    openFormat_ = format_;
  }
  if (startMs > 0) {
    seekBase_ = startMs;
    seekPending_ = true;
  }
  std::unique_lock hold(lock_);
  if (stopRequested_) {
    hold.unlock();
    return fail(kFailed);
  }
  state_ = kPlaying;
  stopFlag_ = false;
  AddRef();  // the thread's own reference
  if (!thread_.Start([this] { return Run(); })) {
    hold.unlock();
    Release();
    state_ = kStopped;
    return fail(kFailed);
  }
  // One step below time-critical: the output must not starve while the user interface is busy.
  thread_.SetPriority(2);
  return kOk;
}

Ref<IMediaOutput> CPcmStreamDecoder::Output() {
  std::lock_guard hold(lock_);
  return output_;
}

int CPcmStreamDecoder::Run() {
  Ref<IMediaInput> inputRef;
  Ref<IMediaOutput> outputRef;
  {
    std::lock_guard hold(lock_);
    inputRef = input_;
    outputRef = output_;
  }
  IMediaInput& input = *inputRef;
  IMediaOutput& output = *outputRef;
  Result ended = kOk;  // why the song ended early: an output that can't play ends it
  while (!stopFlag_) {
    if (seekPending_) {
      SeekStream(input, seekBase_);
      output.Flush();
      seekPending_ = false;
      continue;
    }
    Ref<IFBuffer> block = allocator_->GetBuffer(BlockBytes());
    if (!block) break;
    const size_t n = ReadBlock(input, block->GetData(), block->GetCapacity());
    if (n == 0) {
      // The end: let the output play what it holds, unless a seek or a stop comes first.
      block.Reset();
      WaitPlayed(output);
      if (seekPending_ && !stopFlag_) continue;
      break;
    }
    block->SetSize(n);
    const PcmFormat format = BlockFormat();
    if (!(format == openFormat_) && !ChangeFormat(output, format)) break;
    output.WaitForRoom();
    if (stopFlag_) break;
    if (seekPending_) continue;  // the block is stale
    if (engine_->HasEffect()) engine_->ApplyEffect(block.get(), format);
    engine_->PostBlock(block.get(), format);
    if (const Result r = output.WriteBlock(block.get()); r != kOk && !stopFlag_ && !seekPending_) {
      ended = r;
      break;
    }
  }
  state_ = kStopped;
  output.StopOutput();
  IVAradov* engine = engine_;
  OnThreadEnd();
  Cleanup();
  engine->OnDecodeEnd(this, ended);
  Release();  // the thread's own reference; the engine still holds one, so this never destroys
  return 0;
}

void CPcmStreamDecoder::WaitPlayed(IMediaOutput& output) {
  // The flush of a stop or seek ends the wait; the bound only guards a flag raised without one.
  while (!stopFlag_ && !seekPending_ && output.HasQueued()) output.WaitDrained(100);
}

bool CPcmStreamDecoder::ChangeFormat(IMediaOutput& output, const PcmFormat& format) {
  WaitPlayed(output);
  if (output.IsOpen()) output.StopOutput();
  openFormat_ = {};
  // A refused format ends the song like its end: waiting for room on a closed output never returns.
  if (output.OpenFormat(format.sampleRate, format.channels, format.bitsPerSample) != kOk) {
    CZ_LOG_FAILURE(u"The sound output refused %d Hz, %d channels, %d bits.", int(format.sampleRate),
                   int(format.channels), int(format.bitsPerSample));
    return false;
  }
  openFormat_ = format;
  return true;
}

void CPcmStreamDecoder::Cleanup() {
  Ref<IMediaOutput> output;
  Ref<IMediaInput> input;
  {
    std::lock_guard hold(lock_);
    output = std::move(output_);
    input = std::move(input_);
  }
  allocator_.Reset();
}

Result CPcmStreamDecoder::PauseDecoding() {
  state_ = kPaused;
  if (Ref<IMediaOutput> out = Output()) out->SetPaused(true);
  return kOk;
}

Result CPcmStreamDecoder::ResumeDecoding() {
  state_ = kPlaying;
  if (Ref<IMediaOutput> out = Output()) out->SetPaused(false);
  return kOk;
}

Result CPcmStreamDecoder::StopDecoding() {
  {
    std::lock_guard hold(lock_);
    stopRequested_ = true;
  }
  stopFlag_ = true;
  // Wakes a thread waiting for room (a paused song would wait for ever, a playing one up to a second).
  if (Ref<IMediaOutput> out = Output()) out->Flush();
  Join();
  return kOk;
}

void CPcmStreamDecoder::Join() { thread_.Join(); }

Result CPcmStreamDecoder::SeekDecoding(int64_t ms) {
  seekBase_ = ms < 0 ? 0 : ms;
  seekPending_ = true;
  if (Ref<IMediaOutput> out = Output()) out->Flush();
  return kOk;
}

int64_t CPcmStreamDecoder::GetPlayPosition() {
  Ref<IMediaOutput> out = Output();
  return (out ? out->GetPlayedTime() : 0) + seekBase_;
}

Result CPcmStreamDecoder::SetLevel(int32_t volume, int32_t balance) {
  if (Ref<IMediaOutput> out = Output()) return out->SetVolumeLevels(volume, balance);
  return kOk;
}

}  // namespace cz::engine
