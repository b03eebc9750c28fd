/*
 * CVAradov plays a playlist. For the current entry it opens an input and a decoder, and it shares
 * one sound-card output across songs. It tracks the play state, moves through the list in order or
 * in a shuffle order, and tells listeners through Notify. control_ serializes user operations and
 * is taken again by nested calls such as PlayFrom into Seek. playLock_ guards the decoder, input,
 * output, state and generation. playlistLock_ guards the list, current index and shuffle order. A
 * decoder that ends only posts a request, and the advancer thread started by Init runs Advance.
 * The generation counter lets a stale advance see that it is no longer wanted.
 */
#include "engine/core/engine.h"

#include <algorithm>
#include <cstdio>

#include "engine/buffers/pcm_block.h"
#include "engine/engine_result.h"
#include "engine/output/sound_card.h"
#include "base/text.h"
#include "platform/tick.h"
#include "runtime/log.h"

namespace cz::engine {
namespace {

// How many of the most recent blocks PostBlock keeps.
constexpr size_t kRecentBlocks = 9;

// The copy is made into the return value before hold is destroyed, so the read happens under the
// lock.
template <class T>
T Locked(Mutex& m, const T& value) {
  std::lock_guard hold(m);
  return value;
}

// Builds the device named in the configuration. On failure it logs, writes to stderr, and falls
// back to the "null" device, so playback continues silently.
std::unique_ptr<IWaveOutDevice> ConfiguredDevice() {
  const std::u16string choice = ConfiguredAudioOutput();
  std::u16string error;
  if (auto device = MakeWaveOutDevice(choice, &error)) return device;
  const std::u16string message = error + u"; playing silently.";
  CZ_LOG_FAILURE(u"%s", message);
  std::fprintf(stderr, "cadenzo: %s\n", Utf16ToUtf8(message).c_str());
  return MakeWaveOutDevice(u"null");
}

}  // namespace

CVAradov::CVAradov(EngineOptions options)
    : options_(std::move(options)), random_(static_cast<uint32_t>(TickCount()) | 1u) {
  // The list is given link_, whose owner is this engine; the destructor clears owner under
  // link_->m.
  playlist_ = Ref<IPlaylist>(new CPlaylist(link_));
  link_->owner = this;
}

namespace {
std::mutex g_instanceLock;
IVAradov* g_instance = nullptr;
}  // namespace

CVAradov::~CVAradov() {
  {
    std::lock_guard hold(g_instanceLock);
    // Cleared only if it still points here: VAradovInstance may already have installed a new
    // engine after TryAddRef refused this one.
    if (g_instance == this) g_instance = nullptr;
  }
  destroying_ = true;
  {
    std::lock_guard hold(link_->m);
    link_->owner = nullptr;
  }
  {
    std::lock_guard lk(advanceM_);
    // Set under advanceM_ before the notify, so AdvanceLoop's wait predicate cannot miss it.
    advanceQuit_ = true;
  }
  advanceCv_.notify_all();
  // The advancer is joined before the decoder stops, so no Advance can start a song during
  // teardown.
  advancer_.Join();
  StopDecoder();
  ReapRetired();
  {
    std::lock_guard hold(blockLock_);
    recentBlocks_.clear();
  }
  output_.Reset();
  currentMedia_.Reset();
  playlist_.Reset();
  allocator_.Reset();
  sinks_.clear();
}

Result CVAradov::Init() {
  // allocator_ marks that Init already ran, so a second call does nothing.
  if (allocator_) return kOk;
  allocator_ = Ref<IMemAllocator>(new CMemAllocator);
  if (!advancer_.Start([this] {
        AdvanceLoop();
        return 0;
      }))
    return kFailed;
  return kOk;
}

Ref<IMediaInput> CVAradov::GetInput() { return Locked(playLock_, input_); }
Ref<IMediaOutput> CVAradov::GetOutput() { return Locked(playLock_, output_); }
Ref<IMediaDecode> CVAradov::GetDecoder() { return Locked(playLock_, decoder_); }
int32_t CVAradov::GetState() { return Locked(playLock_, state_); }
int32_t CVAradov::GetCurrentIndex() { return Locked(playlistLock_, currentIndex_); }
Ref<IPlaylist> CVAradov::GetPlaylist() { return Locked(playlistLock_, playlist_); }

void CVAradov::Notify(const std::function<void(IMPEvent&)>& call) {
  std::lock_guard hold(sinkLock_);
  const std::vector<Ref<IMPEvent>> sinks = sinks_;  // a listener may remove itself
  for (const auto& s : sinks) call(*s);
}

// ---- playing ---------------------------------------------------------------------------------

Result CVAradov::PlayFrom(int64_t startMs) {
  std::lock_guard control(control_);
  const int32_t state = GetState();
  // A playing song is only seeked and a paused one is resumed; for a paused song startMs is
  // ignored.
  if (state == kStatePlaying) return Seek(startMs);
  if (state == kStatePaused) return Resume();
  if (shuffle_) {
    // A pass of the shuffle order starts at its first entry, a random place in the list.
    bool moved = false;
    {
      std::lock_guard hold(playlistLock_);
      // shufflePos_ 0 means no entry of this pass has played yet.
      if (shufflePos_ == 0 && !shuffleOrder_.empty() && currentIndex_ != shuffleOrder_.front()) {
        currentIndex_ = shuffleOrder_.front();
        moved = true;
      }
    }
    if (moved) OnCurrentChanged();
  }
  Ref<IMedia> media;
  if (const Result r = GetCurrentMedia(media); r != kOk) return r;
  return OpenAndPlay(media.get(), startMs);
}

Result CVAradov::OpenAndPlay(IMedia* media, int64_t startMs) {
  std::lock_guard control(control_);
  if (!media) return kFailed;
  if (GetState() != kStateStopped) {
    const Result r = StopDecoder();
    // A failed stop is tolerated when the state nevertheless reached stopped.
    if (r != kOk && GetState() != kStateStopped) return r;
  }
  const std::u16string path = media->Path();
  Ref<IMediaInput> input;
  Ref<IMediaDecode> decoder;
  if (const Result r = CreateInput(path, input); r != kOk) return r;
  if (const Result r = CreateDecoder(path, decoder); r != kOk) return r;
  // CreateOutput returns kOk at once when an output exists, so one sound card serves every song.
  if (const Result r = CreateOutput(); r != kOk) return r;
  {
    // Installed before the thread starts: a song that ends at once must find itself current.
    std::lock_guard hold(playLock_);
    input_ = input;
    decoder_ = decoder;
    autoAdvance_ = true;
    // The increment makes a pending advance from the previous song fail its generation check.
    ++generation_;
  }
  // A negative start is played from 0.
  if (const Result r = decoder->Start(this, input.get(), startMs < 0 ? 0 : startMs); r != kOk) {
    std::lock_guard hold(playLock_);
    // Meanwhile StopDecoder or OnDecodeEnd may have taken decoder_ out; the slots are cleared only
    // if they still hold this decoder.
    if (decoder_ == decoder) {
      decoder_.Reset();
      input_.Reset();
    }
    return r;
  }
  // volume_ of -1 means no level was set, and the decoder keeps its own.
  if (volume_ != -1) ApplyLevels(*decoder);
  {
    std::lock_guard hold(playLock_);
    if (decoder_ == decoder) state_ = kStatePlaying;
  }
  int32_t index;
  {
    std::lock_guard hold(playlistLock_);
    // The entry is recorded in the shuffle order whether or not shuffle is on.
    MarkPlayed(currentIndex_);
    index = currentIndex_;
  }
  Notify([index](IMPEvent& s) {
    s.OnSongStarted(index);
    s.OnStateChanged(kStatePlaying);
  });
  return kOk;
}

// The decoder is taken out under playLock_ but stopped outside it. StopDecoding joins the
// decoder's thread, which may be waiting in OnDecodeEnd for playLock_.
Result CVAradov::StopDecoder() {
  std::lock_guard control(control_);
  Ref<IMediaDecode> decoder;
  bool wasRunning;
  {
    std::lock_guard hold(playLock_);
    ++generation_;  // a pending automatic advance is cancelled too
    wasRunning = state_ != kStateStopped;
    decoder = std::move(decoder_);
    input_.Reset();
    state_ = kStateStopped;
  }
  Result r = kOk;
  if (decoder) r = decoder->StopDecoding();
  // Also joins decoders that ended by themselves and were parked in retired_.
  ReapRetired();
  // Listeners hear of the stop only when something was running, so repeated stops stay silent.
  if (wasRunning) Notify([](IMPEvent& s) { s.OnStateChanged(kStateStopped); });
  return r;
}

Result CVAradov::Stop() {
  std::lock_guard control(control_);
  {
    std::lock_guard hold(playLock_);
    // Unlike StopDecoder alone, this clears autoAdvance_, so an advance already queued finds it
    // false and does nothing.
    autoAdvance_ = false;
  }
  return StopDecoder();
}

Result CVAradov::Pause() {
  std::lock_guard control(control_);
  Ref<IMediaDecode> decoder;
  {
    std::lock_guard hold(playLock_);
    // Only a playing song can pause; paused or stopped returns kOk unchanged.
    if (state_ != kStatePlaying) return kOk;
    decoder = decoder_;
  }
  if (!decoder) return kOk;
  if (const Result r = decoder->PauseDecoding(); r != kOk) return r;
  {
    std::lock_guard hold(playLock_);
    // The state changes only if this decoder is still the current one.
    if (decoder_ == decoder) state_ = kStatePaused;
  }
  Notify([](IMPEvent& s) { s.OnStateChanged(kStatePaused); });
  return kOk;
}

Result CVAradov::Resume() {
  std::lock_guard control(control_);
  // Resumes whatever decoder is current, without checking that it was paused.
  Ref<IMediaDecode> decoder = GetDecoder();
  if (!decoder) return kOk;
  decoder->ResumeDecoding();
  {
    std::lock_guard hold(playLock_);
    if (decoder_ == decoder) state_ = kStatePlaying;
  }
  Notify([](IMPEvent& s) { s.OnStateChanged(kStatePlaying); });
  return kOk;
}

Result CVAradov::Seek(int64_t ms, int32_t) {
  std::lock_guard control(control_);
  Ref<IMediaDecode> decoder = GetDecoder();
  if (!decoder) return kNoDecoder;
  // A negative position seeks to 0; the second argument is ignored.
  if (const Result r = decoder->SeekDecoding(ms < 0 ? 0 : ms); r != kOk) return r;
  Notify([](IMPEvent& s) { s.OnSeek(); });
  return kOk;
}

int64_t CVAradov::GetLength() {
  // The decoder's duration while one exists, else the current media's stored length, or -1 with no
  // current media.
  if (Ref<IMediaDecode> decoder = GetDecoder()) return decoder->GetDuration();
  Ref<IMedia> media = Locked(playlistLock_, currentMedia_);
  return media ? media->GetMediaLength() : -1;
}

int64_t CVAradov::GetPosition() {
  Ref<IMediaDecode> decoder = GetDecoder();
  return decoder ? decoder->GetPlayPosition() : 0;
}

void CVAradov::PostBlock(IFBuffer* block, const PcmFormat&) {
  // Declared before hold, so a dropped block is released only after blockLock_ is unlocked; its
  // Release may take the pool's lock.
  Ref<IFBuffer> dropped;
  std::lock_guard hold(blockLock_);
  if (recentBlocks_.size() >= kRecentBlocks) {
    dropped = std::move(recentBlocks_.front());
    recentBlocks_.pop_front();
  }
  recentBlocks_.emplace_back(block);
}

// ---- the end of a song and the automatic advance ----------------------------------------------

void CVAradov::OnDecodeEnd(IMediaDecode* decoder, int32_t reason) {
  uint64_t generation;
  {
    std::lock_guard hold(playLock_);
    // A decoder that StopDecoder took out is joined there.
    if (decoder_.get() != decoder) return;
    // Parked rather than released here, because this call runs on that decoder's own thread;
    // ReapRetired joins it later from another thread.
    retired_.push_back(std::move(decoder_));
    input_.Reset();
    state_ = kStateStopped;
    // Captured so Advance can tell whether a start or stop came after this end.
    generation = generation_;
  }
  // The next song starts on the engine's own thread, which may wait for the user's calls: this
  // thread must end without waiting for anything, or a Stop that joins it would never return.
  {
    std::lock_guard lk(advanceM_);
    // One slot only: a newer request overwrites one not yet taken.
    advancePending_ = AdvanceRequest{generation, reason};
  }
  advanceCv_.notify_all();
}

// Runs on the advancer thread. advanceM_ is released while Advance runs, so OnDecodeEnd can post
// the next request.
void CVAradov::AdvanceLoop() {
  std::unique_lock lk(advanceM_);
  for (;;) {
    advanceCv_.wait(lk, [&] { return advanceQuit_ || advancePending_; });
    if (advanceQuit_) return;
    const AdvanceRequest request = *advancePending_;
    advancePending_.reset();
    lk.unlock();
    Advance(request.generation, request.ended);
    lk.lock();
  }
}

// Waits the configured retry delay; returns false when quit was requested during the wait.
bool CVAradov::WaitRetry() {
  std::unique_lock lk(advanceM_);
  return !advanceCv_.wait_for(lk, std::chrono::milliseconds(options_.advanceRetryDelayMs),
                              [&] { return advanceQuit_; });
}

void CVAradov::Advance(uint64_t generation, Result ended) {
  std::unique_lock control(control_);
  ReapRetired();
  auto stillWanted = [&] {
    std::lock_guard hold(playLock_);
    return generation_ == generation && autoAdvance_ && state_ == kStateStopped && !destroying_;
  };
  if (!stillWanted()) return;  // the user started or stopped something meanwhile
  if (ended != kOk) {
    // The output could not play: every further song would fail the same way.
    ReportFailure(ended, true);
    // ReportFailure with stopped set takes its reason from the output's own failure text.
    Notify([](IMPEvent& s) {
      s.OnStateChanged(kStateStopped);
      s.OnListEnded();
    });
    return;
  }
  // Read once; it caps the attempts at one pass over the list.
  const int32_t count = Locked(playlistLock_, playlist_)->GetCount();
  // Entries that can't be started (missing, no decoder, damaged) are skipped; one full pass
  // that started nothing ends the advance. The pause between attempts is only taken when there
  // is an entry left to try, so that a list ending in a bad entry ends at once.
  bool started = false;
  // Each attempt first moves with Next, which returns kNoMoreSongs at the end of a list without
  // repeat and ends the loop. With repeat and three damaged entries, attempts stop at 3.
  for (int32_t attempts = 0; Next() == kOk;) {
    const Result r = PlayFrom(0);
    started = r == kOk;
    if (started) break;
    ReportFailure(r, false);
    if (++attempts >= count || !HasNextEntry()) break;
    generation = Locked(playLock_, generation_);  // the failed attempt's own start moved it
    // control_ is released for the wait so user calls can run; the stillWanted check after
    // relocking catches what they changed.
    control.unlock();
    const bool go = WaitRetry();
    control.lock();
    if (!go || !stillWanted()) return;
  }
  const int32_t state = GetState();
  // A song that started may already have ended by itself; its own advance follows.
  Notify([state, started](IMPEvent& s) {
    s.OnStateChanged(state);
    if (!started) s.OnListEnded();
  });
}

// Whether Next would find an entry. With shuffle, a stale order (size differs, so it will be
// rebuilt) or unplayed positions count. For example, 5 entries with shufflePos_ 5 and no repeat
// give false.
bool CVAradov::HasNextEntry() {
  std::lock_guard hold(playlistLock_);
  const int32_t count = playlist_->GetCount();
  if (count == 0) return false;
  if (repeat_) return true;
  if (shuffle_) return shuffleOrder_.size() != static_cast<size_t>(count) || shufflePos_ < shuffleOrder_.size();
  return currentIndex_ < count - 1;
}

// Stopped failures use the output's text; start failures use DescribeStartFailure; an empty reason
// falls back to the generic text for the result.
void CVAradov::ReportFailure(Result result, bool stopped) {
  PlaybackFailure failure;
  failure.result = result;
  failure.stopped = stopped;
  {
    std::lock_guard hold(playlistLock_);
    failure.index = currentIndex_;
    if (currentMedia_) failure.path = currentMedia_->Path();
  }
  if (stopped) {
    if (Ref<IMediaOutput> output = GetOutput()) failure.reason = output->GetFailure();
  } else {
    failure.reason = DescribeStartFailure(*this, result);
  }
  if (failure.reason.empty()) failure.reason = DescribeEngineResult(result);
  Notify([&failure](IMPEvent& s) { s.OnPlaybackFailure(failure); });
}

// The list is swapped out under the lock and joined outside it, so a decoder thread still in
// OnDecodeEnd can take playLock_.
void CVAradov::ReapRetired() {
  std::vector<Ref<IMediaDecode>> ended;
  {
    std::lock_guard hold(playLock_);
    ended.swap(retired_);
  }
  for (auto& d : ended) d->Join();
}

// ---- the list and the current item ------------------------------------------------------------

Ref<IMedia> CVAradov::NewMedia(std::u16string_view path) { return Ref<IMedia>(new CMedia(std::u16string(path))); }

Ref<IPlaylist> CVAradov::NewPlaylist() { return Ref<IPlaylist>(new CPlaylist(link_)); }

Result CVAradov::GetCurrentMedia(Ref<IMedia>& out) {
  std::lock_guard hold(playlistLock_);
  return playlist_->GetItem(currentIndex_, out);
}

// An index out of range returns kNotFound and changes nothing.
Result CVAradov::SetCurrentIndex(int32_t index) {
  std::lock_guard control(control_);
  {
    std::lock_guard hold(playlistLock_);
    // An out-of-range index is rejected here, before currentIndex_ changes.
    if (index < 0 || index >= playlist_->GetCount()) return kNotFound;
    currentIndex_ = index;
    // A song the user picks plays next, and counts as played in the shuffle order.
    if (shuffle_) MarkPlayed(index);
  }
  return OnCurrentChanged();
}

// The old list is held in old until the method returns, so it is released outside playlistLock_.
Result CVAradov::SetPlaylist(Ref<IPlaylist> list) {
  if (!list) return kFailed;
  std::lock_guard control(control_);
  const bool playing = GetState() != kStateStopped;
  Ref<IPlaylist> old;
  {
    std::lock_guard hold(playlistLock_);
    old = std::move(playlist_);
    playlist_ = std::move(list);
    currentIndex_ = 0;
    RebuildShuffleOrder(playing);
  }
  Notify([](IMPEvent& s) { s.OnPlaylistChanged(); });
  // If a song was playing, it is stopped and the new list's first entry starts.
  return OnCurrentChanged();
}

Result CVAradov::PlayFile(std::u16string_view path, int64_t startMs) {
  Ref<IMedia> media = NewMedia(path);
  return PlayMedia(media.get(), startMs);
}

// Replaces the whole playlist with a one-entry list and plays it.
Result CVAradov::PlayMedia(IMedia* media, int64_t startMs) {
  if (!media) return kFailed;
  std::lock_guard control(control_);
  if (GetState() != kStateStopped) StopDecoder();
  Ref<IPlaylist> list = NewPlaylist();
  list->InsertItem(-1, media);
  Ref<IPlaylist> old;
  {
    std::lock_guard hold(playlistLock_);
    old = std::move(playlist_);
    playlist_ = std::move(list);
    currentIndex_ = 0;
    RebuildShuffleOrder(false);
  }
  // The state is stopped here, so this only loads the media and its info and notifies.
  OnCurrentChanged();
  Notify([](IMPEvent& s) { s.OnPlaylistChanged(); });
  return PlayFrom(startMs);
}

// The stop runs with autoAdvance_ off, so the ended song does not also advance the list.
// currentMedia_ is then reloaded from the index, and a song that was playing starts again at the
// new entry.
Result CVAradov::OnCurrentChanged() {
  std::lock_guard control(control_);
  const int32_t state = GetState();
  if (state != kStateStopped) {
    {
      std::lock_guard hold(playLock_);
      autoAdvance_ = false;
    }
    const Result r = StopDecoder();
    if (r != kOk && GetState() != kStateStopped) return r;
  }
  Ref<IMedia> media;
  {
    std::lock_guard hold(playlistLock_);
    currentMedia_.Reset();
    // currentMedia_ stays empty for an empty list or a failed GetItem.
    if (playlist_->GetCount() > 0 && playlist_->GetItem(currentIndex_, media) == kOk) currentMedia_ = media;
  }
  if (media) ReadMediaInfo(media.get(), false);
  Notify([](IMPEvent& s) { s.OnMediaChanged(); });
  // A paused song is stopped and stays stopped.
  if (state == kStatePlaying) return Play();
  return kOk;
}

void CVAradov::OnListChanged(IPlaylist* list) {
  // A quick check without control_. It is repeated under playlistLock_ below, because the list may
  // be replaced in between.
  if (Locked(playlistLock_, playlist_).get() != list || destroying_) return;
  std::lock_guard control(control_);
  Notify([](IMPEvent& s) { s.OnPlaylistChanged(); });
  const bool playing = GetState() != kStateStopped;
  Ref<IMedia> current;
  int32_t count;
  int32_t found;
  Ref<IMedia> atIndex;
  {
    std::lock_guard hold(playlistLock_);
    if (playlist_.get() != list) return;
    count = playlist_->GetCount();
    // An index past the end goes back to 0.
    if (currentIndex_ >= count) currentIndex_ = 0;
    current = currentMedia_;
    playlist_->GetItem(currentIndex_, atIndex);
    // The current media is searched by identity; following its index keeps the same song current
    // when entries elsewhere are inserted or removed.
    found = current ? playlist_->IndexOf(current.get()) : -1;
    if (found >= 0) currentIndex_ = found;
    // The current entry counts as played in the new order only while it plays and is still in the
    // list.
    RebuildShuffleOrder(playing && found >= 0);
  }
  // The list became empty; if something was current, OnCurrentChanged stops it and clears
  // currentMedia_.
  if (count == 0) {
    if (current) OnCurrentChanged();
    return;
  }
  // Same media at the same index: nothing changed for the current song.
  if (current && atIndex == current) return;
  // The song moved; the index already follows it, so only listeners are told.
  if (found >= 0) {
    Notify([](IMPEvent& s) { s.OnMediaChanged(); });
    return;
  }
  // The current song was removed: the entry now at the index becomes current, and it plays if a
  // song was playing.
  OnCurrentChanged();
}

// move runs under playlistLock_ with the entry count. A stale shuffle order is rebuilt first, and
// OnCurrentChanged runs only if the index actually changed.
Result CVAradov::MoveCurrent(const std::function<Result(int32_t count)>& move) {
  std::lock_guard control(control_);
  const bool playing = GetState() != kStateStopped;
  bool changed;
  {
    std::lock_guard hold(playlistLock_);
    const int32_t count = playlist_->GetCount();
    if (count == 0) return kPlaylistEmpty;
    if (shuffleOrder_.size() != static_cast<size_t>(count)) RebuildShuffleOrder(playing);
    const int32_t before = currentIndex_;
    if (const Result r = move(count); r != kOk) return r;
    changed = currentIndex_ != before;
  }
  if (changed) OnCurrentChanged();
  return kOk;
}

Result CVAradov::Next() {
  return MoveCurrent([this](int32_t count) -> Result {
    if (shuffle_) {
      // The pass is used up: without repeat there is no next song; with repeat a new order is
      // drawn.
      if (shufflePos_ >= shuffleOrder_.size()) {
        if (!repeat_) return kNoMoreSongs;
        const int32_t ended = currentIndex_;
        RebuildShuffleOrder(false);
        // A new pass does not begin with the song that just ended.
        if (count > 1 && shuffleOrder_.front() == ended) std::swap(shuffleOrder_.front(), shuffleOrder_.back());
      }
      currentIndex_ = shuffleOrder_[shufflePos_++];
    } else if (currentIndex_ < count - 1) {
      ++currentIndex_;
    } else {
      if (!repeat_) return kNoMoreSongs;
      currentIndex_ = 0;
    }
    return kOk;
  });
}

// shufflePos_ is one past the current entry's position, so the previous entry sits at shufflePos_
// − 2. For order [4,1,3] with shufflePos_ 2 (current 1), it becomes 1, and the current entry
// becomes 4. In list order, index 0 without repeat returns kOk unchanged.
Result CVAradov::Previous() {
  return MoveCurrent([this](int32_t count) -> Result {
    if (shuffle_) {
      // The entry played before the current one in this pass.
      if (shufflePos_ < 2) return kNoMoreSongs;
      --shufflePos_;
      currentIndex_ = shuffleOrder_[shufflePos_ - 1];
    } else if (currentIndex_ > 0) {
      --currentIndex_;
    } else if (repeat_) {
      currentIndex_ = count - 1;
    }
    return kOk;
  });
}

// A fresh random order (Fisher-Yates, linear). The song playing now counts as played, so that
// the pass does not play it twice.
void CVAradov::RebuildShuffleOrder(bool currentPlays) {
  const int32_t count = playlist_ ? playlist_->GetCount() : 0;
  shuffleOrder_.resize(count);
  for (int32_t i = 0; i < count; ++i) shuffleOrder_[i] = i;
  // Each position i swaps with a uniformly chosen position in [0, i].
  for (int32_t i = count - 1; i > 0; --i) {
    std::uniform_int_distribution<int32_t> pick(0, i);
    std::swap(shuffleOrder_[i], shuffleOrder_[pick(random_)]);
  }
  // Every entry starts unplayed, unless currentPlays marks the current one just below.
  shufflePos_ = 0;
  if (currentPlays) MarkPlayed(currentIndex_);
}

// Moves index into the played part of the order, if it is not there yet.
void CVAradov::MarkPlayed(int32_t index) {
  // The search starts at shufflePos_, so an index already in the played prefix is not moved again.
  // For order [2,0,1] with shufflePos_ 1, MarkPlayed(1) swaps positions 1 and 2, giving [2,1,0]
  // with shufflePos_ 2.
  auto it = std::find(shuffleOrder_.begin() + static_cast<ptrdiff_t>(std::min(shufflePos_, shuffleOrder_.size())),
                      shuffleOrder_.end(), index);
  if (it == shuffleOrder_.end()) return;
  std::iter_swap(shuffleOrder_.begin() + static_cast<ptrdiff_t>(shufflePos_), it);
  ++shufflePos_;
}

// A copy of the order, and through used how many of its leading entries have played.
std::vector<int32_t> CVAradov::ShuffleOrder(size_t* used) {
  std::lock_guard hold(playlistLock_);
  if (used) *used = shufflePos_;
  return shuffleOrder_;
}

// ---- parts --------------------------------------------------------------------------------------

Result CVAradov::CreateInput(std::u16string_view path, Ref<IMediaInput>& out) {
  // Every input is opened as a local file.
  Ref<IMediaInput> input(new CMILocalFile);
  if (const Result r = input->Open(path); r != kOk) return r;
  out = std::move(input);
  return kOk;
}

Result CVAradov::CreateDecoder(std::u16string_view path, Ref<IMediaDecode>& out) {
  // The decoder is chosen by path from the options; none means the format is not supported.
  out = options_.decoders.CreateFor(path);
  return out ? kOk : kFileNotSupported;
}

Result CVAradov::CreateOutput() {
  std::lock_guard hold(playLock_);
  if (output_) return kOk;
  // The makeDevice option, when set, replaces the configured device.
  std::unique_ptr<IWaveOutDevice> device = options_.makeDevice ? options_.makeDevice() : ConfiguredDevice();
  output_ = Ref<IMediaOutput>(new CMOSoundCard(std::move(device)));
  output_->Attach(this);
  return kOk;
}

Result CVAradov::ReadMediaInfo(IMedia* media, bool force) {
  if (!media) return kFailed;
  // Info is read once unless forced, with a fresh decoder and input separate from playback.
  if (!force && media->GetInfoCount() > 0) return kOk;
  const std::u16string path = media->Path();
  Ref<IMediaDecode> decoder;
  Ref<IMediaInput> input;
  if (const Result r = CreateDecoder(path, decoder); r != kOk) return r;
  if (const Result r = CreateInput(path, input); r != kOk) return r;
  return decoder->ReadInfo(this, input.get(), media);
}

// ---- options and listeners ---------------------------------------------------------------------

void CVAradov::ApplyLevels(IMediaDecode& decoder) {
  // Mute wins with level 0; otherwise a level is applied only once a volume has been set.
  if (mute_) decoder.SetLevel(0, 0);
  else if (volume_ != -1) decoder.SetLevel(volume_, balance_);
}

void CVAradov::SetShuffle(bool on) {
  shuffle_ = on;
  Notify([on](IMPEvent& s) { s.OnOptionChanged(kOptionShuffle, on); });
}

void CVAradov::SetRepeat(bool on) {
  repeat_ = on;
  Notify([on](IMPEvent& s) { s.OnOptionChanged(kOptionRepeat, on); });
}

void CVAradov::SetMute(bool on) {
  mute_ = on;
  if (Ref<IMediaDecode> d = GetDecoder()) ApplyLevels(*d);
  Notify([on](IMPEvent& s) { s.OnOptionChanged(kOptionMute, on); });
}

void CVAradov::SetVolume(int32_t volume) {
  // Clamped: 150 becomes 100, −5 becomes 0.
  volume = std::clamp(volume, 0, 100);
  volume_ = volume;
  Notify([volume](IMPEvent& s) { s.OnOptionChanged(kOptionVolume, volume); });
  // While muted the sound stays silent; the new volume applies when unmuted.
  if (Ref<IMediaDecode> d = GetDecoder()) ApplyLevels(*d);
}

void CVAradov::SetBalance(int32_t balance) {
  // Clamped to −100..100.
  balance = std::clamp(balance, -100, 100);
  balance_ = balance;
  Notify([balance](IMPEvent& s) { s.OnOptionChanged(kOptionBalance, balance); });
  if (Ref<IMediaDecode> d = GetDecoder()) ApplyLevels(*d);
}

void CVAradov::SetEqualizer(const Equalizer& bands) {
  {
    std::lock_guard hold(sinkLock_);
    // Stored under sinkLock_, which GetEqualizer also takes; here it is only stored and sent to
    // listeners.
    equalizer_ = bands;
  }
  Notify([bands](IMPEvent& s) { s.OnEqualizerChanged(bands); });
}

Equalizer CVAradov::GetEqualizer() { return Locked(sinkLock_, equalizer_); }

void CVAradov::AddEventSink(IMPEvent* sink) {
  if (!sink) return;
  std::lock_guard hold(sinkLock_);
  // Duplicates are not checked: a sink added twice is notified twice, and each RemoveEventSink
  // removes one entry.
  sinks_.emplace_back(sink);
}

void CVAradov::RemoveEventSink(IMPEvent* sink) {
  std::lock_guard hold(sinkLock_);
  auto it = std::find(sinks_.begin(), sinks_.end(), sink);
  if (it != sinks_.end()) sinks_.erase(it);
}

// For kFailed, the output's own failure text when it has one; otherwise the generic text for the
// result.
std::u16string DescribeStartFailure(IVAradov& engine, Result result) {
  if (result == kFailed) {
    if (Ref<IMediaOutput> output = engine.GetOutput()) {
      if (std::u16string why = output->GetFailure(); !why.empty()) return why;
    }
  }
  return DescribeEngineResult(result);
}

// ---- the process-wide engine -------------------------------------------------------------------

Ref<IVAradov> VAradovInstance() {
  std::lock_guard hold(g_instanceLock);
  // g_instance may still point to an engine whose count already reached zero (its destructor
  // clears the pointer under this lock). TryAddRef then refuses, and a fresh engine is made. Adopt
  // takes over the reference TryAddRef added.
  if (g_instance && static_cast<CVAradov*>(g_instance)->TryAddRef()) return Ref<IVAradov>::Adopt(g_instance);
  auto* engine = new CVAradov;
  g_instance = engine;
  Ref<IVAradov> ref(engine);
  engine->Init();
  return ref;
}

}  // namespace cz::engine
