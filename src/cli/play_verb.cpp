// cadenzo-cli play: the terminal player. Plays files, playlists and folders through the chosen
// sound output and shows each song's lyrics, found the way the program finds them, in time.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "app/cadenzo_main.h"
#include "cli/lyrics_terminal_view.h"
#include "cli/terminal_keys.h"
#include "cli/verbs.h"
#include "engine/engine_result.h"
#include "platform/files.h"
#include "platform/tick.h"
#include "base/text.h"
#include "player/player.h"
#include "playlist/playlist_formats.h"

namespace cz::cli {
namespace {

constexpr int64_t kSeekStepMs = 5000;
constexpr int32_t kOffsetStepMs = 200;
// The longest the position goes unread while a song plays and the view awaits nothing.
constexpr int64_t kIdlePollMs = 1000;

// How fast the position runs against the clock (a fast null sink plays faster than real time),
// measured between looks at least 40 ms apart and never taken as slower than real time, so that a
// wait worked out from it does not come late. Until it is known, waits are kept short.
class PositionRate {
 public:
  void Look(int64_t positionMs, uint64_t tickMs) {
    if (!looked_ || positionMs <= lastPosition_) {
      known_ = false;  // the first look, a seek back, the next song, or sound not heard yet
    } else if (tickMs >= lastTick_ + kSpanMs) {
      rate_ = std::max(1.0, static_cast<double>(positionMs - lastPosition_) / static_cast<double>(tickMs - lastTick_));
      known_ = true;
    } else {
      return;  // too close to the last look to tell
    }
    looked_ = true;
    lastPosition_ = positionMs;
    lastTick_ = tickMs;
  }
  // After a pause the next look starts a new measure.
  void Forget() { looked_ = known_ = false; }
  // Clock ms until the position has moved on by songMs.
  int64_t ClockMs(int64_t songMs) const {
    if (!known_) return std::min<int64_t>(songMs, kSpanMs);
    return static_cast<int64_t>(static_cast<double>(songMs) / rate_);
  }

 private:
  static constexpr uint64_t kSpanMs = 40;
  bool looked_ = false;
  bool known_ = false;
  int64_t lastPosition_ = 0;
  uint64_t lastTick_ = 0;
  double rate_ = 1;
};

// Between the player and the view: the program's events and the keys turned into commands and
// redraws.
class TerminalPlayer {
 public:
  TerminalPlayer(CPlayer& player, CCadenzoMain& app, LyricsTerminalView& view, bool fixedLyrics)
      : player_(player), app_(app), view_(view), fixedLyrics_(fixedLyrics) {}

  // After the application attached, so that a song's lyrics are being looked for when it is told.
  void Subscribe() {
    PlayerEvents& events = player_.Events();
    subscriptions_.push_back(events.songStarted.Subscribe([this](const PlayerSong& song) { OnSongStarted(song); }));
    subscriptions_.push_back(events.failure.Subscribe([this](const PlaybackFailure& f) { OnFailure(f); }));
    subscriptions_.push_back(events.position.Subscribe([this](int32_t ms) {
      status_.positionMs = ms;
      if (songActive_) Redraw();
    }));
    subscriptions_.push_back(events.state.Subscribe([this](PlayState state) {
      status_.state = state;
      if (state != PlayState::kPlaying) rate_.Forget();
    }));
    subscriptions_.push_back(events.listEnded.Subscribe([this] {
      // A key pressed since may have started a song again.
      if (player_.GetState() != PlayState::kStopped) return;
      // The last song is shown with its lyrics before the run ends.
      if (pending_ && app_.Lyrics().Looking()) {
        quitWhenShown_ = true;
        return;
      }
      ShowPending();
      EndSong();
      MessageLoop::Main().Quit(0);
    }));
    subscriptions_.push_back(app_.LyricsEvents().Subscribe([this](const LyricsReady& ready) { OnLyrics(ready); }));
    subscriptions_.push_back(app_.Notices().Subscribe([this](const std::u16string& text) {
      status_.message = text;
      Redraw();
    }));
  }
  void Unsubscribe() { subscriptions_.clear(); }

  void Handle(const Message& m) {
    if (m.id == TerminalKeys::kKeyMessage) OnKey(m.wParam);
  }

  // An entry was skipped or playback failed.
  bool Failed() const { return failed_; }
  void NoteFailure() { failed_ = true; }

 private:
  // A new song is shown once its lyrics were looked for (the same song again at once).
  void OnSongStarted(const PlayerSong& song) {
    ShowPending();
    EndSong();
    started_ = song;
    pending_ = true;
    quitWhenShown_ = false;  // a key started a song again
    if (!app_.Lyrics().Looking()) ShowSong();
  }

  // A song that ended before its lyrics were found (a fast sink, a very short song) is still
  // announced; the answer for it is dropped.
  void ShowPending() {
    if (!pending_) return;
    found_ = false;
    ShowSong();
  }

  void OnLyrics(const LyricsReady& ready) {
    if (ready.kind == LyricsReady::kCleared) return;
    found_ = ready.outcome.loaded;
    if (ready.kind == LyricsReady::kFound) {
      if (!found_ && ready.outcome.loadResult != kOk)
        std::fprintf(stderr, "cadenzo-cli: %s: %s\n", fixedLyrics_ ? "--lyrics" : "lyrics",
                     Utf16ToUtf8(ResultText(ready.outcome.loadResult)).c_str());
      if (!songActive_) {
        ShowSong();
        if (quitWhenShown_) {
          EndSong();
          MessageLoop::Main().Quit(0);
        }
        return;
      }
    }
    // Lyrics that arrived for the song shown.
    if (!songActive_) return;
    status_.offsetMs = app_.Document().Offset();
    view_.OnLyricsChanged(app_.Document());
    Redraw();
  }

  void ShowSong() {
    status_.lengthMs = started_.lengthMs;
    status_.offsetMs = app_.Document().Offset();
    status_.positionMs = 0;
    view_.OnSong(started_.index, player_.PlaylistCount(), started_.title, started_.path, app_.Document(), found_);
    pending_ = false;
    songActive_ = true;
    userMoved_ = false;
    Redraw();
  }

  // A song that played to its end has reached every line up to its length, though the last poll
  // may have come before some of them.
  void EndSong() {
    if (!songActive_) return;
    songActive_ = false;
    if (userMoved_ || status_.lengthMs <= 0) return;
    PlayerStatus end = status_;
    end.positionMs = std::max(status_.positionMs, status_.lengthMs);
    view_.OnPosition(app_.Document(), end);
  }

  void OnFailure(const PlaybackFailure& f) {
    failed_ = true;
    if (f.stopped) {
      songActive_ = false;
      std::fprintf(stderr, "cadenzo-cli: %s\n", Utf16ToUtf8(f.reason).c_str());
    } else {
      std::fprintf(stderr, "cadenzo-cli: skipping %d: %s: %s\n", f.index + 1, NativePath(f.path).c_str(),
                   Utf16ToUtf8(f.reason).c_str());
    }
  }

  void OnKey(uintptr_t key) {
    status_.message.clear();
    switch (key) {
      case ' ':
        player_.PlayPause();
        break;
      case kKeyLeft: {
        const int64_t to = std::max<int64_t>(player_.GetPosition() - kSeekStepMs, 0);
        player_.SeekTo(to);
        view_.OnSeekBack(app_.Document(), static_cast<int32_t>(to));
        break;
      }
      case kKeyRight:
        player_.SeekTo(player_.GetPosition() + kSeekStepMs);
        break;
      case 'n':
        userMoved_ = true;
        Report(player_.Next(), u"Next");
        break;
      case 'p':
        userMoved_ = true;
        Report(player_.Previous(), u"Previous");
        break;
      case '+':
      case '=':
        SetVolume(CPlayer::VolumeStepUp(player_.GetVolume()));
        break;
      case '-':
      case '_':
        SetVolume(CPlayer::VolumeStepDown(player_.GetVolume()));
        break;
      case '[':
        ShiftOffset(-kOffsetStepMs);
        break;
      case ']':
        ShiftOffset(kOffsetStepMs);
        break;
      case 'q':
      case 'Q':
        userMoved_ = true;
        MessageLoop::Main().Quit(0);
        return;
      default:
        return;
    }
    status_.state = player_.GetState();
    status_.positionMs = static_cast<int32_t>(player_.GetPosition());
    Redraw();
  }

  void Report(bool ok, std::u16string_view what) {
    if (!ok) status_.message = std::u16string(what) + u": " + CPlayer::DescribeResult(player_.LastError());
  }

  void SetVolume(int32_t v) {
    player_.SetVolume(v);
    status_.message = u"Set Volume " + IntToText(v) + u"%";
  }

  // Saved at once the way the program saves an offset: only the file's offset tag changes.
  void ShiftOffset(int32_t delta) {
    CKzData& doc = app_.Document();
    if (!doc.IsLoaded()) {
      status_.message = u"No lyrics to shift";
      return;
    }
    doc.SetOffset(doc.Offset() + delta);
    status_.offsetMs = doc.Offset();
    const Result r = doc.Save();
    status_.message = r == kOk ? u"Offset saved" : u"Offset not saved: " + ResultText(r);
  }

  // The view is drawn again, and the player looks at the position again when the view next
  // changes rather than at its steady rate.
  void Redraw() {
    status_.volume = player_.GetVolume();
    view_.OnPosition(app_.Document(), status_);
    if (!songActive_) return;
    const int64_t next = view_.NextChangeMs(app_.Document(), status_);
    const int64_t now = player_.GetPosition();
    rate_.Look(now, TickCount64());
    const int64_t wait = next < 0 ? kIdlePollMs : rate_.ClockMs(next - now);
    player_.PollIn(static_cast<uint32_t>(std::clamp<int64_t>(wait, 1, kIdlePollMs)));
  }

  CPlayer& player_;
  CCadenzoMain& app_;
  LyricsTerminalView& view_;
  const bool fixedLyrics_;
  std::vector<Subscription> subscriptions_;
  PlayerStatus status_;
  PositionRate rate_;
  PlayerSong started_;          // the last song that started
  bool found_ = false;          // the document holds the song's lyrics, not the search prompt
  bool songActive_ = false;     // a song is shown and playing
  bool pending_ = false;        // started_ waits for its lyrics to be shown
  bool quitWhenShown_ = false;  // the list ended while its last song waited
  bool userMoved_ = false;      // the user left the song before its end
  bool failed_ = false;
};

// Why a file given to play can't be read (a pipe would block, a missing file is named), or empty.
std::string Unreadable(const std::u16string& path, const std::string& given) {
  Result why = kOk;
  const int fd = OpenRegularFile(path, why);
  if (fd >= 0) {
    ::close(fd);
    return {};
  }
  return why == kFileNotExist ? "no such file: " + given : Utf16ToUtf8(ResultText(why));
}

// Files, playlists and folders into the player's list; false when something given was unusable.
bool AddArguments(CPlayer& player, const std::vector<std::string>& args) {
  bool allUsable = true;
  for (const auto& a : args) {
    const std::u16string path = AbsolutePath(PathFromNative(a));
    if (FolderExists(path)) {
      player.AddFolder(path, true);
    } else if (const std::string why = Unreadable(path, a); !why.empty()) {
      std::fprintf(stderr, "cadenzo-cli: %s\n", why.c_str());
      allUsable = false;
    } else if (PlaylistKindOf(path) != PlaylistKind::kNone) {
      if (!player.LoadPlaylistFile(path, false)) {
        std::fprintf(stderr, "cadenzo-cli: can't read the playlist %s\n", a.c_str());
        allUsable = false;
      }
    } else if (!player.IsPlayableExtension(ExtensionOf(path))) {
      std::fprintf(stderr, "cadenzo-cli: not a song this program plays: %s\n", a.c_str());
      allUsable = false;
    } else {
      // Given twice, played twice: the list is what the user typed.
      player.AddMedia(path);
    }
  }
  return allUsable;
}

// Starts the first song that plays, reporting each entry skipped on the way; false when none
// plays.
bool StartFirstPlayable(CPlayer& player, TerminalPlayer& controller) {
  const std::vector<std::u16string> paths = player.PlaylistSnapshot();
  for (size_t tried = 0; tried < paths.size(); ++tried) {
    if (player.Play()) return true;
    controller.NoteFailure();
    const int32_t index = player.GetCurrentIndex();
    const bool known = index >= 0 && static_cast<size_t>(index) < paths.size();
    std::fprintf(stderr, "cadenzo-cli: skipping %d: %s: %s\n", index + 1,
                 known ? NativePath(paths[index]).c_str() : "?", Utf16ToUtf8(player.DescribeLastError()).c_str());
    if (!player.Next()) break;
  }
  return false;
}

bool WantsColour() {
  const char* term = std::getenv("TERM");
  return !std::getenv("NO_COLOR") && term && std::string_view(term) != "dumb";
}

int RunPlay(const CliArgs& args) {
  args.CheckAllUsed({"--shuffle", "--repeat", "--volume", "--lyrics"});
  const std::vector<std::string>& files = args.Positional();
  if (files.empty()) throw UsageError{"expected at least one FILE, PLAYLIST or FOLDER"};
  std::optional<int32_t> volume;
  if (const auto v = args.Option("--volume")) {
    const int64_t n = ParseInteger(*v, "--volume");
    if (n < 0 || n > 100) throw UsageError{"--volume takes 0 to 100"};
    volume = static_cast<int32_t>(n);
  }
  std::optional<std::u16string> lyrics;
  if (const auto l = args.Option("--lyrics")) {
    lyrics = AbsolutePath(PathFromNative(*l));
    if (const std::string why = Unreadable(*lyrics, *l); !why.empty()) return Fail(why);
  }

  MessageLoop& loop = MessageLoop::Main();
  CCadenzoMain app;
  CPlayer player;
  const bool screen = ::isatty(STDOUT_FILENO);
  std::unique_ptr<LyricsTerminalView> view = screen ? MakeScreenView(WantsColour()) : MakeLineView();
  TerminalPlayer controller(player, app, *view, lyrics.has_value());
  const WindowHandle window = loop.AddWindow([&](const Message& m) { controller.Handle(m); });
  COnlineLyrics& online = app.Online();
  online.Start(loop);
  player.Init(loop);
  // Before the list fills, so that the first song is heard.
  app.Attach(loop, player);
  if (lyrics) app.Lyrics().SetFixedLyrics(*lyrics);
  controller.Subscribe();
  const bool usable = AddArguments(player, files);
  if (player.PlaylistCount() == 0) {
    controller.Unsubscribe();
    online.Stop();
    app.Detach();
    player.Shutdown();
    loop.RemoveWindow(window);
    return Fail(usable ? "nothing to play" : "nothing could be played");
  }
  player.SetShuffle(args.Flag("--shuffle"));
  player.SetRepeat(args.Flag("--repeat"));
  if (volume) player.SetVolume(*volume);

  int exitCode = kExitOk;
  {
    TerminalKeys keys(loop, window);
    if (StartFirstPlayable(player, controller)) {
      loop.Run();
      // An argument, entry or song that could not be played fails the run, as the messages said.
      if (controller.Failed() || !usable) exitCode = kExitFailure;
    } else {
      exitCode = Fail("nothing could be played");
    }
    player.Stop();
    controller.Unsubscribe();
    online.Stop();
    app.Detach();
    view->Close();
  }
  player.Shutdown();
  loop.RemoveWindow(window);
  return exitCode;
}

const VerbRegistration kPlay{{"play",
                              "play FILE|PLAYLIST|FOLDER... [--shuffle] [--repeat] [--volume N] [--lyrics FILE]",
                              "play songs with their lyrics in time; keys: space, arrows, n/p, +/-, [/], q",
                              {"--shuffle", "--repeat"},
                              RunPlay}};

}  // namespace
}  // namespace cz::cli
