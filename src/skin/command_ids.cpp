/*
 * Supplies the table that turns a command name such as "ID_PLAY" into its numeric id and tooltip
 * caption, and a lookup over any such table that ignores case. Each row's id is written out by
 * hand to match the CommandId constant named after it, so changing a number means changing both
 * places.
 */
#include "skin/command_ids.h"

#include "base/text.h"

namespace cz {
namespace {

// Rows follow the skin's order, not numeric order; ID_QUIT, 1, sits after ID_MINIMODESWITCH, 3.
// Lookups go by name, so the order matters only to callers that walk the table. An empty caption
// gives the control no tooltip text.
constexpr CommandIdEntry kPlayerIds[] = {
    {u"ID_NONE", 0, u""},
    {u"ID_MINIMIZE", 2, u"Minimize"},
    {u"ID_MINIMODESWITCH", 3, u"MiniMode"},
    {u"ID_QUIT", 1, u"Close"},
    {u"ID_LYRICSSHOWOBJ", 4, u""},
    {u"ID_LYRICSEDITOBJ", 5, u""},
    {u"ID_WORK_AREA", 6, u""},
    {u"ID_VSCROLLBAR", 10, u""},
    {u"ID_MENU", 9, u"Menu"},
    {u"ID_OPEN_MEDIA", 14, u"Open"},
    {u"ID_PLAY", 16, u"Play"},
    {u"ID_PLAYPAUSE", 15, u"Play/Pause"},
    {u"ID_PAUSE", 17, u"Pause"},
    {u"ID_STOP", 18, u"Stop"},
    {u"ID_BACKWARD", 19, u"Backward"},
    {u"ID_FORWARD", 20, u"Forward"},
    {u"ID_J_PREV_LINE", 21, u"Jump to previous line of lyrics"},
    {u"ID_J_NEXT_LINE", 22, u"Jump to next line of lyrics"},
    {u"ID_INSERTTAG", 25, u"Synchronize the current line(Ctrl+F7)"},
    {u"ID_INSERTTAG_DOWN", 26, u"Synchronize the current line and move down one line(F7)"},
    {u"ID_EDIT_MODE", 23, u"Switch To Edit mode(Esc)"},
    {u"ID_EDIT_HELP", 36, u"Editor help(F1)"},
    {u"ID_JUMP", 24, u"Jump to current line"},
    {u"ID_OFFSET_LEFT_ADD", 27, u"Forward the remaining lyrics 0.2s"},
    {u"ID_OFFSET_LEFT_DEL", 28, u"Backward the remaining lyrics 0.2s"},
    {u"ID_EDIT_TAG", 29, u"Lyrics Information"},
    {u"ID_INC_TIME", 34, u"Forward the current time of this line 0.2s(+)"},
    {u"ID_DEC_TIME", 35, u"Backward the current time of this line 0.2s(-)"},
    {u"ID_EDIT_TXT", 37, u"Text Edit Mode"},
    {u"ID_NEW_LRC", 30, u"New"},
    {u"ID_OPEN_LRC", 31, u"Open lyrics"},
    {u"ID_SAVE_LRC", 32, u"Save lyrics"},
    {u"ID_SAVE_LRC_AS", 33, u"Save lyrics as"},
    {u"ID_SEARCH_LYRICS", 38, u"Search Lyrics"},
    {u"ID_BACKWARD_LYRICS", 40, u"Lyrics Backward 0.5 Sec(Up)"},
    {u"ID_FORWARD_LYRICS", 39, u"Lyrics Forward 0.5 Sec(Down)"},
    {u"ID_DISPLAY_OPT", 41, u"Lyrics Display Options"},
    {u"ID_HELP", 42, u"Help and Support"},
    {u"ID_PREVIOUS", 43, u"Previous"},
    {u"ID_NEXT", 44, u"Next"},
    {u"ID_SEEK", 45, u"Seek"},
    {u"ID_VOL_INC", 46, u"Increase Volume"},
    {u"ID_VOL_DEC", 47, u"Decrease Volume"},
    {u"ID_VOL_BT_IMG", 48, u""},
    {u"ID_VOL_SWITCH", 49, u"Switch Volume Control"},
    {u"ID_VOLUME", 50, u"Volume"},
    {u"ID_MUTE", 51, u"Mute"},
    {u"ID_PLAYLIST", 52, u""},
    {u"ID_SHUFFLE", 53, u"Toggle Shuffle"},
    {u"ID_LOOP", 54, u"Toggle Repeat"},
    {u"ID_EQ", 55, u"Equalizer"},
    {u"ID_LP_SWITCH", 56, u"Show/Hide Lyrics/Playlist"},
    {u"ID_TXT_TITLE", 57, u""},
    {u"ID_TXT_POS", 58, u""},
    {u"ID_TXT_VOL", 59, u""},
    {u"ID_TXT_STATE", 60, u""},
    {u"ID_TXT_INFO", 61, u""},
    {u"ID_PL_UP", 62, u"Up"},
    {u"ID_PL_DOWN", 63, u"Down"},
    {u"ID_PL_ADD_FILE", 64, u"Add File"},
    {u"ID_PL_ADD_DIR", 65, u"Add Folder"},
    {u"ID_PL_ADD_URL", 66, u"Add Url"},
    {u"ID_PL_OPEN_FILE", 67, u"Open File"},
    {u"ID_PL_OPEN_DIR", 68, u"Open Folder"},
    {u"ID_PL_OPEN_URL", 69, u"Open Url"},
    {u"ID_PL_DEL", 70, u"Delete"},
    {u"ID_PL_PROPERTY", 71, u"Property"},
    {u"ID_PL_NEW", 72, u"New Playlist"},
    {u"ID_PL_LOAD", 73, u"Load Playlist"},
    {u"ID_PL_SAVE", 74, u"Save Playlist"},
    {u"ID_PL_LIST", 75, u""},
    {u"ID_TOGGLE_SCREEEN", 76, u"Toggle Screen"},
    {u"ID_AD_TXT_LINK", 77, u""},
    {u"ID_AD_IMG_LINK", 78, u""},
};

}  // namespace

// A view over the static table, valid for the whole run; the rows are not copied.
std::span<const CommandIdEntry> PlayerCommandIds() { return kPlayerIds; }

// Linear scan that compares names without regard to case and returns the first match. For example,
// FindCommandId(PlayerCommandIds(), u"id_play") yields the row with id 16 and caption "Play"; an
// unknown name gives null.
const CommandIdEntry* FindCommandId(std::span<const CommandIdEntry> table, std::u16string_view name) {
  for (const auto& e : table)
    if (EqualsNoCase(e.name, name)) return &e;
  return nullptr;
}

}  // namespace cz
