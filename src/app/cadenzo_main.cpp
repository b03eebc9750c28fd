#include "app/cadenzo_main.h"

#include "lyrics/tags/embedded_lyrics.h"
#include "base/text.h"

namespace cz {
namespace {

constexpr int kAnswerYes = 6;
constexpr int kAnswerCancel = 2;

// The answer of a song's lyrics job: the lyrics read into a document of its own, handed over whole
// to the user-interface thread's document.
struct SongLyricsReply {
  uint64_t job = 0;
  uint64_t serial = 0;
  std::u16string songKey;
  SongLyricsOutcome outcome;
  mutable CKzData doc;
};

std::u16string_view WithoutFileScheme(std::u16string_view path) {
  if (StartsWithNoCase(path, u"file://")) return path.substr(7);
  if (StartsWithNoCase(path, u"file:")) return path.substr(5);
  return path;
}

}  // namespace

CCadenzoMain::CCadenzoMain() {
  // Arrived lyrics are shown when they are for the song still current.
  online_.SetReload([this](const std::u16string& songPath) {
    if (songPath == song_.path) ReloadLyrics();
  });
}

CCadenzoMain::~CCadenzoMain() {
  online_.Stop();
  Detach();
}

void CCadenzoMain::Attach(MessageLoop& loop, WindowHandle window) {
  InstallEmbeddedLyrics();
  search_.Init();
  loop_ = &loop;
  window_ = window;
}

void CCadenzoMain::Detach() {
  window_ = 0;
  loop_ = nullptr;
  // A job that already took the loop may still post to it.
  lyricsJobs_.JoinAll();
}

bool CCadenzoMain::Post(uintptr_t kind, intptr_t value, MessagePayload data) {
  MessageLoop* loop = loop_.load();
  const WindowHandle window = window_.load();
  return loop && window && loop->Post(window, kAppNotify, kind, value, std::move(data));
}

void CCadenzoMain::OnSongChanged(const std::u16string& title, const std::u16string& path, int32_t lengthMs) {
  Post(kNotifySongChanged, 0, std::make_shared<const SongChange>(SongChange{title, path, lengthMs}));
}

void CCadenzoMain::ReloadLyrics() { Post(kNotifySongChanged, 0); }

void CCadenzoMain::OnPlayerState(int32_t state) { Post(kNotifyPlayerState, state); }

void CCadenzoMain::OnPosition(int32_t ms) {
  if (!dragging_) Post(kNotifyPosition, ms);
}

void CCadenzoMain::OnSongStarted(int32_t index) { Post(kNotifySongStarted, index); }

void CCadenzoMain::OnPlaybackFailure(const engine::PlaybackFailure& failure) {
  Post(kNotifyPlaybackFailure, failure.index, std::make_shared<const engine::PlaybackFailure>(failure));
}

void CCadenzoMain::OnListEnded() { Post(kNotifyListEnded, 0); }

void CCadenzoMain::AcceptSongChange(const Message& m) {
  if (const SongChange* song = MessageData<SongChange>(m)) song_ = *song;
}

std::u16string CCadenzoMain::SongKeyOf(std::u16string_view path, std::u16string_view title) {
  if (path.empty()) return std::u16string(title);
  std::u16string key(WithoutFileScheme(path));
  if (EndsWithNoCase(key, u".cue")) key += u" - " + std::u16string(title) + u".cue";
  return key;
}

std::u16string CCadenzoMain::SongKey() const { return SongKeyOf(song_.path, song_.title); }

bool CCadenzoMain::OfferSave() {
  if (!doc_.IsLoaded() || !doc_.IsModified()) return true;
  const int answer = savePrompt_ ? savePrompt_() : kAnswerYes;
  if (answer == kAnswerCancel) return false;
  return !(answer == kAnswerYes && !doc_.GetLyricsPath().empty() && doc_.Save() != kOk && savePrompt_);
}

bool CCadenzoMain::LoadSongLyrics(SongLyricsOutcome* outcome) {
  if (!OfferSave()) return false;
  ++serial_;  // an answer still on its way is for an earlier song now
  doc_.Clear();
  SongLyricsOutcome result;
  if (!song_.title.empty()) {
    const std::u16string path(WithoutFileScheme(song_.path));
    result = cz::LoadSongLyrics(search_, doc_, path, song_.title, song_.lengthMs);
  }
  if (outcome) *outcome = std::move(result);
  return true;
}

CLyricsDownloadMgr::Decision CCadenzoMain::SearchOnline(const SongLyricsOutcome& outcome) {
  if (!online_.Started()) return CLyricsDownloadMgr::Decision::kNothing;
  return online_.OnSongWithoutLyrics({song_.path, song_.title}, outcome);
}

bool CCadenzoMain::StartSongLyrics() {
  if (!OfferSave()) return false;
  const uint64_t serial = ++serial_;
  doc_.Clear();
  if (lyricsChanged_) lyricsChanged_(SongLyricsOutcome{});
  if (song_.title.empty()) return true;
  // The worker reads a copy of the folders and associations, which this thread may change meanwhile.
  lyricsJobs_.Start([this, serial, search = search_, song = song_](uint64_t job) {
    auto reply = std::make_shared<SongLyricsReply>();
    reply->job = job;
    reply->serial = serial;
    reply->songKey = SongKeyOf(song.path, song.title);
    reply->outcome = cz::LoadSongLyrics(search, reply->doc, WithoutFileScheme(song.path), song.title, song.lengthMs);
    MessageLoop* loop = loop_.load();
    const WindowHandle window = window_.load();
    if (loop && window) loop->Post(window, kWmSongLyricsFound, 0, 0, std::shared_ptr<const SongLyricsReply>(reply));
  });
  return true;
}

void CCadenzoMain::OnSongLyricsFound(const Message& m) {
  const SongLyricsReply* reply = MessageData<SongLyricsReply>(m);
  if (!reply) return;
  lyricsJobs_.Reap(reply->job);
  // Another song has started since, or the user opened lyrics of their own meanwhile.
  if (reply->serial != serial_ || reply->songKey != SongKey() || doc_.IsLoaded()) return;
  doc_ = std::move(reply->doc);
  if (!reply->outcome.loaded && reply->outcome.loadResult != kOk)
    online_.ShowMessage(ResultText(reply->outcome.loadResult));
  if (lyricsChanged_) lyricsChanged_(reply->outcome);
  if (reply->outcome.startOnlineSearch) SearchOnline(reply->outcome);
}

bool CCadenzoMain::HandleMessage(const Message& m) {
  if (m.id == kWmSongLyricsFound) {
    OnSongLyricsFound(m);
    return true;
  }
  return online_.Handle(m, search_) || HandleVersionAnswer(m);
}

}  // namespace cz
