// The display inside a skinned window: the text style's scroll bar, the background image, and the
// refresh that draws only what changed into the window's back buffer.
#include "display/lyric_show_txt.h"
#include "display_style_fixture.h"
#include "window/headless_window_system.h"
#include "runtime/log.h"
#include "skin/skin.h"

namespace cz {
namespace {

class DisplayWindowTest : public ::testing::Test {
 protected:
  DisplayWindowTest() : resources(decoder), window(resources) {
    SetWindowSystem(&system);
    WindowCreateParams p;
    p.rect = KzRect::FromSize(100, 100, 400, 350);
    window.Create(p);
    window.SetSkinSize(400, 350);
    test::FillDocument(doc, {{{"one", 1000, 3000}}, {{"two", 3000, 5000}}, {{"three", 6000, 8000}}});
  }
  ~DisplayWindowTest() override {
    window.Destroy();
    SetWindowSystem(nullptr);
  }
  // A display of the style at (10, 20), w-20 wide and 100 high, added to the window.
  CLyricShowObj& Add(std::u16string_view style) {
    auto show = CreateLyricShow(style);
    show->SetProperty(u"left", u"10");
    show->SetProperty(u"top", u"20");
    show->SetProperty(u"width", u"w-20");
    show->SetProperty(u"height", u"100");
    show->SetDocument(&doc);
    CLyricShowObj& raw = *show;
    window.AddControl(std::move(show));
    window.Relayout();
    return raw;
  }
  RecordingGraphics& BackBuffer() { return dynamic_cast<RecordingGraphics&>(*window.BackBuffer()); }

  HeadlessWindowSystem system;
  RecordingBitmapDecoder decoder;
  CSkinResMgr resources;
  CSkin window;
  CKzData doc;
};

TEST_F(DisplayWindowTest, TextStyleHasAScrollBarThatFollowsTheSelection) {
  test::SetDisplaySettings({});
  doc.SetPlayPosition(3500);
  auto& txt = static_cast<CLyricShowTxtObj&>(Add(u"LyricShowTxt"));
  CUIObject* bar = nullptr;
  for (const auto& c : window.Controls())
    if (c->GetClassName() == u"VScrollBar") bar = c.get();
  ASSERT_NE(bar, nullptr);
  // The bar stands at the display's right edge and the display gave up its width.
  EXPECT_EQ(txt.Rect(), (KzRect{10, 20, 375, 120}));
  EXPECT_EQ(bar->Rect(), (KzRect{375, 20, 390, 120}));
  auto* scroll = dynamic_cast<IScrollBar*>(bar);
  ASSERT_NE(scroll, nullptr);
  EXPECT_EQ(txt.Selection(), 1);
  EXPECT_EQ(scroll->GetPos(), 1);
  txt.OnKeyDown(kVkDown, 0);
  EXPECT_EQ(scroll->GetPos(), 2);
  txt.OnScroll(kScrollThumbPosition, 0, scroll);
  EXPECT_EQ(txt.Selection(), 0);
  txt.OnScroll(kScrollThumbPosition, 9, scroll);
  EXPECT_EQ(txt.Selection(), 2) << "at most the last line";
}

TEST_F(DisplayWindowTest, BackgroundImageIsDrawnOrItsFailureLogged) {
  test::TempDir dir;
  test::WriteFileBytes(dir.File("paper.bmp"), "BM");
  test::SetDisplaySettings({{&keys::kUseBkImage, 1}});
  AppSettings().PutString(kMainSection, u"BkImageFile", U16(dir.File("paper.bmp")));
  CLyricShowObj& shown = Add(u"LyricShowMultiRow");
  EXPECT_TRUE(shown.HasBackgroundImage());
  RecordingGraphics g;
  shown.Draw(g);
  ASSERT_GE(g.Calls().size(), 4u);
  EXPECT_EQ(g.Calls()[1], "SetClip 10,20-390,120");
  EXPECT_TRUE(g.Calls()[2].starts_with("StretchImage paper.bmp 10,20 380x100")) << g.Calls()[2];
  EXPECT_EQ(g.Calls()[3], "RestoreClip");

  AppSettings().PutString(kMainSection, u"BkImageFile", U16(dir.File("none.bmp")));
  shown.OnSettingChanged(kSettingBackgroundImage);
  EXPECT_FALSE(shown.HasBackgroundImage());
  const std::string log = test::ReadFileBytes(U8(CLog::Instance().FilePath()));
  EXPECT_NE(log.find("Load Background Image file: " + dir.File("none.bmp") + " FAILED!"), std::string::npos);
  g.Clear();
  shown.Draw(g);
  EXPECT_TRUE(g.Calls()[0].starts_with("FillRect 10,20 380x100")) << "the background colour instead";
  test::SetDisplaySettings({});
}

TEST_F(DisplayWindowTest, RefreshDrawsOnlyWhatChangedIntoTheBackBuffer) {
  test::SetDisplaySettings({{&keys::kLyricsDisplayOpt, kDisplayKaraoke}});
  CLyricShowObj& shown = Add(u"LyricShowMultiRow");
  // "one" (1000-3000, 24 wide) glides from row 72 - 18 + 13 = 67 while 5 pixels of it are sung.
  doc.SetPlayPosition(1460);
  shown.Refresh();
  BackBuffer().Clear();
  doc.SetPlayPosition(1470);  // neither the row nor the sung width moved a pixel
  shown.Refresh();
  EXPECT_TRUE(BackBuffer().Calls().empty());
  doc.SetPlayPosition(1510);  // 6 pixels sung, the row where it was
  shown.Refresh();
  ASSERT_FALSE(BackBuffer().Calls().empty());
  EXPECT_EQ(BackBuffer().Calls()[0], "FillRect 15,67 370x17 #000000") << "the current row only";
}

}  // namespace
}  // namespace cz
