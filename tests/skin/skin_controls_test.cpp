// What each control draws in each state, and how it answers input: buttons, the scroll bar with
// its repeat on a clock the test turns, the slider's 64-bit geometry, texts, the toolbar, links.
#include <gtest/gtest.h>

#include "window/link_opener.h"
#include "skin/seek_ctrl.h"
#include "skin/skin_button.h"
#include "skin/skin_vscrollbar.h"
#include "skin/static_text.h"
#include "skin/toolbar.h"
#include "skin/txt_link.h"
#include "skin/work_area.h"
#include "skin_test_support.h"

namespace cz::test {
namespace {

using Calls = std::vector<std::string>;

TEST_F(SkinWindowTest, ButtonsDrawThePictureOfTheirState) {
  ASSERT_EQ(Load("good"), kOk);
  auto& quit = *static_cast<CSkinButton*>(Control(1));
  EXPECT_EQ(Drawn(quit), Calls{"DrawImage btn.bmp 370,12 20x20 from 0,0"});
  window.OnMouseMove(0, 375, 15);  // hover
  EXPECT_EQ(Drawn(quit), Calls{"DrawImage btn.bmp 370,12 20x20 from 40,0"});
  EXPECT_EQ(window.CaptureHolder(), &quit);
  window.OnLButtonDown(kMkLButton, 375, 15);  // pressed
  EXPECT_EQ(Drawn(quit), Calls{"DrawImage btn.bmp 370,12 20x20 from 20,0"});
  window.OnMouseMove(kMkLButton, 10, 300);  // dragged off: normal again, capture gone
  EXPECT_EQ(Drawn(quit), Calls{"DrawImage btn.bmp 370,12 20x20 from 0,0"});
  EXPECT_EQ(window.CaptureHolder(), nullptr);
  window.EnableControl(1, false, true);  // disabled without a disable picture: nothing
  EXPECT_TRUE(Drawn(quit).empty());
  // A checked button without check pictures shows its pressed picture.
  Click(15, 20);
  EXPECT_EQ(Drawn(*Control(53)), Calls{"DrawImage btn.bmp 10,12 20x20 from 20,0"});
  // The focus button shows its focus picture while the window is active.
  EXPECT_EQ(Drawn(*Control(9)), Calls{"DrawImage btn.bmp 40,12 20x20 from 0,0"});
  window.OnActivate(true);
  EXPECT_EQ(Drawn(*Control(9)), Calls{"DrawImage btn.bmp 40,12 20x20 from 40,0"});
}

// Two quick clicks arrive as a click and a double click: a toggle button turns twice.
TEST_F(SkinWindowTest, AQuickSecondClickOnAButtonIsASecondClick) {
  ASSERT_EQ(Load("good"), kOk);
  auto& shuffle = *static_cast<CSkinButton*>(Control(53));
  window.OnLButtonDown(kMkLButton, 15, 20);
  window.OnLButtonUp(0, 15, 20);
  window.OnLButtonDblClk(kMkLButton, 15, 20);
  window.OnLButtonUp(0, 15, 20);
  EXPECT_EQ(window.commands, (std::vector<uint32_t>{53, 53}));
  EXPECT_FALSE(shuffle.IsChecked());
}

TEST_F(SkinWindowTest, ImagesCaptionAndScaleImagesCutTheirPieces) {
  ASSERT_EQ(Load("good"), kOk);
  const auto& controls = window.Controls();
  // The caption (bar.bmp 40x10, cuts 5, 15, 25, 35) over 400: t = 200 + 15 - 20 - 5 = 190.
  EXPECT_EQ(Drawn(*controls[1]),
            (Calls{"DrawImage bar.bmp 0,0 5x10 from 0,0", "StretchImage bar.bmp 5,0 190x10 from 5,0 10x10",
                   "DrawImage bar.bmp 195,0 10x10 from 15,0", "StretchImage bar.bmp 205,0 190x10 from 25,0 10x10",
                   "DrawImage bar.bmp 395,0 5x10 from 35,0"}));
  // The horizontal scale image: columns 0..9 and 30..39 unscaled, 10..29 stretched between.
  EXPECT_EQ(Drawn(*controls[8]),
            (Calls{"DrawImage bar.bmp 0,340 10x10 from 0,0", "StretchImage bar.bmp 10,340 380x10 from 10,0 20x10",
                   "DrawImage bar.bmp 390,340 10x10 from 30,0"}));
  // "TILE" in capitals tiles: 16x16 over 400x350 is 25 x 22 copies, the last row cut.
  const Calls tiled = Drawn(*controls[0]);
  EXPECT_EQ(tiled.size(), 25u * 22u);
  EXPECT_EQ(tiled.back(), "DrawImage bg.bmp 384,336 16x14 from 0,0");
}

TEST_F(SkinWindowTest, ScrollBarRepeatsAfter300msThenEvery100msWhileThePointerStays) {
  ASSERT_EQ(Load("good"), kOk);
  auto& bar = *static_cast<CSkinVScrollBar*>(Control(10));  // 385,40 .. 400,310
  bar.SetScrollInfo(0, 110, 10, 0, 1);
  EXPECT_EQ(bar.Maximum(), 100);
  window.OnLButtonDown(kMkLButton, 390, 300);  // the down button: one line at once
  EXPECT_EQ(bar.GetPos(), 1);
  timers.Advance(299, window);
  EXPECT_EQ(bar.GetPos(), 1);
  timers.Advance(1, window);  // the first timer gives way to the repeating one
  EXPECT_EQ(bar.GetPos(), 1);
  timers.Advance(100, window);
  EXPECT_EQ(bar.GetPos(), 2);
  timers.Advance(250, window);
  EXPECT_EQ(bar.GetPos(), 4);
  window.OnMouseMove(kMkLButton, 390, 200);  // off the button: no more steps
  timers.Advance(500, window);
  EXPECT_EQ(bar.GetPos(), 4);
  window.OnMouseMove(kMkLButton, 390, 300);  // back on it: steps again
  timers.Advance(100, window);
  EXPECT_EQ(bar.GetPos(), 5);
  window.OnLButtonUp(0, 390, 300);
  EXPECT_TRUE(timers.timers.empty());
  EXPECT_EQ(window.scrolls, (std::vector<std::pair<int, int>>{{1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}}));
}

TEST_F(SkinWindowTest, AShortClickOnTheTrackNotifiesAtThePressAndPagesAtTheRelease) {
  ASSERT_EQ(Load("good"), kOk);
  auto& bar = *static_cast<CSkinVScrollBar*>(Control(10));
  bar.SetScrollInfo(0, 110, 10, 0, 1);
  window.OnLButtonDown(kMkLButton, 390, 250);  // the track below the thumb
  EXPECT_EQ(window.scrolls, (std::vector<std::pair<int, int>>{{3, 0}}));
  EXPECT_EQ(bar.GetPos(), 0);
  window.OnLButtonUp(0, 390, 250);
  EXPECT_EQ(bar.GetPos(), 10);
  EXPECT_EQ(window.scrolls.back(), (std::pair<int, int>{3, 10}));
  // Held, the paging repeats until the thumb reaches the pointer.
  window.scrolls.clear();
  window.OnLButtonDown(kMkLButton, 390, 250);
  timers.Advance(2000, window);
  window.OnLButtonUp(0, 390, 250);
  const int32_t thumbTop = 40 + 17 + bar.ThumbOffset();
  EXPECT_LE(thumbTop, 250);
  EXPECT_GT(thumbTop + 41, 250);
  // SetPos clamps and tells nobody.
  window.scrolls.clear();
  const int32_t before = bar.GetPos();
  EXPECT_EQ(bar.SetPos(500, true), before);
  EXPECT_EQ(bar.GetPos(), 100);
  EXPECT_TRUE(window.scrolls.empty());
}

TEST_F(SkinWindowTest, ScrollBarDrawsItsPartsFromTheColumnsOfItsState) {
  ASSERT_EQ(Load("good"), kOk);
  auto& bar = *static_cast<CSkinVScrollBar*>(Control(10));
  bar.SetScrollInfo(0, 110, 10, 0, 1);
  window.OnMouseMove(0, 390, 45);  // over the up button: hover column 2
  const Calls calls = Drawn(bar);
  ASSERT_GE(calls.size(), 4u);
  EXPECT_EQ(calls.front(), "DrawImage scroll.bmp 385,40 15x17 from 30,0");
  EXPECT_EQ(calls[1], "DrawImage scroll.bmp 385,57 15x41 from 0,17");  // thumb at offset 0
  EXPECT_EQ(calls.back(), "DrawImage scroll.bmp 385,293 15x17 from 0,114");
  window.OnLButtonDown(kMkLButton, 390, 45);  // pressed and under the pointer: column 1
  EXPECT_EQ(Drawn(bar).front(), "DrawImage scroll.bmp 385,40 15x17 from 15,0");
  window.OnLButtonUp(0, 390, 45);
}

TEST(SeekGeometry, PositionsOfLongSongsDoNotOverflow) {
  const struct {
    int32_t position, minimum, maximum, width, thumb, offset;
  } cases[] = {
      {2'000'000'000, 0, 2'100'000'000, 380, 11, 351},  // (369 x 2e9) needs 64 bits
      {2'100'000'000, 0, 2'100'000'000, 380, 11, 369},
      {500, 0, 0, 380, 11, 0},    // maximum = minimum: the thumb stays left
      {500, 0, 1000, 11, 11, 0},  // no room
      {-5, 0, 1000, 380, 11, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CSkinSeekCtrl::ThumbFromPosition(c.position, c.minimum, c.maximum, c.width, c.thumb), c.offset)
        << c.position;
  EXPECT_EQ(CSkinSeekCtrl::PositionFromThumb(369, 0, 2'100'000'000, 380, 11), 2'100'000'000);
  EXPECT_EQ(CSkinSeekCtrl::PositionFromThumb(184, 0, 2'100'000'000, 380, 11), 1'047'154'471);
  EXPECT_EQ(CSkinSeekCtrl::PositionFromThumb(100, 0, 1000, 11, 11), 0);  // width = thumb width
}

TEST_F(SkinWindowTest, SliderDragsFromTheTrackReportsAndRefusesSetPosMeanwhile) {
  ASSERT_EQ(Load("good"), kOk);
  auto& seek = *static_cast<CSkinSeekCtrl*>(Control(45));  // 10,320 380x11, thumb 11
  seek.SetScrollInfo(0, 369, 0, 0, 1);
  window.OnLButtonDown(kMkLButton, 200, 325);  // the empty track: the thumb centres under the pointer
  EXPECT_TRUE(seek.IsDragging());
  EXPECT_EQ(seek.ThumbOffset(), 190 - 5);
  EXPECT_EQ(seek.GetPos(), 185);
  EXPECT_EQ(seek.SetPos(10, true), 185);  // refused during the drag
  window.OnMouseMove(kMkLButton, 250, 325);
  EXPECT_EQ(seek.GetPos(), 235);
  window.OnLButtonUp(0, 250, 325);
  EXPECT_FALSE(seek.IsDragging());
  EXPECT_EQ(window.commands, std::vector<uint32_t>{45});
  EXPECT_EQ(window.notices, (std::vector<std::string>{"SeekCtrl", "SeekCtrl"}));  // drag start, drag end
  EXPECT_EQ(seek.SetPos(10, true), 235);
  EXPECT_EQ(seek.GetPos(), 10);
  // The wheel turned away from the user adds a line, says code 0 and sends the id.
  window.scrolls.clear();
  seek.OnMouseWheel(-120, 0, 0, 0);
  EXPECT_EQ(seek.GetPos(), 11);
  EXPECT_EQ(window.scrolls, (std::vector<std::pair<int, int>>{{0, 11}}));
  EXPECT_EQ(window.commands.back(), 45u);
}

TEST_F(SkinWindowTest, SliderPiecesAreCutWhenTheImageIsNamedAndNeverReachPastTheControl) {
  ASSERT_EQ(Load("good"), kOk);
  // The skin names "image" before the sizes: the pieces are cut with the default sizes (end 17,
  // filled 56, thumb 41, empty 56) while the geometry uses the sizes given after (end 5, thumb 11).
  auto& seek = *static_cast<CSkinSeekCtrl*>(Control(45));  // 10,320 380x11
  seek.SetScrollInfo(0, 100, 0, 100, 1);                   // the thumb at the right edge
  const Calls calls = Drawn(seek);
  EXPECT_EQ(calls.front(), "DrawImage seek.bmp 10,320 17x11 from 0,0");
  EXPECT_EQ(calls.back(), "DrawImage seek.bmp 379,320 41x11 from 73,0");  // the thumb; no end piece after it
  seek.SetScrollInfo(0, 100, 0, 0, 1);
  const Calls atStart = Drawn(seek);
  EXPECT_EQ(atStart[1], "DrawImage seek.bmp 10,320 41x11 from 73,0");
  EXPECT_EQ(atStart.back(), "DrawImage seek.bmp 385,320 5x11 from 170,0");  // the end's last 5 columns
}

TEST_F(SkinWindowTest, TextsDrawWithTheirFontAndColour) {
  ASSERT_EQ(Load("good"), kOk);
  auto& title = *static_cast<CSkinStaticText*>(Control(57));  // 70,12 145x16, margin 2
  title.SetText(u"A title far too long for the text field");
  EXPECT_EQ(Drawn(title), (Calls{"SetFontCollection", "SetTextColor #0000ff", "SetTransparent 1",
                                 "DrawTextFlags 72,12-215,28 0x24 A title far to..."}));
  ASSERT_NE(title.Font(), nullptr);
  EXPECT_EQ(title.Font()->weight, 700);
  EXPECT_EQ(U8(title.Font()->faceName), "DejaVu Sans");
  const struct {
    const char16_t* text;
    KzColor color;
  } colors[] = {{u"#FF0000", 0x0000FF}, {u"00FF00", 0x00FF00}, {u"red", 0}, {u"", 0}};
  for (const auto& c : colors) EXPECT_EQ(HexColorValue(c.text), c.color) << U8(c.text);
}

TEST_F(SkinWindowTest, ToolbarDrawsRaisedSunkenAndCheckedButtons) {
  ASSERT_EQ(Load("good"), kOk);
  auto* bar = static_cast<CSkinToolbar*>(window.Controls()[9].get());  // 10,332 120x8, units 10
  const Calls normal = Drawn(*bar);
  EXPECT_EQ(normal[0], "DrawImage btn.bmp 10,332 10x8 from 0,0");
  EXPECT_EQ(normal[1], "DrawImage btn.bmp 20,332 10x8 from 50,0");  // the separator: the blank piece
  EXPECT_EQ(normal[4], "DrawImage btn.bmp 30,332 20x8 from 20,0");
  window.OnMouseMove(0, 35, 335);
  window.OnLButtonDown(kMkLButton, 35, 335);
  const Calls sunken = Drawn(*bar);
  EXPECT_NE(std::find(sunken.begin(), sunken.end(), "DrawImage btn.bmp 31,333 19x7 from 20,0"), sunken.end());
  window.OnLButtonUp(0, 35, 335);
  EXPECT_TRUE(bar->Buttons()[2].checked);
  window.OnMouseMove(0, 300, 100);  // away: a checked button without a checked picture stays sunken
  const Calls checked = Drawn(*bar);
  EXPECT_NE(std::find(checked.begin(), checked.end(), "DrawImage btn.bmp 31,333 19x7 from 20,0"), checked.end());
  // The filler after the last button: blank pieces of 10 up to the right edge.
  EXPECT_EQ(checked.back(), "DrawImage btn.bmp 120,332 10x8 from 50,0");
}

class RecordingOpener : public ILinkOpener {
 public:
  bool Open(std::u16string_view link) override {
    opened.push_back(U8(link));
    return true;
  }
  std::vector<std::string> opened;
};

TEST_F(SkinWindowTest, LinksOpenOnlyWebPagesAndMailAddresses) {
  ASSERT_EQ(Load("good"), kOk);
  RecordingOpener opener;
  SetLinkOpener(&opener);
  auto& link = *static_cast<CSkinTxtLink*>(Control(77));
  Click(300, 335);
  for (const char16_t* bad : {u"file:///etc/passwd", u"javascript:alert(1)", u"/usr/bin/xterm", u"http://",
                              u"https://a b", u"ftp://example.org/"}) {
    link.SetProperty(u"link", bad);
    Click(300, 335);
  }
  link.SetProperty(u"link", u"MAILTO:someone@example.org");
  Click(300, 335);
  SetLinkOpener(nullptr);
  EXPECT_EQ(opener.opened, (std::vector<std::string>{"https://example.org/", "MAILTO:someone@example.org"}));
  EXPECT_EQ(system.HostOf(window)->Cursor().Standard(), StandardCursor::Hand);
  link.SetText(u"Visit");
  EXPECT_EQ(Drawn(link), (Calls{"FillRect 290,332 100x8 #000000", "SetFontCollection", "SetTextColor #00ff00",
                                "SetTransparent 1", "DrawTextInRect 294,332-388,340 Visit"}));
  EXPECT_EQ(link.Font().underline, 1);
}

TEST_F(SkinWindowTest, WorkAreaKeepsItsDividerAndDrawsNothing) {
  ASSERT_EQ(Load("good"), kOk);
  auto& area = *static_cast<CSkinLPArea*>(Control(6));
  EXPECT_EQ(area.DivideRect(), KzRect(0, 0, 200, 8));
  EXPECT_EQ(U8(area.DivideImage()), "bar.bmp");
  EXPECT_TRUE(Drawn(area).empty());
}

}  // namespace
}  // namespace cz::test
