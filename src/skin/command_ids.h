// The player windows' commands: every command id with its name, one row each. Skins name their
// controls' commands ("id"), the settings name the keys of a command after it, and the window
// acts on the constants below.
#pragma once
#include <cstdint>
#include <span>
#include <string_view>

namespace cz {

enum CommandId : uint32_t {
  // The skin's control ids.
  kIdNone = 0,             // ID_NONE
  kIdQuit = 1,             // ID_QUIT
  kIdMinimize = 2,         // ID_MINIMIZE
  kIdModeButton = 3,       // ID_MINIMODESWITCH
  kIdLyricsShow = 4,       // ID_LYRICSSHOWOBJ
  kIdLyricsEdit = 5,       // ID_LYRICSEDITOBJ
  kIdWorkArea = 6,         // ID_WORK_AREA
  kIdMenu = 9,             // ID_MENU
  kIdVScrollBar = 10,      // ID_VSCROLLBAR
  kIdOpenMedia = 14,       // ID_OPEN_MEDIA
  kIdPlayPause = 15,       // ID_PLAYPAUSE
  kIdPlay = 16,            // ID_PLAY
  kIdPause = 17,           // ID_PAUSE
  kIdStop = 18,            // ID_STOP
  kIdBackward = 19,        // ID_BACKWARD
  kIdForward = 20,         // ID_FORWARD
  kIdJumpPrevLine = 21,    // ID_J_PREV_LINE
  kIdJumpNextLine = 22,    // ID_J_NEXT_LINE
  kIdEditMode = 23,        // ID_EDIT_MODE
  kIdJump = 24,            // ID_JUMP
  kIdInsertTag = 25,       // ID_INSERTTAG
  kIdInsertTagDown = 26,   // ID_INSERTTAG_DOWN
  kIdOffsetLeftAdd = 27,   // ID_OFFSET_LEFT_ADD
  kIdOffsetLeftDel = 28,   // ID_OFFSET_LEFT_DEL
  kIdEditTag = 29,         // ID_EDIT_TAG
  kIdNewLrc = 30,          // ID_NEW_LRC
  kIdOpenLrc = 31,         // ID_OPEN_LRC
  kIdSaveLrc = 32,         // ID_SAVE_LRC
  kIdSaveLrcAs = 33,       // ID_SAVE_LRC_AS
  kIdIncTime = 34,         // ID_INC_TIME
  kIdDecTime = 35,         // ID_DEC_TIME
  kIdEditHelp = 36,        // ID_EDIT_HELP
  kIdEditTxt = 37,         // ID_EDIT_TXT
  kIdSearchLyrics = 38,    // ID_SEARCH_LYRICS
  kIdForwardLyrics = 39,   // ID_FORWARD_LYRICS
  kIdBackwardLyrics = 40,  // ID_BACKWARD_LYRICS
  kIdDisplayOpt = 41,      // ID_DISPLAY_OPT
  kIdHelp = 42,            // ID_HELP
  kIdPrevious = 43,        // ID_PREVIOUS
  kIdNext = 44,            // ID_NEXT
  kIdSeek = 45,            // ID_SEEK
  kIdVolInc = 46,          // ID_VOL_INC
  kIdVolDec = 47,          // ID_VOL_DEC
  kIdVolImage = 48,        // ID_VOL_BT_IMG
  kIdVolSwitch = 49,       // ID_VOL_SWITCH
  kIdVolume = 50,          // ID_VOLUME
  kIdMute = 51,            // ID_MUTE
  kIdPlaylist = 52,        // ID_PLAYLIST
  kIdShuffle = 53,         // ID_SHUFFLE
  kIdRepeat = 54,          // ID_LOOP
  kIdEqualizer = 55,       // ID_EQ
  kIdLpSwitch = 56,        // ID_LP_SWITCH
  kIdTitleText = 57,       // ID_TXT_TITLE
  kIdPosText = 58,         // ID_TXT_POS
  kIdVolText = 59,         // ID_TXT_VOL
  kIdStateText = 60,       // ID_TXT_STATE
  kIdInfoText = 61,        // ID_TXT_INFO
  kIdPlUp = 62,            // ID_PL_UP
  kIdPlDown = 63,          // ID_PL_DOWN
  kIdPlAddFile = 64,       // ID_PL_ADD_FILE
  kIdPlAddDir = 65,        // ID_PL_ADD_DIR
  kIdPlAddUrl = 66,        // ID_PL_ADD_URL
  kIdPlOpenFile = 67,      // ID_PL_OPEN_FILE
  kIdPlOpenDir = 68,       // ID_PL_OPEN_DIR
  kIdPlOpenUrl = 69,       // ID_PL_OPEN_URL
  kIdPlDelete = 70,        // ID_PL_DEL
  kIdPlProperty = 71,      // ID_PL_PROPERTY
  kIdPlNew = 72,           // ID_PL_NEW
  kIdPlLoad = 73,          // ID_PL_LOAD
  kIdPlSave = 74,          // ID_PL_SAVE
  kIdPlList = 75,          // ID_PL_LIST
  kIdToggleScreen = 76,    // ID_TOGGLE_SCREEEN
  kIdAdTextLink = 77,      // ID_AD_TXT_LINK
  kIdAdImageLink = 78,     // ID_AD_IMG_LINK
  // The window's own commands: its popup menu and keys.
  kMenuSettings = 40003,            // ID_SETTINGS
  kMenuOpenLyrics = 40005,          // ID_OPEN_LYRICS
  kMenuStop = 40006,                // ID_MENU_STOP
  kMenuExit = 40007,                // ID_EXIT
  kMenuAbout = 40011,               // ID_ABOUT
  kMenuPreferences = 40015,         // ID_PREFERENCES
  kMenuLyricsForward = 40024,       // ID_MENU_FORWARD_LYRICS
  kMenuLyricsBackward = 40026,      // ID_MENU_BACKWARD_LYRICS
  kMenuStyleMultiRow = 40041,       // ID_STYLE_MULTI_ROW
  kMenuStyleTwoRow = 40042,         // ID_STYLE_TWO_ROW
  kMenuAddFile = 40052,             // ID_ADD_FILE
  kMenuNowPlaying = 40066,          // ID_NOWPLAYING
  kMenuAddFolder = 40068,           // ID_ADD_FOLDER
  kMenuShuffle = 40072,             // ID_MENU_SHUFFLE
  kMenuRepeat = 40074,              // ID_MENU_REPEAT
  kMenuOptions = 40075,             // ID_OPTIONS
  kMenuDownloadLyrics = 40080,      // ID_DOWNLOAD_LYRICS
  kMenuPlay = 40091,                // ID_MENU_PLAY
  kMenuHelp = 40096,                // ID_MENU_HELP
  kMenuPrevious = 40139,            // ID_MENU_PREVIOUS
  kMenuPlayPause = 40144,           // ID_MENU_PLAYPAUSE
  kMenuNext = 40145,                // ID_MENU_NEXT
  kMenuStyleTxt = 40158,            // ID_STYLE_TXT
  kMenuStyleHorzScroll = 40161,     // ID_STYLE_HORZ_SCROLL
  kMenuStyleSingleRow = 40162,      // ID_STYLE_SINGLE_ROW
  kMenuOptionPlain = 40163,         // ID_OPTION_PLAIN
  kMenuOptionKaraoke = 40164,       // ID_OPTION_KARAOKE
  kMenuOptionFadeLow = 40165,       // ID_OPTION_FADE_IN
  kMenuOptionFadeBack = 40166,      // ID_OPTION_FADE_BACK
  kMenuAlignLeft = 40169,           // ID_ALIGN_LEFT
  kMenuAlignCentre = 40170,         // ID_ALIGN_CENTRE
  kMenuAlignRight = 40171,          // ID_ALIGN_RIGHT
  kMenuStyleEdit = 40172,           // ID_STYLE_EDIT
  kMenuStyleVobSub = 40209,         // ID_STYLE_VOBSUB
  kMenuSaveLyricsAs = 40211,        // ID_SAVE_LYRICS_AS
  kMenuSaveLyrics = 40212,          // ID_SAVE_LYRICS
  kMenuUseBkImage = 40222,          // ID_USE_BK_IMAGE
  kMenuOpenFile = 40233,            // ID_OPEN_FILE
  kMenuOpenFolder = 40234,          // ID_OPEN_FOLDER
  kMenuSkinTheme = 40235,           // ID_SKIN_THEME
  kMenuSleepTimer = 40239,          // ID_SLEEP_TIMER
  kMenuProperties = 40244,          // ID_PROPERTIES
  kMenuShowLyricsPlaylist = 40248,  // ID_MENU_LP_SWITCH
  kMenuPause = 40251,               // ID_MENU_PAUSE
  kMenuMiniMode = 40300,            // ID_MENU_MINIMODE
  kIdStepBackward = 40301,          // ID_STEP_BACKWARD
  kIdStepForward = 40302,           // ID_STEP_FORWARD
};

struct CommandIdEntry {
  const char16_t* name;
  uint32_t id;
  const char16_t* caption;  // the tooltip a control gets from its "id"; may be empty
};

// The player windows' table: the skin's ids in their order, then the window's own commands.
std::span<const CommandIdEntry> PlayerCommandIds();
// The entry of a name (without regard to case) in a table, or null.
const CommandIdEntry* FindCommandId(std::span<const CommandIdEntry> table, std::u16string_view name);

}  // namespace cz
