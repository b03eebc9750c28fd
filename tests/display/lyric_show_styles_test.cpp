// One table per style: which lines are drawn where, in which colour, at chosen positions.
#include "display/lyric_show_horz_scroll.h"
#include "display/lyric_show_txt.h"
#include "display_style_fixture.h"
#include "window/window.h"

namespace cz {
namespace {

using test::StyleTest;
using test::Texts;

TEST_F(StyleTest, SingleRowCrossFadesInTheLastHalfSecond) {
  Make(u"LyricShowSingleRow", {{{"one", 1000, 3000}}, {{"two", 3000, 5000}}, {{"three", 6000, 8000}}});
  // One row at 50 - 8 = 42 (no vertical margin); the karaoke drawing is not used.
  Check({
      {"before the first line", 0, {hi + " 88,42 one"}},
      {"more than 500 ms left", 2499, {hi + " 88,42 one"}},
      {"400 ms left: fading out, the next line fading in over it", 2600, {"#00cc00 88,42 one", "#003300 88,42 two"}},
      {"250 ms left: both half-way", 2750, {"#007f00 88,42 one", "#007f00 88,42 two"}},
      {"in the gap the coming line is whole", 5200, {hi + " 80,42 three"}},
      {"the last line's last 300 ms, nothing after it", 7700, {"#009900 80,42 three"}},
      {"after the end: the background's colour", 9000, {"#000000 80,42 three"}},
  });
}

TEST_F(StyleTest, TwoRowsAlternateWithACompanion) {
  Make(u"LyricShowTwoRow", {{{"l0", 1000, 3000}},
                            {{"l1", 3000, 6000}},
                            {{"l2", 6500, 9000}},
                            {{"l3", 9000, 12000}},
                            {{"l4", 12000, 15000}}});
  // Upper row 50 - 1 - 16 = 33, lower row 51; even lines above, odd lines below.
  Check({
      {"before the first line: the next line as companion", 0, {lo + " 92,33 l0", lo + " 92,51 l1"}},
      {"in the gap before line 2: the previous line", 6200, {lo + " 92,33 l2", lo + " 92,51 l1"}},
      {"line 3 in its first third: lower row, line 2 above",
       9500,
       {lo + " 92,51 l3", hi + " clip 92-95 l3", lo + " 92,33 l2"}},
      {"line 3 after its first third: line 4 above",
       10500,
       {lo + " 92,51 l3", hi + " clip 92-101 l3", lo + " 92,33 l4"}},
      {"the last line has no next: the previous one",
       14000,
       {lo + " 92,33 l4", hi + " clip 92-103 l4", lo + " 92,51 l3"}},
      {"after the end", 16000, {hi + " 92,33 l4", lo + " 92,51 l3"}},
  });
}

TEST_F(StyleTest, TwoRowCompanionFadesWithTheFadeOptions) {
  Make(u"LyricShowTwoRow", {{{"l0", 0, 3000}}, {{"l1", 3000, 6000}}}, kDisplayFadeBack);
  EXPECT_EQ(At(2500), (Texts{hi + " 92,33 l0", "#007f00 92,51 l1"})) << "half a second before it begins";
  EXPECT_EQ(At(3250), (Texts{hi + " 92,51 l1", "#00bf00 92,33 l0"})) << "a quarter second after it ended";
}

TEST_F(StyleTest, HorizontalScrollMovesEachLineByItsWidthAndGap) {
  Make(u"LyricShowHorzScroll", {{{"aaaa", 1000, 2000}}, {{"bb", 2000, 3000}}, {{"ccc", 3000, 4000}}});
  // Row at 42, the current line starting at the area's middle (100) minus the distance travelled;
  // gaps of 8.
  Check({
      {"before the first line", 0, {lo + " 100,42 aaaa", lo + " 140,42 bb", lo + " 164,42 ccc"}},
      {"half-way through a line from standing: a quarter of 40",
       1500,
       {lo + " 90,42 aaaa", hi + " clip 90-107 aaaa", lo + " 130,42 bb", lo + " 154,42 ccc"}},
      {"a short line after a fast one brakes: 23.3 of 24 after 500 ms",
       2500,
       {lo + " 37,42 aaaa", lo + " 77,42 bb", hi + " clip 77-86 bb", lo + " 101,42 ccc"}},
      {"stopped exactly at its distance before its end",
       2700,
       {lo + " 36,42 aaaa", lo + " 76,42 bb", hi + " clip 76-88 bb", lo + " 100,42 ccc"}},
      {"after the end", 5000, {lo + " 4,42 aaaa", lo + " 44,42 bb", hi + " 68,42 ccc"}},
  });
}

TEST(HorzScrollMotion, AcceleratesDeceleratesAndStopsExactly) {
  using H = CLyricShowHorzScrollObj;
  const auto m = H::ComputeMotion({{100, 1000}, {400, 1000}, {50, 1000}, {30, 0}, {60, 1000}});
  // From standing, 100 px in a second; then a long line in the same time speeds up.
  EXPECT_DOUBLE_EQ(m[0].speed, 0);
  EXPECT_DOUBLE_EQ(m[0].acceleration, 2e-4);
  EXPECT_DOUBLE_EQ(m[1].speed, 0.2);
  EXPECT_DOUBLE_EQ(m[1].acceleration, 4e-4);
  // A short line after the fast one would have to come back: it brakes to a stop at 50 px.
  EXPECT_DOUBLE_EQ(m[2].speed, 0.6);
  EXPECT_DOUBLE_EQ(m[2].acceleration, -0.36 / 100);
  EXPECT_NEAR(H::Travelled(m[2], 166, 50), 50, 0.01);
  EXPECT_LT(H::Travelled(m[2], 166, 50), 50);
  EXPECT_EQ(H::Travelled(m[2], 167, 50), 50) << "exactly its distance once the speed would turn";
  EXPECT_EQ(H::Travelled(m[2], 900, 50), 50);
  // The next line starts from standing; a line without duration keeps the speed it got.
  EXPECT_DOUBLE_EQ(m[3].speed, 0);
  EXPECT_DOUBLE_EQ(m[3].acceleration, 0);
  EXPECT_DOUBLE_EQ(m[4].speed, 0);
  EXPECT_EQ(H::Travelled(m[0], 0, 100), 0);
  EXPECT_DOUBLE_EQ(H::Travelled(m[0], 500, 100), 25);
  EXPECT_DOUBLE_EQ(H::Travelled(m[0], 1000, 100), 100);
  EXPECT_EQ(H::Travelled(m[0], 5000, 100), 100) << "never past its distance";
}

TEST_F(StyleTest, SubtitlesShowOnlyTheLinesBeingSung) {
  Make(u"LyricShowVobSub", {{{"one", 1000, 3000}}, {{"two", 2000, 4000}}, {{"three", 5000, 6000}}});
  // One line at (100 - 16) / 2 = 42; two as a block at 33 and 51.
  Check({
      {"before the first line", 0, {}},
      {"one line", 1500, {lo + " 88,42 one", hi + " clip 88-95 one"}},
      {"overlapping lines",
       2500,
       {lo + " 88,33 one", hi + " clip 88-107 one", lo + " 88,51 two", hi + " clip 88-95 two"}},
      {"in the gap", 4500, {}},
      {"the last line", 5500, {lo + " 80,42 three", hi + " clip 80-101 three"}},
      {"after the end", 7000, {}},
  });
}

TEST_F(StyleTest, TextStyleListsEverythingAroundTheSelection) {
  Make(u"LyricShowTxt", {{{"one", 1000, 3000}}, {{"two", 3000, 5000}}, {{"three", 6000, 8000}}});
  auto& txt = static_cast<CLyricShowTxtObj&>(*show);
  doc.SetPlayPosition(3500);
  txt.OnLyricsChanged();
  EXPECT_EQ(txt.Selection(), 1) << "the current line when the lyrics arrive";
  const auto bar = [&] {
    for (const std::string& c : g.Calls())
      if (c.starts_with("FillRect") && c.ends_with("#802000")) return c;
    return std::string();
  };
  // Not synchronised: the position does not move the selection.
  Check({{"selection in the centre row", 9000, {lo + " 88,34 one", hi + " 88,52 two", lo + " 80,70 three"}}});
  EXPECT_EQ(bar(), "FillRect 5,52 190x17 #802000");
  txt.OnKeyDown(kVkDown, 0);
  txt.OnKeyDown(kVkDown, 0);
  EXPECT_EQ(txt.Selection(), 2) << "not past the last line";
  Check({{"moved down", 0, {lo + " 88,16 one", lo + " 88,34 two", hi + " 80,52 three"}}});
  for (int i = 0; i < 4; ++i) txt.OnKeyDown(kVkUp, 0);
  EXPECT_EQ(txt.Selection(), 0);
  EXPECT_EQ(doc.Offset(), 0) << "the keys move the selection, not the lyrics";
}

}  // namespace
}  // namespace cz
