/*
 * Covers the timing side of CKzData: which line is current at a play position, how the offset
 * shifts positions and fragment times, how setting one fragment's begin re-times neighbours that
 * conflict with it, how ShiftFrom moves a line and all later ones, and how lines without times get
 * times when LRC text is loaded. Most cases load small LRC strings against a 100000 ms song and
 * compare begin and end pairs through TimesOf. Table-driven suites name their rows so that a
 * failure points at one case.
 */
#include <gtest/gtest.h>

#include <random>

#include "lyrics/kz_data.h"
#include "lyrics_test_util.h"

namespace cz::test {
namespace {

constexpr const char* kFourLines = "[00:10.00]a\n[00:20.00]b\n[00:30.00]c\n[00:40.00]d\n";

struct CurrentCase {
  int32_t position;
  int expected;
};
class CurrentLine : public ::testing::TestWithParam<CurrentCase> {};

TEST_P(CurrentLine, IsTheFirstLineEndingAfterThePosition) {
  CKzData doc;
  doc.AppendLine(MakeLine(1000, 2000, u"a"));
  doc.AppendLine(MakeLine(3000, 4000, u"b"));
  doc.AppendLine(MakeLine(5000, 6000, u"c"));
  doc.SetPlayPosition(GetParam().position);
  EXPECT_EQ(doc.FindCurrentLine(doc.GetTimedLines()), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, CurrentLine,
                         ::testing::Values(CurrentCase{0, 0}, CurrentCase{1500, 0}, CurrentCase{1999, 0},
                                           CurrentCase{2000, 1}, CurrentCase{2500, 1}, CurrentCase{4500, 2},
                                           CurrentCase{6000, 2}, CurrentCase{99999, 2}));

// An empty list gives -1, and GetLine returns null for an index past the end.
TEST(CurrentLineSearch, EmptyListHasNone) {
  CKzData doc;
  EXPECT_EQ(doc.FindCurrentLine(doc.GetTimedLines()), -1);
  EXPECT_EQ(doc.GetLine(0), nullptr);
}

TEST(CurrentLineSearch, OffsetIsAddedToThePlayPosition) {
  CKzData doc;
  doc.AppendLine(MakeLine(9000, 10200, u"a"));
  doc.AppendLine(MakeLine(10200, 11000, u"b"));
  doc.SetOffset(500);
  doc.SetPlayPosition(10000);
  EXPECT_EQ(doc.GetPosition(), 10500);
  EXPECT_EQ(doc.FindCurrentLine(doc.GetTimedLines()), 1);
}

// Line b has no known end, so at 2500 the search passes over it to c instead of choosing it.
TEST(CurrentLineSearch, LinesWithUnknownEndArePassedOver) {
  CKzData doc;
  doc.AppendLine(MakeLine(1000, 2000, u"a"));
  doc.AppendLine(MakeLine(3000, kUnknownTime, u"b"));
  doc.AppendLine(MakeLine(5000, 6000, u"c"));
  doc.SetPlayPosition(2500);
  EXPECT_EQ(doc.FindCurrentLine(doc.GetTimedLines()), 2);
}

// For 2000 random positions, one reused document must give the same answer as a fresh one, so any
// state kept between calls can never change the result.
TEST(CurrentLineSearch, ResultDoesNotDependOnEarlierCalls) {
  CKzData doc;
  for (int i = 0; i < 200; ++i) doc.AppendLine(MakeLine(i * 1000, i * 1000 + 700, u"x"));
  std::mt19937 rng(7);
  for (int k = 0; k < 2000; ++k) {
    const int32_t p = static_cast<int32_t>(rng() % 210000);
    doc.SetPlayPosition(p);
    CKzData fresh;
    for (int i = 0; i < 200; ++i) fresh.AppendLine(MakeLine(i * 1000, i * 1000 + 700, u"x"));
    fresh.SetPlayPosition(p);
    ASSERT_EQ(doc.FindCurrentLine(doc.GetTimedLines()), fresh.FindCurrentLine(fresh.GetTimedLines())) << p;
  }
}

// The time is the tag minus the offset, kept within 0 and the song length: 10000 - 500 = 9500.
// With false, line b comes out as 100000, the limit at the song length, and an out-of-range line
// gives 0.
TEST(FragmentTime, IsTheTagMinusOffsetClampedIntoTheSong) {
  CKzData doc;
  ASSERT_EQ(LoadLrc(doc, "[offset:500]\n[00:00.20]a\n[00:10.00]b\n[03:20.00]c", true, 100000), kOk);
  EXPECT_EQ(doc.GetFragmentTime(1, 0, true), 9500);
  EXPECT_EQ(doc.GetFragmentTime(1, 0, false), 100000);
  EXPECT_EQ(doc.GetFragmentTime(0, 0, true), 0);  // 200 - 500: before the start, not the end
  EXPECT_EQ(doc.GetFragmentTime(2, 0, true), 100000);
  EXPECT_EQ(doc.GetFragmentTime(7, 0, true), 0);
}

// Row name, line index, new begin, and the expected begin and end of every line.
struct SetBeginCase {
  const char* name;
  int line;
  int32_t time;
  std::vector<LineTimes> lines;
};
class SetFragmentBegin : public ::testing::TestWithParam<SetBeginCase> {};

TEST_P(SetFragmentBegin, RetimesTheNeighboursThatAreNotGiven) {
  CKzData doc;
  ASSERT_EQ(LoadLrc(doc, kFourLines, true, 100000), kOk);
  doc.SetFragmentBegin(GetParam().line, 0, GetParam().time);
  EXPECT_EQ(TimesOf(doc), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SetFragmentBegin,
    ::testing::Values(
        // First line: only the later side moves; it runs to the next given begin.
        SetBeginCase{"first", 0, 12000, {{12000, 20000}, {20000, 30000}, {30000, 40000}, {40000, 50000}}},
        // Earlier tag is given and far enough: it stays, and its fragment ends at the new time.
        SetBeginCase{"middle", 1, 22000, {{10000, 22000}, {22000, 30000}, {30000, 40000}, {40000, 50000}}},
        // Earlier than the previous tag: that tag becomes unknown and is re-timed between the
        // anchor (line 0) and the new time.
        SetBeginCase{"earlier", 2, 15000, {{10000, 20000}, {12500, 15000}, {15000, 40000}, {40000, 50000}}},
        // Past the next line's end: that begin becomes unknown, 300 ms per line from the new time.
        SetBeginCase{"later", 0, 33000, {{33000, 20000}, {33300, 33600}, {30000, 40000}, {40000, 50000}}},
        // Nothing after: the range ends 8000 ms before the song's end.
        SetBeginCase{"last", 3, 45000, {{10000, 20000}, {20000, 30000}, {30000, 45000}, {45000, 92000}}}),
    [](const auto& info) { return info.param.name; });

// Neighbours that were re-timed get kFragmentBeginDerived, while the fragment that was set and the
// untouched anchor do not.
TEST(SetFragmentBeginFlags, RetimedTagsAreMarkedDerivedAndTheSetOneGiven) {
  CKzData doc;
  ASSERT_EQ(LoadLrc(doc, kFourLines, true, 100000), kOk);
  doc.SetFragmentBegin(2, 0, 15000);
  EXPECT_TRUE(doc.GetLine(1)->fragments[0].flags & kFragmentBeginDerived);
  EXPECT_FALSE(doc.GetLine(2)->fragments[0].flags & kFragmentBeginDerived);
  EXPECT_FALSE(doc.GetLine(0)->fragments[0].flags & kFragmentBeginDerived);
}

// A lone line runs to the song length minus 8000, which is 92000. A line index of 5 or a fragment
// index of 3 is out of range and changes nothing.
TEST(SetFragmentBeginAlone, SingleLineRunsToSongEndMinusEightSeconds) {
  CKzData doc;
  ASSERT_EQ(LoadLrc(doc, "[00:10.00]a", true, 100000), kOk);
  doc.SetFragmentBegin(0, 0, 12000);
  EXPECT_EQ(TimesOf(doc), (std::vector<LineTimes>{{12000, 92000}}));
  doc.SetFragmentBegin(5, 0, 1);
  doc.SetFragmentBegin(0, 3, 1);
  EXPECT_EQ(TimesOf(doc), (std::vector<LineTimes>{{12000, 92000}}));
}

// Row name, first line to move, delta in ms, and the expected begin of each timed line.
struct ShiftCase {
  const char* name;
  int line;
  int32_t delta;
  std::vector<int32_t> begins;
};
class ShiftFrom : public ::testing::TestWithParam<ShiftCase> {};

TEST_P(ShiftFrom, MovesTheLineAndAllLaterOnes) {
  CKzData doc;
  ASSERT_EQ(LoadLrc(doc, "[00:10.00]a\n[00:20.00]b\n[00:30.00]c\n[00:31.00]d\n[00:40.00]e"), kOk);
  doc.ShiftFrom(GetParam().line, GetParam().delta);
  std::vector<int32_t> begins;
  for (const LyricsLine* l : doc.GetTimedLines()) begins.push_back(l->fragments[0].begin);
  EXPECT_EQ(begins, GetParam().begins);
  EXPECT_EQ(TimesOf(doc)[4].begin, GetParam().begins[4]);
}

INSTANTIATE_TEST_SUITE_P(Table, ShiftFrom,
                         ::testing::Values(ShiftCase{"later", 1, 2000, {10000, 22000, 32000, 33000, 42000}},
                                           // Not before the previous line: 100 ms after its begin.
                                           ShiftCase{"stopsAtPrevious", 3, -5000, {10000, 20000, 30000, 30100, 39100}},
                                           ShiftCase{"earlier", 1, -5000, {10000, 15000, 25000, 26000, 35000}},
                                           ShiftCase{"zero", 1, 0, {10000, 20000, 30000, 31000, 40000}},
                                           ShiftCase{"outOfRange", 5, 1000, {10000, 20000, 30000, 31000, 40000}},
                                           // Nothing moves before the song's start.
                                           ShiftCase{"clampedAtZero", 0, -15000, {0, 5000, 15000, 16000, 25000}}),
                         [](const auto& info) { return info.param.name; });

// B has no time and comes before the first tag at 20 s, so it is given 15000 to 20000. The last
// line ends at the song length minus 8000, which is 92000.
TEST(FillUnknownTimes, UntimedTextBeforeTheFirstTagStartsAtFifteenSeconds) {
  CKzData doc;
  ASSERT_EQ(LoadLrc(doc, "B\n[00:20.00]C", false, 100000), kOk);
  EXPECT_EQ(TimesOf(doc), (std::vector<LineTimes>{{15000, 20000}, {20000, 92000}}));
}

// Here 15000 would be after C's 10000, so B starts 2000 before C instead.
TEST(FillUnknownTimes, GapEndingBeforeItsStartUsesTwoSecondsBefore) {
  CKzData doc;
  ASSERT_EQ(LoadLrc(doc, "B\n[00:10.00]C", false, 100000), kOk);
  EXPECT_EQ(TimesOf(doc)[0], (LineTimes{8000, 10000}));
}

// The 6 s between A at 10 s and D at 16 s is split into three 2 s spans for A, B and C.
TEST(FillUnknownTimes, SeveralUntimedLinesShareTheGapEvenly) {
  CKzData doc;
  ASSERT_EQ(LoadLrc(doc, "[00:10.00]A\nB\nC\n[00:16.00]D", false, 100000), kOk);
  EXPECT_EQ(TimesOf(doc), (std::vector<LineTimes>{{10000, 12000}, {12000, 14000}, {14000, 16000}, {16000, 92000}}));
}

TEST(FillUnknownTimes, NearTheSongEnd) {
  CKzData doc;
  // The gap starts after songLength - 8000: it runs to the song's end; after the end, 10 s.
  ASSERT_EQ(LoadLrc(doc, "[01:35.00]A", false, 100000), kOk);
  EXPECT_EQ(TimesOf(doc), (std::vector<LineTimes>{{95000, 100000}}));
  ASSERT_EQ(LoadLrc(doc, "[02:00.00]A", false, 100000), kOk);
  EXPECT_EQ(TimesOf(doc), (std::vector<LineTimes>{{120000, 130000}}));
}

}  // namespace
}  // namespace cz::test
