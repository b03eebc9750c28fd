/*
 * Checks how CKzData reads LRC and plain text. LoadLrc from the shared test helpers feeds a string
 * into a document, and each test then inspects the result through GetLine, GetTimedLines, TextsOf,
 * TimesOf or FileOrderOf. In FileOrderOf, the number before the colon is the line kind as these
 * tests show it: 0 for a timed line, 1 for a line kept verbatim, 2 for an empty line.
 */
#include <gtest/gtest.h>

#include "lyrics/encoding.h"
#include "lyrics/kz_data.h"
#include "lyrics/lrc_parser_obj.h"
#include "lyrics_test_util.h"
#include "test_support.h"

namespace cz::test {
namespace {

// One whole LRC text and the begin times in milliseconds that its timed lines should get, in the
// order GetTimedLines returns them.
struct TimeTagCase {
  const char* text;
  std::vector<int32_t> begins;
};

class LrcTimeTagForms : public ::testing::TestWithParam<TimeTagCase> {};

// Lines come back sorted by time, not in file order: "[00:30.00]b" placed before "[00:10.00]a"
// still gives 10000 then 30000.
TEST_P(LrcTimeTagForms, GiveLinesAtTheseTimes) {
  CKzData doc;
  ASSERT_EQ(LoadLrc(doc, GetParam().text), kOk);
  std::vector<int32_t> begins;
  for (const LyricsLine* l : doc.GetTimedLines()) begins.push_back(l->begin);
  EXPECT_EQ(begins, GetParam().begins);
}

// Worked numbers: "[01:02.5]" is 60000 + 2000 + 500 = 62500, and ".50", ".500" and a third ":50"
// field give the same. "[01:02.5678]" gives 67678, which is 62000 + 5678. "[62:05.50]" is 62 ×
// 60000 + 5500 = 3725500, so minutes past 59 are accepted. Spaces inside the brackets are allowed,
// while "[aa:bb]" and "[01:x]" make no timed line.
INSTANTIATE_TEST_SUITE_P(
    Table, LrcTimeTagForms,
    ::testing::Values(TimeTagCase{"[01:02]a", {62000}}, TimeTagCase{"[01:02.5]a", {62500}},
                      TimeTagCase{"[01:02.50]a", {62500}}, TimeTagCase{"[01:02.500]a", {62500}},
                      TimeTagCase{"[01:02:50]a", {62500}}, TimeTagCase{"[01:02.5678]a", {67678}},
                      TimeTagCase{"[ 01 : 02 . 50 ]a", {62500}}, TimeTagCase{"[1:2.3]a", {62300}},
                      TimeTagCase{"[62:05.50]a", {3725500}}, TimeTagCase{"[00:12.34][01:05.00]Hello", {12340, 65000}},
                      TimeTagCase{"[00:30.00]b\n[00:10.00]a", {10000, 30000}},
                      // Digit runs saturate instead of overflowing; nothing comes before the start.
                      TimeTagCase{"[99999999999999999999:00.00]a", {INT32_MAX}},
                      TimeTagCase{"[00:99999999999999999999]a", {INT32_MAX}}, TimeTagCase{"[-01:00.00]a", {0}},
                      TimeTagCase{"[00:-05.00]a", {0}}, TimeTagCase{"[aa:bb]a\n[01:x]b\n[00:01.00]c", {1000}}));

// ParseLrcTimeTag gets only the inside of the brackets and returns -1 unless all of it is a time.
// A trailing "x", a lone "01" and a missing minute part all fail. A leading tab is skipped, and
// "." may separate minutes from seconds, so "01.02" is 62000.
TEST(LrcTimeTag, InsideOfATagAloneIsRead) {
  EXPECT_EQ(ParseLrcTimeTag<char>("01:02.50"), 62500);
  EXPECT_EQ(ParseLrcTimeTag<char16_t>(u"\t01.02"), 62000);
  EXPECT_EQ(ParseLrcTimeTag<char>("01:02.50x"), -1);
  EXPECT_EQ(ParseLrcTimeTag<char>("01"), -1);
  EXPECT_EQ(ParseLrcTimeTag<char>(":02"), -1);
}

TEST(LrcReader, SeveralTagsOnOneLineRepeatTheWords) {
  CKzData doc;
  ASSERT_EQ(LoadLrc(doc, "[00:12.34][01:05.00]Hello\r\n"), kOk);
  EXPECT_EQ(TextsOf(doc), (std::vector<std::string>{"Hello", "Hello"}));
  EXPECT_EQ(doc.Format(), kFormatLrc);
}

TEST(LrcReader, TagAloneIsAPauseLineWithOneEmptyFragment) {
  CKzData doc;
  ASSERT_EQ(LoadLrc(doc, "[00:12.34]\r\n"), kOk);
  ASSERT_EQ(doc.GetLineCount(), 1);
  ASSERT_EQ(doc.GetLine(0)->fragments.size(), 1u);
  EXPECT_EQ(doc.GetLine(0)->fragments[0].text, u"");
  EXPECT_EQ(doc.GetLine(0)->begin, 12340);
}

// A word tag splits the line: each fragment ends where the next begins, and the last one gets 500
// ms, so "now" runs from 11000 to 11500.
TEST(LrcReader, WordTagsSplitTheLineIntoFragments) {
  CKzData doc;
  ASSERT_EQ(LoadLrc(doc, "[00:10.00]Go <00:11.00>now\r\n"), kOk);
  ASSERT_EQ(doc.GetLineCount(), 1);
  const auto& f = doc.GetLine(0)->fragments;
  ASSERT_EQ(f.size(), 2u);
  EXPECT_EQ(f[0].text, u"Go ");
  EXPECT_EQ(f[0].begin, 10000);
  EXPECT_EQ(f[0].end, 11000);
  EXPECT_EQ(f[1].text, u"now");
  EXPECT_EQ(f[1].begin, 11000);
  EXPECT_EQ(f[1].end, 11500);  // the last word of a word-timed line lasts 500 ms
  EXPECT_EQ(doc.WordTimed(), 2);
}

// "<1:02.03>" has one minute digit and "<00:11.0>" has one fraction digit, so neither counts as a
// word tag, and the whole text, brackets and all, stays one fragment.
TEST(LrcReader, WordTagsNeedExactlyTwoDigits) {
  CKzData doc;
  ASSERT_EQ(LoadLrc(doc, "[00:10.00]a<1:02.03>b<00:11.0>c\r\n"), kOk);
  ASSERT_EQ(doc.GetLine(0)->fragments.size(), 1u);
  EXPECT_EQ(doc.GetLine(0)->fragments[0].text, u"a<1:02.03>b<00:11.0>c");
  EXPECT_EQ(doc.WordTimed(), 0);
}

// Tag names match in any case, and values keep their spaces, so " The Band " is stored as it
// stands. "+250" is read as 250, and the header lines leave only the timed line in file order.
TEST(LrcReader, HeaderTagsSetTheFieldsWithoutCase) {
  CKzData doc;
  ASSERT_EQ(LoadLrc(doc, "[Ti:Song]\r\n[AR: The Band ]\r\n[al:LP]\r\n[by:me]\r\n[OFFSET:+250]\r\n[00:01.00]x\r\n"),
            kOk);
  EXPECT_EQ(doc.Title(), u"Song");
  EXPECT_EQ(doc.Artist(), u" The Band ");
  EXPECT_EQ(doc.Album(), u"LP");
  EXPECT_EQ(doc.Author(), u"me");
  EXPECT_EQ(doc.Offset(), 250);
  EXPECT_EQ(FileOrderOf(doc), (std::vector<std::string>{"0:x"}));
}

TEST(LrcReader, OffsetDigitRunSaturates) {
  CKzData doc;
  ASSERT_EQ(LoadLrc(doc, "[offset:-99999999999999999]\n[00:01.00]x"), kOk);
  EXPECT_EQ(doc.Offset(), INT32_MIN);
}

// An unknown tag is not dropped; it stays as a kind 1 line ahead of the timed one.
TEST(LrcReader, UnknownBracketLineStaysVerbatim) {
  CKzData doc;
  ASSERT_EQ(LoadLrc(doc, "[key:abc]\r\n[00:01.00]x\r\n"), kOk);
  EXPECT_EQ(FileOrderOf(doc), (std::vector<std::string>{"1:[key:abc]", "0:x"}));
}

// The search for "]" stops at the end of the line. So the unclosed "[ti:abc" sets no title, stays
// verbatim and does not take in the following lines, and the stray "]" stays in "y]".
TEST(LrcReader, UnclosedBracketDoesNotSwallowFollowingLines) {
  CKzData doc;
  ASSERT_EQ(LoadLrc(doc, "[ti:abc\r\n[00:01.00]x\r\n[00:02.00]y]\r\n"), kOk);
  EXPECT_EQ(doc.Title(), u"");
  EXPECT_EQ(TextsOf(doc), (std::vector<std::string>{"x", "y]"}));
  EXPECT_EQ(FileOrderOf(doc)[0], "1:[ti:abc");
}

TEST(LrcReader, NestedBracketsBelongToTheTag) {
  CKzData doc;
  ASSERT_EQ(LoadLrc(doc, "[ti:a[b]c]\r\n"), kOk);
  EXPECT_EQ(doc.Title(), u"a[b]c");
}

// After "a", the text "\r\n\r\n\n" ends that line and then two empty lines, one ended by CRLF and
// one by LF, each kept as kind 2.
TEST(LrcReader, EmptyLinesAreKeptInFileOrder) {
  CKzData doc;
  ASSERT_EQ(LoadLrc(doc, "[00:01.00]a\r\n\r\n\n[00:02.00]b"), kOk);
  EXPECT_EQ(FileOrderOf(doc), (std::vector<std::string>{"0:a", "2:", "2:", "0:b"}));
}

// With true as the third argument, the untimed "B" is kept verbatim and gets no time. "A" ends
// where "C" begins, at 9000, and "C", the last line, runs 10000 ms to 19000.
TEST(LrcReader, UntimedLineStaysVerbatimInFileMode) {
  CKzData doc;
  ASSERT_EQ(LoadLrc(doc, "[00:05.00]A\nB\n[00:09.00]C", true), kOk);
  EXPECT_EQ(FileOrderOf(doc), (std::vector<std::string>{"0:A", "1:B", "0:C"}));
  EXPECT_EQ(TimesOf(doc), (std::vector<LineTimes>{{5000, 9000}, {9000, 19000}}));
}

// With false and a 100000 ms song, "B" becomes a timed line halfway between its neighbours, (5000
// + 9000) / 2 = 7000, and "A" is cut to end there. The flags on B's fragment mark both of its
// times as derived.
TEST(LrcReader, UntimedLineIsPlacedAndFilledInPlacementMode) {
  CKzData doc;
  ASSERT_EQ(LoadLrc(doc, "[00:05.00]A\nB\n[00:09.00]C", false, 100000), kOk);
  EXPECT_EQ(TextsOf(doc), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(TimesOf(doc), (std::vector<LineTimes>{{5000, 7000}, {7000, 9000}, {9000, 92000}}));
  const LyricsFragment& b = doc.GetLine(1)->fragments[0];
  EXPECT_EQ(b.flags, kFragmentBeginDerived | kFragmentEndDerived);
  EXPECT_EQ(b.begin, 7000);
}

// Plain text with no tags, a song length in milliseconds, and the begin and end each line should
// get.
struct SpreadCase {
  const char* text;
  int32_t songLength;
  std::vector<LineTimes> times;
};
class PlainTextSpread : public ::testing::TestWithParam<SpreadCase> {};

TEST_P(PlainTextSpread, LinesShareTheSong) {
  CKzData doc;
  ASSERT_EQ(LoadLrc(doc, GetParam().text, true, GetParam().songLength), kOk);
  EXPECT_EQ(doc.Format(), kFormatText);
  EXPECT_EQ(TimesOf(doc), GetParam().times);
}

// The expected values fit an even spread. With 60000 ms and four lines, begins step by 19990 =
// (60000 − 2 × 15) / 3, starting at 15, and the last line ends one step after its begin, at 79975.
// With length -1 the step is 299970, which fits a 300000 ms song. With 90 ms the margin is 6
// instead of 15. Empty text gives no lines.
INSTANTIATE_TEST_SUITE_P(Table, PlainTextSpread,
                         ::testing::Values(SpreadCase{"l1\nl2\nl3\nl4",
                                                      60000,
                                                      {{15, 20005}, {20005, 39995}, {39995, 59985}, {59985, 79975}}},
                                           SpreadCase{"a\r\nb", -1, {{15, 299985}, {299985, 599955}}},
                                           SpreadCase{"only", 60000, {{15, 15}}},
                                           SpreadCase{"a\nb", 90, {{6, 84}, {84, 162}}}, SpreadCase{"", 60000, {}}));

// Plain-text header names match in any case and, unlike LRC tag values, are trimmed. The header
// lines are then taken out, so the first lyric line still starts at 15.
TEST(LrcReader, PlainTextHeaderLinesAreTakenOut) {
  CKzData doc;
  ASSERT_EQ(LoadLrc(doc, "Title: My Song \r\nARTIST: Band\r\nAlbum: LP\r\nfirst\r\nsecond\r\n", true, 60000), kOk);
  EXPECT_EQ(doc.Title(), u"My Song");
  EXPECT_EQ(doc.Artist(), u"Band");
  EXPECT_EQ(doc.Album(), u"LP");
  EXPECT_EQ(TextsOf(doc), (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(TimesOf(doc)[0].begin, 15);
}

// EF BB BF gives kTextFormUtf8 and the name "utf-8", while FF FE gives kTextFormUtf16 and the rest
// is read as little-endian UTF-16. Clear empties the document before the second load.
TEST(LrcReader, ByteOrderMarksChooseTheTextForm) {
  CKzData doc;
  ASSERT_EQ(LoadLrc(doc, "\xEF\xBB\xBF[00:01.00]caf\xC3\xA9"), kOk);
  EXPECT_EQ(doc.TextForm(), kTextFormUtf8);
  EXPECT_EQ(doc.EncodingName(), u"utf-8");
  EXPECT_EQ(TextsOf(doc), (std::vector<std::string>{"caf\xC3\xA9"}));

  const std::string utf16 = std::string("\xFF\xFE", 2) + WideToUtf16Le(u"[ti:\u6B4C]\r\n[00:01.00]\u4F60\u597D");
  doc.Clear();
  ASSERT_EQ(doc.LoadText(utf16, true, false, false, 0), kOk);
  EXPECT_EQ(doc.TextForm(), kTextFormUtf16);
  EXPECT_EQ(doc.Title(), u"\u6B4C");
  EXPECT_EQ(doc.GetLine(0)->fragments[0].text, u"\u4F60\u597D");
}

// Valid UTF-8 without a mark sets the code page to kEncodingUtf8 but keeps the text form as bytes.
TEST(LrcReader, UndeclaredUtf8IsTakenAsUtf8) {
  CKzData doc;
  ASSERT_EQ(LoadLrc(doc, "[00:01.00]\xE4\xBD\xA0\xE5\xA5\xBD"), kOk);
  EXPECT_EQ(doc.CodePageId(), kEncodingUtf8);
  EXPECT_EQ(doc.TextForm(), kTextFormBytes);
  EXPECT_EQ(doc.GetLine(0)->fragments[0].text, u"\u4F60\u597D");
}

TEST(LrcReader, DoubleByteTrailBytesAreNotBrackets) {
  // Big5: U+4E5F is A4 5D and U+4E45 is A4 5B, second bytes that look like "]" and "[".
  CKzData doc;
  // The Encoding tag selects code page 5, so 5D and 5B met as second bytes of a pair are not taken
  // for brackets, and the title keeps its whole character.
  ASSERT_EQ(LoadLrc(doc, "[Encoding:big5]\r\n[ti:\xA4\x5D]\r\n[00:01.00]\xA4\x5B\xA4\x5D\r\n"), kOk);
  EXPECT_EQ(doc.CodePageId(), 5);
  EXPECT_EQ(doc.Title(), u"\u4E5F");
  EXPECT_EQ(TextsOf(doc), (std::vector<std::string>{U8(u"\u4E45\u4E5F")}));
}

TEST(LrcReader, ForcedEncodingWinsOverTheHeader) {
  CKzData doc;
  doc.SetSongLength(100000);
  // "[Encoding:big5]" is ignored; the bytes C4 E3 BA C3 are GBK for U+4F60 U+597D.
  ASSERT_EQ(doc.LoadText("[Encoding:big5]\r\n[00:01.00]\xC4\xE3\xBA\xC3", true, false, true, 4), kOk);
  EXPECT_EQ(doc.CodePageId(), 4);
  EXPECT_EQ(doc.GetLine(0)->fragments[0].text, u"\u4F60\u597D");
}

TEST(LrcReader, ZeroBytesAreDroppedAndTheTextAfterThemIsRead) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> texts;
    size_t dropped;
  };
  // The lengths are given because the literals contain zero bytes; without them std::string would
  // stop at the first zero. In the code page case three zeros go, one at a line start and two
  // between "b" and "c", which joins those into "bc". A zero UTF-16 unit counts as one.
  const Case cases[] = {
      {"code page", std::string("[00:01.00]a\r\n\0[00:02.00]b\0\0c", 28), {"a", "bc"}, 3},
      {"utf-8 mark", std::string("\xEF\xBB\xBF[00:01.00]\xC3\xA9\0\n[00:02.00]b", 28), {"\xC3\xA9", "b"}, 1},
      {"utf-16", "\xFF\xFE" + WideToUtf16Le(std::u16string(u"[00:01.00]a\0\n[00:02.00]b", 24)), {"a", "b"}, 1},
      {"none", "[00:01.00]a\n[00:02.00]b", {"a", "b"}, 0},
  };
  for (const auto& c : cases) {
    CKzData doc;
    ASSERT_EQ(LoadLrc(doc, c.bytes), kOk) << c.name;
    EXPECT_EQ(TextsOf(doc), c.texts) << c.name;
    EXPECT_EQ(doc.DroppedOnRead(), c.dropped) << c.name;
  }
}

TEST(LrcReader, BigEndianUtf16IsReadAndWrittenBackInTheDocumentsTextForm) {
  TempDir dir;
  const std::string path = dir.File("be.lrc");
  WriteFileBytes(path, "\xFE\xFF" + WideToUtf16As(u"[ti:\u6B4C]\r\n[00:01.00]\u4F60\u597D\r\n", kBomUtf16Be));
  CKzData doc;
  ASSERT_EQ(doc.OpenFile(PathFromNative(path), false, 0), kOk);
  // A big-endian mark still reports kTextFormUtf16, the same text form as little-endian.
  EXPECT_EQ(doc.TextForm(), kTextFormUtf16);
  EXPECT_EQ(doc.Title(), u"\u6B4C");
  EXPECT_EQ(TextsOf(doc), (std::vector<std::string>{U8(u"\u4F60\u597D")}));
  // Text form 1 is little-endian with its mark.
  ASSERT_EQ(doc.SaveAs(PathFromNative(dir.File("le.lrc")), doc.TextForm()), kOk);
  EXPECT_EQ(ReadFileBytes(dir.File("le.lrc")).substr(0, 10), "\xFF\xFE" + WideToUtf16Le(u"[ti:"));
}

TEST(LrcReader, FileModeNormalisesEnds) {
  CKzData doc;
  // Lines are sorted by time: "b" at 5000 comes first and ends at 10000 where "a" begins, and "a",
  // now last, gets 10000 ms. The word tag ends "b" at 7000, and "c" gets the 500 ms of a last
  // word.
  ASSERT_EQ(LoadLrc(doc, "[00:10.00]a\n[00:05.00]b<00:07.00>c"), kOk);
  EXPECT_EQ(TimesOf(doc), (std::vector<LineTimes>{{5000, 10000}, {10000, 20000}}));
  const auto& f = doc.GetLine(0)->fragments;
  EXPECT_EQ(f[0].end, 7000);
  EXPECT_EQ(f[1].begin, 7000);
  EXPECT_EQ(f[1].end, 7500);
}

}  // namespace
}  // namespace cz::test
