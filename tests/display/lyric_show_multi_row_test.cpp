#include "display/lyric_show_multi_row.h"

#include "display_style_fixture.h"

namespace cz {
namespace {

using test::DrawnText;
using test::Texts;

// Three lines; "one" (24 wide) starts at 88 when centred, the centre row is at 2 + 50 = 52.
class MultiRowTest : public test::StyleTest {
 protected:
  void SetUp() override {
    Make(u"LyricShowMultiRow",
         {{{"one", 1000, 3000}}, {{"ab", 4000, 5000}, {"cd", 5000, 6000}}, {{"xyz", 6000, 8000}}});
  }
};

TEST_F(MultiRowTest, RowsColoursAndGlideAtChosenPositions) {
  const struct {
    const char* what;
    int32_t position;
    Texts drawn;
  } cases[] = {
      {"before the first line: line 0 waits at the centre",
       0,
       {lo + " 88,52 one", lo + " 84,70 ab", lo + " 100,70 cd", lo + " 88,88 xyz"}},
      {"inside a line timed by words: 'ab' sung, half of 'cd' (8 px) highlighted, row 4 px up",
       5500,
       {lo + " 88,20 one", hi + " 84,38 ab", lo + " 100,38 cd", hi + " clip 100-109 cd", lo + " 88,56 xyz"}},
      {"in the gap the coming line waits at the centre",
       3500,
       {lo + " 88,34 one", lo + " 84,52 ab", lo + " 100,52 cd", lo + " 88,70 xyz"}},
      {"the last line half sung",
       7000,
       {lo + " 88,7 one", lo + " 84,25 ab", lo + " 100,25 cd", lo + " 88,43 xyz", hi + " clip 88-101 xyz"}},
      {"after the end the last line stays one pitch up, all sung",
       9000,
       {lo + " 88,-2 one", lo + " 84,16 ab", lo + " 100,16 cd", hi + " 88,34 xyz"}},
  };
  for (const auto& c : cases) EXPECT_EQ(At(c.position), c.drawn) << c.what;
}

TEST_F(MultiRowTest, ALineWhoseBeginReachesItsEndStaysWhereItWas) {
  test::FillDocument(doc, {{{"one", 1000, 3000}}, {{"two", 4000, 5000}}, {{"three", 6000, 8000}}});
  show->OnLyricsChanged();
  EXPECT_EQ(At(4500)[1], "#008000 88,43 two");
  // Synchronised onto its own end (begin == end), it does not jump back to the centre row.
  LyricsLine& two = *doc.GetLine(1);
  two.begin = two.fragments[0].begin = 5000;
  show->OnLyricsChanged();
  EXPECT_EQ(At(4600), (Texts{"#008000 88,25 one", "#008000 88,43 two", "#008000 80,61 three"}));
}

TEST_F(MultiRowTest, FadingToTheBackgroundStopsTheWalk) {
  Make(u"LyricShowMultiRow",
       {{{"a", 0, 1000}}, {{"b", 1000, 2000}}, {{"c", 2500, 4000}}, {{"d", 4000, 6000}}, {{"e", 6000, 8000}}},
       kDisplayFadeBack);
  // At 3000 b ended a second ago and d begins in a second: both have the background's colour, so
  // neither is drawn and the walk reaches neither a nor e.
  EXPECT_EQ(At(3000), (Texts{hi + " 96,46 c"}));
  EXPECT_EQ(At(3500), (Texts{hi + " 96,40 c", "#007f00 96,58 d"})) << "d half-way from background to highlight";
}

TEST_F(MultiRowTest, WordTimedLyricsAreKaraokeEvenWithThePlainOption) {
  Make(u"LyricShowMultiRow", {{{"one", 1000, 3000}}, {{"ab", 4000, 5000}, {"cd", 5000, 6000}}}, kDisplayPlain);
  EXPECT_EQ(At(5500), (Texts{lo + " 88,20 one", hi + " 84,38 ab", hi + " 100,38 cd"})) << "the whole line";
  doc.SetWordTimed(2);
  EXPECT_EQ(At(5500), (Texts{lo + " 88,20 one", hi + " 84,38 ab", lo + " 100,38 cd", hi + " clip 100-109 cd"}));
}

}  // namespace
}  // namespace cz
