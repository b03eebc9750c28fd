// CCadenzoMain without windows: the player's notices turned into messages posted to the main
// window's handle, and the song-change handling that loads the new song's lyrics into the
// document. A window system or the terminal player owns the handle that receives AppNotify.
#pragma once
#include <atomic>
#include <functional>
#include <string>

#include "app/online_lyrics.h"
#include "lyrics/kz_data.h"
#include "lyrics/search/lyrics_local_search.h"
#include "platform/message_loop.h"
#include "player/player.h"

namespace cz {

// The private notice: wParam the kind, lParam the value.
inline constexpr uint32_t kAppNotify = kWmUser;
enum AppNotifyKind : uintptr_t {
  kNotifyPosition = 2,
  kNotifyPlayerState = 3,
  kNotifyActivate = 4,
  kNotifySongChanged = 5,
  kNotifySongStarted = 6,      // lParam: the song's index in the list
  kNotifyPlaybackFailure = 7,  // the payload: an engine::PlaybackFailure
  kNotifyListEnded = 8,        // playback stopped with nothing left to play
};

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

  // The song-change handling: a modified document is offered for saving, the document is cleared,
  // the association and the local search run and the lyrics found are loaded; with none the
  // search prompt rows are shown. False when a cancelled save kept the old document.
  bool LoadSongLyrics(SongLyricsOutcome* outcome = nullptr);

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
  // User-interface thread: the application's own messages (an automatic search done, lyrics
  // arrived); true when m was one of them. The window passes the messages it does not know.
  bool HandleMessage(const Message& m);

 private:
  bool Post(uintptr_t kind, intptr_t value, MessagePayload data = {});

  std::atomic<MessageLoop*> loop_{nullptr};
  std::atomic<WindowHandle> window_{0};
  std::atomic<bool> dragging_{false};
  SavePrompt savePrompt_;
  SongChange song_;  // the user-interface thread's copy
  CKzData doc_;
  CLyricsLocalSearch search_;
  COnlineLyrics online_;
};

}  // namespace cz
