/*
 * Tests behaviour shared by the lyric display styles: the fade colours in the second around a
 * line, settings clamped and reread by id, colours and font taken from the Display section, the Up
 * and Down offset keys, drawing with no lyrics or with a message, and partial repaints. Displays
 * are created by class name through CreateLyricShow and drawn either into a RecordingGraphics,
 * summarised by DrawnText, or into RasterGraphics. Comparing the pixels of two rasters shows that
 * a partial repaint matches a full one.
 */
#include "display/lyric_show_obj.h"

#include "display/lyric_show_factory.h"
#include "display_test_support.h"
#include "window/window.h"

namespace cz {
namespace {

using test::DrawnText;

// The expected colours blend low towards high linearly over 1000 ms. FadeIn applies on both sides
// of the begin; FadeOut applies only after the end. At 9500 FadeIn has weight 0.5: red
// (200+0)/2=100, green 50, blue (0+100)/2=50. At 12250 FadeOut has weight 0.75: red 150, green 75,
// blue 25.
TEST(LyricShowFades, ColourWithinASecondOfTheLine) {
  const KzColor high = KzRgb(200, 100, 0), low = KzRgb(0, 0, 100);
  LyricsLine line;
  line.begin = 10000, line.end = 12000;
  const struct {
    int32_t position;
    KzColor fadeIn;   // towards the begin at 10000
    KzColor fadeOut;  // after the end at 12000
  } cases[] = {
      {8000, low, low},
      {8999, low, low},
      {9000, low, low},                  // a full second before: weight 0
      {9500, KzRgb(100, 50, 50), low},   // half-way
      {10000, high, low},                // begins: the highlight
      {10500, KzRgb(100, 50, 50), low},  // the same distance after the begin
      {12000, low, high},                // ends: still the highlight
      {12250, low, KzRgb(150, 75, 25)},  // a quarter of a second later
      {13000, low, low},
      {13001, low, low},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CLyricShowObj::FadeIn(line, c.position, high, low), c.fadeIn) << c.position;
    EXPECT_EQ(CLyricShowObj::FadeOut(line, c.position, high, low), c.fadeOut) << c.position;
  }
}

// Option 7 and -1 read as 0, and alignment 5 and -1 read as 1, while in-range values such as 3 and
// 2 are kept.
TEST(LyricShowSettings, OutOfRangeValuesAreClampedWhenReadAndReread) {
  const struct {
    int32_t option, alignment;
    int32_t wantOption, wantAlignment;
  } cases[] = {{7, 5, 0, 1}, {-1, -1, 0, 1}, {3, 2, 3, 2}, {1, 0, 1, 0}};
  for (const auto& c : cases) {
    test::SetDisplaySettings({{&keys::kLyricsDisplayOpt, c.option}, {&keys::kAlignment, c.alignment}});
    auto show = CreateLyricShow(u"LyricShowMultiRow");
    EXPECT_EQ(show->DisplayOptionValue(), c.wantOption) << c.option;
    EXPECT_EQ(show->AlignmentValue(), c.wantAlignment) << c.alignment;
    // Changed while shown: re-read on the setting's id.
    test::SetDisplaySettings({});
    show->OnSettingChanged(kSettingDisplayOption);
    show->OnSettingChanged(kSettingAlignment);
    EXPECT_EQ(show->DisplayOptionValue(), 2);
    EXPECT_EQ(show->AlignmentValue(), 1);
    test::SetDisplaySettings({{&keys::kLyricsDisplayOpt, c.option}, {&keys::kAlignment, c.alignment}});
    // OnSettingChanged returns true for both known ids as well as for the unknown 99.
    EXPECT_TRUE(show->OnSettingChanged(kSettingDisplayOption));
    EXPECT_TRUE(show->OnSettingChanged(kSettingAlignment));
    EXPECT_TRUE(show->OnSettingChanged(99)) << "unknown ids are ignored";
    EXPECT_EQ(show->DisplayOptionValue(), c.wantOption);
    EXPECT_EQ(show->AlignmentValue(), c.wantAlignment);
    // Fine timing follows the option, needed only for karaoke, whereas the horizontal scroll style
    // always needs it.
    EXPECT_EQ(show->NeedsFineTiming(), c.wantOption == kDisplayKaraoke);
    EXPECT_TRUE(CreateLyricShow(u"LyricShowHorzScroll")->NeedsFineTiming()) << "scrolls whatever the option";
  }
}

// Only the highlight colour is overridden, so the low colour stays at the default 32768. Height
// and face come from the LyricFontEng keys, and the weight of 700 is not set here.
TEST(LyricShowSettings, ColoursAndFontComeFromTheDisplaySection) {
  test::SetDisplaySettings({{&keys::kFontClrCurHigh, 0x123456}, {&keys::kRowPitch, 7}});
  AppSettings().PutInt(keys::kDisplay, u"LyricFontEngHeight", 21);
  AppSettings().PutString(keys::kDisplay, u"LyricFontEngFaceName", u"DejaVu Sans");
  auto show = CreateLyricShow(u"LyricShowTwoRow");
  EXPECT_EQ(show->HighColour(), 0x123456u);
  EXPECT_EQ(show->LowColour(), 32768u);
  EXPECT_EQ(show->Fonts().BaseDesc().height, 21);
  EXPECT_EQ(show->Fonts().BaseDesc().faceName, u"DejaVu Sans");
  EXPECT_EQ(show->Fonts().BaseDesc().weight, 700);
  // A font change is picked up when kSettingFont is announced.
  AppSettings().PutInt(keys::kDisplay, u"LyricFontEngHeight", 13);
  show->OnSettingChanged(kSettingFont);
  EXPECT_EQ(show->Fonts().BaseDesc().height, 13);
  AppSettings().PutString(keys::kDisplay, u"LyricFontEngFaceName", u"Verdana");
  // A default RecordingGraphics measures rows 16 high, so after drawing the pitch is 16 plus the
  // row pitch setting of 7.
  RecordingGraphics g;
  show->SetRect({0, 0, 100, 60});
  show->Draw(g);
  EXPECT_EQ(show->Pitch(), 16 + 7) << "row height measured on the surface, plus the pitch";
}

// Each Up subtracts 500 ms from the offset. After three presses it is -1500, and the lyrics
// position becomes 10000 - 1500 = 8500. Down adds 500 back, and Left leaves the offset alone.
TEST(LyricShowKeys, UpAndDownMoveTheOffsetByHalfASecond) {
  test::SetDisplaySettings({});
  CKzData doc;
  test::FillDocument(doc, {{{"a", 0, 1000}}});
  auto show = CreateLyricShow(u"LyricShowMultiRow");
  show->SetDocument(&doc);
  doc.SetPlayPosition(10000);
  for (int i = 0; i < 3; ++i) show->OnKeyDown(kVkUp, 0);
  EXPECT_EQ(doc.Offset(), -1500);
  EXPECT_EQ(doc.GetPosition(), 8500) << "the lyrics appear 1.5 s later";
  EXPECT_TRUE(doc.IsModified()) << "saved with the document, as an offset";
  show->OnKeyDown(kVkDown, 0);
  EXPECT_EQ(doc.Offset(), -1000);
  EXPECT_EQ(doc.GetPosition(), 9000);
  show->OnKeyDown(kVkLeft, 0);
  EXPECT_EQ(doc.Offset(), -1000);
}

// Every registered style is drawn with a null document and with an empty one. In both cases the
// last call fills the control's rect (10,20, size 100x60) with the configured background, and no
// text is drawn. An unregistered name yields no display.
TEST(LyricShowDrawing, WithoutDocumentOrLinesOnlyTheBackground) {
  test::SetDisplaySettings({{&keys::kBackGroundClr, 0x102030}});
  CKzData empty;
  for (std::u16string_view name : LyricShowClassNames()) {
    auto show = CreateLyricShow(name);
    ASSERT_TRUE(show) << U8(name);
    EXPECT_EQ(show->GetClassName(), name);
    show->SetRect({10, 20, 110, 80});
    for (CKzData* doc : {static_cast<CKzData*>(nullptr), &empty}) {
      show->SetDocument(doc);
      RecordingGraphics g;
      show->Draw(g);
      ASSERT_FALSE(g.Calls().empty()) << U8(name);
      EXPECT_EQ(g.Calls().back(), "FillRect 10,20 100x60 #102030") << U8(name);
      EXPECT_TRUE(DrawnText(g).empty()) << U8(name);
    }
  }
  EXPECT_FALSE(CreateLyricShow(u"LyricShowNone"));
}

// The text starts at x=5, so 90 minus two 5-pixel margins leaves 80 pixels, or 10 characters. The
// message breaks after spaces into "No lyrics " (80 px, x=5), "were " (40 px centred: 5+20=25) and
// "found here", on rows 18 apart; only the first row is drawn in the highlight.
TEST(LyricShowDrawing, MessagesAreWrappedToTheDrawingWidthInTheDisplayFont) {
  test::SetDisplaySettings({{&keys::kLyricsDisplayOpt, kDisplayPlain}});
  CKzData doc;
  auto show = CreateLyricShow(u"LyricShowMultiRow");
  show->SetRect({0, 0, 90, 100});  // 80 pixels between the margins: 10 characters
  show->SetDocument(&doc);
  show->ShowMessage(u"No lyrics were found here");
  RecordingGraphics g;
  show->Draw(g);
  EXPECT_EQ(DrawnText(g),
            (std::vector<std::string>{"#00ff00 5,52 No lyrics ", "#008000 25,70 were ", "#008000 5,88 found here"}));
}

// Two documents alike: one display repaints only what changed from position to position, the
// other paints everything each time. Both rasters must be equal after every step.
TEST(LyricShowDrawing, PartialRepaintGivesTheFullRepaintsPixels) {
  // Word-timed fragments, a line that begins where it ends, two overlapping lines, a line long
  // enough to wrap and a last line together reach the cases a partial repaint must handle.
  const std::vector<test::LineSpec> lines = {
      {{"first line", 1000, 3000}},
      {{"wo", 3000, 3400}, {"rd ", 3400, 3500}, {"by ", 3500, 4200}, {"word", 4200, 5000}},
      {{"gap before", 6000, 6000}},
      {{"overlapping", 6500, 9000}},
      {{"other", 7000, 8000}},
      {{"a long line that the style wraps into rows", 9000, 12000}},
      {{"last", 12000, 14000}},
  };
  for (std::u16string_view name : LyricShowClassNames()) {
    // Every style, each option 0 to 3, with and without word timing.
    for (int option = 0; option <= 3; ++option) {
      for (bool wordTimed : {false, true}) {
        test::SetDisplaySettings({{&keys::kLyricsDisplayOpt, option}, {&keys::kBackGroundClr, 0x202020}});
        CKzData partialDoc, fullDoc;
        test::FillDocument(partialDoc, lines, wordTimed);
        test::FillDocument(fullDoc, lines, wordTimed);
        auto partial = CreateLyricShow(name), full = CreateLyricShow(name);
        for (auto* s : {partial.get(), full.get()}) s->SetRect({3, 4, 203, 124});
        partial->SetDocument(&partialDoc);
        full->SetDocument(&fullDoc);
        // Both rasters start white, unlike the 0x202020 background, so any pixel one display
        // paints and the other misses shows up as a difference.
        test::RasterGraphics a(210, 130), b(210, 130);
        int partialRows = 0, unchanged = 0;
        // Steps of 37 ms from 0 to 14985, 406 in all, land at uneven points within fragments and
        // gaps.
        for (int32_t p = 0; p <= 15000; p += 37) {
          partialDoc.SetPlayPosition(p);
          fullDoc.SetPlayPosition(p);
          KzRect dirty;
          // partial paints only what changed into a and reports that area in dirty, while full
          // repaints everything into b. An empty dirty counts as unchanged; one less than the
          // control's 120 height counts as a partial repaint.
          partial->DrawLyrics(a, &dirty);
          full->Draw(b);
          if (dirty.IsEmpty()) ++unchanged;
          else if (dirty.Height() < 120) ++partialRows;
          ASSERT_EQ(a.Pixels(), b.Pixels())
              << U8(name) << " option " << option << " word-timed " << wordTimed << " at " << p;
        }
        // LyricShowTxt and LyricShowHorzScroll are exempt; every other style must repaint less
        // than the whole control in more than 100 of the 406 steps.
        if (name != u"LyricShowTxt" && name != u"LyricShowHorzScroll") {
          EXPECT_GT(partialRows + unchanged, 100) << U8(name) << " option " << option << ": mostly economical";
        }
      }
    }
  }
}

// For every style, the first DrawLyrics reports the whole control as dirty. A second call at the
// same position reports an empty area and draws no text.
TEST(LyricShowDrawing, NothingIsRepaintedWhenNothingChanged) {
  test::SetDisplaySettings({{&keys::kLyricsDisplayOpt, kDisplayKaraoke}});
  CKzData doc;
  test::FillDocument(doc, {{{"one", 1000, 3000}}, {{"two", 3000, 5000}}});
  for (std::u16string_view name : LyricShowClassNames()) {
    auto show = CreateLyricShow(name);
    show->SetRect({0, 0, 200, 100});
    show->SetDocument(&doc);
    RecordingGraphics g;
    doc.SetPlayPosition(2000);
    KzRect dirty;
    show->DrawLyrics(g, &dirty);
    EXPECT_EQ(dirty, show->Rect()) << U8(name) << ": the first paint covers the control";
    g.Clear();
    show->DrawLyrics(g, &dirty);
    EXPECT_TRUE(dirty.IsEmpty()) << U8(name);
    EXPECT_TRUE(DrawnText(g).empty()) << U8(name);
  }
}

}  // namespace
}  // namespace cz
