/*
 * Tests the SRT reader through CKzData::OpenFile: each case writes bytes to a.srt in a temporary
 * folder with OpenSrt and checks the texts and times of the timed lines. The cases cover splitting
 * into blocks at blank lines, how milliseconds are read, skipping malformed timing lines, byte
 * order marks, falling back to LRC when no block is found, and a forced code page.
 */
#include <gtest/gtest.h>

#include "lyrics/encoding.h"
#include "lyrics/kz_data.h"
#include "lyrics_test_util.h"
#include "test_support.h"

namespace cz::test {
namespace {

// The file name is fixed, so a second call in the same test overwrites the first file;
// ForcedCodePage passes true and 4 instead of false and 0.
Result OpenSrt(CKzData& doc, const TempDir& dir, const std::string& bytes) {
  WriteFileBytes(dir.File("a.srt"), bytes);
  return doc.OpenFile(PathFromNative(dir.File("a.srt")), false, 0);
}

TEST(SrtReader, BlockWithTwoTextLinesGivesTwoLinesWithTheSameTimes) {
  TempDir dir;
  CKzData doc;
  ASSERT_EQ(OpenSrt(doc, dir,
                    "1\r\n00:00:01,500 --> 00:00:04,000\r\nHello\r\nWorld\r\n\r\n"
                    "2\r\n00:01:02,005 --> 01:00:00,000  \r\nBye\r\n"),
            kOk);
  EXPECT_EQ(TextsOf(doc), (std::vector<std::string>{"Hello", "World", "Bye"}));
  // Both text lines of a block get that block's times; 00:01:02,005 is 62005 ms, and 01:00:00,000
  // followed by trailing spaces is 3600000 ms.
  EXPECT_EQ(TimesOf(doc), (std::vector<LineTimes>{{1500, 4000}, {1500, 4000}, {62005, 3600000}}));
  EXPECT_EQ(doc.Format(), kFormatLrc);
  EXPECT_EQ(doc.GetLine(0)->fragments[0].flags, 0u);
}

TEST(SrtReader, MillisecondsCountAsWritten) {
  TempDir dir;
  CKzData doc;
  ASSERT_EQ(OpenSrt(doc, dir, "1\n00:00:01,5 --> 00:00:02, 7\nx\n"), kOk);
  // The digits after the comma are taken as a count of milliseconds, not as a fraction: "1,5"
  // gives 1005 and ", 7" with its space gives 2007.
  EXPECT_EQ(TimesOf(doc), (std::vector<LineTimes>{{1005, 2007}}));
}

TEST(SrtReader, WithoutBlankLinesEverythingIsTextOfTheFirstBlock) {
  TempDir dir;
  CKzData doc;
  ASSERT_EQ(OpenSrt(doc, dir, "1\n00:00:01,000 --> 00:00:02,000\na\n2\n00:00:03,000 --> 00:00:04,000\nb\n"), kOk);
  // With no blank line, the second block's number and timing line are read as text lines of the
  // first block.
  EXPECT_EQ(TextsOf(doc), (std::vector<std::string>{"a", "2", "00:00:03,000 --> 00:00:04,000", "b"}));
}

TEST(SrtReader, MalformedTimingLinesAreSkipped) {
  TempDir dir;
  CKzData doc;
  ASSERT_EQ(OpenSrt(doc, dir,
                    "1\n00:00:01,000 -> 00:00:02,000\n00:00:01.000 --> 00:00:02,000\n"
                    "00:00:05,000 --> 00:00:06,000\nok\n"),
            kOk);
  // A single-dash arrow and a dot before the milliseconds each make a timing line invalid, so the
  // first valid one, 5000 to 6000, supplies the times.
  EXPECT_EQ(TimesOf(doc), (std::vector<LineTimes>{{5000, 6000}}));
}

TEST(SrtReader, ByteOrderMarksAreHonoured) {
  TempDir dir;
  CKzData doc;
  ASSERT_EQ(OpenSrt(doc, dir,
                    "\xEF\xBB\xBF"
                    "1\r\n00:00:01,000 --> 00:00:02,000\r\ncaf\xC3\xA9\r\n"),
            kOk);
  EXPECT_EQ(doc.GetLine(0)->fragments[0].text, u"caf\u00E9");
  // The UTF-8 BOM is removed from the text and the document records UTF-8 as its text form.
  EXPECT_EQ(doc.TextForm(), kTextFormUtf8);

  // FF FE is the UTF-16LE byte order mark, followed by the text in little-endian order; the same
  // document is reused, so this load replaces the first one.
  const std::string utf16 =
      std::string("\xFF\xFE", 2) + WideToUtf16Le(u"1\r\n00:00:01,000 --> 00:00:02,000\r\n\u4F60\u597D\r\n");
  ASSERT_EQ(OpenSrt(doc, dir, utf16), kOk);
  EXPECT_EQ(doc.GetLine(0)->fragments[0].text, u"\u4F60\u597D");
  EXPECT_EQ(doc.TextForm(), kTextFormUtf16);
}

TEST(SrtReader, FileWithoutBlocksIsReadAsLrc) {
  TempDir dir;
  CKzData doc;
  ASSERT_EQ(OpenSrt(doc, dir, "[ti:x]\r\n[00:01.00]lrc inside\r\n"), kOk);
  EXPECT_EQ(doc.Title(), u"x");
  EXPECT_EQ(TextsOf(doc), (std::vector<std::string>{"lrc inside"}));
  EXPECT_EQ(doc.GetLine(0)->end, 11000);
}

TEST(SrtReader, ForcedCodePage) {
  TempDir dir;
  WriteFileBytes(dir.File("a.srt"), "1\r\n00:00:01,000 --> 00:00:02,000\r\n\xC4\xE3\r\n");
  CKzData doc;
  ASSERT_EQ(doc.OpenFile(PathFromNative(dir.File("a.srt")), true, 4), kOk);
  // With the forced flag set, the given code page is used for the two bytes, which decode to a
  // single character.
  EXPECT_EQ(doc.GetLine(0)->fragments[0].text, u"\u4F60");
}

}  // namespace
}  // namespace cz::test
