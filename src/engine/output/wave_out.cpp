#include "engine/output/wave_out.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/engine_result.h"
#include "engine/output/pcm_ramp.h"
#include "base/text.h"
#include "platform/tick.h"
#include "runtime/log.h"

namespace cz::engine {

CWaveOut::CWaveOut(std::unique_ptr<IAudioSink> sink, bool fallBackToNull)
    : sink_(std::move(sink)), fallBackToNull_(fallBackToNull) {}

CWaveOut::~CWaveOut() { Close(); }

Result CWaveOut::Open(const PcmFormat& format, DoneCallback done) {
  Close();
  if (format.BlockAlign() == 0 || format.sampleRate == 0) return kFailed;
  {
    std::lock_guard lk(m_);
    failure_.clear();
  }
  if (sink_->Open(format) != kOk) {
    if (!fallBackToNull_) {
      std::lock_guard lk(m_);
      failure_ = sink_->Failure();
      if (failure_.empty()) failure_ = u"the sound device " + sink_->Name() + u" can't be opened";
      return kFailed;
    }
    const std::u16string message = u"The sound device " + sink_->Name() + u" can't be opened; playing silently.";
    CZ_LOG_FAILURE(u"%s", message);
    std::fprintf(stderr, "cadenzo: %s\n", Utf16ToUtf8(message).c_str());
    sink_ = MakeNullSink(1);
    if (sink_->Open(format) != kOk) return kFailed;
  }
  {
    std::lock_guard lk(m_);
    format_ = format;
    done_ = std::move(done);
    quit_ = paused_ = sinkPaused_ = false;
    sinkFrames_ = heard_ = 0;
    heardMoving_ = false;
    written_ = offset_ = 0;
    // Pieces of about 20 ms keep pause, reset and the position prompt, unless the sink takes
    // its sound in larger periods.
    const uint32_t frames = sink_->PieceFrames();
    piece_.resize((frames ? frames : std::max<size_t>(256, format.sampleRate / 50)) * format.BlockAlign());
    running_ = true;
  }
  thread_ = std::make_unique<CThread>();
  if (!thread_->Start([this] {
        Run();
        return 0;
      })) {
    running_ = false;
    sink_->Close();
    return kFailed;
  }
  return kOk;
}

void CWaveOut::Close() {
  {
    std::lock_guard lk(m_);
    if (!running_) return;
    quit_ = true;
  }
  cv_.notify_all();
  sink_->Interrupt();
  thread_->Join();
  std::deque<WaveHeader*> left;
  {
    std::lock_guard lk(m_);
    running_ = false;
    left.swap(queue_);
    ends_.clear();
  }
  for (WaveHeader* h : left) {
    h->flags |= WaveHeader::kDone;
    done_(h);
  }
  sink_->Close();
}

Result CWaveOut::Write(WaveHeader* header) {
  {
    std::lock_guard lk(m_);
    if (!running_ || !failure_.empty()) return kWriteBlockFailed;
    header->flags &= ~WaveHeader::kDone;
    queue_.push_back(header);
  }
  cv_.notify_all();
  return kOk;
}

Result CWaveOut::Pause() {
  {
    std::lock_guard lk(m_);
    paused_ = true;
  }
  cv_.notify_all();
  sink_->Interrupt();
  return kOk;
}

Result CWaveOut::Restart() {
  {
    std::lock_guard lk(m_);
    paused_ = false;
  }
  cv_.notify_all();
  return kOk;
}

Result CWaveOut::Reset() {
  std::unique_lock lk(m_);
  if (!running_) return kFailed;
  // The blocks come back at once and the thread drops what the sink holds when its write returns:
  // a sound server may hold a write for a second, and the caller is often the window's thread.
  // The thread writes from its own copy, so no block is read after this.
  ++resetsAsked_;
  ReturnAll(lk);
  cv_.notify_all();
  sink_->Interrupt();
  return kOk;
}

bool CWaveOut::GetPosition(uint64_t& bytes) {
  std::lock_guard lk(m_);
  if (!running_) return false;
  uint64_t frames = heard_;
  // The thread looks at the sink only when it wakes, which a paced sink makes rare: between
  // looks a sink seen playing is taken to go on at its rate, up to what it was given.
  if (heardMoving_ && !paused_ && !sinkPaused_) {
    const uint64_t since = std::min<uint64_t>(TickCount64() - heardAt_, kMaxGuessMs);
    frames = std::min(sinkFrames_, heard_ + since * format_.sampleRate * sink_->Speed() / 1000);
  }
  bytes = frames * format_.BlockAlign();
  return true;
}

Result CWaveOut::SetVolume(uint32_t levels) {
  std::lock_guard lk(m_);
  levels_ = levels;
  return kOk;
}

void CWaveOut::EditQueued(const std::function<void()>& edit) {
  std::lock_guard lk(m_);
  edit();
}

std::u16string CWaveOut::Failure() {
  std::lock_guard lk(m_);
  return failure_;
}

void CWaveOut::Run() {
  std::unique_lock lk(m_);
  while (!quit_) {
    if (resetsDone_ < resetsAsked_) {
      DoReset(lk);
      continue;
    }
    if (paused_ != sinkPaused_) {
      sinkPaused_ = paused_;
      lk.unlock();
      sink_->SetPaused(sinkPaused_);
      lk.lock();
      continue;
    }
    if (!failure_.empty()) {
      // A sink that can't play takes nothing more: what is queued goes back at once.
      if (!queue_.empty()) ReturnAll(lk);
      else cv_.wait(lk);
      continue;
    }
    NoteHeard(sink_->HeardFrames());
    if (CompleteHeard(lk)) continue;
    if (paused_) {
      cv_.wait(lk);
    } else if (written_ < queue_.size()) {
      WriteNextPiece(lk);
    } else if (!queue_.empty()) {
      // All with the sink: look again when the first block should have been heard.
      const uint64_t left = ends_.front() > heard_ ? ends_.front() - heard_ : 0;
      const auto ms = static_cast<uint32_t>(std::min<uint64_t>(left * 1000 / format_.sampleRate + 1, kMaxWaitMs));
      lk.unlock();
      sink_->WaitHeard(ms);
      lk.lock();
    } else {
      cv_.wait(lk);
    }
  }
}

void CWaveOut::NoteHeard(uint64_t heard) {
  const uint64_t now = TickCount64();
  if (heard > heard_) {
    heard_ = heard;
    heardAt_ = now;
    heardMoving_ = true;
  } else if (now - heardAt_ >= kStillMs) {
    heardMoving_ = false;  // a look soon after the last move may just be too early to see one
  }
}

// Returns the first header if the sink has played it; true when one completed.
bool CWaveOut::CompleteHeard(std::unique_lock<std::mutex>& lk) {
  if (ends_.empty() || ends_.front() > heard_) return false;
  WaveHeader* h = queue_.front();
  queue_.pop_front();
  ends_.pop_front();
  --written_;
  h->flags |= WaveHeader::kDone;
  lk.unlock();
  done_(h);
  lk.lock();
  return true;
}

void CWaveOut::WriteNextPiece(std::unique_lock<std::mutex>& lk) {
  WaveHeader* h = queue_[written_];
  const uint32_t align = format_.BlockAlign();
  const uint32_t frames = static_cast<uint32_t>(std::min<size_t>((h->length - offset_) / align, piece_.size() / align));
  if (frames > 0) {
    const size_t bytes = size_t(frames) * align;
    std::memcpy(piece_.data(), h->data + offset_, bytes);
    if (sink_->HearsLevels()) ScaleLevels(piece_.data(), bytes, format_, levels_ & 0xFFFF, levels_ >> 16);
    const uint64_t resets = resetsAsked_;
    lk.unlock();
    const Result r = sink_->Write(piece_.data(), frames);
    lk.lock();
    if (resets != resetsAsked_) return;  // what was written is dropped with the rest
    if (r != kOk) {
      failure_ = sink_->Failure();
      if (failure_.empty()) failure_ = u"the sound device " + sink_->Name() + u" failed to play";
      CZ_LOG_FAILURE(u"%s", failure_);
      return;
    }
    sinkFrames_ += frames;
    offset_ += static_cast<uint32_t>(bytes);
  }
  if (h->length - offset_ < align) {  // a trailing partial frame is not played
    ends_.push_back(sinkFrames_);
    ++written_;
    offset_ = 0;
  }
}

// Blocks queued since the reset belong to what plays next: they stay, none of them written yet.
void CWaveOut::DoReset(std::unique_lock<std::mutex>& lk) {
  const uint64_t target = resetsAsked_;
  lk.unlock();
  sink_->Drop();
  lk.lock();
  ForgetWritten();
  resetsDone_ = target;
}

// Nothing is with the sink any more (dropped), or nothing will be (returned).
void CWaveOut::ForgetWritten() {
  ends_.clear();
  written_ = offset_ = 0;
  sinkFrames_ = heard_ = 0;
  heardMoving_ = false;
}

void CWaveOut::ReturnAll(std::unique_lock<std::mutex>& lk) {
  std::deque<WaveHeader*> dropped;
  dropped.swap(queue_);
  ForgetWritten();
  lk.unlock();
  for (WaveHeader* h : dropped) {
    h->flags |= WaveHeader::kDone;
    done_(h);
  }
  lk.lock();
}

}  // namespace cz::engine
