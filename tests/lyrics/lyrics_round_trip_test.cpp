/*
 * Writes fixed lyrics files, opens them in CKzData, saves them with SaveAs in a given text form or
 * a format chosen by extension, and compares the bytes or reads them back. kCanonical must come
 * back exactly after a save and a Serialize. Code page files, the text and SNC writers, and LRC
 * output of virtual, derived and negative-time lines are covered as well.
 */
#include <gtest/gtest.h>

#include "lyrics/encoding.h"
#include "lyrics/kz_data.h"
#include "lyrics_test_util.h"
#include "test_support.h"

namespace cz::test {
namespace {

std::u16string P(const std::string& path) { return PathFromNative(path); }

// Written the way the writer writes it, so that reading and writing again gives the same bytes.
constexpr const char* kCanonical =
    "[offset:-300]\r\n[ar:Band]\r\n[ti:Song]\r\n[al:LP]\r\n[by:me]\r\n[Encoding:utf-8]\r\n"
    "[00:01.00]caf\xC3\xA9 <00:02.50>au <00:03.00>lait\r\n"
    "[key:kept as it is]\r\n"
    "\r\n"
    "[00:04.20]\r\n"
    "[62:05.50]the end\r\n";

// Fragment texts are compared only through FileOrderOf, while fragment begins are compared one by
// one.
void ExpectSameDocument(const CKzData& a, const CKzData& b) {
  EXPECT_EQ(a.Title(), b.Title());
  EXPECT_EQ(a.Artist(), b.Artist());
  EXPECT_EQ(a.Album(), b.Album());
  EXPECT_EQ(a.Author(), b.Author());
  EXPECT_EQ(a.Offset(), b.Offset());
  EXPECT_EQ(TimesOf(a), TimesOf(b));
  EXPECT_EQ(FileOrderOf(a), FileOrderOf(b));
  ASSERT_EQ(a.GetLineCount(), b.GetLineCount());
  for (int i = 0; i < a.GetLineCount(); ++i) {
    ASSERT_EQ(a.GetLine(i)->fragments.size(), b.GetLine(i)->fragments.size());
    for (size_t k = 0; k < a.GetLine(i)->fragments.size(); ++k)
      EXPECT_EQ(a.GetLine(i)->fragments[k].begin, b.GetLine(i)->fragments[k].begin);
  }
}

class LrcRoundTrip : public ::testing::TestWithParam<int> {};

// Whichever text form, 0, 1 or 2, is saved, reading it back reports that form, and serialising
// gives kCanonical again, tag order and "[Encoding:utf-8]" included.
TEST_P(LrcRoundTrip, ReadsBackTheSameDocumentInEachTextForm) {
  TempDir dir;
  WriteFileBytes(dir.File("in.lrc"), kCanonical);
  CKzData doc;
  ASSERT_EQ(doc.OpenFile(P(dir.File("in.lrc")), false, 0), kOk);
  ASSERT_EQ(doc.SaveAs(P(dir.File("out.lrc")), GetParam()), kOk);
  CKzData again;
  ASSERT_EQ(again.OpenFile(P(dir.File("out.lrc")), false, 0), kOk);
  EXPECT_EQ(again.TextForm(), GetParam());
  ExpectSameDocument(doc, again);
  std::u16string text;
  again.Serialize(text, kFormatLrc, true);
  EXPECT_EQ(U8(text), kCanonical);
}

INSTANTIATE_TEST_SUITE_P(TextForms, LrcRoundTrip, ::testing::Values(0, 1, 2));

TEST(LrcRoundTripBytes, CanonicalUtf8FileIsWrittenBackUnchanged) {
  TempDir dir;
  WriteFileBytes(dir.File("in.lrc"), kCanonical);
  CKzData doc;
  ASSERT_EQ(doc.OpenFile(P(dir.File("in.lrc")), false, 0), kOk);
  ASSERT_EQ(doc.SaveAs(P(dir.File("out.lrc")), doc.TextForm()), kOk);
  EXPECT_EQ(ReadFileBytes(dir.File("out.lrc")), kCanonical);
}

TEST(LrcRoundTripCjk, Gb2312FileKeepsItsBytes) {
  TempDir dir;
  // GBK bytes: C4E3 BAC3 U+4F60 U+597D, B8E8 U+6B4C.
  const std::string gbk = "[ti:\xB8\xE8]\r\n[Encoding:gb2312]\r\n[00:01.00]\xC4\xE3\xBA\xC3\r\n[00:03.00]\xB8\xE8\r\n";
  WriteFileBytes(dir.File("in.lrc"), gbk);
  CKzData doc;
  ASSERT_EQ(doc.OpenFile(P(dir.File("in.lrc")), false, 0), kOk);
  // The gb2312 tag selects code page 4, and saving with text form 0 writes the same GBK bytes,
  // header line included.
  EXPECT_EQ(doc.CodePageId(), 4);
  EXPECT_EQ(doc.Title(), u"\u6B4C");
  ASSERT_EQ(doc.SaveAs(P(dir.File("out.lrc")), 0), kOk);
  EXPECT_EQ(ReadFileBytes(dir.File("out.lrc")),
            "[ti:\xB8\xE8]\r\n[Encoding:gb2312]\r\n[00:01.00]\xC4\xE3\xBA\xC3\r\n[00:03.00]\xB8\xE8\r\n");
  ASSERT_EQ(doc.SaveAs(P(dir.File("out.txt")), 0), kOk);
  // The .txt writer keeps only the lyric words, still as GBK and with no mark.
  EXPECT_EQ(ReadFileBytes(dir.File("out.txt")), "\xC4\xE3\xBA\xC3\r\n\xB8\xE8\r\n");
  // U+2469 is A2E2 and U+247F is A2D0 in GBK.
  ASSERT_EQ(doc.SaveAs(P(dir.File("out.snc")), 1), kOk);
  // Even with text form 1 the .snc output here is GBK bytes: a time line, then the words, with
  // 1000 ms written as 00000100.
  EXPECT_EQ(ReadFileBytes(dir.File("out.snc")),
            "\xA2\xE2"
            "00000100\xA2\xD0\r\n\xC4\xE3\xBA\xC3\r\n\xA2\xE2"
            "00000300\xA2\xD0\r\n\xB8\xE8\r\n");
  ASSERT_EQ(doc.SaveAs(P(dir.File("out16.lrc")), 1), kOk);
  CKzData again;
  ASSERT_EQ(again.OpenFile(P(dir.File("out16.lrc")), false, 0), kOk);
  ExpectSameDocument(doc, again);
}

TEST(TextWriter, DropsTimesAndHeaderButKeepsVerbatimLines) {
  TempDir dir;
  WriteFileBytes(dir.File("in.lrc"), kCanonical);
  CKzData doc;
  ASSERT_EQ(doc.OpenFile(P(dir.File("in.lrc")), false, 0), kOk);
  ASSERT_EQ(doc.SaveAs(P(dir.File("out.txt")), 2), kOk);
  // Word tags go and their words join on one line. The verbatim tag line stays, and both the empty
  // line and the pause at 4.20 become empty lines.
  EXPECT_EQ(ReadFileBytes(dir.File("out.txt")),
            "\xEF\xBB\xBF"
            "caf\xC3\xA9 au lait\r\n[key:kept as it is]\r\n\r\n\r\nthe end\r\n");
  std::u16string withHeader;
  doc.Serialize(withHeader, kFormatText, true);
  // With true, the text form begins with Title, Artist, Album and an "encoding:" line; offset and
  // author are not written.
  EXPECT_TRUE(U8(withHeader).starts_with("Title: Song\r\nArtist: Band\r\nAlbum: LP\r\nencoding: utf-8\r\ncaf"));

  CKzData plain;
  plain.SetSongLength(60000);
  ASSERT_EQ(plain.OpenFile(P(dir.File("out.txt")), false, 0), kOk);
  EXPECT_EQ(plain.Format(), kFormatText);
  EXPECT_EQ(plain.GetLineCount(), 3);
}

TEST(SncWriter, TimesLessOffsetAndBlankLinesLeftOut) {
  TempDir dir;
  CKzData doc;
  // The offset is subtracted: 5000 − 500 is written as 00000450, and "early" at 200 − 500 is
  // written as zero and sorted first. The line of spaces is left out, and "  a b  " is trimmed.
  ASSERT_EQ(
      LoadLrc(
          doc,
          "[Encoding:gb2312]\r\n[offset:500]\r\n[00:05.00]  a b  \r\n[00:07.00]   \r\n[00:09.00]c\r\n[00:00.20]early"),
      kOk);
  ASSERT_EQ(doc.SaveAs(P(dir.File("out.snc")), 2), kOk);
  EXPECT_EQ(ReadFileBytes(dir.File("out.snc")),
            "\xA2\xE2"
            "00000000\xA2\xD0\r\nearly\r\n"
            "\xA2\xE2"
            "00000450\xA2\xD0\r\na b\r\n"
            "\xA2\xE2"
            "00000850\xA2\xD0\r\nc\r\n");
}

TEST(LrcWriter, VirtualLinesAndUntimedPlacedLines) {
  CKzData doc;
  ASSERT_EQ(LoadLrc(doc, "[00:01.00]a"), kOk);
  doc.AppendLine(MakeLine(2000, 3000, u"virtual", kFragmentVirtual));
  auto untimed = MakeLine(4000, 5000, u"placed", kFragmentBeginDerived);
  doc.AppendLine(std::move(untimed));
  std::u16string text;
  doc.Serialize(text, kFormatLrc, true);
  // A line whose fragment is virtual is written as an empty line, and a line whose begin is
  // derived is written as plain text with no time tag.
  EXPECT_EQ(text, u"[00:01.00]a\r\n\r\nplaced\r\n");
}

TEST(LrcWriter, NegativeTimesAreWrittenAsZeroAndValuesStayOnTheirLine) {
  CKzData doc;
  ASSERT_EQ(LoadLrc(doc, "[00:01.00]a"), kOk);
  doc.SetTitle(u"two\r\nlines");
  auto early = MakeLine(-1500, 0, u"early");
  early->fragments.push_back({0, -700, 0, 0, u"word"});
  doc.AppendLine(std::move(early));
  std::u16string text;
  doc.Serialize(text, kFormatLrc, true);
  // Negative times, for the line and for the word, become 00:00.00, and the CRLF in the title
  // becomes two spaces so the tag stays on one line.
  EXPECT_EQ(text, u"[ti:two  lines]\r\n[00:01.00]a\r\n[00:00.00]early<00:00.00>word\r\n");
}

}  // namespace
}  // namespace cz::test
