// cadenzo-cli fetch-lyrics: the automatic online path for one song, as the player takes it when a
// song without lyrics starts: the cache or a search on the server, the decision, the download, the
// lyrics saved or embedded and associated. Each step is printed.
#include <cstdio>

#include "app/online_lyrics.h"
#include "cli/verbs.h"
#include "lyrics/kz_data.h"
#include "tags/song_name.h"
#include "platform/files.h"
#include "base/text.h"

namespace cz::cli {
namespace {

// Two timers share one window: a two-minute limit on the whole fetch, and a 100 ms poll that
// notices when work stopped without posting an event.
constexpr uint32_t kGiveUpTimer = 1;
constexpr uint32_t kGiveUpMs = 120000;
constexpr uint32_t kIdleTimer = 2;
constexpr uint32_t kIdleCheckMs = 100;

// Each line is flushed so progress shows at once, even when stdout is a pipe.
void Print(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

int RunFetchLyrics(const CliArgs& args) {
  args.CheckAllUsed({"--server", "--name"});
  const auto& words = args.Expect(1);
  std::string host;
  int port = 0;
  if (const auto server = args.Option("--server")) ParseServer(*server, host, port);
  // Made absolute so the same song gives the same path whatever the working directory.
  const std::u16string songPath = AbsolutePath(PathFromNative(words[0]));
  if (!FileExists(songPath)) return Fail("no such song: " + words[0]);
  // The display title is --name, or else the file name without its media extension, so
  // "/m/Song.mp3" gives "Song".
  PlayingSong song{songPath, args.Option("--name") ? Utf8ToUtf16(*args.Option("--name"))
                                                   : std::u16string(WithoutMediaExtension(FileNameOf(songPath)))};

  MessageLoop& loop = MessageLoop::Main();
  COnlineLyrics online;
  if (!host.empty()) online.SetServer(host, port);
  online.SetNoticeSink([](const std::u16string& text) {
    std::string t = Utf16ToUtf8(text);
    // Carriage returns become spaces so each notice stays on one printed line.
    for (auto& c : t)
      if (c == '\r') c = ' ';
    Print("notice: " + t);
  });
  CLyricsLocalSearch local;
  local.Init();
  online.SetLocalSearch(&local);
  CKzData doc;
  // Lyrics that load locally end the verb before anything goes online.
  const SongLyricsOutcome outcome = LoadSongLyrics(local, doc, song.path, song.displayTitle, -1);
  if (outcome.loaded) {
    Print("lyrics found here: " + NativePath(doc.GetLyricsPath()));
    return kExitOk;
  }
  int exitCode = kExitFailure;
  bool done = false;
  std::u16string saved, stored;
  // finish records the exit code, sets done (which the idle poll and the start-up test read) and
  // quits the loop. It can run before the loop starts, when the first decision is already final.
  const auto finish = [&](int code) {
    exitCode = code;
    done = true;
    loop.Quit(code);
  };
  // Dialog, text-only and disabled-dialog decisions print the cached results (score, description,
  // address) and succeed. kNoResults succeeds and kNothing fails. Any other decision leaves the
  // loop running for the download events.
  const auto report = [&](CLyricsDownloadMgr::Decision d) {
    using D = CLyricsDownloadMgr::Decision;
    Print(std::string("decision: ") + DecisionName(d));
    if (d == D::kDialog || d == D::kTextOnly || d == D::kDialogDisabled) {
      OnlineResultList list;
      online.Search().GetCached(outcome.artist, outcome.title, &list, nullptr);
      for (const auto& item : list)
        Print("  " + std::to_string(item.score) + "\t" + U8(item.description) + "\t" + U8(item.address));
      finish(kExitOk);
    } else if (d == D::kNothing || d == D::kNoResults) {
      finish(d == D::kNoResults ? kExitOk : kExitFailure);
    }
  };
  const Subscription decided = online.Events().searchDecided.Subscribe(report);
  const Subscription arrived = online.Events().arrived.Subscribe([&](const SongLyricsArrived& a) {
    saved = a.lyricsPath;
    Print("saved: " + NativePath(saved));
  });
  const Subscription storedLyrics = online.Events().stored.Subscribe([&](const StoredLyrics& s) {
    stored = s.embedded ? u"embedded in " + s.songPath : s.lyricsPath;
    // A stored path equal to the saved one means the saved file was associated with the song
    // rather than stored elsewhere.
    Print("stored: " + U8(stored == saved ? u"associated with the song" : stored));
    finish(kExitOk);
  });
  const WindowHandle window = loop.AddWindow([&](const Message& m) {
    if (m.id == kWmTimer && m.wParam == kGiveUpTimer) {
      Print("gave up waiting");
      finish(kExitFailure);
    } else if (m.id == kWmTimer && m.wParam == kIdleTimer) {
      // A search that failed or a download that ended without lyrics posts nothing.
      if (!online.Search().AutoSearchBusy() && online.Downloads().QueuedCount() == 0 && !online.Storing() && !done) {
        Print("nothing was downloaded");
        finish(kExitFailure);
      }
    }
  });
  online.Start(loop);
  Print("song: " + NativePath(song.path) + " (" + U8(song.displayTitle) + ")");
  // The first decision is reported directly; when it already finished the run, the timers and the
  // loop are skipped.
  report(online.OnSongWithoutLyrics(song, outcome));
  if (!done) {
    loop.SetTimer(window, kGiveUpTimer, kGiveUpMs);
    loop.SetTimer(window, kIdleTimer, kIdleCheckMs);
    loop.Run();
  }
  // Stop runs before the window is removed. The three subscriptions end as the function's scope
  // closes.
  online.Stop();
  loop.RemoveWindow(window);
  return exitCode;
}

const VerbRegistration kFetchLyrics{{"fetch-lyrics",
                                     "fetch-lyrics SONG [--server HOST:PORT] [--name DISPLAYNAME]",
                                     "find a song's lyrics online the way the player does when it has none, "
                                     "download and store them, printing each step",
                                     {},
                                     RunFetchLyrics}};

}  // namespace
}  // namespace cz::cli
