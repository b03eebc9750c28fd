/*
 * Wraps the playback engine for the application. Commands go straight to the engine, and each
 * result is kept for LastError. The engine's events arrive on its own threads, are queued through
 * LoopTasks and are published on the loop's thread. A window on the loop carries two timers: one
 * polls the position, the other steps past missing files. The current song's title, path and
 * length are shared with the engine's threads under songLock_. Init must run before commands reach
 * the engine; Shutdown detaches the listener before it drops queued tasks and stops the engine.
 */
#include "player/player.h"

#include "player/player_engine.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "engine/core/engine.h"
#include "engine/engine_result.h"
#include "platform/files.h"
#include "base/text.h"
#include "playlist/playlist_files.h"
#include "playlist/playlist_formats.h"

namespace cz {

using engine::IMedia;
using engine::Ref;

namespace {

// Any engine state other than playing or paused, unknown values included, reads as stopped.
PlayState StateOf(int32_t engineState) {
  if (engineState == engine::kStatePlaying) return PlayState::kPlaying;
  if (engineState == engine::kStatePaused) return PlayState::kPaused;
  return PlayState::kStopped;
}

// Applies text to each list entry in order. Entries the list can't hand out are skipped, so the
// result may be shorter than the count. The reserve is clamped at zero so that a negative count
// can't become a huge size.
std::vector<std::u16string> EachItem(engine::IVAradov* engine, const std::function<std::u16string(IMedia&)>& text) {
  std::vector<std::u16string> out;
  Ref<engine::IPlaylist> list = engine ? engine->GetPlaylist() : nullptr;
  if (!list) return out;
  const int32_t count = list->GetCount();
  out.reserve(static_cast<size_t>(std::max(count, 0)));
  for (int32_t i = 0; i < count; ++i) {
    Ref<IMedia> media;
    if (list->GetItem(i, media) == kOk && media) out.push_back(text(*media));
  }
  return out;
}

}  // namespace

// The engine's listener: its events, told on the engine's threads, go to the loop's thread.
class CPlayer::EventSink final : public engine::RefCounted<engine::IMPEvent> {
 public:
  explicit EventSink(CPlayer* player) : player_(player) {}
  // Both the state and the poll are queued, the state first, so listeners see the new state before
  // the position that follows it; that poll then starts or stops the timer to match.
  void OnStateChanged(int32_t state) override {
    player_->Tell([p = player_, state = StateOf(state)] { p->events_.state.Publish(state); });
    player_->WakePoll();
  }
  // Runs on the engine's thread. The song fields are copied under the lock here, so the index is
  // paired with the song as last reported.
  void OnSongStarted(int32_t index) override { player_->SongStartedAt(index); }
  void OnPlaybackFailure(const engine::PlaybackFailure& f) override {
    PlaybackFailure failure{f.index, f.path, f.reason, f.stopped};
    player_->Tell([p = player_, failure = std::move(failure)] { p->events_.failure.Publish(failure); });
  }
  void OnListEnded() override {
    player_->Tell([p = player_] { p->events_.listEnded.Publish(); });
  }
  // This calls UpdateCurrentSong on the engine's thread, which is why the song fields sit behind
  // songLock_.
  void OnMediaChanged() override { player_->UpdateCurrentSong(); }
  void OnSeek() override { player_->WakePoll(); }
  void OnPlaylistChanged() override {}
  void OnOptionChanged(int32_t, int32_t) override {}
  void OnEqualizerChanged(const engine::Equalizer&) override {}

 private:
  // Not owned; Shutdown, which the player's destructor runs, detaches the sink from the engine.
  CPlayer* const player_;
};

CPlayer::CPlayer() = default;

CPlayer::~CPlayer() { Shutdown(); }

// Mode 0 gives 100 ms, 1 gives 50 ms, and 2 or -1 give 10 ms. A pending one-shot from PollIn is
// dropped because the timer is re-armed at the rate.
void CPlayer::SetPollRate(int mode) {
  pollMs_ = mode == 0 ? 100 : mode == 1 ? 50 : 10;
  pollOnce_ = false;
  if (posWnd_ && polling_) loop_->SetTimer(posWnd_, kPollTimerId, pollMs_);
}

// Does nothing while paused or stopped: the timer is off then, and this one-shot would only end up
// being killed by Poll.
void CPlayer::PollIn(uint32_t ms) {
  if (!posWnd_ || !polling_) return;
  pollOnce_ = true;
  loop_->SetTimer(posWnd_, kPollTimerId, ms);
}

// Queued rather than called directly, because this is reached from the engine's threads and Poll
// must run on the loop's thread. The window check skips the poll when it runs after Shutdown.
void CPlayer::WakePoll() {
  Tell([this] {
    if (posWnd_) Poll();
  });
}

// Without a task queue (before Init or after Shutdown) the event is dropped.
void CPlayer::Tell(std::function<void()> publish) {
  if (tasks_) tasks_->Post(std::move(publish));
}

void CPlayer::SongStartedAt(int32_t index) {
  PlayerSong song;
  {
    std::lock_guard lock(songLock_);
    song = {songTitle_, songPath_, songLength_, index};
  }
  Tell([this, song = std::move(song)] { events_.songStarted.Publish(song); });
}

// Shutdown runs first, so a second Init releases the earlier window, listener and engine. A holder
// without an engine falls back to the process-wide one. The sink is registered only after tasks_
// exists, since its first event may already call Tell. Polling starts as if playing; the first
// Poll kills the timer if nothing plays.
void CPlayer::Init(MessageLoop& loop, std::shared_ptr<PlayerEngine> engine) {
  Shutdown();
  loop_ = &loop;
  tasks_ = std::make_unique<LoopTasks>(loop);
  engine_ = engine && engine->engine ? std::move(engine) : DriveEngine(engine::VAradovInstance());
  engine_->sink = Ref<engine::IMPEvent>(new EventSink(this));
  engine_->engine->AddEventSink(engine_->sink.get());
  posWnd_ = loop.AddWindow([this](const Message& m) {
    if (m.id == kWmTimer) OnTimer(static_cast<uint32_t>(m.wParam));
  });
  polling_ = true;
  loop.SetTimer(posWnd_, kPollTimerId, pollMs_);
}

void CPlayer::Shutdown() {
  // exchange clears the window atomically, so queued WakePoll tasks see 0 and a second Shutdown
  // removes nothing twice.
  if (const WindowHandle w = posWnd_.exchange(0)) loop_->RemoveWindow(w);
  polling_ = pollOnce_ = false;
  skipFrom_ = -1;
  if (!engine_) return;
  // The listener goes before tasks_ and before Stop, so what the engine reports about this stop
  // does not reach this player through its sink.
  engine_->engine->RemoveEventSink(engine_->sink.get());
  engine_->sink.Reset();
  tasks_.reset();  // what the engine told and the loop has not run yet is not told any more
  engine_->engine->Stop();
  engine_.reset();
}

void CPlayer::OnTimer(uint32_t id) {
  if (id == kPollTimerId) Poll();
  else if (id == kSkipTimerId) SkipTick();
}

// The position only moves while a song plays: otherwise the poll reports it once and sleeps until
// the state changes or a seek comes, so a paused or stopped player does not wake 20 times a second.
void CPlayer::Poll() {
  const int64_t pos = engine_ ? engine_->engine->GetPosition() : 0;
  // Clamped to the int32 range: a negative reading reports 0, and anything past INT32_MAX ms
  // reports INT32_MAX.
  events_.position.Publish(static_cast<int32_t>(std::clamp<int64_t>(pos, 0, INT32_MAX)));
  const bool playing = engine_ && engine_->engine->GetState() == engine::kStatePlaying;
  // Nothing changes when the timer already matches the state and no PollIn one-shot is pending.
  // When polling_ is true but the engine has paused, polling_ becomes false and the timer is
  // killed. After a PollIn while playing, the timer goes back to pollMs_.
  if ((playing == polling_ && !pollOnce_) || !posWnd_) return;
  polling_ = playing;
  pollOnce_ = false;
  if (playing) loop_->SetTimer(posWnd_, kPollTimerId, pollMs_);
  else loop_->KillTimer(posWnd_, kPollTimerId);
}

// Runs on the engine's thread. With no current media, path, title and length all stay empty or 0,
// and that still counts as a change if a song was set before.
void CPlayer::UpdateCurrentSong() {
  std::u16string path, title;
  int32_t length = 0;
  Ref<IMedia> media;
  if (engine_ && engine_->engine->GetCurrentMedia(media) == kOk && media) {
    media->GetPath(path);
    length = media->GetMediaLength();
    std::u16string artist, name;
    media->GetArtist(artist);
    media->GetTitle(name);
    // An artist gives "Artist - Title", and without one the bare title is used. When both are
    // empty, a path such as /m/a.mp3 falls back to its FileNameOf.
    title = artist.empty() ? name : artist + u" - " + name;
    if (title.empty() && !path.empty()) title = FileNameOf(path);
  }
  {
    std::lock_guard lock(songLock_);
    // The length is stored even when nothing else changed, so a length the engine learns later
    // shows in GetSongLength without a new song event.
    songLength_ = length;
    // The path counts too: two songs of the same title each need their own lyrics.
    if (title == songTitle_ && path == songPath_) return;
    songTitle_ = title;
    songPath_ = path;
  }
  // Published with index -1; only songStarted carries the list index.
  Tell([this, song = PlayerSong{title, path, length, -1}] { events_.song.Publish(song); });
}

// Every command result replaces lastError_, successes included, so LastError describes only the
// latest command.
bool CPlayer::Record(Result r) {
  lastError_ = r;
  return r == kOk;
}

// Without an engine each command returns true, so callers report no failure when there was nothing
// to drive.
bool CPlayer::Play() { return !engine_ || Record(engine_->engine->Play()); }
bool CPlayer::Pause() { return !engine_ || Record(engine_->engine->Pause()); }
// A stopped or unknown state starts playback; a paused one resumes rather than restarting the
// song.
bool CPlayer::PlayPause() {
  if (!engine_) return true;
  const int32_t state = engine_->engine->GetState();
  if (state == engine::kStatePlaying) return Pause();
  if (state == engine::kStatePaused) return Record(engine_->engine->Resume());
  return Play();
}
// Always returns true, while the engine's result still goes to lastError_. It also ends any skip
// over missing files and kills its timer.
bool CPlayer::Stop() {
  skipFrom_ = -1;
  if (posWnd_) loop_->KillTimer(posWnd_, kSkipTimerId);
  if (engine_) lastError_ = engine_->engine->Stop();
  return true;
}
bool CPlayer::Previous() { return !engine_ || Record(engine_->engine->Previous()); }
bool CPlayer::Next() { return !engine_ || Record(engine_->engine->Next()); }
bool CPlayer::SeekTo(int64_t ms) { return !engine_ || Record(engine_->engine->Seek(std::max<int64_t>(ms, 0))); }
// The engine is stopped before the index moves. If SetCurrentIndex fails, the player stays stopped
// and false is returned.
bool CPlayer::PlayIndex(int32_t index) {
  if (!engine_) return true;
  engine_->engine->Stop();
  if (!Record(engine_->engine->SetCurrentIndex(index))) return false;
  return Play();
}
void CPlayer::SetVolume(int32_t volume) {
  if (engine_) engine_->engine->SetVolume(std::clamp(volume, 0, 100));
}
int32_t CPlayer::GetVolume() {
  if (!engine_) return 0;
  const int32_t v = engine_->engine->GetVolume();
  // A negative volume from the engine is reported as 100.
  return v < 0 ? 100 : v;
}
void CPlayer::SetShuffle(bool on) {
  if (engine_) engine_->engine->SetShuffle(on);
}
bool CPlayer::GetShuffle() { return engine_ && engine_->engine->GetShuffle(); }
void CPlayer::SetRepeat(bool on) {
  if (engine_) engine_->engine->SetRepeat(on);
}
bool CPlayer::GetRepeat() { return engine_ && engine_->engine->GetRepeat(); }
void CPlayer::SetMute(bool on) {
  if (engine_) engine_->engine->SetMute(on);
}
bool CPlayer::GetMute() { return engine_ && engine_->engine->GetMute(); }
PlayState CPlayer::GetState() { return engine_ ? StateOf(engine_->engine->GetState()) : PlayState::kStopped; }
int64_t CPlayer::GetPosition() { return engine_ ? engine_->engine->GetPosition() : 0; }
int32_t CPlayer::GetCurrentIndex() { return engine_ ? engine_->engine->GetCurrentIndex() : 0; }
void CPlayer::SetCurrentIndex(int32_t index) {
  if (engine_) engine_->engine->SetCurrentIndex(index);
}
int32_t CPlayer::GetBalance() { return engine_ ? engine_->engine->GetBalance() : 0; }

// DescribeStartFailure is given the engine, so it can add the output's own reason; without an
// engine only the result code is described.
std::u16string CPlayer::DescribeLastError() {
  return engine_ ? engine::DescribeStartFailure(*engine_->engine, lastError_)
                 : engine::DescribeEngineResult(lastError_);
}

std::u16string CPlayer::DescribeResult(Result r) { return engine::DescribeEngineResult(r); }

// Adding 5 and then rounding down reaches the next multiple: 12 gives 17/5*5 = 15, and 45 gives
// 50/5*5 = 50. Values of 100 and above return 100.
int32_t CPlayer::VolumeStepUp(int32_t volume) {
  if (volume >= 100) return 100;
  return std::min((volume + 5) / 5 * 5, 100);
}

// Subtracting 1 before rounding down makes an exact multiple drop a full step: 45 gives 44/5*5 =
// 40, 12 gives 10 and 5 gives 0. Values of 0 and below return 0.
int32_t CPlayer::VolumeStepDown(int32_t volume) {
  if (volume <= 0) return 0;
  return std::min((volume - 1) / 5 * 5, 100);
}

// Skipping begins only when the start failed, the current file is missing and the window exists;
// any other failure returns false with no retry. The first skip comes from the timer
// kSkipIntervalMs later, not at once.
bool CPlayer::PlayOrSkipMissing(bool toggle) {
  if (toggle ? PlayPause() : Play()) return true;
  if (!engine_ || CurrentFileExists() || !posWnd_) return false;
  skipFrom_ = engine_->engine->GetCurrentIndex();
  loop_->SetTimer(posWnd_, kSkipTimerId, kSkipIntervalMs);
  return false;
}

// Each tick moves on one entry. Skipping continues only while Next succeeds, the new index differs
// from where skipping began, the start fails and the file is missing. It ends, and its timer is
// killed, on returning to the starting index, on a failed Next, on a Play that succeeds, or on a
// failure over a file that exists.
void CPlayer::SkipTick() {
  const int32_t from = skipFrom_;
  bool goOn = false;
  if (from >= 0 && Next() && engine_->engine->GetCurrentIndex() != from) goOn = !Play() && !CurrentFileExists();
  if (!goOn) {
    skipFrom_ = -1;
    loop_->KillTimer(posWnd_, kSkipTimerId);
  }
}

std::u16string CPlayer::GetSongPath() const {
  std::lock_guard lock(songLock_);
  return songPath_;
}
std::u16string CPlayer::GetSongTitle() const {
  std::lock_guard lock(songLock_);
  return songTitle_;
}
int32_t CPlayer::GetSongLength() const {
  std::lock_guard lock(songLock_);
  return songLength_;
}

// False when there is no current media, as well as when its file is absent.
bool CPlayer::CurrentFileExists() {
  Ref<IMedia> media;
  return engine_ && engine_->engine->GetCurrentMedia(media) == kOk && media && FileExists(media->Path());
}

SongDetails CPlayer::CurrentSongDetails() {
  SongDetails d;
  Ref<IMedia> media;
  // Without current media, every field stays empty and bitRate stays 0.
  if (!engine_ || engine_->engine->GetCurrentMedia(media) != kOk || !media) return d;
  media->GetInfo(engine::info::kArtist, d.artist);
  media->GetInfo(engine::info::kAlbum, d.album);
  media->GetInfo(engine::info::kGenre, d.genre);
  std::u16string bitRate;
  media->GetInfo(engine::info::kBitRate, bitRate);
  // ParseLeadingInt's value is clamped to 0..INT32_MAX, so a negative reading gives 0.
  d.bitRate = static_cast<int32_t>(std::clamp<int64_t>(ParseLeadingInt(bitRate), 0, INT32_MAX));
  return d;
}

// A linear scan using exact, case-sensitive path comparison.
bool CPlayer::IsInPlaylist(std::u16string_view path) {
  if (!engine_) return false;
  Ref<engine::IPlaylist> list = engine_->engine->GetPlaylist();
  const int32_t count = list ? list->GetCount() : 0;
  for (int32_t i = 0; i < count; ++i) {
    Ref<IMedia> media;
    if (list->GetItem(i, media) == kOk && media && media->Path() == path) return true;
  }
  return false;
}

// The decoders judge a file name, so the extension is placed behind a dummy name: "mp3" and ".mp3"
// both become "x.mp3".
bool CPlayer::IsPlayableExtension(std::u16string_view extension) const {
  if (extension.empty() || !engine_) return false;
  std::u16string name = u"x";
  if (extension.front() != u'.') name += u'.';
  return engine_->engine->Decoders().IsPlayable(name + std::u16string(extension));
}

bool CPlayer::AddMedia(std::u16string_view path) {
  if (!engine_) return false;
  Ref<engine::IPlaylist> list = engine_->engine->GetPlaylist();
  Ref<IMedia> media = engine_->engine->NewMedia(path);
  return list && media && list->InsertItem(-1, media.get()) == kOk;
}

int32_t CPlayer::PlaylistCount() {
  Ref<engine::IPlaylist> list = engine_ ? engine_->engine->GetPlaylist() : nullptr;
  return list ? list->GetCount() : 0;
}

std::vector<std::u16string> CPlayer::PlaylistSnapshot() {
  return EachItem(engine_ ? engine_->engine.get() : nullptr, [](IMedia& media) { return media.Path(); });
}

std::vector<std::u16string> CPlayer::PlaylistTitles() {
  return EachItem(engine_ ? engine_->engine.get() : nullptr, [](IMedia& media) {
    std::u16string text = cz::DisplayText(media);
    return text.empty() ? media.Path() : text;
  });
}

bool CPlayer::MoveItem(int32_t from, int32_t to) {
  Ref<engine::IPlaylist> list = engine_ ? engine_->engine->GetPlaylist() : nullptr;
  return list && list->MoveItem(from, to) == kOk;
}

bool CPlayer::RemoveItem(int32_t index) {
  Ref<engine::IPlaylist> list = engine_ ? engine_->engine->GetPlaylist() : nullptr;
  return list && list->RemoveItem(index) == kOk;
}

void CPlayer::ClearPlaylist() {
  if (engine_)
    if (Ref<engine::IPlaylist> list = engine_->engine->GetPlaylist()) list->ClearItems();
}

// When clearFirst is false, the file's entries are appended after the current ones.
bool CPlayer::LoadPlaylistFile(std::u16string_view path, bool clearFirst) {
  if (!engine_) return false;
  Ref<engine::IPlaylist> list = engine_->engine->GetPlaylist();
  if (!list) return false;
  if (clearFirst) list->ClearItems();
  return ReadPlaylistFile(*engine_->engine, *list, path);
}

bool CPlayer::SavePlaylist(CurrentPlaylist& current) {
  // Returns true when there is nothing to write: the list is unchanged, there is no file, or there
  // is no engine or list. Otherwise SaveCurrentPlaylist may give current.path an .m3u name.
  if (!current.changed || current.path.empty() || !engine_) return true;
  Ref<engine::IPlaylist> list = engine_->engine->GetPlaylist();
  return !list || SaveCurrentPlaylist(*list, current);
}

void CPlayer::AddFile(std::u16string_view path) { AddFileTo(path, nullptr); }

// When known is given, it replaces the list scan and receives each newly inserted path, so a file
// met twice in one folder import is added once. A name without a dot is ignored, and a playlist
// file is appended as a list rather than added as a song.
void CPlayer::AddFileTo(std::u16string_view path, PathSet* known) {
  if (!engine_) return;
  const std::u16string name = FileNameOf(path);
  const size_t dot = name.rfind(u'.');
  if (dot == std::u16string::npos) return;
  if (PlaylistKindOf(name) != PlaylistKind::kNone) {
    LoadPlaylistFile(path, false);
    return;
  }
  if (!IsPlayableExtension(std::u16string_view(name).substr(dot))) return;
  if (known ? known->contains(std::u16string(path)) : IsInPlaylist(path)) return;
  Ref<engine::IPlaylist> list = engine_->engine->GetPlaylist();
  Ref<IMedia> media = engine_->engine->NewMedia(path);
  if (list && media && list->InsertItem(-1, media.get()) == kOk && known) known->insert(std::u16string(path));
}

void CPlayer::AddFolder(std::u16string_view folder, bool withSubfolders) {
  if (!engine_) return;
  // Known paths in a set, so that a large folder costs no scan of the list per file.
  PathSet known;
  // Seeded with what the list already holds, so songs already present are not added again.
  if (Ref<engine::IPlaylist> list = engine_->engine->GetPlaylist()) {
    for (int32_t i = 0, n = list->GetCount(); i < n; ++i) {
      Ref<IMedia> media;
      if (list->GetItem(i, media) == kOk && media) known.insert(media->Path());
    }
  }
  std::unordered_set<std::string> visited;
  std::u16string f(folder);
  // The trailing slash lets AddFolderTo join folder and entry names directly.
  if (!f.empty() && f.back() != u'/') f += u'/';
  AddFolderTo(f, withSubfolders, known, visited);
}

void CPlayer::AddFolderTo(const std::u16string& folder, bool withSubfolders, PathSet& known,
                          std::unordered_set<std::string>& visited) {
  // realpath resolves links and allocates its result with malloc, hence the free. A folder that
  // can't be resolved is skipped along with its contents. Keying visited on the resolved path ends
  // cycles through links and skips folders reached twice.
  char* real = ::realpath(NativePath(folder).c_str(), nullptr);
  if (!real) return;
  const bool first = visited.insert(real).second;
  std::free(real);
  if (!first) return;
  const auto entries = ListFolder(folder);
  // The files of this folder go in before any sub-folder is entered.
  for (const auto& e : entries)
    if (!e.isFolder) AddFileTo(folder + e.name, &known);
  if (!withSubfolders) return;
  for (const auto& e : entries)
    if (e.isFolder) AddFolderTo(folder + e.name + u'/', true, known, visited);
}

}  // namespace cz
