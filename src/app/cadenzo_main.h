// CCadenzoMain: the program without windows. It starts the run (the log, the settings, the crash
// counter, the player, the main window, the files given or the last run's list, the version check)
// and ends it, holds the online step and the song-change path (CSongLyrics), and tells its windows
// through typed events on the user-interface thread.
#pragma once
#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "app/app_window.h"
#include "app/online_lyrics.h"
#include "app/song_lyrics.h"
#include "base/signal.h"
#include "lyrics/kz_data.h"
#include "lyrics/search/lyrics_local_search.h"
#include "platform/message_loop.h"
#include "player/player.h"
#include "playlist/playlist_files.h"
#include "settings/profile.h"
#include "update/version_update.h"

namespace cz {

class CCadenzoMain {
 public:
  using SavePrompt = CSongLyrics::SavePrompt;

  CCadenzoMain();
  virtual ~CCadenzoMain();

  // From here on the player's songs are followed and the online step's notices reach loop's thread
  // (Init attaches; the terminal player attaches by itself). Detach stops both.
  void Attach(MessageLoop& loop, CPlayer& player);
  void Detach();
  void SetSavePrompt(SavePrompt prompt) { lyrics_.SetSavePrompt(std::move(prompt)); }

  // ---- What the program tells its windows, on the loop's thread.
  // The document changed: cleared for a new song, filled with its lyrics, or downloaded ones.
  Signal<LyricsReady>& LyricsEvents() { return lyrics_.Ready(); }
  // The online step's notices, for the notice line.
  Signal<std::u16string>& Notices() { return notices_; }

  // ---- The song-change path.
  CSongLyrics& Lyrics() { return lyrics_; }
  // The player's current song.
  const std::u16string& SongTitle() const { return lyrics_.Current().title; }
  const std::u16string& SongPath() const { return lyrics_.Current().path; }
  int32_t SongLength() const { return lyrics_.Current().lengthMs; }
  std::u16string SongKey() const { return lyrics_.SongKey(); }
  // Looks for the current song's lyrics again.
  void ReloadLyrics() { lyrics_.Reload(); }
  CKzData& Document() { return lyrics_.Document(); }
  CLyricsLocalSearch& LocalSearch() { return lyrics_.LocalSearch(); }

  // ---- The online step: the search cache, the automatic search and the lyrics downloads.
  // Started with the program and stopped at the end of its run (Online().Start / Stop).
  COnlineLyrics& Online() { return online_; }

  // ---- Start-up and the end of a run (cadenzo_main_run.cpp) ----
  // The settings start-up and the end of a run read and write (not owned; before Init). Without
  // them, AppSettings().
  void UseSettings(CProfile& settings) { settings_ = &settings; }
  // The start-up on the user-interface thread: the log, the version text, the crash counter, the
  // player (on engine, or the process-wide one), the main window (which attaches itself for the
  // notices while it is created), the files of args or else the last run's list, the version
  // check. args as TakeArguments reads them. False when the window could not be made.
  bool Init(IAppWindow& window, CPlayer& player, const std::vector<std::u16string>& args,
            MessageLoop& loop = MessageLoop::Main(), std::shared_ptr<PlayerEngine> engine = {});
  // The end of a run (once; later calls do nothing): playback stops, the list and the player's
  // values are saved, the window stores its state, then Shutdown, then the quit (SetQuit's, else
  // the loop's Quit(0)). The window's close, its quit command and the signals all come here.
  void EndRun();
  void SetQuit(std::function<void()> quit) { quit_ = std::move(quit); }
  bool Running() const { return running_; }
  // Files handed over by a later start (or given to this one): options (arguments beginning with
  // '-', before a "--") are ignored; a single ".m3u" becomes the current playlist, else the list
  // is the untitled "DefPlaylist.m3u"; the list is cleared and refilled (playlists read, folders
  // with their subfolders, playable songs once) and started. False when no file was given.
  bool TakeArguments(const std::vector<std::u16string>& args);
  // Dropped or opened paths appended to the list as TakeArguments adds them, without clearing it.
  // The index of the first entry added, or -1 when nothing was added. The window refills its view.
  int32_t AddPaths(const std::vector<std::u16string>& paths);
  CurrentPlaylist& CurrentList() { return current_; }
  // "Cadenzo %d.%d.%d"; "Undefined!" before Init.
  const std::u16string& VersionText() const { return version_; }
  // The crash counter: "QuitNOk" + 1; at 3 the search databases go and 1 is stored. The value stored.
  static int32_t CountStart(CProfile& settings, const std::u16string& folder);
  // Where the version check's notice goes (before Init); without one a newer version is only noted.
  void SetVersionNoticeView(IVersionNoticeView* view) { versionView_ = view; }

 private:
  // The restore of the last run's list ("Latest Playlist", "NowPlaying").
  void RestoreLatestPlaylist();
  void AddPath(const std::u16string& path);
  void Shutdown();

  IAppWindow* appWindow_ = nullptr;
  CPlayer* player_ = nullptr;
  CurrentPlaylist current_;
  std::u16string version_ = u"Undefined!";
  std::function<void()> quit_;
  MessageLoop* runLoop_ = nullptr;
  CProfile* settings_ = nullptr;
  bool running_ = false;
  IVersionNoticeView* versionView_ = nullptr;
  std::unique_ptr<CVersionUpdate> update_;
  // ---- end of the start-up block ----

 private:
  COnlineLyrics online_;
  CSongLyrics lyrics_;
  Signal<std::u16string> notices_;
  std::unique_ptr<LoopTasks> noticeTasks_;
  Subscription versionFile_;
};

}  // namespace cz
