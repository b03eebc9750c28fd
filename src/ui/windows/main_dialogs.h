// The dialogs the main window opens, behind an interface: the desktop program gives Qt's, tests
// answer with their own.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace cz {

class CBaseWnd;

// The song a lyrics search is for.
struct LyricsSearchRequest {
  std::u16string songPath;   // empty for a stream
  std::u16string songTitle;  // "Artist - Title" as the player shows it
  std::u16string artist;
  std::u16string title;
};

class IMainDialogs {
 public:
  virtual ~IMainDialogs() = default;
  // The sleep timer's two fields ("EnableSleepTimer", "SleepMinutes"); false when cancelled.
  virtual bool EditSleepTimer(CBaseWnd* owner, bool& enabled, int32_t& minutes) = 0;
  virtual void ShowAbout(CBaseWnd* owner, std::u16string_view version) = 0;
  // The lyrics search and download dialog for a song; while one is open it is brought forward.
  virtual void OpenLyricsSearch(CBaseWnd* owner, const LyricsSearchRequest& song) = 0;
  // "The lyrics file was modified, sure to save it?" with the check box "Use as default setting,
  // don't prompt any more" (its state into dontAskAgain): 6 yes, 7 no, 2 cancel; 0 when there is
  // no such dialog here (the window then asks with a message box, without the check box).
  virtual int AskSaveLyrics(CBaseWnd* owner, bool& dontAskAgain) { return 0; }
};

}  // namespace cz
