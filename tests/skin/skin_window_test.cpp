// Skinned windows built from small skin files: the control tree, layout at two sizes, input
// routing to command ids, focus, timers, and controls that remove themselves or their window from
// inside their own handlers.
#include <gtest/gtest.h>

#include <algorithm>

#include "skin/control_properties.h"
#include "skin/skin_button.h"
#include "skin/skin_vscrollbar.h"
#include "skin_test_support.h"
#include "xml/simple_xml.h"

namespace cz::test {
namespace {

TEST_F(SkinWindowTest, BuildsTheControlTreeTheFileDescribesAndLaysItOutAtEachSize) {
  ASSERT_EQ(Load("good"), kOk);
  struct Row {
    const char* kind;
    uint32_t id;
    KzRect at400x350, at600x500;
  };
  const Row rows[] = {
      {"Image", 0, {0, 0, 400, 350}, {0, 0, 600, 500}},
      {"CaptionImage", 0, {0, 0, 400, 10}, {0, 0, 600, 10}},
      {"Button", 1, {370, 12, 390, 32}, {570, 12, 590, 32}},
      {"Button", 53, {10, 12, 30, 32}, {10, 12, 30, 32}},
      {"FocusButton", 9, {40, 12, 60, 32}, {40, 12, 60, 32}},
      {"Text", 57, {70, 12, 215, 28}, {70, 12, 315, 28}},
      {"VScrollBar", 10, {385, 40, 400, 310}, {585, 40, 600, 460}},
      {"SeekCtrl", 45, {10, 320, 390, 331}, {10, 470, 590, 481}},
      {"XScaleImage", 0, {0, 340, 400, 350}, {0, 490, 600, 500}},
      {"Toolbar", 0, {10, 332, 130, 340}, {10, 482, 130, 490}},
      {"TxtLink", 77, {290, 332, 390, 340}, {490, 482, 590, 490}},
      {"WorkArea", 6, {0, 40, 385, 310}, {0, 40, 585, 460}},
  };
  const auto& controls = window.Controls();
  ASSERT_EQ(controls.size(), std::size(rows));
  for (size_t i = 0; i < controls.size(); ++i) {
    EXPECT_EQ(U8(controls[i]->GetClassName()), rows[i].kind) << i;
    EXPECT_EQ(controls[i]->Id(), rows[i].id) << rows[i].kind;
    EXPECT_EQ(controls[i]->Rect(), rows[i].at400x350) << rows[i].kind;
  }
  Resize(600, 500);
  for (size_t i = 0; i < controls.size(); ++i) EXPECT_EQ(controls[i]->Rect(), rows[i].at600x500) << rows[i].kind;
  // Window properties: background brush, resizing, minimum size.
  EXPECT_TRUE(window.File().Background().HasBrush());
  EXPECT_EQ(window.File().BackgroundColor(), 3355443u);
  EXPECT_TRUE(window.Sizing().IsEnabled());
  EXPECT_EQ(window.Sizing().MinWidth(), 200);
  // Tooltips: from the command-id table unless the skin gives one.
  const auto& tools = window.Tooltips().Tools();
  EXPECT_EQ(U8(tools.at(Control(1)->Sequence()).text), "Close");
  EXPECT_EQ(U8(tools.at(Control(53)->Sequence()).text), "Shuffle the songs");
}

TEST_F(SkinWindowTest, LoadFailuresKeepTheCurrentSkin) {
  ASSERT_EQ(Load("good"), kOk);
  const size_t before = window.Controls().size();
  EXPECT_EQ(Load("notxml"), kParseXmlFailed);
  EXPECT_EQ(Load("good", u"no such window"), kNotFound);
  TempDir dir;
  WriteFileBytes(dir.File("cadenzo.xml"), "<?xml version=\"1.0\"?><skins><skinwnd name=\"Cadenzo\"/></skins>");
  EXPECT_EQ(window.LoadSkin(U16(dir.File("cadenzo.xml")), u"Cadenzo"), kInvalidFileFormat);
  EXPECT_EQ(window.Controls().size(), before);
  EXPECT_EQ(U8(window.File().WindowName()), "Cadenzo");
  // Switching at run time: the playlist window of the same skin, then back.
  ASSERT_EQ(Load("good", u"PLAYLIST"), kOk);
  EXPECT_EQ(window.Controls().size(), 2u);
  ASSERT_EQ(Load("good"), kOk);
  EXPECT_EQ(window.Controls().size(), before);
}

TEST_F(SkinWindowTest, TheSkinsSizeIsWhereAWindowStartsAndASwitchKeepsTheUsersSize) {
  TempDir dir;
  WriteFileBytes(dir.File("cadenzo.xml"),
                 "<?xml version=\"1.0\"?><skin><skinwnd name=\"Cadenzo\" width=\"300\" height=\"200\">"
                 "<Image left=\"0\" top=\"0\" width=\"w\" height=\"h\"/></skinwnd></skin>");
  ASSERT_EQ(window.LoadSkin(U16(dir.File("cadenzo.xml")), u"Cadenzo"), kOk);
  EXPECT_EQ(window.GetWindowRect(), KzRect::FromSize(100, 100, 300, 200));
  EXPECT_EQ(window.Controls()[0]->Rect(), KzRect(0, 0, 300, 200));
  Resize(500, 400);
  ASSERT_EQ(window.LoadSkin(U16(dir.File("cadenzo.xml")), u"Cadenzo"), kOk);
  EXPECT_EQ(window.GetWindowRect(), KzRect::FromSize(100, 100, 500, 400));
  EXPECT_EQ(window.Controls()[0]->Rect(), KzRect(0, 0, 500, 400));
}

TEST_F(SkinWindowTest, BrokenSkinsLoadWhatTheyCanAndHideFailingFormulas) {
  std::vector<SkinProblem> problems;
  window.SetProblemSink(&problems);
  ASSERT_EQ(Load("broken"), kOk);
  ASSERT_EQ(window.Controls().size(), 3u);  // the unknown <Sparkle> is skipped
  const CUIObject& quit = *window.Controls()[1];
  EXPECT_FALSE(quit.IsShown());  // its left is w/0
  EXPECT_EQ(quit.Rect(), KzRect(0, 0, 50, 30));
  EXPECT_EQ(window.Controls()[2]->Id(), 0u);  // ID_NO_SUCH
  // A bitmap the skin lacks draws nothing, unless the default skin has one of that name.
  EXPECT_TRUE(Drawn(*window.Controls()[0]).empty());
  EXPECT_EQ(Drawn(*window.Controls()[2]), std::vector<std::string>{});  // fake.bmp is not a picture
  // Clicks on the hidden control reach nothing.
  window.OnLButtonDown(kMkLButton, 10, 10);
  window.OnLButtonUp(0, 10, 10);
  EXPECT_EQ(window.commands, std::vector<uint32_t>{0});  // the visible ID_NO_SUCH button: id 0
  std::string all;
  for (const auto& p : problems) all += U8(p.what) + "\n";
  for (const char* expected : {"nothere.bmp", "ID_NO_SUCH", "Wobble", "Sparkle", "Colour", "fails at 400x350"})
    EXPECT_NE(all.find(expected), std::string::npos) << expected << " in\n" << all;
}

TEST_F(SkinWindowTest, ClicksReachTheCommandIdsOfTheControlsUnderThePointer) {
  ASSERT_EQ(Load("good"), kOk);
  Click(380, 20);  // ID_QUIT
  Click(15, 20);   // ID_SHUFFLE, checkable: toggles on each click and sends each time
  auto* shuffle = static_cast<CSkinButton*>(Control(53));
  EXPECT_TRUE(shuffle->IsChecked());
  Click(15, 20);
  EXPECT_FALSE(shuffle->IsChecked());
  // Toolbar of units 10: button 0..10, separator 10..20 (the blank piece's width), button 20..40.
  Click(15, 335);
  Click(35, 335);
  Click(25, 335);
  EXPECT_EQ(window.commands, (std::vector<uint32_t>{1, 53, 53, 16, 18, 0xFFFFFFFFu}));
  // A disabled button ignores the click.
  window.commands.clear();
  EXPECT_TRUE(window.EnableControl(1, false, true));
  Click(380, 20);
  EXPECT_TRUE(window.commands.empty());
  EXPECT_FALSE(window.EnableControl(999, false, true));
}

TEST_F(SkinWindowTest, APressOnNoControlDragsTheWindow) {
  ASSERT_EQ(Load("good"), kOk);
  window.OnLButtonDown(kMkLButton, 200, 100);  // the background image and the work area take no buttons
  EXPECT_TRUE(window.Drag().IsDragging());
  window.OnLButtonUp(0, 200, 100);
  EXPECT_FALSE(window.Drag().IsDragging());
  window.OnLButtonDown(kMkLButton, 200, 5);  // the caption too
  EXPECT_TRUE(window.Drag().IsDragging());
  window.OnLButtonUp(0, 200, 5);
}

// A control that takes the focus and records what it is told.
class FocusProbe : public CUIObject {
 public:
  explicit FocusProbe(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {
    flags_ = kCtlMouseButtons | kCtlFocus;
  }
  std::u16string_view GetClassName() const override { return u"Probe"; }
  void OnSetFocus() override { log_.push_back("set " + name_); }
  void OnKillFocus() override { log_.push_back("kill " + name_); }
  void OnKeyDown(uint32_t key, uint32_t) override { log_.push_back("key " + name_ + " " + std::to_string(key)); }
  bool OnLButtonUp(uint32_t, int32_t, int32_t) override {
    log_.push_back("up " + name_);
    if (onUp) onUp(*this);
    touched = 1;  // after the handler: must still be safe when it removed this control
    return true;
  }
  std::function<void(FocusProbe&)> onUp;
  int touched = 0;

 private:
  std::vector<std::string>& log_;
  std::string name_;
};

class Plain : public CUIObject {
 public:
  std::u16string_view GetClassName() const override { return u"Plain"; }
};

TEST_F(SkinWindowTest, TabMovesTheFocusAmongFocusableControlsAndKeysGoToTheFocusedOne) {
  std::vector<std::string> log;
  window.AddControl(std::make_unique<Plain>());
  window.AddControl(std::make_unique<FocusProbe>(log, "a"));  // the first focusable one gets the focus
  window.AddControl(std::make_unique<Plain>());
  window.AddControl(std::make_unique<FocusProbe>(log, "b"));
  EXPECT_EQ(window.Input().FocusIndex(), 1);
  window.OnKeyDown(kVkTab, 0);
  window.OnKeyDown('X', 0);
  window.OnKeyDown(kVkTab, 0);    // wraps
  window.OnKeyDown(kVkShift, 0);  // other keys, shift too, go to the focused control
  window.OnKeyDown(kVkTab, 0);    // backwards
  window.OnKeyUp(kVkShift, 0);
  EXPECT_EQ(log, (std::vector<std::string>{"set a", "kill a", "set b", "key b 88", "kill b", "set a", "key a 16",
                                           "kill a", "set b"}));
  // With one focusable control tab keeps the focus without a kill/set pair.
  window.ClearSkin();
  log.clear();
  window.AddControl(std::make_unique<FocusProbe>(log, "only"));
  window.OnKeyDown(kVkTab, 0);
  EXPECT_EQ(log, std::vector<std::string>{"set only"});
}

TEST_F(SkinWindowTest, AControlRemovedFromItsOwnHandlerIsNotUsedAfterwards) {
  std::vector<std::string> log;
  auto first = std::make_unique<FocusProbe>(log, "first");
  auto second = std::make_unique<FocusProbe>(log, "second");
  first->SetRect({0, 0, 50, 50});
  second->SetRect({0, 0, 50, 50});  // under the same point, later in the list
  first->onUp = [&](FocusProbe& self) {
    window.RemoveControl(&self, true);
    window.SetControlTimer(&self, 10);  // a removed control gets no timer
  };
  // The second answers true, so routing stops there; the first is removed on its own button-up.
  window.AddControl(std::move(first));
  window.AddControl(std::move(second));
  window.OnLButtonUp(0, 10, 10);
  EXPECT_EQ(window.Controls().size(), 1u);
  EXPECT_TRUE(timers.timers.empty());
  EXPECT_EQ(log, (std::vector<std::string>{"set first", "up first", "set second"}));
}

TEST_F(SkinWindowTest, AWindowDestroyedOrReskinnedFromAButtonsCommandStaysSafe) {
  ASSERT_EQ(Load("good"), kOk);
  window.onCommand = [&](uint32_t id) {
    if (id == 53) Load("good", u"playlist");  // switch skins from inside the click
    if (id == 64) window.Destroy();
  };
  Click(15, 20);
  EXPECT_EQ(U8(window.File().WindowName()), "playlist");
  Click(390, 10);  // ID_PL_ADD_FILE
  EXPECT_FALSE(window.IsCreated());
  EXPECT_TRUE(window.Controls().empty());
  EXPECT_EQ(window.commands, (std::vector<uint32_t>{53, 64}));
}

TEST_F(SkinWindowTest, ControlTimersStartAt121AndDieWithTheirControl) {
  auto* probe = new Plain;
  window.AddControl(std::unique_ptr<CUIObject>(probe));
  EXPECT_EQ(window.SetControlTimer(probe, 50), CSkin::kFirstTimerId);
  EXPECT_EQ(window.SetControlTimer(probe, 70), CSkin::kFirstTimerId + 1);
  EXPECT_EQ(timers.timers.size(), 2u);
  window.RemoveControl(probe, true);
  EXPECT_TRUE(timers.timers.empty());
}

TEST_F(SkinWindowTest, TemplatesAndDynamicControlsGetAutomaticIds) {
  ASSERT_EQ(Load("good"), kOk);
  CUIObject* b = window.CreateControlFromDef(u"button", 0, u"5", u"6", u"", u"");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->Id(), CSkin::kFirstAutoId);
  EXPECT_EQ(b->Rect(), KzRect(0, 0, 50, 30));  // laid out at the next relayout
  window.Relayout();
  EXPECT_EQ(b->Rect(), KzRect(5, 6, 25, 26));
  CUIObject* t = window.CreateDynControl(u"TEXT", u"info", 0, u"", u"", u"80", u"");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->Id(), CSkin::kFirstAutoId + 1);
  EXPECT_EQ(U8(t->WidthFormula().GetText()), "80");
  EXPECT_EQ(window.CreateDynControl(u"Text", u"other", 0, u"", u"", u"", u""), nullptr);
  EXPECT_EQ(window.CreateControlFromDef(u"Image", 0, u"", u"", u"", u""), nullptr);
}

TEST_F(SkinWindowTest, PaintingComposesEveryVisibleControlIntoTheBackBufferAndCopiesIt) {
  ASSERT_EQ(Load("good", u"playlist"), kOk);
  RecordingGraphics screen("screen");
  window.OnPaint(screen);
  const auto& back = static_cast<RecordingGraphics*>(window.BackBuffer())->Calls();
  EXPECT_EQ(back, (std::vector<std::string>{"StretchImage bg.bmp 0,0 400x350 from 0,0 16x16",
                                            "DrawImage btn.bmp 380,0 20x20 from 0,0"}));
  EXPECT_EQ(screen.Calls(), std::vector<std::string>{"CopyFrom backbuffer 0,0 400x350 from 0,0"});
}

TEST_F(SkinWindowTest, SavedSkinsLoadBackToTheSameControls) {
  ASSERT_EQ(Load("good"), kOk);
  TempDir dir;
  ASSERT_EQ(window.SaveSkin(U16(dir.File("cadenzo.xml"))), 0);
  RecordingSkin again(resources);
  again.SetIdTable(PlayerCommandIds());
  ASSERT_EQ(again.LoadSkin(U16(dir.File("cadenzo.xml")), u"Cadenzo"), kOk);
  ASSERT_EQ(again.Controls().size(), window.Controls().size());
  for (size_t i = 0; i < again.Controls().size(); ++i) {
    EXPECT_EQ(again.Controls()[i]->GetClassName(), window.Controls()[i]->GetClassName());
    EXPECT_EQ(again.Controls()[i]->Rect(), window.Controls()[i]->Rect()) << i;
    EXPECT_EQ(again.Controls()[i]->Id(), window.Controls()[i]->Id()) << i;
    EXPECT_EQ(CControlProperties::List(*again.Controls()[i]), CControlProperties::List(*window.Controls()[i])) << i;
  }
}

// What a skin editor lists of each class is what the skin file said (and what a saved skin keeps).
TEST_F(SkinWindowTest, ControlPropertiesAreWhatTheSkinSaid) {
  ASSERT_EQ(Load("good"), kOk);
  struct Row {
    uint32_t id;  // 0: the first control of the class
    const char16_t* className;
    const char16_t* property;
    const char* value;
  };
  const Row rows[] = {
      {0, u"Image", u"BltMode", "tile"},
      {1, u"Button", u"left", "w-30"},
      {1, u"Button", u"id", "ID_QUIT"},
      {1, u"Button", u"CanCheck", "FALSE"},
      {1, u"Button", u"ImageSelRect", "20,0,20,20"},
      {53, u"Button", u"CanCheck", "TRUE"},
      {53, u"Button", u"tooltip", "Shuffle the songs"},
      {10, u"VScrollBar", u"PushBtHeight", "17"},
      {10, u"VScrollBar", u"image", "scroll.bmp"},
      {45, u"SeekCtrl", u"TrackWidthRight", "60"},
      {0, u"TxtLink", u"link", "https://example.org/"},
      {0, u"WorkArea", u"DivideImageRect", "0,0,200,8"},
  };
  for (const Row& row : rows) {
    const CUIObject* control = nullptr;
    for (const auto& c : window.Controls())
      if (c->GetClassName() == row.className && (!row.id || c->Id() == row.id)) {
        control = c.get();
        break;
      }
    ASSERT_NE(control, nullptr) << U8(row.className);
    const auto list = CControlProperties::List(*control);
    const auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.name == row.property; });
    ASSERT_NE(it, list.end()) << U8(row.className) << " " << U8(row.property);
    EXPECT_EQ(U8(it->value), row.value) << U8(row.className) << " " << U8(row.property);
  }
}

}  // namespace
}  // namespace cz::test
