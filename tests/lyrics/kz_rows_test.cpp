/*
 * Checks how CKzData turns lines into display rows: BreakIntoRows splitting text to a width,
 * WrapRows dividing long one-fragment lines together with their time spans, the caching of
 * measured widths, and the message and search-prompt lines added to an unloaded document.
 * FixedWidthMeasurer counts its calls and measures each character as 10 units wide, as the width
 * of 30 cached for abc shows. Timed lines and display rows are separate lists, so several tests
 * check both.
 */
#include <gtest/gtest.h>

#include "lyrics/kz_data.h"
#include "lyrics/text_rows.h"
#include "lyrics_test_util.h"
#include "settings/profile.h"
#include "settings/settings_keys.h"

namespace cz::test {
namespace {

struct BreakCase {
  const char16_t* text;
  int32_t width;
  std::vector<std::u16string> rows;
};
class BreakIntoRowsTable : public ::testing::TestWithParam<BreakCase> {};

// A space stays at the end of its row and a hyphen can end a row. A word longer than the width
// breaks between characters, CR LF forces a break and is dropped, and a width narrower than one
// character still puts one character on each row.
TEST_P(BreakIntoRowsTable, RowsFitTheWidth) {
  FixedWidthMeasurer m;
  EXPECT_EQ(BreakIntoRows(m, GetParam().text, GetParam().width), GetParam().rows);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BreakIntoRowsTable,
    ::testing::Values(BreakCase{u"hello world foo", 60, {u"hello ", u"world ", u"foo"}},
                      BreakCase{u"abcdefghij", 40, {u"abcd", u"efgh", u"ij"}},
                      BreakCase{u"well-known_name x", 100, {u"well-known", u"_name x"}},
                      BreakCase{u"ab\r\ncd", 100, {u"ab", u"cd"}},
                      BreakCase{u"\u65E5\u672C\u8A9E\u6B4C\u8A5E", 30, {u"\u65E5\u672C\u8A9E", u"\u6B4C\u8A5E"}},
                      BreakCase{u"abc", 5, {u"a", u"b", u"c"}}));

// A long one-fragment line is split with time shared by characters: 15 characters over 15 s gives
// 1 s each, so "hello " (6 characters) runs from 0 to 6000 and the next row from 6000 to 12000.
// The two-fragment line stays one row although it is wider than 60, and the timed list keeps its 3
// lines.
TEST(WrapRows, LongSingleFragmentLineIsSplitByCharacterShare) {
  CKzData doc;
  doc.AppendLine(MakeLine(0, 15000, u"hello world foo"));
  doc.AppendLine(MakeLine(15000, 16000, u"short"));
  auto two = MakeLine(16000, 20000, u"a long first part");
  two->fragments.push_back({0, 18000, 20000, 0, u" and a second"});
  doc.AppendLine(std::move(two));
  FixedWidthMeasurer m;
  doc.WrapRows(m, 60);
  const auto& rows = doc.GetDisplayLines();
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0]->fragments[0].text, u"hello ");
  EXPECT_EQ(rows[0]->begin, 0);
  EXPECT_EQ(rows[0]->end, 6000);
  EXPECT_EQ(rows[1]->begin, 6000);
  EXPECT_EQ(rows[1]->end, 12000);
  EXPECT_EQ(rows[2]->fragments[0].text, u"foo");
  EXPECT_EQ(rows[2]->end, 15000);
  EXPECT_EQ(rows[3]->fragments[0].text, u"short");
  EXPECT_EQ(rows[4]->fragments.size(), 2u);  // several fragments are never split
  EXPECT_EQ(doc.GetTimedLines().size(), 3u);
}

// WrapRows stores each fragment's width and reuses it, so the second wrap makes no measurer call.
// ResetTextWidths clears the stored widths and forces one more call.
TEST(WrapRows, WidthsAreMeasuredOnceUntilReset) {
  CKzData doc;
  doc.AppendLine(MakeLine(0, 1000, u"abc"));
  FixedWidthMeasurer m;
  doc.WrapRows(m, 100);
  doc.WrapRows(m, 100);
  EXPECT_EQ(m.calls, 1);
  EXPECT_EQ(doc.GetLine(0)->fragments[0].cachedWidth, 30);
  doc.ResetTextWidths();
  doc.WrapRows(m, 100);
  EXPECT_EQ(m.calls, 2);
}

// For unloaded lyrics, ShowMessage appends wrapped rows of 8 s each after the last line's end:
// 30000 to 38000, then 38000 to 46000. The document stays unloaded, and RemoveMessageLines takes
// the rows out of every list.
TEST(ShowMessage, RowsOfEightSecondsAfterTheLastLine) {
  CKzData doc;
  doc.AppendLine(MakeLine(20000, 30000, u"x"));
  FixedWidthMeasurer m;
  doc.ShowMessage(m, 50, u"aaaa bbbb");
  ASSERT_EQ(doc.GetLineCount(), 3);
  EXPECT_EQ(TimesOf(doc), (std::vector<LineTimes>{{20000, 30000}, {30000, 38000}, {38000, 46000}}));
  EXPECT_EQ(doc.GetLine(1)->fragments[0].text, u"aaaa ");
  EXPECT_EQ(doc.GetLine(1)->fragments[0].flags, 0x79u);
  EXPECT_EQ(doc.GetDisplayLines().size(), 2u);
  EXPECT_FALSE(doc.IsLoaded());

  doc.RemoveMessageLines();
  EXPECT_EQ(doc.GetLineCount(), 1);
  EXPECT_EQ(doc.GetFileOrderLines().size(), 1u);
  EXPECT_EQ(doc.GetDisplayLines().size(), 1u);  // back to the timed list
}

// With no lines, the message starts at the play position: 5000 to 13000.
TEST(ShowMessage, EmptyDocumentStartsAtThePosition) {
  CKzData doc;
  doc.SetPlayPosition(5000);
  FixedWidthMeasurer m;
  doc.ShowMessage(m, 500, u"Not found.");
  EXPECT_EQ(TimesOf(doc), (std::vector<LineTimes>{{5000, 13000}}));
}

// Once lyrics are loaded, ShowMessage adds nothing and measures nothing.
TEST(ShowMessage, LoadedLyricsAreLeftAlone) {
  CKzData doc;
  ASSERT_EQ(LoadLrc(doc, "[00:01.00]x"), kOk);
  FixedWidthMeasurer m;
  doc.ShowMessage(m, 500, u"Not found.");
  EXPECT_EQ(doc.GetLineCount(), 1);
  EXPECT_EQ(m.calls, 0);
}

// The prompt setting is reset to 0 first so that every run starts from the same stored state. The
// second row appears in some documents only, and exactly 31 of 40 is expected, so the choice must
// repeat from run to run.
TEST(ShowSearchPrompt, SecondRowIsShownThirtyOneTimes) {
  CProfile& settings = AppSettings();
  settings.PutInt(keys::kSearchLyricsPrompt.section, keys::kSearchLyricsPrompt.key, 0);
  int withHint = 0;
  for (int i = 0; i < 40; ++i) {
    CKzData doc;
    doc.ShowSearchPrompt(u"Artist - Song");
    ASSERT_GE(doc.GetLineCount(), 1);
    EXPECT_EQ(doc.GetLine(0)->fragments[0].text, u"Artist - Song");
    EXPECT_EQ(doc.GetLine(0)->fragments[0].flags, 0x39u);
    if (doc.GetLineCount() == 2) {
      ++withHint;
      // Each prompt row lasts 10 s.
      EXPECT_EQ(TimesOf(doc), (std::vector<LineTimes>{{0, 10000}, {10000, 20000}}));
      EXPECT_EQ(doc.GetLine(1)->fragments[0].text, u"Please Click \"Search Lyrics\" button to get lyrics");
    }
  }
  EXPECT_EQ(withHint, 31);
}

}  // namespace
}  // namespace cz::test
