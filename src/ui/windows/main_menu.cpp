/*
 * Maps the popup menu's command ids to the values they select (display style, display option,
 * alignment, encoding row) and builds the menu tree from a MainMenuState. Each id/value table does
 * double duty: the lookups scan it for an id, and BuildMainMenu walks it in order, adding one item
 * per row and checking the row whose value equals the state's current value. Every text except the
 * skin folder names passes through the translate function.
 */
#include "ui/windows/main_menu.h"

#include <span>
#include <utility>

#include "base/text.h"
#include "display/lyric_show_factory.h"

namespace cz {
namespace {

// One menu row: the command id, the value that id selects, and the untranslated text.
struct IdValue {
  uint32_t id;
  int value;
  const char16_t* text;
};

// In the menu's order; the texts are the styles' own.
const std::vector<IdValue>& Styles() {
  // A function-local static, built on first call, because the texts come from
  // LyricShowStyleOfSetting at run time and cannot sit in a constexpr table like the others. The
  // rows follow the menu's order, not the style numbers, so multi-row (2) comes first and
  // single-row (0) fifth.
  static const std::vector<IdValue> styles = [] {
    std::vector<IdValue> out;
    for (auto [id, style] : {std::pair{kMenuStyleMultiRow, 2},
                             {kMenuStyleTxt, 3},
                             {kMenuStyleTwoRow, 1},
                             {kMenuStyleHorzScroll, 4},
                             {kMenuStyleSingleRow, 0},
                             {kMenuStyleVobSub, 5},
                             {kMenuStyleEdit, 6}})
      out.push_back({uint32_t(id), style, LyricShowStyleOfSetting(style).menuText});
    return out;
  }();
  return styles;
}

// The values 0..3 are the range that DisplayOptionOfMenu reports.
constexpr IdValue kOptions[] = {
    {kMenuOptionPlain, 0, u"&Normal"},
    {kMenuOptionKaraoke, 1, u"&Karaoke"},
    {kMenuOptionFadeLow, 2, u"&Fade in Lyrics"},
    {kMenuOptionFadeBack, 3, u"Fadeout &background"},
};

constexpr IdValue kAlignments[] = {
    {kMenuAlignLeft, 0, u"&Left"},
    {kMenuAlignCentre, 1, u"&Center"},
    {kMenuAlignRight, 2, u"&Right"},
};

// In the menu's order, with the encoding table's rows.
constexpr IdValue kEncodings[] = {
    {40114, 0, u"&Default"},
    {40108, 1, u"Arabic"},
    {40100, 2, u"Baltic"},
    {40104, 6, u"Cyrillic"},
    {40119, 3, u"Central European"},
    {40120, 17, u"Western European"},
    {40102, 7, u"Greek"},
    {40109, 8, u"Hebrew"},
    {40113, 9, u"&Japanese"},
    {40107, 10, u"&Korean"},
    {40121, 11, u"Latin 9 (ISO)"},
    {40116, 4, u"&Simplified Chinese(GB)"},
    {40115, 5, u"&Traditional Chinese (Big5)"},
    {40110, 12, u"Thai"},
    {40105, 13, u"Turkish"},
    {40117, 14, u"&Unicode"},
    {40118, 15, u"Utf-&8"},
    {40106, 16, u"Vietnamese"},
};

// Linear scan that returns the first matching row's value. It returns -1 when no row has the id,
// which tells the caller the id belongs to another table.
int ValueOf(std::span<const IdValue> table, uint32_t id) {
  for (const auto& e : table)
    if (e.id == id) return e.value;
  return -1;
}

using Translate = std::function<std::u16string(std::u16string_view)>;

MenuItem Item(uint32_t id, std::u16string_view text, const Translate& tr, bool checked = false) {
  MenuItem m;
  m.commandId = id;
  m.text = tr(text);
  m.checked = checked;
  return m;
}

// A default MenuItem, with no command id, text or sub-items, serves as the separator.
MenuItem Separator() { return MenuItem{}; }

// A submenu row carries sub-items and no command id.
MenuItem Submenu(std::u16string_view text, std::vector<MenuItem> items, const Translate& tr) {
  MenuItem m;
  m.text = tr(text);
  m.subItems = std::move(items);
  return m;
}

// Adds one item per table row in table order and checks only the row whose value equals current.
// With encodingRow -1 (no lyrics) no encoding is checked.
void AddChoices(std::vector<MenuItem>& out, std::span<const IdValue> table, int current, const Translate& tr) {
  for (const auto& e : table) out.push_back(Item(e.id, e.text, tr, e.value == current));
}

}  // namespace

// Each lookup returns -1 outside its own table, so one command id can be tried against them in
// turn.
int StyleOfMenu(uint32_t id) { return ValueOf(Styles(), id); }
int DisplayOptionOfMenu(uint32_t id) { return ValueOf(kOptions, id); }
int AlignmentOfMenu(uint32_t id) { return ValueOf(kAlignments, id); }
int EncodingRowOfMenu(uint32_t id) { return ValueOf(kEncodings, id); }

// The reverse of EncodingRowOfMenu. For example, row 17 gives 40120, which the table lists sixth;
// a row no entry has, such as -1, gives 0.
uint32_t MenuOfEncodingRow(int row) {
  for (const auto& e : kEncodings)
    if (e.value == row) return e.id;
  return 0;
}

// The submenus are built first so they can be moved into the top-level list, whose order is the
// on-screen order.
std::vector<MenuItem> BuildMainMenu(const MainMenuState& s, const Translate& tr) {
  std::vector<MenuItem> encodings;
  AddChoices(encodings, kEncodings, s.encodingRow, tr);
  std::vector<MenuItem> lyrics{Item(kMenuDownloadLyrics, u"&Download Lyrics...\tD", tr),
                               Item(kMenuOpenLyrics, u"Open &Lyrics...\tCtrl+L", tr),
                               Item(kMenuSaveLyrics, u"&Save Lyrics\tCtrl+S", tr),
                               Item(kMenuSaveLyricsAs, u"Save Lyrics &As...", tr),
                               Separator(),
                               Item(kMenuLyricsForward, u"Lyrics &Forward 0.5 Sec\tDown", tr),
                               Item(kMenuLyricsBackward, u"Lyrics &Backward 0.5 Sec\tUp", tr),
                               Separator(),
                               Submenu(u"Character &Encoding", std::move(encodings), tr)};

  std::vector<MenuItem> display;
  // The Display submenu holds three checked groups (styles, options, alignments) split by
  // separators, then the background-image toggle and the theme item.
  AddChoices(display, Styles(), s.style, tr);
  display.push_back(Separator());
  AddChoices(display, kOptions, s.displayOption, tr);
  display.push_back(Separator());
  AddChoices(display, kAlignments, s.alignment, tr);
  display.push_back(Separator());
  display.push_back(Item(kMenuUseBkImage, u"Background &Image", tr, s.useBkImage));
  display.push_back(Item(kMenuSkinTheme, u"Load Skin's Default Theme", tr));

  std::vector<MenuItem> skins;
  // Skin items take consecutive ids from kMenuFirstSkin, so id minus kMenuFirstSkin indexes
  // s.skins; the third folder gets 41002. Folders beyond kMaxSkinMenuItems are not listed.
  for (size_t i = 0; i < s.skins.size() && i < kMaxSkinMenuItems; ++i) {
    MenuItem m;
    m.commandId = kMenuFirstSkin + uint32_t(i);
    m.text = s.skins[i];  // a folder's name, not translated
    // Case-insensitive, so a folder name differing from currentSkin only in case is still checked.
    m.checked = EqualsNoCase(s.skins[i], s.currentSkin);
    skins.push_back(std::move(m));
  }

  std::vector<MenuItem> menu{Item(kMenuPlayPause, u"&Play/Pause", tr),
                             Item(kMenuStop, u"&Stop", tr),
                             Item(kMenuPrevious, u"Pre&vious", tr),
                             Item(kMenuNext, u"&Next", tr),
                             Separator(),
                             Item(kMenuShuffle, u"&Shuffle", tr, s.shuffle),
                             Item(kMenuRepeat, u"&Repeat", tr, s.repeat),
                             Separator(),
                             Item(kMenuOpenFile, u"&Open File...", tr),
                             Item(kMenuOpenFolder, u"Open &Folder...", tr),
                             Item(kMenuAddFile, u"&Add File...", tr),
                             Item(kMenuAddFolder, u"Add F&older...", tr),
                             Separator(),
                             Submenu(u"&Lyrics", std::move(lyrics), tr),
                             Submenu(u"&Display", std::move(display), tr),
                             Submenu(u"S&kins", std::move(skins), tr),
                             Item(kMenuShowLyricsPlaylist, u"S&how Lyrics/Playlist", tr),
                             Item(kMenuMiniMode, u"&Mini Mode", tr, s.miniMode),
                             Item(kMenuSleepTimer, u"&Sleep Timer...", tr, s.sleepTimer),
                             Separator(),
                             Item(kMenuAbout, u"&About...", tr),
                             Item(kMenuExit, u"&Exit", tr)};
  return menu;
}

}  // namespace cz
