#include <gtest/gtest.h>

#include "display/lyric_show_simple_edit.h"
#include "display_test_support.h"
#include "edit_test_support.h"
#include "lyrics/lrc_parser.h"
#include "window/window.h"
#include "skin/skin.h"
#include "skin/skin_vscrollbar.h"

namespace cz::test {
namespace {

using Texts = std::vector<std::string>;

// Five lines 4 s apart from 10 s, the third with an interpolated begin; a 300 x 100 control, rows
// 16 high and 18 apart, 8 pixels a character: the centre row is at 52.
class SimpleEditDrawing : public ::testing::Test {
 protected:
  // Settings are stored first because construction reads them; the play position is also set
  // before the document is attached.
  void Make(int32_t alignment, int32_t option, int32_t position) {
    SetDisplaySettings({{&keys::kAlignment, alignment}, {&keys::kLyricsDisplayOpt, option}});
    FillDocument(doc, {{{"one", 10000, 14000}},
                       {{"two", 14000, 18000}},
                       {{"three", 18000, 22000}},
                       {{"four", 22000, 26000}},
                       {{"five", 26000, 30000}}});
    doc.GetLine(2)->fragments[0].flags |= kFragmentBeginDerived;
    doc.SetPlayPosition(position);
    made = std::make_unique<CLyricShowSimpleEditObj>();  // reads the settings
    made->SetRect({0, 0, 300, 100});
    made->SetHost(&host);
    made->SetDocument(&doc);
  }
  Texts Drawn(int32_t position) {
    doc.SetPlayPosition(position);
    g.Clear();
    made->Draw(g);
    return DrawnText(g);
  }
  // Only the FillRect calls: the background, then the bar behind the selected row.
  std::vector<std::string> Fills() const {
    std::vector<std::string> out;
    for (const std::string& c : g.Calls())
      if (c.starts_with("FillRect")) out.push_back(c);
    return out;
  }

  CKzData doc;
  std::unique_ptr<CLyricShowSimpleEditObj> made;
  RecordingEditHost host;
  RecordingGraphics g{"g", 8, 16};
};

TEST_F(SimpleEditDrawing, EditModeShowsTagsAndColoursByTime) {
  struct Case {
    const char* what;
    int32_t alignment;
    std::vector<uint32_t> keys;  // after entering edit mode at 15 s (selection: line 1)
    int32_t position;
    Texts drawn;
  };
  const Case cases[] = {
      {"centred: the text stands at its aligned place, right of the tag",
       1,
       {},
       15000,
       {"#008000 5,34 [00:10.00]", "#008000 138,34 one", "#00ff00 5,52 [00:14.00]", "#00ff00 138,52 two",
        "#00ff00 5,70 [??:??.??]", "#00ff00 130,70 three", "#00ff00 5,88 [00:22.00]", "#00ff00 134,88 four"}},
      {"left: the text follows the tag 6 pixels on; sung lines low, the selection high",
       0,
       {kVkDown, kVkDown},
       27000,
       {"#008000 5,34 [??:??.??]", "#008000 91,34 three", "#008000 5,16 [00:14.00]", "#008000 91,16 two",
        "#008000 5,-2 [00:10.00]", "#008000 91,-2 one", "#00ff00 5,52 [00:22.00]", "#00ff00 91,52 four",
        "#008000 5,70 [00:26.00]", "#008000 91,70 five"}},
  };
  for (const Case& c : cases) {
    Make(c.alignment, kDisplayFadeLow, 15000);
    CLyricShowSimpleEditObj& show = *made;
    ASSERT_TRUE(show.OnCommand(kCmdEditMode, 0));
    for (uint32_t k : c.keys) show.OnKeyDown(k, 0);
    EXPECT_EQ(Drawn(c.position), c.drawn) << c.what;
    // The selected row's bar, in "EditRowBackGroundClr", across the area at the centre row.
    EXPECT_EQ(Fills(), (Texts{"FillRect 0,0 300x100 #000000", "FillRect 5,52 290x17 #802000"})) << c.what;
  }
}

// Even with the plain option the view draws karaoke. In view mode the selection is the line being
// played, so the bar sits on its glided row at 43 rather than on the centre row.
TEST_F(SimpleEditDrawing, ViewModeFollowsTheSongOnTheBarWithKaraokeWhateverTheOption) {
  Make(1, kDisplayPlain, 0);
  CLyricShowSimpleEditObj& show = *made;
  // 16 s is half-way through line 1: its row has glided up half a pitch from the centre (52 - 9).
  EXPECT_EQ(Drawn(16000), (Texts{"#008000 138,25 one", "#008000 138,43 two", "#00ff00 clip 138-151 two",
                                 "#008000 130,61 three", "#008000 134,79 four", "#008000 134,97 five"}))
      << "karaoke: half of \"two\" sung";
  EXPECT_EQ(Fills(), (Texts{"FillRect 0,0 300x100 #000000", "FillRect 5,43 290x17 #802000"}));
  EXPECT_EQ(show.Selection(), 1);
}

TEST_F(SimpleEditDrawing, RepaintsOnlyWhatChanged) {
  Make(1, kDisplayKaraoke, 15000);
  CLyricShowSimpleEditObj& show = *made;
  KzRect dirty;
  // A full Draw first gives DrawLyrics a painted state to compare with, so the next call at the
  // same position finds nothing to repaint.
  show.Draw(g);
  show.DrawLyrics(g, &dirty);
  EXPECT_TRUE(dirty.IsEmpty()) << "view mode, nothing moved";
  doc.SetPlayPosition(16000);
  show.DrawLyrics(g, &dirty);
  EXPECT_FALSE(dirty.IsEmpty()) << "view mode, the current line glides";

  ASSERT_TRUE(show.OnCommand(kCmdEditMode, 0));
  show.Draw(g);
  doc.SetPlayPosition(16500);
  show.DrawLyrics(g, &dirty);
  EXPECT_TRUE(dirty.IsEmpty()) << "edit mode, same selection and same current line";
  show.OnKeyDown(kVkDown, 0);
  show.DrawLyrics(g, &dirty);
  EXPECT_FALSE(dirty.IsEmpty()) << "edit mode, the selection moved";
}

// The tag is [mm:ss.cc] from the begin, with hundredths truncated: 83456 ms is 1 min 23 s 456 ms,
// giving [01:23.45]. Minutes take more than two digits when needed, so 6000000 ms is 100 min. A
// derived begin or kUnknownTime prints question marks.
TEST(SimpleEditTimeTag, FormatsTheBegin) {
  const struct {
    int32_t begin;
    uint32_t flags;
    const char16_t* tag;
  } cases[] = {{0, 0, u"[00:00.00]"},
               {83456, 0, u"[01:23.45]"},
               {6000000, 0, u"[100:00.00]"},
               {83456, kFragmentBeginDerived, u"[??:??.??]"},
               {kUnknownTime, 0, u"[??:??.??]"}};
  for (const auto& c : cases) {
    LyricsLine line;
    line.begin = c.begin;
    line.fragments.push_back({c.flags, c.begin, c.begin + 1000, 0, u"x"});
    EXPECT_EQ(CLyricShowSimpleEditObj::TimeTag(line), c.tag) << c.begin;
  }
}

// Keys reach the window through the host; Up and Down are the offset keys in view mode and move
// the selection in edit mode; the commands set the bits and format; anything else is refused.
TEST_F(SimpleEditDrawing, KeysAndCommands) {
  Make(1, kDisplayFadeLow, 15000);
  CLyricShowSimpleEditObj& show = *made;
  show.OnKeyDown(kVkUp, 0);
  EXPECT_EQ(doc.Offset(), -500);
  EXPECT_EQ(show.Selection(), 1);
  show.OnKeyDown(kVkEscape, 0);
  EXPECT_TRUE(show.EditMode());
  show.OnKeyDown(kVkDown, 0);
  EXPECT_EQ(show.Selection(), 2);
  EXPECT_EQ(doc.Offset(), -500);
  show.OnKeyDown(kVkAdd, 0);
  EXPECT_EQ(doc.GetLine(2)->begin, 17800);
  EXPECT_EQ(doc.ModifiedBits(), uint32_t{kModifiedContent});
  EXPECT_FALSE(show.OnCommand(33, 0));
  host.ctrl = true;
  show.OnKeyDown('S', 0);
  EXPECT_EQ(host.calls.back(), "command 32");
}

// The scroll bar a window gives the object: right of it, position = selection, scrolling selects in
// edit mode and seeks in view mode.
TEST(SimpleEditScrollBar, FollowsTheSelection) {
  // A decoder that returns no bitmaps, so the skin can be built without pictures.
  class NoPictures : public IBitmapDecoder {
    std::unique_ptr<IKzBitmap> Decode(const std::u16string&, const std::u16string&) override { return nullptr; }
  } decoder;
  CSkinResMgr resources(decoder);
  CSkin window(resources);
  window.SetSkinSize(400, 350);
  TempDir dir;
  CKzData doc;
  ASSERT_EQ(LoadLyricsFile(doc, dir, "a.lrc", kTimedLrc), kOk);
  RecordingEditHost host;
  auto made = std::make_unique<CLyricShowSimpleEditObj>();
  CLyricShowSimpleEditObj& show = *made;
  show.SetProperty(u"left", u"10");
  show.SetProperty(u"top", u"20");
  // With left 10 and width w-20 in a 400-wide window the area ends at 390. The bar's right edge is
  // there, and the control's right edge is one bar width short of it.
  show.SetProperty(u"width", u"w-20");
  show.SetProperty(u"height", u"200");
  show.SetHost(&host);
  show.SetDocument(&doc);
  window.AddControl(std::move(made));
  CSkinVScrollBar* bar = nullptr;
  for (const auto& c : window.Controls())
    if (auto* b = dynamic_cast<CSkinVScrollBar*>(c.get())) bar = b;
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->Rect().right, show.Rect().right + bar->Rect().Width());
  EXPECT_EQ(bar->Rect().right, 390);
  // Five lines give a maximum of 4, so scroll positions are line indexes.
  EXPECT_EQ(bar->Maximum(), 4);

  show.OnCommand(kCmdEditMode, 0);
  show.OnKeyDown(kVkDown, 0);
  show.OnKeyDown(kVkDown, 0);
  EXPECT_EQ(bar->GetPos(), 2);
  show.OnScroll(kScrollThumbPosition, 4, bar);
  EXPECT_EQ(show.Selection(), 4);
  show.OnKeyDown(kVkEscape, 0);
  show.OnScroll(kScrollThumbPosition, 1, bar);
  EXPECT_EQ(host.calls.back(), "seek 14000");
}

// Synchronising a plain text and saving it writes an LRC whose times read back as they were set.
TEST(SimpleEditSave, SynchronisedLyricsRoundTripThroughTheLrcReader) {
  TempDir dir;
  CKzData doc;
  ASSERT_EQ(LoadLyricsFile(doc, dir, "p.txt", kPlainText), kOk);
  CLyricShowSimpleEditObj show;
  show.SetDocument(&doc);
  show.OnCommand(kCmdEditMode, 0);
  // Each F7 in edit mode sets a begin at the play position, and the three presses fill three
  // different lines in turn.
  for (int32_t t : {12340, 15670, 21000}) {
    doc.SetPlayPosition(t);
    show.OnKeyDown(kVkF1 + 6, 0);  // F7
  }
  const std::vector<int32_t> set = BeginsOf(doc);
  EXPECT_EQ(set, (std::vector<int32_t>{12340, 15670, 21000}));
  ASSERT_EQ(doc.SaveAs(PathFromNative(dir.File("p.lrc")), 0), kOk);
  const std::string saved = ReadFileBytes(dir.File("p.lrc"));
  // 12340 ms is written as [00:12.34]; all three times are multiples of 10 ms, so the hundredths
  // lose nothing.
  EXPECT_NE(saved.find("[00:12.34]alpha"), std::string::npos) << saved;

  CKzData back;
  // Read again without a forced encoding, the saved file is recognised as LRC, with the same
  // begins and text.
  ASSERT_EQ(back.Load(u"/music/song.mp3", kSongLength, PathFromNative(dir.File("p.lrc")), false, 0), kOk);
  EXPECT_EQ(back.Format(), kFormatLrc);
  EXPECT_EQ(BeginsOf(back), set);
  EXPECT_EQ(back.GetLine(2)->JoinedText(), u"gamma");
}

}  // namespace
}  // namespace cz::test
