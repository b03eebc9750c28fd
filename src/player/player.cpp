#include "player/player.h"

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

// The engine's listener: a reference count and the forwarded events.
class CPlayer::EventSink final : public engine::RefCounted<engine::IMPEvent> {
 public:
  explicit EventSink(CPlayer* player) : player_(player) {}
  void OnStateChanged(int32_t state) override {
    if (player_->listener_) player_->listener_->OnPlayerState(state);
    player_->WakePoll();
  }
  void OnSongStarted(int32_t index) override {
    if (player_->listener_) player_->listener_->OnSongStarted(index);
  }
  void OnPlaybackFailure(const engine::PlaybackFailure& failure) override {
    if (player_->listener_) player_->listener_->OnPlaybackFailure(failure);
  }
  void OnListEnded() override {
    if (player_->listener_) player_->listener_->OnListEnded();
  }
  void OnMediaChanged() override { player_->UpdateCurrentSong(); }
  void OnSeek() override { player_->WakePoll(); }
  void OnPlaylistChanged() override {}
  void OnOptionChanged(int32_t, int32_t) override {}
  void OnEqualizerChanged(const engine::Equalizer&) override {}

 private:
  CPlayer* const player_;
};

CPlayer::CPlayer() = default;

CPlayer::~CPlayer() { Shutdown(); }

void CPlayer::SetPollRate(int mode) {
  pollMs_ = mode == 0 ? 100 : mode == 1 ? 50 : 10;
  pollOnce_ = false;
  if (posWnd_ && polling_) loop_->SetTimer(posWnd_, kPollTimerId, pollMs_);
}

void CPlayer::PollIn(uint32_t ms) {
  if (!posWnd_ || !polling_) return;
  pollOnce_ = true;
  loop_->SetTimer(posWnd_, kPollTimerId, ms);
}

void CPlayer::WakePoll() {
  if (const WindowHandle w = posWnd_) loop_->Post(w, kPollWake);
}

void CPlayer::Init(IPlayerListener* listener, MessageLoop& loop, Ref<engine::IVAradov> engine) {
  Shutdown();
  listener_ = listener;
  loop_ = &loop;
  engine_ = engine ? engine : engine::VAradovInstance();
  sink_ = Ref<engine::IMPEvent>(new EventSink(this));
  engine_->AddEventSink(sink_.get());
  posWnd_ = loop.AddWindow([this](const Message& m) {
    if (m.id == kWmTimer) OnTimer(static_cast<uint32_t>(m.wParam));
    else if (m.id == kPollWake) Poll();
  });
  polling_ = true;
  loop.SetTimer(posWnd_, kPollTimerId, pollMs_);
}

void CPlayer::Shutdown() {
  if (const WindowHandle w = posWnd_.exchange(0)) loop_->RemoveWindow(w);
  polling_ = pollOnce_ = false;
  skipFrom_ = -1;
  if (!engine_) return;
  engine_->RemoveEventSink(sink_.get());
  sink_.Reset();
  engine_->Stop();
  engine_.Reset();
}

void CPlayer::OnTimer(uint32_t id) {
  if (id == kPollTimerId) Poll();
  else if (id == kSkipTimerId) SkipTick();
}

// The position only moves while a song plays: otherwise the poll reports it once and sleeps until
// the state changes or a seek comes, so a paused or stopped player does not wake 20 times a second.
void CPlayer::Poll() {
  const int64_t pos = engine_ ? engine_->GetPosition() : 0;
  if (listener_) listener_->OnPosition(static_cast<int32_t>(std::clamp<int64_t>(pos, 0, INT32_MAX)));
  const bool playing = engine_ && engine_->GetState() == engine::kStatePlaying;
  if ((playing == polling_ && !pollOnce_) || !posWnd_) return;
  polling_ = playing;
  pollOnce_ = false;
  if (playing) loop_->SetTimer(posWnd_, kPollTimerId, pollMs_);
  else loop_->KillTimer(posWnd_, kPollTimerId);
}

void CPlayer::UpdateCurrentSong() {
  std::u16string path, title;
  int32_t length = 0;
  Ref<IMedia> media;
  if (engine_ && engine_->GetCurrentMedia(media) == kOk && media) {
    media->GetPath(path);
    length = media->GetMediaLength();
    std::u16string artist, name;
    media->GetArtist(artist);
    media->GetTitle(name);
    title = artist.empty() ? name : artist + u" - " + name;
    if (title.empty() && !path.empty()) title = FileNameOf(path);
  }
  {
    std::lock_guard lock(songLock_);
    songLength_ = length;
    // The path counts too: two songs of the same title each need their own lyrics.
    if (title == songTitle_ && path == songPath_) return;
    songTitle_ = title;
    songPath_ = path;
  }
  if (listener_) listener_->OnSongChanged(title, path, length);
}

bool CPlayer::Record(Result r) {
  lastError_ = r;
  return r == kOk;
}

bool CPlayer::Play() { return !engine_ || Record(engine_->Play()); }
bool CPlayer::Pause() { return !engine_ || Record(engine_->Pause()); }
bool CPlayer::PlayPause() {
  if (!engine_) return true;
  const int32_t state = engine_->GetState();
  if (state == engine::kStatePlaying) return Pause();
  if (state == engine::kStatePaused) return Record(engine_->Resume());
  return Play();
}
bool CPlayer::Stop() {
  skipFrom_ = -1;
  if (posWnd_) loop_->KillTimer(posWnd_, kSkipTimerId);
  if (engine_) lastError_ = engine_->Stop();
  return true;
}
bool CPlayer::Previous() { return !engine_ || Record(engine_->Previous()); }
bool CPlayer::Next() { return !engine_ || Record(engine_->Next()); }
bool CPlayer::SeekTo(int64_t ms) { return !engine_ || Record(engine_->Seek(std::max<int64_t>(ms, 0))); }
bool CPlayer::PlayIndex(int32_t index) {
  if (!engine_) return true;
  engine_->Stop();
  if (!Record(engine_->SetCurrentIndex(index))) return false;
  return Play();
}
void CPlayer::SetVolume(int32_t volume) {
  if (engine_) engine_->SetVolume(std::clamp(volume, 0, 100));
}
int32_t CPlayer::GetVolume() {
  if (!engine_) return 0;
  const int32_t v = engine_->GetVolume();
  return v < 0 ? 100 : v;
}
void CPlayer::SetShuffle(bool on) {
  if (engine_) engine_->SetShuffle(on);
}
bool CPlayer::GetShuffle() { return engine_ && engine_->GetShuffle(); }
void CPlayer::SetRepeat(bool on) {
  if (engine_) engine_->SetRepeat(on);
}
bool CPlayer::GetRepeat() { return engine_ && engine_->GetRepeat(); }
void CPlayer::SetMute(bool on) {
  if (engine_) engine_->SetMute(on);
}
bool CPlayer::GetMute() { return engine_ && engine_->GetMute(); }
int32_t CPlayer::GetState() { return engine_ ? engine_->GetState() : engine::kStateStopped; }
int64_t CPlayer::GetPosition() { return engine_ ? engine_->GetPosition() : 0; }
int32_t CPlayer::GetCurrentIndex() { return engine_ ? engine_->GetCurrentIndex() : 0; }

std::u16string CPlayer::DescribeLastError() {
  return engine_ ? engine::DescribeStartFailure(*engine_, lastError_) : engine::DescribeEngineResult(lastError_);
}

int32_t CPlayer::VolumeStepUp(int32_t volume) {
  if (volume >= 100) return 100;
  return std::min((volume + 5) / 5 * 5, 100);
}

int32_t CPlayer::VolumeStepDown(int32_t volume) {
  if (volume <= 0) return 0;
  return std::min((volume - 1) / 5 * 5, 100);
}

bool CPlayer::PlayOrSkipMissing(bool toggle) {
  if (toggle ? PlayPause() : Play()) return true;
  if (!engine_ || CurrentFileExists() || !posWnd_) return false;
  skipFrom_ = engine_->GetCurrentIndex();
  loop_->SetTimer(posWnd_, kSkipTimerId, kSkipIntervalMs);
  return false;
}

void CPlayer::SkipTick() {
  const int32_t from = skipFrom_;
  bool goOn = false;
  if (from >= 0 && Next() && engine_->GetCurrentIndex() != from) goOn = !Play() && !CurrentFileExists();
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

bool CPlayer::CurrentFileExists() {
  Ref<IMedia> media;
  return engine_ && engine_->GetCurrentMedia(media) == kOk && media && FileExists(media->Path());
}

std::u16string CPlayer::GetSongInfo(std::u16string_view key) {
  Ref<IMedia> media;
  std::u16string value;
  if (engine_ && engine_->GetCurrentMedia(media) == kOk && media) media->GetInfo(key, value);
  return value;
}

bool CPlayer::IsInPlaylist(std::u16string_view path) {
  if (!engine_) return false;
  Ref<engine::IPlaylist> list = engine_->GetPlaylist();
  const int32_t count = list ? list->GetCount() : 0;
  for (int32_t i = 0; i < count; ++i) {
    Ref<IMedia> media;
    if (list->GetItem(i, media) == kOk && media && media->Path() == path) return true;
  }
  return false;
}

bool CPlayer::IsPlayableExtension(std::u16string_view extension) const {
  if (extension.empty() || !engine_) return false;
  std::u16string name = u"x";
  if (extension.front() != u'.') name += u'.';
  return engine_->Decoders().IsPlayable(name + std::u16string(extension));
}

bool CPlayer::AddMedia(std::u16string_view path) {
  if (!engine_) return false;
  Ref<engine::IPlaylist> list = engine_->GetPlaylist();
  Ref<IMedia> media = engine_->NewMedia(path);
  return list && media && list->InsertItem(-1, media.get()) == kOk;
}

int32_t CPlayer::PlaylistCount() {
  Ref<engine::IPlaylist> list = engine_ ? engine_->GetPlaylist() : nullptr;
  return list ? list->GetCount() : 0;
}

std::vector<std::u16string> CPlayer::PlaylistSnapshot() {
  return EachItem([](IMedia& media) { return media.Path(); });
}

std::vector<std::u16string> CPlayer::PlaylistTitles() {
  return EachItem([](IMedia& media) {
    std::u16string text = DisplayText(media);
    return text.empty() ? media.Path() : text;
  });
}

std::vector<std::u16string> CPlayer::EachItem(const std::function<std::u16string(engine::IMedia&)>& text) {
  std::vector<std::u16string> out;
  Ref<engine::IPlaylist> list = engine_ ? engine_->GetPlaylist() : nullptr;
  if (!list) return out;
  const int32_t count = list->GetCount();
  out.reserve(static_cast<size_t>(std::max(count, 0)));
  for (int32_t i = 0; i < count; ++i) {
    Ref<IMedia> media;
    if (list->GetItem(i, media) == kOk && media) out.push_back(text(*media));
  }
  return out;
}

bool CPlayer::MoveItem(int32_t from, int32_t to) {
  Ref<engine::IPlaylist> list = engine_ ? engine_->GetPlaylist() : nullptr;
  return list && list->MoveItem(from, to) == kOk;
}

bool CPlayer::RemoveItem(int32_t index) {
  Ref<engine::IPlaylist> list = engine_ ? engine_->GetPlaylist() : nullptr;
  return list && list->RemoveItem(index) == kOk;
}

void CPlayer::ClearPlaylist() {
  if (engine_)
    if (Ref<engine::IPlaylist> list = engine_->GetPlaylist()) list->ClearItems();
}

bool CPlayer::LoadPlaylistFile(std::u16string_view path, bool clearFirst) {
  if (!engine_) return false;
  Ref<engine::IPlaylist> list = engine_->GetPlaylist();
  if (!list) return false;
  if (clearFirst) list->ClearItems();
  return ReadPlaylistFile(*engine_, *list, path);
}

void CPlayer::AddFile(std::u16string_view path) { AddFileTo(path, nullptr); }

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
  Ref<engine::IPlaylist> list = engine_->GetPlaylist();
  Ref<IMedia> media = engine_->NewMedia(path);
  if (list && media && list->InsertItem(-1, media.get()) == kOk && known) known->insert(std::u16string(path));
}

void CPlayer::AddFolder(std::u16string_view folder, bool withSubfolders) {
  if (!engine_) return;
  // Known paths in a set, so that a large folder costs no scan of the list per file.
  PathSet known;
  if (Ref<engine::IPlaylist> list = engine_->GetPlaylist()) {
    for (int32_t i = 0, n = list->GetCount(); i < n; ++i) {
      Ref<IMedia> media;
      if (list->GetItem(i, media) == kOk && media) known.insert(media->Path());
    }
  }
  std::unordered_set<std::string> visited;
  std::u16string f(folder);
  if (!f.empty() && f.back() != u'/') f += u'/';
  AddFolderTo(f, withSubfolders, known, visited);
}

void CPlayer::AddFolderTo(const std::u16string& folder, bool withSubfolders, PathSet& known,
                          std::unordered_set<std::string>& visited) {
  char* real = ::realpath(NativePath(folder).c_str(), nullptr);
  if (!real) return;
  const bool first = visited.insert(real).second;
  std::free(real);
  if (!first) return;
  const auto entries = ListFolder(folder);
  for (const auto& e : entries)
    if (!e.isFolder) AddFileTo(folder + e.name, &known);
  if (!withSubfolders) return;
  for (const auto& e : entries)
    if (e.isFolder) AddFolderTo(folder + e.name + u'/', true, known, visited);
}

std::u16string CPlayer::DisplayText(IMedia& media) { return cz::DisplayText(media); }

}  // namespace cz
