// The main window's popup menu (the menu button and a right click): its command ids, the tree
// built from the window's state with the check marks, and the menu ids of the display styles,
// display options, alignments, encodings and skins.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "window/window.h"

namespace cz {

enum MainMenuCommand : uint32_t {
  kMenuQuit = 1,  // also Ctrl+Q
  kMenuOpenLyrics = 40005,
  kMenuStop = 40006,
  kMenuExit = 40007,
  kMenuAbout = 40011,
  kMenuPreferences = 40015,
  kMenuLyricsForward = 40024,
  kMenuLyricsBackward = 40026,
  kMenuStyleMultiRow = 40041,
  kMenuStyleTwoRow = 40042,
  kMenuAddFile = 40052,
  kMenuNowPlaying = 40066,
  kMenuAddFolder = 40068,
  kMenuShuffle = 40072,
  kMenuRepeat = 40074,
  kMenuOptions = 40075,
  kMenuDownloadLyrics = 40080,
  kMenuPlay = 40091,
  kMenuHelp = 40096,
  kMenuPrevious = 40139,
  kMenuPlayPause = 40144,
  kMenuNext = 40145,
  kMenuStyleTxt = 40158,
  kMenuStyleHorzScroll = 40161,
  kMenuStyleSingleRow = 40162,
  kMenuOptionPlain = 40163,
  kMenuOptionKaraoke = 40164,
  kMenuOptionFadeLow = 40165,
  kMenuOptionFadeBack = 40166,
  kMenuAlignLeft = 40169,
  kMenuAlignCentre = 40170,
  kMenuAlignRight = 40171,
  kMenuStyleEdit = 40172,  // F12: the synchronisation editing style
  kMenuStyleVobSub = 40209,
  kMenuSaveLyricsAs = 40211,
  kMenuSaveLyrics = 40212,
  kMenuUseBkImage = 40222,
  kMenuOpenFile = 40233,
  kMenuOpenFolder = 40234,
  kMenuSkinTheme = 40235,
  kMenuSleepTimer = 40239,
  kMenuProperties = 40244,
  kMenuShowLyricsPlaylist = 40248,
  kMenuPause = 40251,
  kMenuMiniMode = 40300,   // the mode button's command in the menu
  kMenuFirstSkin = 41000,  // one id per skin folder
};
inline constexpr uint32_t kMaxSkinMenuItems = 100;

// The display style of a style menu id, or -1.
int StyleOfMenu(uint32_t id);
// The display option (0..3) or alignment (0..2) of a menu id, or -1.
int DisplayOptionOfMenu(uint32_t id);
int AlignmentOfMenu(uint32_t id);
// The encoding table row of an encoding menu id, or -1; and the menu id of a row (0 when none).
int EncodingRowOfMenu(uint32_t id);
uint32_t MenuOfEncodingRow(int row);

// What the menu shows checked.
struct MainMenuState {
  bool shuffle = false;
  bool repeat = false;
  bool miniMode = false;
  bool sleepTimer = false;
  bool useBkImage = false;
  int style = 2;
  int displayOption = 2;
  int alignment = 1;
  int encodingRow = -1;  // of the lyrics shown; -1 without lyrics
  std::vector<std::u16string> skins;
  std::u16string currentSkin;
};

// The popup menu's tree; every text passes through translate.
std::vector<MenuItem> BuildMainMenu(const MainMenuState& state,
                                    const std::function<std::u16string(std::u16string_view)>& translate);

}  // namespace cz
