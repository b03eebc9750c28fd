// CCadenzoMain without windows: the player's notices turned into messages posted to the main
// window's handle, and the song-change handling that loads the new song's lyrics into the
// document. A window system or the terminal player owns the handle that receives AppNotify.
#pragma once
#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "app/online_lyrics.h"
#include "app/app_window.h"
#include "app/work_jobs.h"
#include "lyrics/kz_data.h"
#include "lyrics/search/lyrics_local_search.h"
#include "platform/message_loop.h"
#include "player/player.h"
#include "playlist/playlist_files.h"
#include "settings/profile.h"
#include "update/version_update.h"

namespace cz {

// kAppNotify: wParam the kind, lParam the value.
enum AppNotifyKind : uintptr_t {
  kNotifyPosition = 2,
  kNotifyPlayerState = 3,
  kNotifyActivate = 4,
  kNotifySongChanged = 5,
  kNotifySongStarted = 6,      // lParam: the song's index in the list
  kNotifyPlaybackFailure = 7,  // the payload: an engine::PlaybackFailure
  kNotifyListEnded = 8,        // playback stopped with nothing left to play
};

// kWmSongLyricsFound's data is the answer, tagged with the job and the song it was for
// (HandleMessage takes it).

// The payload of kNotifySongChanged: the song as the player reported it, copied into the message.
struct SongChange {
  std::u16string title;
  std::u16string path;
  int32_t lengthMs = -1;
};

class CCadenzoMain : public IPlayerListener {
 public:
  // The answer to "save the modified lyrics?": 6 yes, 7 no, 2 cancel.
  using SavePrompt = std::function<int()>;

  CCadenzoMain();
  virtual ~CCadenzoMain();

  // From here on notices are posted to window on loop; Detach stops them.
  void Attach(MessageLoop& loop, WindowHandle window);
  void Detach();
  void SetSeekDragging(bool on) { dragging_ = on; }
  void SetSavePrompt(SavePrompt prompt) { savePrompt_ = std::move(prompt); }

  // Any thread.
  void OnSongChanged(const std::u16string& title, const std::u16string& path, int32_t lengthMs) override;
  void OnPlayerState(int32_t state) override;
  void OnPosition(int32_t ms) override;
  void OnSongStarted(int32_t index) override;
  void OnPlaybackFailure(const engine::PlaybackFailure& failure) override;
  void OnListEnded() override;
  // Posts the song change again with the song unchanged, so that the display reloads.
  void ReloadLyrics();

  // User-interface thread: takes the song from a kNotifySongChanged message.
  void AcceptSongChange(const Message& m);
  const std::u16string& SongTitle() const { return song_.title; }
  const std::u16string& SongPath() const { return song_.path; }
  int32_t SongLength() const { return song_.lengthMs; }
  // The song's path as the lyrics features use it ("file:" taken off; a cue sheet's track gets a
  // key of its own); the title when there is no path.
  std::u16string SongKey() const;
  static std::u16string SongKeyOf(std::u16string_view path, std::u16string_view title);

  // The song-change handling on the calling thread: a modified document is offered for saving,
  // the document is cleared, the association and the local search run and the lyrics found are
  // loaded; with none the search prompt rows are shown. False when a cancelled save kept the old
  // document. The online step is the caller's (SearchOnline).
  bool LoadSongLyrics(SongLyricsOutcome* outcome = nullptr);

  // ---- The song change with the lyrics looked for off the user-interface thread.
  // Called on the user-interface thread whenever StartSongLyrics changed the document, so that the
  // display lets go of the old lines and reloads: when it was cleared (an empty outcome), and when
  // the answer put the song's lyrics or its search prompt in it (before the online step runs).
  using LyricsChanged = std::function<void(const SongLyricsOutcome&)>;
  void SetLyricsChanged(LyricsChanged changed) { lyricsChanged_ = std::move(changed); }
  // The same handling as LoadSongLyrics, with the save offered and the document cleared here and
  // the association, the local search and the reading of the lyrics on a work thread. Its answer
  // (kWmSongLyricsFound, taken by HandleMessage) is loaded when the song is still current and
  // dropped otherwise; then the online step runs. False when a cancelled save kept the document.
  bool StartSongLyrics();
  // Grows with every song change; an answer carries the one it was asked for.
  uint64_t SongSerial() const { return serial_; }
  // Lyrics are being looked for on a work thread (for the current song or an earlier one).
  size_t LyricsJobsRunning() const { return lyricsJobs_.Count(); }

  CKzData& Document() { return doc_; }
  CLyricsLocalSearch& LocalSearch() { return search_; }

  // ---- The online step: the search cache, the automatic search and the lyrics downloads.
  // Started with the program and stopped at the end of its run (Online().Start / Stop).
  COnlineLyrics& Online() { return online_; }
  // Where the online step's notices go (the window's notice line); any thread may call the sink.
  void SetNoticeSink(COnlineLyrics::NoticeSink sink) { online_.SetNoticeSink(std::move(sink)); }
  // The last step of the song change for a song whose lyrics were not found here: the lyrics
  // download manager decides on the cache, a download or an automatic search.
  CLyricsDownloadMgr::Decision SearchOnline(const SongLyricsOutcome& outcome);
  // User-interface thread: the application's own messages (the song's lyrics found, an automatic
  // search done, lyrics arrived and stored); true when m was one of them. The window passes the
  // messages it does not know.
  bool HandleMessage(const Message& m);

  // ---- Start-up and the end of a run (cadenzo_main_run.cpp) ----
  // The start-up on the user-interface thread: the log, the version text, the crash counter, the
  // player (on engine, or the process-wide one), the main window (which attaches itself for the
  // notices while it is created), the files of args or else the last run's list, the version
  // check. args as TakeArguments reads them. False when the window could not be made.
  bool Init(IAppWindow& window, CPlayer& player, const std::vector<std::u16string>& args,
            MessageLoop& loop = MessageLoop::Main(), engine::Ref<engine::IVAradov> engine = {});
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
  // User-interface thread: the version file arrived (kWmDownloadDone); true when m was that.
  bool HandleVersionAnswer(const Message& m);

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
  bool running_ = false;
  IVersionNoticeView* versionView_ = nullptr;
  std::unique_ptr<CVersionUpdate> update_;
  // ---- end of the start-up block ----

 private:
  bool Post(uintptr_t kind, intptr_t value, MessagePayload data = {});
  // The save offered for a modified document; false when the user kept it.
  bool OfferSave();
  void OnSongLyricsFound(const Message& m);

  std::atomic<MessageLoop*> loop_{nullptr};
  std::atomic<WindowHandle> window_{0};
  std::atomic<bool> dragging_{false};
  SavePrompt savePrompt_;
  SongChange song_;  // the user-interface thread's copy
  CKzData doc_;
  CLyricsLocalSearch search_;
  COnlineLyrics online_;
  uint64_t serial_ = 0;
  LyricsChanged lyricsChanged_;
  CWorkJobs lyricsJobs_;  // last, so that its threads end before what they use goes
};

}  // namespace cz
