// cadenzo-cli play: the terminal player. Plays files, playlists and folders through the chosen
// sound output and shows each song's lyrics, found the way the program finds them, in time.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "app/cadenzo_main.h"
#include "cli/lyrics_terminal_view.h"
#include "cli/online_lyrics_cli.h"
#include "cli/terminal_keys.h"
#include "cli/verbs.h"
#include "engine/engine_result.h"
#include "platform/files.h"
#include "platform/text.h"
#include "player/player.h"
#include "playlist/playlist_formats.h"

namespace cz::cli {
namespace {

constexpr uint32_t kEndCheckTimer = 9;
constexpr uint32_t kEndCheckMs = 250;
constexpr int64_t kSeekStepMs = 5000;
constexpr int32_t kOffsetStepMs = 200;
// A notice of the online step, posted from whichever thread made it; the data is its text.
constexpr uint32_t kOnlineNotice = kWmUser + 40;

// Between the player and the view: the notices and keys of the loop turned into commands and
// redraws.
class TerminalPlayer {
 public:
  TerminalPlayer(CPlayer& player, CCadenzoMain& app, LyricsTerminalView& view, std::optional<std::u16string> lyrics,
                 OnlineLyricsCli& online)
      : player_(player), app_(app), view_(view), lyrics_(std::move(lyrics)), online_(online) {}

  void Handle(const Message& m) {
    if (online_.Handle(m, app_.LocalSearch())) return;
    if (m.id == kOnlineNotice) {
      if (const auto* text = MessageData<std::u16string>(m)) status_.message = *text;
      Redraw();
    } else if (m.id == kAppNotify) {
      switch (m.wParam) {
        case kNotifySongChanged: OnSongChanged(m); break;
        case kNotifyPosition: status_.positionMs = static_cast<int32_t>(m.lParam); Redraw(); break;
        case kNotifyPlayerState:
          status_.state = static_cast<int32_t>(m.lParam);
          if (status_.state == engine::kStateStopped) MessageLoop::Main().SetTimer(window_, kEndCheckTimer, kEndCheckMs);
          break;
        default: break;
      }
    } else if (m.id == kWmTimer && m.wParam == kEndCheckTimer) {
      // Stopped for a whole check: the list has ended (a song change stops only for a moment).
      MessageLoop::Main().KillTimer(window_, kEndCheckTimer);
      if (player_.GetState() == engine::kStateStopped) MessageLoop::Main().Quit(0);
    } else if (m.id == TerminalKeys::kKeyMessage) {
      OnKey(m.wParam);
    }
  }

  void SetWindow(WindowHandle w) { window_ = w; }

 private:
  void OnSongChanged(const Message& m) {
    app_.AcceptSongChange(m);
    SongLyricsOutcome outcome;
    app_.LoadSongLyrics(&outcome);
    bool found = outcome.loaded;
    if (lyrics_) {
      CKzData& doc = app_.Document();
      doc.Clear();
      const Result r = doc.Load(app_.SongPath(), app_.SongLength(), *lyrics_, false, 0);
      found = r == kOk;
      if (!found) {
        std::fprintf(stderr, "cadenzo-cli: %s: %s\n", NativePath(*lyrics_).c_str(), Utf16ToUtf8(ResultText(r)).c_str());
        doc.Clear();
        doc.ShowSearchPrompt(app_.SongTitle());
      }
    }
    if (!found && outcome.loadResult != kOk)
      std::fprintf(stderr, "cadenzo-cli: lyrics: %s\n", Utf16ToUtf8(ResultText(outcome.loadResult)).c_str());
    engine::Ref<engine::IPlaylist> list = player_.Engine()->GetPlaylist();
    status_.lengthMs = app_.SongLength();
    status_.offsetMs = app_.Document().Offset();
    view_.OnSong(player_.GetCurrentIndex(), list ? list->GetCount() : 0, app_.SongTitle(), app_.SongPath(),
                 app_.Document(), found);
    // A song without lyrics: the cache, a download or a search on the server, as the settings allow.
    if (!found && !lyrics_) online_.OnSongWithoutLyrics({app_.SongPath(), app_.SongTitle()}, outcome);
    Redraw();
  }

  void OnKey(uintptr_t key) {
    status_.message.clear();
    switch (key) {
      case ' ': player_.PlayPause(); break;
      case kKeyLeft: player_.SeekTo(player_.GetPosition() - kSeekStepMs); break;
      case kKeyRight: player_.SeekTo(player_.GetPosition() + kSeekStepMs); break;
      case 'n': Report(player_.Next(), u"Next"); break;
      case 'p': Report(player_.Previous(), u"Previous"); break;
      case '+': case '=': SetVolume(CPlayer::VolumeStepUp(player_.GetVolume())); break;
      case '-': case '_': SetVolume(CPlayer::VolumeStepDown(player_.GetVolume())); break;
      case '[': ShiftOffset(-kOffsetStepMs); break;
      case ']': ShiftOffset(kOffsetStepMs); break;
      case 'q': case 'Q': MessageLoop::Main().Quit(0); return;
      default: return;
    }
    status_.state = player_.GetState();
    status_.positionMs = static_cast<int32_t>(player_.GetPosition());
    Redraw();
  }

  void Report(bool ok, std::u16string_view what) {
    if (!ok) status_.message = std::u16string(what) + u": " + engine::DescribeEngineResult(player_.LastError());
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

  void Redraw() {
    status_.volume = player_.GetVolume();
    view_.OnPosition(app_.Document(), status_);
  }

  CPlayer& player_;
  CCadenzoMain& app_;
  LyricsTerminalView& view_;
  const std::optional<std::u16string> lyrics_;
  OnlineLyricsCli& online_;
  PlayerStatus status_;
  WindowHandle window_ = 0;
};

// Files, playlists and folders into the player's list; false when something given was unusable.
bool AddArguments(CPlayer& player, const std::vector<std::string>& args) {
  bool allUsable = true;
  for (const auto& a : args) {
    const std::u16string path = AbsolutePath(PathFromNative(a));
    if (FolderExists(path)) {
      player.AddFolder(path, true);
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
      engine::Ref<engine::IMedia> media = player.Engine()->NewMedia(path);
      player.Engine()->GetPlaylist()->InsertItem(-1, media.get());
    }
  }
  return allUsable;
}

// Starts the first song that plays; false when none does.
bool StartFirstPlayable(CPlayer& player) {
  engine::Ref<engine::IPlaylist> list = player.Engine()->GetPlaylist();
  for (int32_t tried = 0, n = list->GetCount(); tried < n; ++tried) {
    if (player.Play()) return true;
    engine::Ref<engine::IMedia> media;
    list->GetItem(player.GetCurrentIndex(), media);
    std::fprintf(stderr, "cadenzo-cli: skipping %s: %s\n", media ? NativePath(media->Path()).c_str() : "?",
                 Utf16ToUtf8(engine::DescribeEngineResult(player.LastError())).c_str());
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
    if (!FileExists(*lyrics)) return Fail("no such lyrics file: " + *l);
  }

  MessageLoop& loop = MessageLoop::Main();
  CCadenzoMain app;
  CPlayer player;
  const bool screen = ::isatty(STDOUT_FILENO);
  std::unique_ptr<LyricsTerminalView> view = screen ? MakeScreenView(WantsColour()) : MakeLineView();
  OnlineLyricsCli online("", 0);
  TerminalPlayer controller(player, app, *view, lyrics, online);
  const WindowHandle window = loop.AddWindow([&](const Message& m) { controller.Handle(m); });
  controller.SetWindow(window);
  online.SetNoticeSink([&loop, window](const std::u16string& text) {
    loop.Post(window, kOnlineNotice, 0, 0, std::make_shared<const std::u16string>(text));
  });
  // Arrived lyrics are shown when they are for the song still playing.
  online.SetReload([&app](const std::u16string& song) {
    if (song == app.SongPath()) app.ReloadLyrics();
  });
  online.Start(loop, window);
  // Attached before the list fills, so that the first song's notice is not lost.
  app.Attach(loop, window);
  player.Init(&app, loop);
  const bool usable = AddArguments(player, files);
  engine::Ref<engine::IPlaylist> list = player.Engine()->GetPlaylist();
  if (!list || list->GetCount() == 0) {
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
    if (StartFirstPlayable(player)) {
      loop.Run();
    } else {
      exitCode = Fail("nothing could be played");
    }
    player.Stop();
    online.Stop();
    app.Detach();
    view->Close();
  }
  player.Shutdown();
  loop.RemoveWindow(window);
  return exitCode;
}

const VerbRegistration kPlay{{"play", "play FILE|PLAYLIST|FOLDER... [--shuffle] [--repeat] [--volume N] [--lyrics FILE]",
                              "play songs with their lyrics in time; keys: space, arrows, n/p, +/-, [/], q",
                              {"--shuffle", "--repeat"},
                              RunPlay}};

}  // namespace
}  // namespace cz::cli
