// The song-change path, the same for the desktop window and the terminal player: when a new song
// starts, a modified document is offered for saving and cleared, the song's lyrics are looked for
// on a work thread (its association, the local search), and the answer fills the document when
// the song is still current; a song without lyrics then takes the online step. Downloaded lyrics
// stored for the current song are handed to the document as they are.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/online_lyrics.h"
#include "app/work_jobs.h"
#include "base/signal.h"
#include "lyrics/kz_data.h"
#include "lyrics/search/lyrics_local_search.h"
#include "platform/message_loop.h"
#include "player/player.h"

namespace cz {

// The document changed; the listener reads it (CSongLyrics::Document).
struct LyricsReady {
  enum Kind {
    kCleared,  // a new song: its lyrics are being looked for
    kFound,    // the song's lyrics, or else its search prompt (outcome says which)
    kStored,   // downloaded lyrics of the song, stored and handed over
  };
  Kind kind = kCleared;
  SongLyricsOutcome outcome;
};

class CSongLyrics {
 public:
  // The answer to "save the modified lyrics?": 6 yes, 7 no, 2 cancel.
  using SavePrompt = std::function<int()>;

  CSongLyrics();
  ~CSongLyrics();
  CSongLyrics(const CSongLyrics&) = delete;
  CSongLyrics& operator=(const CSongLyrics&) = delete;

  // From here on the songs player starts are followed, and answers reach loop's thread.
  void Attach(MessageLoop& loop, CPlayer& player, COnlineLyrics& online);
  // Stops following and waits for the jobs in flight (their answers are dropped).
  void Detach();

  Signal<LyricsReady>& Ready() { return ready_; }
  void SetSavePrompt(SavePrompt prompt) { savePrompt_ = std::move(prompt); }
  // Every song's lyrics come from this file instead of the search (the command line's --lyrics).
  void SetFixedLyrics(std::u16string path) { fixed_ = std::move(path); }

  // The player's current song, started or not: what the lyrics commands act on.
  const PlayerSong& Current() const { return current_; }
  // The song the document is for (the last one whose lyrics were looked for).
  const PlayerSong& Song() const { return song_; }
  // The current song's path as the lyrics features use it ("file:" taken off; a cue sheet's track
  // gets a key of its own); the title when there is no path.
  std::u16string SongKey() const { return SongKeyOf(current_.path, current_.title); }
  static std::u16string SongKeyOf(std::u16string_view path, std::u16string_view title);

  // A song started: unless it is the one the document is for already, its lyrics are looked for.
  void OnSongStarted(const PlayerSong& song);
  // Looks for the current song's lyrics (again: they arrived, or the user asked). False when a
  // cancelled save kept the document.
  bool Reload();
  // A song's lyrics are being looked for.
  bool Looking() const { return jobs_.Count() > 0; }
  // Grows with every song change; an answer carries the one it was asked for.
  uint64_t Serial() const { return serial_; }

  // The online step for the song whose lyrics were not found here.
  CLyricsDownloadMgr::Decision SearchOnline(const SongLyricsOutcome& outcome);

  CKzData& Document() { return doc_; }
  CLyricsLocalSearch& LocalSearch() { return search_; }

  // The save offered for a modified document; false when the user kept it.
  bool OfferSave();

 private:
  struct Reply;
  // Reads the song's lyrics on a work thread: from known (a file), else through the search.
  void StartJob(uint64_t serial, std::u16string known, LyricsReady::Kind kind);
  void OnReply(const Reply& reply);
  void OnStored(const StoredLyrics& stored);

  COnlineLyrics* online_ = nullptr;
  PlayerSong current_;
  PlayerSong song_;
  CKzData doc_;
  CLyricsLocalSearch search_;
  uint64_t serial_ = 0;
  SavePrompt savePrompt_;
  std::u16string fixed_;
  Signal<LyricsReady> ready_;
  Subscription songChanged_;
  Subscription started_;
  Subscription stored_;
  std::unique_ptr<LoopTasks> tasks_;
  CWorkJobs jobs_;  // last, so that its threads end before what they use goes
};

}  // namespace cz
