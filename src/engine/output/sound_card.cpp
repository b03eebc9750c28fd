/*
 * Plays IFBuffer blocks through an IWaveOutDevice. WriteBlock wraps each block in a WaveHeader,
 * reused through free_, queues it and hands it to the device. The device's OnBlockDone callback
 * then retires the header, releases the block and sets room_ once a quarter second is free. lock_
 * guards the queues, byte counts and fade state that writers share with that callback. A pause
 * fades out the queued audio and pauses the device after the block in which the fade ends; blocks
 * written meanwhile wait in held_ until a resume fades them in.
 */
#include "engine/output/sound_card.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "engine/buffers/pcm_block.h"
#include "engine/engine_result.h"
#include "engine/output/pcm_ramp.h"

namespace cz::engine {

CMOSoundCard::CMOSoundCard(std::unique_ptr<IWaveOutDevice> device) : device_(std::move(device)) {}

CMOSoundCard::~CMOSoundCard() {
  CloseDevice();
  for (WaveHeader* h : free_) delete h;
}

// Reopening with the same format keeps the device and only cancels any fade; any other format
// closes the device first.
Result CMOSoundCard::OpenFormat(uint32_t sampleRate, uint32_t channels, uint32_t bitsPerSample) {
  const PcmFormat format{sampleRate, static_cast<uint16_t>(channels), static_cast<uint16_t>(bitsPerSample)};
  {
    std::lock_guard hold(lock_);
    fadeMode_ = kNoFade;
    if (open_ && format == format_) {
      room_.Set();
      return kOk;
    }
  }
  CloseDevice();
  if (!device_ || format.BlockAlign() == 0 || sampleRate == 0) return kFailed;
  {
    std::lock_guard hold(lock_);
    format_ = format;
    queuedBytes_ = 0;
    // One second of sound is the queue limit: 44100 Hz stereo 16-bit gives 176400 bytes.
    maxQueuedBytes_ = format.BytesPerSecond();
    playedBytes_ = 0;
  }
  if (device_->Open(format, [this](WaveHeader* h) { OnBlockDone(h); }) != kOk) return kFailed;
  std::lock_guard hold(lock_);
  open_ = true;
  room_.Set();
  return kOk;
}

Result CMOSoundCard::WaitForRoom() {
  // Passes only while room_ is set, and sets it again so that the following WriteBlock is not
  // blocked by this check.
  if (!room_.Wait()) return kFailed;
  room_.Set();
  return kOk;
}

WaveHeader* CMOSoundCard::TakeHeader() {
  if (free_.empty()) return new WaveHeader;
  WaveHeader* h = free_.front();
  free_.pop_front();
  return h;
}

IFBuffer* CMOSoundCard::Retire(WaveHeader* h) {
  IFBuffer* block = h->user;
  // The subtraction is clamped because OpenFormat and CloseDevice reset the count to 0 while
  // headers may still be retired.
  queuedBytes_ -= std::min<uint64_t>(queuedBytes_, h->length);
  *h = WaveHeader{};
  free_.push_back(h);
  return block;
}

// A quarter of a second of room before the decoder is woken: it then fills the queue with a few
// blocks at once instead of waking for every block played.
bool CMOSoundCard::HasRefillRoom() const { return queuedBytes_ + maxQueuedBytes_ / 4 <= maxQueuedBytes_; }

// Under lock_. A block the device refuses is given up at once, so that it neither stays counted
// nor holds its block.
Result CMOSoundCard::HandOver(WaveHeader* h) {
  h->flags = WaveHeader::kPrepared;
  if (device_->Write(h) == kOk) return kOk;
  // Both callers push h onto queued_ just before this call, so the find locates it.
  queued_.erase(std::find(queued_.begin(), queued_.end(), h));
  if (queued_.empty()) drained_.Set();
  if (pauseMark_ == h) pauseMark_ = nullptr;
  if (IFBuffer* block = Retire(h)) block->Release();
  if (HasRefillRoom()) room_.Set();
  return kWriteBlockFailed;
}

Result CMOSoundCard::WriteBlock(IFBuffer* buffer) {
  if (!buffer) return kFailed;
  // Blocks while the queue is full. Below, room_ is set again only while the queue stays under its
  // limit; otherwise OnBlockDone sets it later.
  room_.Wait();
  std::lock_guard hold(lock_);
  if (!open_) {
    room_.Set();
    return kFailed;
  }
  // The card keeps its own reference until Retire hands the block back for release.
  buffer->AddRef();
  WaveHeader* h = TakeHeader();
  h->data = buffer->GetData();
  h->length = static_cast<uint32_t>(buffer->GetSize());
  h->user = buffer;
  queuedBytes_ += h->length;
  if (queuedBytes_ < maxQueuedBytes_) room_.Set();
  // Once the fade-out has reached silence the device is pausing. New blocks wait in held_ unfaded,
  // and they still count in queuedBytes_.
  if (fadeMode_ == kFadingOut && fadePos_ == 0) {  // paused: kept until resumed
    held_.push_back(h);
    return kOk;
  }
  queued_.push_back(h);
  drained_.Reset();
  if (fadeMode_ == kFadingIn) {
    FadeIn(h->data, h->length, format_, fadePos_, fadeLen_);
    if (fadePos_ >= fadeLen_) fadeMode_ = kNoFade;
  } else if (fadeMode_ == kFadingOut) {
    FadeOut(h->data, h->length, format_, fadePos_, fadeLen_);
    // The fade ends inside this block, so OnBlockDone pauses the device when this block has
    // played.
    if (fadePos_ == 0) pauseMark_ = h;
  }
  return HandOver(h);
}

void CMOSoundCard::OnBlockDone(WaveHeader* h) {
  IFBuffer* block;
  bool pause = false, room;
  {
    std::lock_guard hold(lock_);
    playedBytes_ += h->length;
    if (fadeMode_ == kFadingOut && h == pauseMark_) {
      pauseMark_ = nullptr;
      pause = true;
    }
    if (auto it = std::find(queued_.begin(), queued_.end(), h); it != queued_.end()) queued_.erase(it);
    if (queued_.empty()) drained_.Set();
    block = Retire(h);
    room = HasRefillRoom();
  }
  // Set once the lock is given up, so that the woken decoder does not wait for it (a wake that
  // comes late lets at most one more block in).
  if (room) room_.Set();
  // Pause and Release run after the lock is released.
  if (pause) device_->Pause();
  if (block) block->Release();
}

void CMOSoundCard::SetPaused(bool on) {
  std::lock_guard hold(lock_);
  if (!open_) return;
  if (on) {
    if (fadeMode_ == kFadingOut) return;
    fadeMode_ = kFadingOut;
    // Half a second of frames, counted down from full level: 44100 Hz gives 22050.
    fadeLen_ = fadePos_ = format_.sampleRate * 500 / 1000;
    pauseMark_ = nullptr;
    // The blocks already queued are faded in place, so the fade starts with the audio still
    // waiting to play rather than after it.
    device_->EditQueued([this] {
      for (WaveHeader* h : queued_) {
        const bool wasFading = fadePos_ > 0;
        FadeOut(h->data, h->length, format_, fadePos_, fadeLen_);
        // The device pauses after the block in which the fade ends.
        if (wasFading && fadePos_ == 0) pauseMark_ = h;
      }
    });
    return;
  }
  if (fadeMode_ == kFadingIn) return;
  fadeMode_ = kFadingIn;
  fadeLen_ = format_.sampleRate * 500 / 1000;
  fadePos_ = 0;
  pauseMark_ = nullptr;
  std::deque<WaveHeader*> moved;
  // held_ is emptied first. Each held block is faded in order and handed to the device before
  // Restart resumes playback.
  moved.swap(held_);
  for (WaveHeader* h : moved) {
    queued_.push_back(h);
    drained_.Reset();
    if (fadeMode_ == kFadingIn) {
      FadeIn(h->data, h->length, format_, fadePos_, fadeLen_);
      if (fadePos_ >= fadeLen_) fadeMode_ = kNoFade;
    }
    HandOver(h);
  }
  room_.Set();
  device_->Restart();
}

void CMOSoundCard::ReleaseHeld() {
  std::vector<IFBuffer*> blocks;
  {
    std::lock_guard hold(lock_);
    for (WaveHeader* h : held_)
      if (IFBuffer* b = Retire(h)) blocks.push_back(b);
    held_.clear();
    if (HasRefillRoom()) room_.Set();
  }
  for (IFBuffer* b : blocks) b->Release();
}

void CMOSoundCard::Flush() {
  // Held blocks never reached the device, so they are released directly.
  ReleaseHeld();
  if (IsOpen()) device_->Reset();
  room_.Set();
  drained_.Set();  // a stop or seek also wakes a wait for the end
}

void CMOSoundCard::StopOutput() {
  {
    std::lock_guard hold(lock_);
    fadeMode_ = kNoFade;
    pauseMark_ = nullptr;
  }
  ReleaseHeld();
  if (IsOpen()) {
    device_->Reset();
    // A song stopped while paused must not leave the device paused for the next one.
    device_->Restart();
  }
  room_.Set();
}

bool CMOSoundCard::HasQueued() {
  std::lock_guard hold(lock_);
  return !queued_.empty();
}

bool CMOSoundCard::IsOpen() {
  std::lock_guard hold(lock_);
  return open_;
}

int64_t CMOSoundCard::GetPlayedTime() {
  uint64_t bytes = 0;
  uint64_t perSecond;
  {
    std::lock_guard hold(lock_);
    if (!open_) return 0;
    perSecond = format_.BytesPerSecond();
  }
  if (perSecond == 0 || !device_->GetPosition(bytes)) return 0;
  // Converts the device's byte position to ms: 352800 bytes at 176400 bytes per second gives 2000
  // ms.
  return static_cast<int64_t>(bytes * 1000 / perSecond);
}

uint32_t CMOSoundCard::LevelsFor(int32_t volume, int32_t balance) {
  auto level = [](double v) { return static_cast<uint32_t>(std::clamp(v, 0.0, 65535.0)); };
  // Each side scales volume by its share of the balance and is clamped to 0..65535. Volume 100
  // with balance 50 gives left 32767 and right 98302, clamped to 65535.
  const uint32_t left = level((100 - balance) * volume * 6.5535);
  const uint32_t right = level((100 + balance) * volume * 6.5535);
  return left | (right << 16);
}

Result CMOSoundCard::SetVolumeLevels(int32_t volume, int32_t balance) {
  // A closed card accepts the levels without applying them.
  if (!IsOpen()) return kOk;
  return device_->SetVolume(LevelsFor(volume, balance)) == kOk ? kOk : kFailed;
}

void CMOSoundCard::CloseDevice() {
  // The device is reset first, held blocks are released and the device is closed. Then queued_ is
  // cleared and drained_ is set, so nothing waits on blocks the device no longer has.
  if (!IsOpen()) return;
  device_->Reset();
  ReleaseHeld();
  device_->Close();
  std::lock_guard hold(lock_);
  open_ = false;
  queued_.clear();
  drained_.Set();
  queuedBytes_ = 0;
}

}  // namespace cz::engine
