#include "app/song_lyrics.h"

#include "base/text.h"
#include "lyrics/tags/embedded_lyrics.h"

namespace cz {
namespace {

constexpr int kAnswerYes = 6;
constexpr int kAnswerCancel = 2;

std::u16string_view WithoutFileScheme(std::u16string_view path) {
  if (StartsWithNoCase(path, u"file://")) return path.substr(7);
  if (StartsWithNoCase(path, u"file:")) return path.substr(5);
  return path;
}

}  // namespace

// A job's answer: the lyrics read into a document of its own, handed over whole.
struct CSongLyrics::Reply {
  uint64_t job = 0;
  uint64_t serial = 0;
  std::u16string songKey;
  LyricsReady::Kind kind = LyricsReady::kFound;
  SongLyricsOutcome outcome;
  mutable CKzData doc;
};

CSongLyrics::CSongLyrics() = default;

CSongLyrics::~CSongLyrics() { Detach(); }

void CSongLyrics::Attach(MessageLoop& loop, CPlayer& player, COnlineLyrics& online) {
  InstallEmbeddedLyrics();
  search_.Init();
  online_ = &online;
  tasks_ = std::make_unique<LoopTasks>(loop);
  online.SetLocalSearch(&search_);
  songChanged_ = player.Events().song.Subscribe([this](const PlayerSong& song) { current_ = song; });
  started_ = player.Events().songStarted.Subscribe([this](const PlayerSong& song) { OnSongStarted(song); });
  stored_ = online.Events().stored.Subscribe([this](const StoredLyrics& stored) { OnStored(stored); });
}

void CSongLyrics::Detach() {
  songChanged_.Cancel();
  started_.Cancel();
  stored_.Cancel();
  jobs_.JoinAll();
  tasks_.reset();
  if (online_) online_->SetLocalSearch(nullptr);
  online_ = nullptr;
}

std::u16string CSongLyrics::SongKeyOf(std::u16string_view path, std::u16string_view title) {
  if (path.empty()) return std::u16string(title);
  std::u16string key(WithoutFileScheme(path));
  if (EndsWithNoCase(key, u".cue")) key += u" - " + std::u16string(title) + u".cue";
  return key;
}

bool CSongLyrics::OfferSave() {
  if (!doc_.IsLoaded() || !doc_.IsModified()) return true;
  const int answer = savePrompt_ ? savePrompt_() : kAnswerYes;
  if (answer == kAnswerCancel) return false;
  return !(answer == kAnswerYes && !doc_.GetLyricsPath().empty() && doc_.Save() != kOk && savePrompt_);
}

void CSongLyrics::OnSongStarted(const PlayerSong& song) {
  // The same song again (repeated, or restarted) keeps what is shown.
  if (song.path == song_.path && song.title == song_.title && serial_ > 0) {
    song_.index = song.index;
    return;
  }
  current_ = song;
  Reload();
}

bool CSongLyrics::Reload() {
  if (!OfferSave()) return false;
  song_ = current_;
  const uint64_t serial = ++serial_;
  doc_.Clear();
  ready_.Publish({LyricsReady::kCleared, {}});
  if (!song_.title.empty()) StartJob(serial, fixed_, LyricsReady::kFound);
  return true;
}

void CSongLyrics::StartJob(uint64_t serial, std::u16string known, LyricsReady::Kind kind) {
  // The worker reads a copy of the folders and associations, which this thread may change meanwhile.
  jobs_.Start([this, serial, kind, known = std::move(known), search = search_, song = song_](uint64_t job) {
    auto reply = std::make_shared<Reply>();
    reply->job = job;
    reply->serial = serial;
    reply->kind = kind;
    reply->songKey = SongKeyOf(song.path, song.title);
    const std::u16string_view path = WithoutFileScheme(song.path);
    if (known.empty()) {
      reply->outcome = LoadSongLyrics(search, reply->doc, path, song.title, song.lengthMs);
    } else {
      // A file known already: no search, and no online step when it fails.
      const Result r = reply->doc.Load(path, song.lengthMs, known, false, 0);
      reply->outcome.loaded = r == kOk;
      reply->outcome.loadResult = r;
      if (r != kOk) {
        reply->doc.Clear();
        reply->doc.ShowSearchPrompt(song.title);
      }
    }
    if (tasks_) tasks_->Post([this, reply] { OnReply(*reply); });
  });
}

void CSongLyrics::OnReply(const Reply& reply) {
  jobs_.Reap(reply.job);
  // Another song has started since.
  if (reply.serial != serial_ || reply.songKey != SongKeyOf(song_.path, song_.title)) return;
  // The user opened lyrics of their own meanwhile.
  if (reply.kind == LyricsReady::kFound && doc_.IsLoaded()) return;
  doc_ = std::move(reply.doc);
  if (!reply.outcome.loaded && reply.outcome.loadResult != kOk && online_)
    online_->ShowMessage(ResultText(reply.outcome.loadResult));
  ready_.Publish({reply.kind, reply.outcome});
  if (reply.outcome.startOnlineSearch) SearchOnline(reply.outcome);
}

void CSongLyrics::OnStored(const StoredLyrics& stored) {
  if (stored.songPath != song_.path || song_.title.empty()) return;
  // Embedded lyrics are read from the song's tags, where the search finds them.
  if (stored.embedded) {
    Reload();
    return;
  }
  // The file just saved goes to the document as it is; until it is read the old one stays.
  if (!OfferSave()) return;
  StartJob(++serial_, stored.lyricsPath, LyricsReady::kStored);
}

CLyricsDownloadMgr::Decision CSongLyrics::SearchOnline(const SongLyricsOutcome& outcome) {
  if (!online_ || !online_->Started()) return CLyricsDownloadMgr::Decision::kNothing;
  return online_->OnSongWithoutLyrics({song_.path, song_.title}, outcome);
}

}  // namespace cz
