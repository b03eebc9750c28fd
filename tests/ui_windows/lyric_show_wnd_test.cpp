// The main window's lyrics layer: skins and their work areas, display styles and modes, the
// popup menu with its checks, the encoding menu and the lyrics commands.
#include "main_window_fixture.h"
#include "display/lyric_show_simple_edit.h"
#include "ui/windows/main_menu.h"

namespace cz {
namespace {

using test::MainWindowTest;

// The item with this command id anywhere in a menu tree.
const MenuItem* FindItem(const std::vector<MenuItem>& items, uint32_t id) {
  // The search is depth first and returns only a leaf: an item with sub-items but the same id is
  // skipped, and its children are searched instead. The first match in menu order wins.
  for (const MenuItem& m : items) {
    if (m.commandId == id && m.subItems.empty()) return &m;
    if (const MenuItem* found = FindItem(m.subItems, id)) return found;
  }
  return nullptr;
}

TEST_F(MainWindowTest, ASkinWithoutWorkAreaGivesItsDisplayPlaceToOne) {
  // The lyricsonly skin has no work area of its own. The window adds one with left "5" and height
  // "h-40", evaluated against the 350-high skin size.
  Create(u"lyricsonly");
  CUIObject* area = window.FindControl(kIdWorkArea);
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(U8(area->LeftFormula().GetText()), "5");
  EXPECT_EQ(U8(area->HeightFormula().GetText()), "h-40");
  // The work area mode stays as stored (2); without a list control the lyrics take the lower half.
  ASSERT_NE(window.Display(), nullptr);
  // h-40 in a 350-high skin gives 310. The lyrics take its lower half of 155, which starts at 30 +
  // 155 = 185.
  EXPECT_EQ(window.Display()->Rect(), KzRect::FromSize(5, 30 + 155, 390, 155));
  EXPECT_EQ(window.FindControl(kIdDivider), nullptr);
}

TEST_F(MainWindowTest, WorkAreaModesLayOutLyricsAndPlaylistPlaces) {
  // 7 is outside the known modes and is read as 2, meaning both lyrics and playlist.
  settings.PutInt(keys::kWorkArea.section, keys::kWorkArea.key, 7);
  Create(u"nodivider");
  EXPECT_EQ(window.WorkAreaMode(), CLSPlayerWnd::kAreaBoth) << "a stored 7 is taken as 2";
  // Work area 0,20 400x330 without a divider: halves of 165.
  ASSERT_NE(window.Display(), nullptr);
  // Without a divider the 330-high work area splits into two halves of 165: the list at top 20,
  // the lyrics at 20 + 165 = 185.
  EXPECT_EQ(window.Display()->Rect(), KzRect::FromSize(0, 185, 400, 165));
  EXPECT_EQ(window.FindControl(kIdDivider), nullptr);
  CUIObject* list = window.FindControl(kIdPlaylist, u"ListCtrl");
  ASSERT_NE(list, nullptr) << "a skin without a list template gets a plain list";
  EXPECT_EQ(list->Rect(), KzRect::FromSize(0, 20, 400, 165));
  // From both (2) the switch goes to lyrics only (0). The stored mode follows, the lyrics take the
  // whole area, and the list control is removed.
  window.OnCommand(kIdLpSwitch);  // 2 -> 0
  EXPECT_EQ(window.WorkAreaMode(), CLSPlayerWnd::kAreaLyrics);
  EXPECT_EQ(GetSetting(settings, keys::kWorkArea), 0);
  EXPECT_EQ(window.Display()->Rect(), KzRect::FromSize(0, 20, 400, 330));
  EXPECT_EQ(window.FindControl(kIdPlaylist), nullptr);
  // Mode 1 shows the playlist alone, so there is no lyrics display at all.
  window.OnCommand(kMenuShowLyricsPlaylist);  // 0 -> 1: the playlist alone
  EXPECT_EQ(window.Display(), nullptr);
  ASSERT_NE(window.FindControl(kIdPlaylist), nullptr);
  EXPECT_EQ(window.FindControl(kIdPlaylist)->Rect().top, 20);
  // From playlist-only (1) the same switch goes to both (2), bringing the lyrics display back.
  window.OnCommand(kIdLpSwitch);
  EXPECT_EQ(window.WorkAreaMode(), CLSPlayerWnd::kAreaBoth);
  EXPECT_NE(window.Display(), nullptr);
}

TEST_F(MainWindowTest, TheVolumeSwitchShowsOneVolumeControlOnlyWhenTheSkinAllowsIt) {
  Create(u"nodivider");
  auto shown = [&](uint32_t id) { return window.FindControl(id)->IsVisible(); };
  EXPECT_TRUE(shown(kIdVolume));
  EXPECT_FALSE(shown(kIdVolInc));
  EXPECT_FALSE(shown(kIdVolImage));
  // Switching hides the volume slider, shows the step buttons, and stores 0 in kUseVolumeSeek.
  window.OnCommand(kIdVolSwitch);
  EXPECT_FALSE(shown(kIdVolume));
  EXPECT_TRUE(shown(kIdVolDec));
  EXPECT_EQ(GetSetting(settings, keys::kUseVolumeSeek), 0);

  // A skin that turns the switch off shows its volume controls as it lays them out, whatever the
  // stored setting.
  window.ApplySkin(u"lyricsonly");  // "EnableVolumeSwitch" 0: both as the skin has them
  EXPECT_TRUE(shown(kIdVolume));
  EXPECT_TRUE(shown(kIdVolInc));
}

TEST_F(MainWindowTest, SkinColoursAreReadAsHexAndAnUnreadableOneIsLeftOut) {
  // kMenuSkinTheme copies the skin's colours into the settings. The low colour becomes
  // 0x10,0x20,0x30 and also reaches the display, while the high one keeps the value stored here.
  settings.PutInt(keys::kFontClrCurHigh.section, keys::kFontClrCurHigh.key, 0x123456);
  Create(u"nodivider");
  window.OnCommand(kMenuSkinTheme);
  EXPECT_EQ(GetSetting(settings, keys::kFontClrCurLow), int32_t(KzRgb(0x10, 0x20, 0x30)));
  EXPECT_EQ(GetSetting(settings, keys::kFontClrCurHigh), 0x123456);
  EXPECT_EQ(window.Display()->LowColour(), KzRgb(0x10, 0x20, 0x30));
}

TEST_F(MainWindowTest, ASkinThatFailsToLoadLeavesTheWindowAsItWas) {
  Create();
  // The text style is chosen first so the display's class can show that failed loads left it in
  // place.
  window.OnCommand(kMenuStyleTxt);
  const size_t controls = window.Controls().size();
  // Neither a file that is not XML nor an absent skin may change the skin name, the control count
  // or the display.
  for (const char16_t* name : {u"notxml", u"no such skin"}) {
    EXPECT_FALSE(window.ApplySkin(name));
    EXPECT_EQ(U8(window.SkinName()), "base");
    EXPECT_EQ(window.Controls().size(), controls) << U8(name);
    ASSERT_NE(window.Display(), nullptr);
    EXPECT_EQ(window.Display()->GetClassName(), u"LyricShowTxt");
  }
  // Leaving the text style must remove its scroll bar, so only the playlist's one is counted.
  window.OnCommand(kMenuStyleMultiRow);
  int bars = 0;
  for (const auto& c : window.Controls()) bars += c->GetClassName() == u"VScrollBar";
  EXPECT_EQ(bars, 1) << "the playlist's; the text style's went with it";
}

TEST_F(MainWindowTest, SwitchingStylesKeepsTheDocumentAndItsPosition) {
  // Two lines, 1000–3000 and 3000–5000 ms; position 3500 falls in the second.
  test::FillDocument(app.Document(), {{{"one", 1000, 3000}}, {{"two", 3000, 5000}}});
  Create();
  window.ShowPosition(3500);
  const struct {
    uint32_t menu;
    int style;
    const char16_t* className;
  } cases[] = {{kMenuStyleSingleRow, 0, u"LyricShowSingleRow"},
               {kMenuStyleTwoRow, 1, u"LyricShowTwoRow"},
               {kMenuStyleTxt, 3, u"LyricShowTxt"},
               {kMenuStyleHorzScroll, 4, u"LyricShowHorzScroll"},
               {kMenuStyleVobSub, 5, u"LyricShowVobSub"},
               {kMenuStyleEdit, 6, u"LyricShowSimpleEdit"},
               {kMenuStyleMultiRow, 2, u"LyricShowMultiRow"}};
  // Each style must keep the same top. The whole rect is compared once the list ends on the
  // multirow style.
  const KzRect place = window.Display()->Rect();
  for (const auto& c : cases) {
    window.OnCommand(c.menu);
    ASSERT_NE(window.Display(), nullptr);
    EXPECT_EQ(U8(window.Display()->GetClassName()), U8(c.className));
    EXPECT_EQ(window.Display()->Document(), &app.Document());
    EXPECT_EQ(app.Document().GetPosition(), 3500);
    // Every menu choice maps to a style number, which is also stored in kLrcDisplayStyle.
    EXPECT_EQ(window.DisplayStyle(), c.style);
    EXPECT_EQ(GetSetting(settings, keys::kLrcDisplayStyle), c.style);
    EXPECT_EQ(window.Display()->Rect().top, place.top);
  }
  // The styles with a scroll bar took it away with them: the playlist's is the one left.
  int bars = 0;
  for (const auto& c : window.Controls()) bars += c->GetClassName() == u"VScrollBar";
  EXPECT_EQ(bars, 1);
  EXPECT_EQ(window.Display()->Rect(), place);
}

TEST_F(MainWindowTest, TheEditingStyleTakesTheEditorsKeys) {
  test::FillDocument(app.Document(), {{{"one", 1000, 3000}}, {{"two", 3000, 5000}}});
  Create();
  // F12 is the default key for the editing style, so this creates the edit display.
  window.OnKeyDown(kVkF1 + 11, 0);  // F12
  auto* edit = dynamic_cast<CLyricShowSimpleEditObj*>(window.Display());
  ASSERT_NE(edit, nullptr);
  // With the editor shown, Escape turns its edit mode on.
  window.OnKeyDown(kVkEscape, 0);
  EXPECT_TRUE(edit->EditMode());
  // Down moves the editor's selection to row 1 instead of shifting the document's offset.
  window.OnKeyDown(kVkDown, 0);
  EXPECT_EQ(edit->Selection(), 1);
  EXPECT_EQ(app.Document().Offset(), 0) << "in the editor the arrows move the selection";
}

TEST_F(MainWindowTest, FineTimingStylesAndOptionsSpeedThePositionPollUp) {
  Create();
  const struct {
    uint32_t command;
    uint32_t pollMs;
  } cases[] = {{kMenuOptionPlain, 100},   {kMenuOptionFadeLow, 50},   {kMenuOptionKaraoke, 10},
               {kMenuOptionFadeBack, 50}, {kMenuStyleHorzScroll, 10}, {kMenuOptionPlain, 10},
               {kMenuStyleMultiRow, 100}, {kMenuStyleEdit, 10}};
  // The poll depends on both style and option. Plain gives 100 ms, the fades 50 and karaoke 10.
  // Horizontal scroll keeps 10 even with plain, multirow with plain is back at 100, and the edit
  // style is 10.
  for (const auto& c : cases) {
    window.OnCommand(c.command);
    EXPECT_EQ(player.PollIntervalMs(), c.pollMs) << c.command;
  }
}

TEST_F(MainWindowTest, MiniModeHasItsOwnStyleAndTheModeButtonSaysWhereItGoes) {
  // Mini mode's own style is 0, the single-row display.
  settings.PutInt(keys::kMiniModeDisplayStyle.section, keys::kMiniModeDisplayStyle.key, 0);
  Create(u"nodivider");
  EXPECT_EQ(U8(window.FindControl(kIdModeButton)->Tooltip()), "MiniMode");
  // Entering mini mode switches the display to the mini style. The button's tooltip then names the
  // way back.
  window.OnCommand(kIdModeButton);
  EXPECT_EQ(window.WindowMode(), CLyricShowWnd::kModeMini);
  EXPECT_EQ(U8(window.Display()->GetClassName()), "LyricShowSingleRow");
  EXPECT_EQ(U8(window.FindControl(kIdModeButton)->Tooltip()), "Normal mode");
  // A style chosen in mini mode is stored under the mini key (5 for VobSub), leaving the normal
  // style at 2.
  window.OnCommand(kMenuStyleVobSub);
  EXPECT_EQ(GetSetting(settings, keys::kMiniModeDisplayStyle), 5);
  EXPECT_EQ(GetSetting(settings, keys::kLrcDisplayStyle), 2) << "the normal style is kept";
  window.OnCommand(kIdModeButton);
  EXPECT_EQ(window.WindowMode(), CLyricShowWnd::kModeNormal);
  EXPECT_EQ(U8(window.Display()->GetClassName()), "LyricShowMultiRow");
}

TEST_F(MainWindowTest, TheMenuChecksFollowTheState) {
  Create();
  // Shuffle goes on from off. Repeat gets no command, so its check shows the player's starting
  // state, which is on.
  window.OnCommand(kIdShuffle);
  window.OnCommand(kMenuStyleTxt);
  window.OnCommand(kMenuOptionKaraoke);
  window.OnCommand(kMenuAlignRight);
  // The headless menu answers 0, choosing nothing, so the menu is only recorded for inspection.
  system.menuAnswers.push_back(0);
  window.OnContextMenu(50, 60);
  ASSERT_EQ(system.menusShown.size(), 1u);
  const auto& menu = system.menusShown[0];
  const struct {
    uint32_t id;
    bool checked;
  } cases[] = {{kMenuShuffle, true},        {kMenuRepeat, true},        {kMenuStyleTxt, true},
               {kMenuStyleMultiRow, false}, {kMenuOptionKaraoke, true}, {kMenuOptionFadeLow, false},
               {kMenuAlignRight, true},     {kMenuAlignCentre, false},  {kMenuMiniMode, false},
               {kMenuFirstSkin, false},     {kMenuUseBkImage, false}};
  for (const auto& c : cases) {
    const MenuItem* item = FindItem(menu, c.id);
    ASSERT_NE(item, nullptr) << c.id;
    EXPECT_EQ(item->checked, c.checked) << c.id;
  }
  // Right alignment is stored as 2 and passed to the display.
  EXPECT_EQ(GetSetting(settings, keys::kAlignment), 2);
  EXPECT_EQ(window.Display()->AlignmentValue(), 2);
  // The skins menu lists the skin folders with the one in use checked.
  int checkedSkins = 0;
  // Skin items take consecutive ids from kMenuFirstSkin, and the loop stops at the first id with
  // no item. The first skin is not "base", so it stays unchecked.
  for (uint32_t id = kMenuFirstSkin; const MenuItem* item = FindItem(menu, id); ++id) {
    checkedSkins += item->checked;
    if (item->checked) {
      EXPECT_EQ(U8(item->text), "base");
    }
  }
  EXPECT_EQ(checkedSkins, 1);
}

TEST_F(MainWindowTest, TheMenuButtonOpensTheMenuAndItsChoiceIsCarriedOut) {
  Create();
  // The menu answers with kMenuRepeat, and the window carries it out. Repeat turns off from its
  // default on, and the repeat button unchecks.
  system.menuAnswers.push_back(kMenuRepeat);
  window.OnCommand(kIdMenu);
  EXPECT_EQ(system.menusShown.size(), 1u);
  EXPECT_FALSE(player.GetRepeat());
  EXPECT_FALSE(Checked(kIdRepeat));
}

TEST_F(MainWindowTest, ChoosingASkinAppliesAndStoresIt) {
  Create();
  system.menuAnswers.push_back(0);
  window.OnContextMenu(0, 0);
  uint32_t nodivider = 0;
  // The id is found by its text, because skin ids follow the order of the listed folders.
  for (uint32_t id = kMenuFirstSkin; const MenuItem* item = FindItem(system.menusShown[0], id); ++id)
    if (item->text == u"nodivider") nodivider = id;
  ASSERT_NE(nodivider, 0u);
  window.OnCommand(nodivider);
  EXPECT_EQ(U8(window.SkinName()), "nodivider");
  EXPECT_EQ(U8(GetSettingText(settings, keys::kDefaultSkin)), "nodivider");
  // Applying a skin also takes its colours into the settings, as the theme command does.
  EXPECT_EQ(GetSetting(settings, keys::kFontClrCurLow), int32_t(KzRgb(0x10, 0x20, 0x30)));
  EXPECT_NE(window.FindControl(kIdModeButton), nullptr);
}

TEST_F(MainWindowTest, ChoosingTheEncodingInUseChangesNothing) {
  test::TempDir dir;
  test::WriteFileBytes(dir.File("a.lrc"), "[00:01.00]caf\xE9\n");
  ASSERT_EQ(app.Document().Load(u"", 10000, U16(dir.File("a.lrc")), true, 17), kOk);
  Create();
  // The document's current code page id picks the menu row of the encoding already in use.
  const int row = app.Document().CodePageId();
  // With the document marked modified, any question about losing changes would have to be shown.
  // None is, and the flag stays set.
  app.Document().SetModified(1);
  window.OnCommand(MenuOfEncodingRow(row));
  EXPECT_TRUE(system.messagesShown.empty()) << "no question for the encoding in use";
  EXPECT_TRUE(app.Document().IsModified());
}

TEST_F(MainWindowTest, LyricsCommandsNeedASongOrLyricsFirst) {
  Create();
  // With no song and no lyrics, opening and saving each show one message: two in all.
  window.OnCommand(kMenuOpenLyrics);
  window.OnCommand(kIdSaveLrc);
  EXPECT_EQ(system.messagesShown.size(), 2u);
  // A search still goes to the dialogs, which record one request.
  window.OnCommand(kIdSearchLyrics);
  ASSERT_EQ(dialogs.searches.size(), 1u);
  window.OnCommand(kMenuAbout);
  EXPECT_EQ(dialogs.abouts.size(), 1u);
}

TEST_F(MainWindowTest, SaveAsWritesTheChosenFile) {
  test::TempDir dir;
  test::WriteFileBytes(dir.File("a.lrc"), "[00:01.00]one\n");
  ASSERT_EQ(app.Document().Load(u"", 10000, U16(dir.File("a.lrc")), false, 0), kOk);
  Create();
  // The answer has no extension; the window adds ".lrc".
  system.fileAnswers.push_back({U16(dir.File("saved"))});
  window.OnCommand(kIdSaveLrcAs);
  EXPECT_NE(test::ReadFileBytes(dir.File("saved.lrc")).find("one"), std::string::npos);
  EXPECT_EQ(U8(app.Document().GetLyricsPath()), dir.File("saved.lrc")) << "the extension is added";
  // Saving again goes to that file without asking.
  window.OnCommand(kMenuSaveLyrics);
  EXPECT_TRUE(system.fileAnswers.empty());
  EXPECT_TRUE(system.messagesShown.empty());
}

}  // namespace
}  // namespace cz
