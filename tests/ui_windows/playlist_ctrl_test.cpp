/*
 * Tests for the playlist control, run in a headless window system against a real player and audio
 * engine. The fixture builds a 300x200 skin window whose "ListCtrl" is created as a CPlaylistCtrl
 * bound to that player. MakeList fills the player with songs, creates the control with id 52
 * through the skin, lays it out and refills it from the player. Tests then drive it with clicks,
 * keys and the wheel through the window. They compare the RecordingGraphics call texts, the
 * selection, the scroll position and the notices the window collects.
 */
#include "ui/windows/playlist_ctrl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "base/text.h"
#include "engine/core/engine.h"
#include "window/headless_window_system.h"
#include "window/recording_graphics.h"
#include "player/player.h"
#include "player/player_engine.h"
#include "skin/skin_description.h"
#include "skin/skin_vscrollbar.h"

namespace cz {
namespace {

// Rows are 16 pixels (font height 14 + 2); the list is 160 high: 10 rows. The scroll bar template
// is 12 wide, so the list keeps 268 of its 280.
constexpr char kSkin[] = R"(<?xml version="1.0" encoding="utf-8"?>
<skin>
  <DynControls>
    <VScrollBar width="12" PushBtHeight="14" ThumbHeight="32" TrackHeight="32" ScrollBarWidth="12"/>
    <ListCtrl BkColor="#102030" SelBkColor="#0000FF" NowPlayBkColor="#00FF00" TextColor="#FFFFFF"
              SelTextColor="#000000" NowPlayTextColor="#FF0000" FontName="DejaVu Sans" FontHeight="14"/>
  </DynControls>
  <skinwnd name="Main" width="300" height="200"/>
</skin>)";

// Every picture decodes to null, so the skin loads without images and only its colours are drawn.
class NoPictures : public IBitmapDecoder {
 public:
  std::unique_ptr<IKzBitmap> Decode(const std::u16string&, const std::u16string&) override { return nullptr; }
};

// One notice as the window received it: the code and the argument, comparable with ==.
struct Notice {
  int code;
  intptr_t argument;
  bool operator==(const Notice&) const = default;
};

// The main window's way of making the list: the skin's dynamic "ListCtrl" through its own factory.
class ListWindow : public CSkin {
 public:
  ListWindow(CSkinResMgr& resources, CPlayer& player) : CSkin(resources), player_(player) {}
  // Only a control named "ListCtrl", in any case, becomes a CPlaylistCtrl tied to the player. Its
  // owner is this window, so its notices arrive here. Every other name goes to CSkin.
  std::unique_ptr<CUIObject> CreateControl(std::u16string_view name) override {
    if (!EqualsNoCase(name, u"ListCtrl")) return CSkin::CreateControl(name);
    auto list = std::make_unique<CPlaylistCtrl>(&player_);
    list->SetOwner(this);
    return list;
  }
  // Each notice must come from the list with id 52. A failed ASSERT returns from this handler
  // only, so that notice is not recorded.
  void OnControlNotify(const INotifyObj& n, intptr_t argument) override {
    ASSERT_EQ(n.SenderClassName(), u"ListCtrl");
    const auto* list = dynamic_cast<const CPlaylistCtrlNotify*>(&n);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->ControlId(), 52u);
    notices.push_back({list->GetCode(), argument});
  }
  std::vector<Notice> notices;

 private:
  CPlayer& player_;
};

class PlaylistCtrlTest : public ::testing::Test {
 protected:
  // The members are built in declaration order, so pictures exist before resources and resources
  // before the window. The window system is installed before anything creates a window. The engine
  // must initialise before the player starts driving it.
  PlaylistCtrlTest() : resources(pictures), window(resources, player) {
    SetWindowSystem(&system);
    engine::Ref<engine::CVAradov> e(new engine::CVAradov());
    EXPECT_EQ(e->Init(), kOk);
    player.Init(loop, DriveEngine(engine::Ref<engine::IVAradov>(e.get())));
    EXPECT_EQ(ParseSkinDescription(kSkin, skin), kOk);
    WindowCreateParams p;
    p.rect = KzRect::FromSize(0, 0, 300, 200);
    window.Create(p);
    EXPECT_EQ(window.LoadDescription(skin, u"/", u"/cadenzo.xml", u"Main"), kOk);
  }
  // Torn down in reverse: the window goes before the player shuts down, and the window system is
  // cleared last.
  ~PlaylistCtrlTest() override {
    window.Destroy();
    player.Shutdown();
    SetWindowSystem(nullptr);
  }

  // A list of songs "s0".."sN-1" with the main window's one column.
  CPlaylistCtrl& MakeList(int songs) {
    // Songs are named /music/sK.mp3; a row shows only "sK".
    for (int i = 0; i < songs; ++i) player.AddMedia(U16("/music/s" + std::to_string(i) + ".mp3"));
    // Placed at x 10 and y 20, with width "w-20" (300 - 20 = 280) and height 160. The 12-pixel
    // scroll bar docked beside it leaves the list 268 wide.
    CUIObject* made = window.CreateDynControl(u"ListCtrl", {}, 52, u"10", u"20", u"w-20", u"160");
    EXPECT_NE(made, nullptr);
    auto& list = dynamic_cast<CPlaylistCtrl&>(*made);
    list.AddColumn(u"Music", 230);
    // Relayout turns the position strings into a rectangle. Refill then reads the player's list
    // into rows.
    window.Relayout();
    list.Refill();
    return list;
  }
  static std::vector<int32_t> Selected(const CPlaylistCtrl& list) {
    std::vector<int32_t> out;
    // GetNextSelected(-1) gives the first selected row, and -1 ends the walk.
    for (int32_t i = list.GetNextSelected(-1); i >= 0; i = list.GetNextSelected(i)) out.push_back(i);
    return out;
  }
  static std::vector<std::string> Drawn(CPlaylistCtrl& list) {
    RecordingGraphics g;
    list.Draw(g);
    return g.Calls();
  }
  // The middle of a row on screen.
  static int32_t RowY(const CPlaylistCtrl& list, int32_t row) {
    // For example, with top index 0, row 3 lies at 20 + 3 * 16 + 8 = 76.
    return list.Rect().top + (row - list.TopIndex()) * list.RowHeight() + list.RowHeight() / 2;
  }

  HeadlessWindowSystem system;
  SkinDescription skin;
  NoPictures pictures;
  CSkinResMgr resources;
  MessageLoop loop;
  CPlayer player;
  ListWindow window;
};

// The list spans 10..278 (268) and the bar 278..290, together the 280 of the window less its
// margins. 160 / 16 gives 10 rows. The column loses 2 pixels of margin on each side, matching the
// text rectangles from 12 to 276.
TEST_F(PlaylistCtrlTest, DocksItsScrollBarAndFitsItsColumn) {
  CPlaylistCtrl& list = MakeList(3);
  EXPECT_EQ(list.Rect(), (KzRect{10, 20, 278, 180}));
  EXPECT_EQ(list.RowHeight(), 16);
  EXPECT_EQ(list.VisibleRows(), 10);
  ASSERT_NE(list.ScrollBar(), nullptr);
  auto* bar = dynamic_cast<CSkinVScrollBar*>(list.ScrollBar());
  EXPECT_EQ(bar->Rect(), (KzRect{278, 20, 290, 180}));
  // One column spans the width between the margins, whatever width it was added with.
  ASSERT_EQ(list.Columns().size(), 1u);
  EXPECT_EQ(list.Columns()[0].width, 268 - 4);
}

// The recorded colours have red and blue swapped relative to the skin's, so BkColor #102030
// appears as #302010. Row 0 is plain text, row 1 (playing) gets the now-playing fill and text
// colour, and row 2 (selected) gets the selection's fill and text colour.
TEST_F(PlaylistCtrlTest, DrawsRowsWithTheSelectedAndPlayingRowsInTheirColours) {
  CPlaylistCtrl& list = MakeList(3);
  list.SetPlayingIndex(1);
  list.SelectItem(2);
  EXPECT_EQ(Drawn(list), (std::vector<std::string>{
                             "SetFontCollection",
                             "SetTransparent 1",
                             "FillRect 10,20 268x160 #302010",
                             "SetTextColor #ffffff",
                             "SetClip 10,20-278,180",
                             "SetTextColor #ffffff",
                             "DrawTextFlags 12,20-276,36 0x24 s0",
                             "FillRect 10,36 268x16 #00ff00",
                             "SetTextColor #0000ff",
                             "DrawTextFlags 12,36-276,52 0x24 s1",
                             "FillRect 10,52 268x16 #ff0000",
                             "SetTextColor #000000",
                             "DrawTextFlags 12,52-276,68 0x24 s2",
                             "RestoreClip",
                         }));
  // Without rows only the background is drawn.
  list.DeleteAll(false);
  // With no rows, nothing is drawn between setting and restoring the clip.
  EXPECT_EQ(Drawn(list),
            (std::vector<std::string>{"SetFontCollection", "SetTransparent 1", "FillRect 10,20 268x160 #302010",
                                      "SetTextColor #ffffff", "SetClip 10,20-278,180", "RestoreClip"}));
}

// With two columns, the widths are no longer fitted, and the first keeps its 264. 40 characters at
// 8 pixels are 320, too wide, so 30 are kept before "...". The second column would start at 12 +
// 264 = 276, the right edge, so RestoreClip comes next. With no playing row, calls[6] is row 0's
// text.
TEST_F(PlaylistCtrlTest, LongTextsAreCutAtTheRightMarginAndColumnsStopThere) {
  CPlaylistCtrl& list = MakeList(1);
  list.AddColumn(u"Length", 100);  // two columns: the first no longer fills the width
  list.OnSize(list.Rect().Width(), list.Rect().Height());
  EXPECT_EQ(list.Columns()[0].width, 264);  // as fitted before: the two are wider than the list
  list.SetItemText(0, 0, std::u16string(40, u'x'));
  list.SetItemText(0, 1, u"3:00");
  list.SetPlayingIndex(-1);
  const auto calls = Drawn(list);
  // 264 pixels of 8-pixel characters: the text ends in "..."; the second column is past the edge.
  EXPECT_EQ(calls[6], "DrawTextFlags 12,20-276,36 0x24 " + std::string(30, 'x') + "...");
  EXPECT_EQ(calls[7], "RestoreClip");
}

// Steps share their state. The click on 3 sets the anchor. Shift on 6 selects 3..6. Ctrl on 4
// deselects 4 and moves the anchor there. Shift on 1 selects from the anchor, 1..4. A click below
// the rows clears the selection. That makes five notices, and repeating the empty click sends
// none.
TEST_F(PlaylistCtrlTest, ClicksSelectARowARangeOrToggle) {
  CPlaylistCtrl& list = MakeList(8);
  const int32_t x = 50;
  const struct {
    uint32_t flags;
    int32_t row;  // -1: below the last row
    std::vector<int32_t> selected;
  } steps[] = {
      {0, 3, {3}},
      {kMkShift, 6, {3, 4, 5, 6}},
      {kMkControl, 4, {3, 5, 6}},
      {kMkShift, 1, {1, 2, 3, 4}},  // the Ctrl click moved the anchor to 4
      {0, -1, {}},
  };
  for (const auto& step : steps) {
    // Row 9 lies below the eighth and last song, since ten rows are visible.
    const int32_t y = RowY(list, step.row < 0 ? 9 : step.row);
    window.OnLButtonDown(kMkLButton | step.flags, x, y);
    window.OnLButtonUp(step.flags, x, y);
    EXPECT_EQ(Selected(list), step.selected) << "flags " << step.flags << " row " << step.row;
  }
  EXPECT_EQ(window.notices.size(), 5u);  // every click changed the selection
  for (const Notice& n : window.notices) EXPECT_EQ(n.code, CPlaylistCtrlNotify::kSelectionChanged);
  // The same click again changes nothing and tells nothing.
  window.OnLButtonDown(kMkLButton, x, RowY(list, 9));
  EXPECT_EQ(window.notices.size(), 5u);
}

// One key test: how the caret and the scroll are placed first, the key pressed, and the caret, top
// row and selection expected afterwards.
struct KeyCase {
  const char* name;
  int32_t caret;  // set by a click first; -1 none
  int32_t top;    // scrolled to first
  uint32_t key, flags;
  int32_t caretAfter, topAfter;
  std::vector<int32_t> selected;
};

// Paging moves nine rows and keeps the caret in view: page down from 2 gives 11 with top 2, and
// page up from 15 gives 6. Down or page down at the last row still scrolls past it. The bar stops
// at 20, so its position is compared with min(topAfter, 20).
TEST_F(PlaylistCtrlTest, KeysMoveTheCaretAndKeepItInView) {
  // 30 rows, 10 visible: the last top index a scroll bar gives is 20.
  const KeyCase cases[] = {
      {"down", 3, 0, kVkDown, 0, 4, 0, {4}},
      {"down past the view", 9, 0, kVkDown, 0, 10, 1, {10}},
      {"up past the view", 5, 5, kVkUp, 0, 4, 4, {4}},
      {"up at the first row", 0, 0, kVkUp, 0, 0, 0, {0}},
      {"up without a caret starts at the top row", -1, 7, kVkUp, 0, 7, 7, {7}},
      {"page down", 2, 0, kVkNext, 0, 11, 2, {11}},
      {"page up", 15, 10, kVkPrior, 0, 6, 6, {6}},
      {"home", 25, 20, kVkHome, 0, 0, 0, {0}},
      {"end", 2, 0, kVkEnd, 0, 29, 20, {29}},
      {"shift+down extends", 3, 0, kVkDown, kMkShift, 4, 0, {3, 4}},
      {"shift+end extends", 27, 20, kVkEnd, kMkShift, 29, 20, {27, 28, 29}},
      {"down at the last row scrolls on", 29, 20, kVkDown, 0, 29, 21, {29}},
      {"page down at the last row brings it to the top", 29, 20, kVkNext, 0, 29, 29, {29}},
  };
  CPlaylistCtrl& list = MakeList(30);
  for (const KeyCase& c : cases) {
    // Home first brings the caret and the top back to 0, so no case depends on the previous one.
    list.OnKeyDown(kVkHome, 0);
    list.OnScroll(kScrollThumbPosition, c.top, nullptr);
    if (c.caret >= 0) {
      window.OnLButtonDown(kMkLButton, 50, RowY(list, c.caret));
      window.OnLButtonUp(0, 50, RowY(list, c.caret));
    } else {
      // Deleting and refilling the rows leaves the list without a caret. The scroll is then
      // applied again to the rebuilt list.
      list.DeleteAll(false);
      list.Refill();
      list.OnScroll(kScrollThumbPosition, c.top, nullptr);
    }
    ASSERT_EQ(list.TopIndex(), c.top) << c.name;
    window.OnKeyDown(c.key, c.flags);
    EXPECT_EQ(list.Caret(), c.caretAfter) << c.name;
    EXPECT_EQ(list.TopIndex(), c.topAfter) << c.name;
    EXPECT_EQ(Selected(list), c.selected) << c.name;
    EXPECT_EQ(list.ScrollBar()->GetPos(), std::min(c.topAfter, 20)) << c.name;
  }
}

// A double click on row 2 ends with an activate notice for row 2. Down then Enter gives a
// selection change and an activation, both for row 3. A double click below the five rows sends an
// activate notice with -1.
TEST_F(PlaylistCtrlTest, DoubleClickAndEnterActivateTheRow) {
  CPlaylistCtrl& list = MakeList(5);
  window.OnLButtonDown(kMkLButton, 50, RowY(list, 2));
  window.OnLButtonUp(0, 50, RowY(list, 2));
  window.OnLButtonDblClk(kMkLButton, 50, RowY(list, 2));
  window.OnLButtonUp(0, 50, RowY(list, 2));
  EXPECT_EQ(window.notices.back(), (Notice{CPlaylistCtrlNotify::kActivate, 2}));
  window.notices.clear();
  window.OnKeyDown(kVkDown, 0);
  window.OnKeyDown(kVkReturn, 0);
  EXPECT_EQ(window.notices,
            (std::vector<Notice>{{CPlaylistCtrlNotify::kSelectionChanged, 3}, {CPlaylistCtrlNotify::kActivate, 3}}));
  // A double click below the rows activates nothing.
  window.notices.clear();
  window.OnLButtonDblClk(kMkLButton, 50, RowY(list, 7));
  EXPECT_EQ(window.notices.back(), (Notice{CPlaylistCtrlNotify::kActivate, -1}));
}

// A click and a Ctrl click select s1 and s2. Delete removes them from the player, and the playing
// mark follows s3 to index 1. End then Shift+Up select s3 and s4, which removes the playing song,
// so no row is marked. The selection falls on the new last row, and no now-playing fill is drawn.
TEST_F(PlaylistCtrlTest, DeleteRemovesTheSelectedSongsFromThePlayer) {
  CPlaylistCtrl& list = MakeList(5);
  list.SetPlayingIndex(3);
  window.OnLButtonDown(kMkLButton, 50, RowY(list, 1));
  window.OnLButtonDown(kMkLButton | kMkControl, 50, RowY(list, 2));
  window.notices.clear();
  window.OnKeyDown(kVkDelete, 0);
  const std::vector<std::u16string> left = {u"/music/s0.mp3", u"/music/s3.mp3", u"/music/s4.mp3"};
  EXPECT_EQ(player.PlaylistSnapshot(), left);
  ASSERT_EQ(list.GetCount(), 3);
  EXPECT_EQ(list.ItemText(1), u"s3");
  // The playing song keeps its mark; the row after the removed ones is selected.
  EXPECT_EQ(list.PlayingIndex(), 1);
  EXPECT_EQ(Selected(list), (std::vector<int32_t>{1}));
  EXPECT_EQ(window.notices.back(), (Notice{CPlaylistCtrlNotify::kListChanged, 2}));

  // Removing the playing song leaves no row marked; at the end the new last row is selected.
  window.OnKeyDown(kVkEnd, 0);
  window.OnKeyDown(kVkUp, kMkShift);
  window.OnKeyDown(kVkDelete, 0);
  EXPECT_EQ(player.PlaylistSnapshot(), (std::vector<std::u16string>{u"/music/s0.mp3"}));
  EXPECT_EQ(list.PlayingIndex(), -1);
  EXPECT_EQ(Selected(list), (std::vector<int32_t>{0}));
  for (const auto& call : Drawn(list)) EXPECT_EQ(call.find("#00ff00"), std::string::npos) << call;
}

// Each -120 step of the wheel scrolls one row down, so three steps give top 3. Forty more stop at
// 20, where row 29 is at the bottom and the first row drawn is s20. Forty steps back up return to
// 0. The point 50,50 lies inside the list.
TEST_F(PlaylistCtrlTest, WheelScrollsThroughTheBarWithinTheRows) {
  CPlaylistCtrl& list = MakeList(30);
  for (int i = 0; i < 3; ++i) window.OnMouseWheel(-120, 0, 50, 50);
  EXPECT_EQ(list.TopIndex(), 3);
  for (int i = 0; i < 40; ++i) window.OnMouseWheel(-120, 0, 50, 50);
  EXPECT_EQ(list.TopIndex(), 20);  // the last row at the bottom
  EXPECT_EQ(Drawn(list)[6], "DrawTextFlags 12,20-276,36 0x24 s20");
  for (int i = 0; i < 40; ++i) window.OnMouseWheel(120, 0, 50, 50);
  EXPECT_EQ(list.TopIndex(), 0);
}

// Refilling after a song is added appends its row and keeps row 1 selected. After the player's
// list is cleared, a refill leaves no rows, no playing mark and no selection.
TEST_F(PlaylistCtrlTest, RefillFollowsThePlayerAndKeepsTheSelection) {
  CPlaylistCtrl& list = MakeList(3);
  list.SelectItem(1);
  player.AddMedia(u"/music/new.mp3");
  list.Refill();
  EXPECT_EQ(list.GetCount(), 4);
  EXPECT_EQ(list.ItemText(3), u"new");
  EXPECT_EQ(Selected(list), (std::vector<int32_t>{1}));
  player.ClearPlaylist();
  list.Refill();
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(list.PlayingIndex(), -1);
  EXPECT_EQ(Selected(list), (std::vector<int32_t>{}));
}

// A list outside any skin, with no player. "none" cannot be read as a colour, so each property
// falls back to its own value. The background fill here covers 50x30, and the selected row 50x14.
// An unknown property name still returns true.
TEST(PlaylistCtrl, UnreadableColoursHaveTheirOwnFallbacks) {
  CPlaylistCtrl list(nullptr);
  const struct {
    const char16_t* name;
    const char* background;  // what the first FillRect or the selected row shows
  } cases[] = {{u"BkColor", "FillRect 0,0 50x30 #ffffff"}, {u"SelBkColor", "FillRect 0,0 50x14 #ff0000"}};
  for (const auto& c : cases) list.SetProperty(c.name, u"none");
  list.InsertItem(-1, u"a");
  list.SelectItem(0);
  RecordingGraphics g;
  list.Draw(g);
  const auto& calls = g.Calls();
  for (const auto& c : cases)
    EXPECT_NE(std::find(calls.begin(), calls.end(), c.background), calls.end()) << c.background;
  EXPECT_TRUE(list.SetProperty(u"SomethingElse", u"1"));  // accepted and ignored
}

// Removing the list also removes its scroll bar, two controls in all. Loading the description
// again, or clearing the skin, each leave no controls, even with a list in place.
TEST_F(PlaylistCtrlTest, TheListTakesItsScrollBarAlong) {
  CPlaylistCtrl& list = MakeList(3);
  const size_t withList = window.Controls().size();
  window.RemoveControl(list.Id());  // destroyed here: the handed-back pointer goes
  EXPECT_EQ(window.Controls().size(), withList - 2);
  // A skin replaced, and a window that goes, with a list in it.
  MakeList(0);
  EXPECT_EQ(window.LoadDescription(skin, u"/", u"/cadenzo.xml", u"Main"), kOk);
  EXPECT_TRUE(window.Controls().empty());
  MakeList(0);
  window.ClearSkin();
  EXPECT_TRUE(window.Controls().empty());
}

}  // namespace
}  // namespace cz
