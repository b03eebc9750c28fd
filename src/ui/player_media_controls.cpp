/*
 * Adapts CPlayer to the IMediaControls interface and watches it for changes worth reporting.
 * UpdateSong rebuilds the cached metadata only when the player's path or title differs, giving
 * each new song a fresh id. Look and Jumped compare status, song id and position with what was
 * last seen. Follow subscribes to the player's state, song and position events and calls tell with
 * the outcome. Jumped is shared by both paths, so each call moves the saved position and time
 * forward.
 */
#include "ui/player_media_controls.h"

#include <QUrl>
#include <algorithm>
#include <cstdlib>

#include "base/text.h"
#include "platform/files.h"

namespace cz {
namespace {

// More than this between the expected and the found position is a seek, not the poll's jitter.
constexpr int64_t kSeekThresholdMs = 1000;

}  // namespace

// Returns the first of the names, in the listed order, that is found in the song's folder ignoring
// case and that exists.
std::u16string CoverBeside(std::u16string_view songPath) {
  if (songPath.empty()) return {};
  const std::u16string folder = FolderOf(songPath);
  for (const char16_t* name : {u"cover.jpg", u"cover.png", u"folder.jpg", u"folder.png", u"front.jpg", u"front.png",
                               u"albumart.jpg", u"album.jpg"}) {
    if (auto found = FindNoCase(folder, name); found && FileExists(*found)) return *found;
  }
  return {};
}

PlayerMediaControls::PlayerMediaControls(CPlayer& player, IAppWindow& window, std::function<void()> quit)
    : player_(player), window_(window), quit_(std::move(quit)) {}

void PlayerMediaControls::Play() {
  // Only acts when not already playing.
  if (player_.GetState() != PlayState::kPlaying) player_.PlayOrSkipMissing(false);
}

void PlayerMediaControls::Pause() {
  if (player_.GetState() == PlayState::kPlaying) player_.Pause();
}

MediaStatus PlayerMediaControls::Status() const {
  switch (player_.GetState()) {
    case PlayState::kPlaying:
      return MediaStatus::kPlaying;
    case PlayState::kPaused:
      return MediaStatus::kPaused;
    default:
      return MediaStatus::kStopped;
  }
}

MediaMetadata PlayerMediaControls::Metadata() const {
  UpdateSong();
  return song_;
}

void PlayerMediaControls::UpdateSong() const {
  const std::u16string path = player_.GetSongPath();
  const std::u16string title = player_.GetSongTitle();
  // Metadata is const, so the cached song fields must be members that can change inside const
  // methods; nothing changes while the path and title stay the same.
  if (path == songPath_ && title == songTitle_) return;
  songPath_ = path;
  songTitle_ = title;
  // The id is taken before song_ is cleared. When there is no song it stays 0, so the next song
  // after that counts from 1 again.
  const uint64_t id = song_.id + 1;
  song_ = {};
  if (path.empty() && title.empty()) return;
  song_.id = id;
  song_.title = title;
  song_.lengthMs = std::max<int32_t>(player_.GetSongLength(), 0);
  // The player shows "Artist - Title" when the song's tags name an artist.
  if (const size_t cut = title.find(u" - "); cut != std::u16string::npos && cut > 0) {
    song_.artist = title.substr(0, cut);
    song_.title = title.substr(cut + 3);
  }
  if (const std::u16string cover = CoverBeside(path); !cover.empty())
    song_.artUrl = QUrl::fromLocalFile(QString::fromStdU16String(cover)).toString(QUrl::FullyEncoded).toStdString();
}

PlayerMediaControls::Changes PlayerMediaControls::Look(uint64_t nowMs) {
  Changes changes;
  const MediaStatus status = Status();
  UpdateSong();
  const int64_t position = PositionMs();
  // A song change counts as a state change even when the status stays the same.
  const bool stateChanged = status != lastStatus_ || song_.id != lastSongId_;
  lastStatus_ = status;
  lastSongId_ = song_.id;
  const bool jumped = Jumped(nowMs, position);
  changes.state = stateChanged;
  // A jump is reported only when the state did not change, since a state change already reports
  // the new position.
  changes.seeked = !stateChanged && jumped;
  return changes;
}

bool PlayerMediaControls::Jumped(uint64_t nowMs, int64_t position) {
  bool jumped = false;
  // The expected position is the last one plus the time elapsed, counted only while playing. For
  // example, 10000 ms seen at t=0 and 15000 seen at t=500 is 4500 ms off the expected 10500, so it
  // is a jump; 10400 is not.
  if (lastStatus_ != MediaStatus::kStopped) {
    const int64_t ran = lastStatus_ == MediaStatus::kPlaying ? static_cast<int64_t>(nowMs - lastLook_) : 0;
    jumped = std::llabs(position - (lastPosition_ + ran)) > kSeekThresholdMs;
  }
  lastPosition_ = position;
  lastLook_ = nowMs;
  return jumped;
}

void PlayerMediaControls::Follow(std::function<uint64_t()> clock, std::function<void(const Changes&)> tell) {
  // Dropping earlier subscriptions keeps a second Follow from reporting everything twice.
  following_.clear();
  clockFor_ = std::move(clock);
  tellFor_ = std::move(tell);
  auto look = [this] {
    const Changes changes = Look(clockFor_());
    if (changes.state || changes.seeked) tellFor_(changes);
  };
  PlayerEvents& events = player_.Events();
  following_.push_back(events.state.Subscribe([look](PlayState) { look(); }));
  following_.push_back(events.song.Subscribe([look](const PlayerSong&) { look(); }));
  // The position comes up to a hundred times a second: only a jump from where it should be is
  // news, and the state and song come with their own signals.
  following_.push_back(events.position.Subscribe([this](int32_t ms) {
    // Position events update the saved position themselves, so a later Look compares against the
    // latest one.
    if (Jumped(clockFor_(), ms)) tellFor_({false, true});
  }));
}

}  // namespace cz
