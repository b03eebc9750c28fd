/*
 * Checks CLyricsTagReader. Its static Patch functions change header tags inside a raw file buffer,
 * keeping that buffer's own encoding, while Read and ReadEncoding pull tags out into the strings
 * whose pointers the caller has set. LyricsHeaderPatch carries the fields to change, and a field
 * left unset is not touched.
 */
#include <gtest/gtest.h>

#include "lyrics/encoding.h"
#include "lyrics/lyrics_tag_reader.h"
#include "lyrics_test_util.h"
#include "test_support.h"

namespace cz::test {
namespace {

std::string Utf16File(std::u16string_view text) { return std::string("\xFF\xFE", 2) + WideToUtf16Le(text); }

LyricsHeaderPatch TitlePatch(std::u16string title) {
  LyricsHeaderPatch p;
  p.title = std::move(title);
  return p;
}

struct PatchCase {
  const char* name;
  std::string before;
  LyricsHeaderPatch patch;
  std::string after;
};
class LrcHeaderPatch : public ::testing::TestWithParam<PatchCase> {};

TEST_P(LrcHeaderPatch, ChangesOnlyWhatIsGiven) {
  std::string buffer = GetParam().before;
  // With false the buffer's mark decides; the UTF-16 test passes true for a little-endian buffer
  // that has no mark.
  CLyricsTagReader::PatchLrcHeader(buffer, false, GetParam().patch);
  EXPECT_EQ(buffer, GetParam().after);
}

LyricsHeaderPatch OffsetPatch(int32_t offset) {
  LyricsHeaderPatch p;
  p.offset = offset;
  return p;
}

LyricsHeaderPatch MissingTags() {
  LyricsHeaderPatch p;
  p.title = u"T";
  p.artist = u"A";
  p.album = u"";  // empty and missing: nothing to insert
  return p;
}

// The gb2312 tag makes the new title GBK bytes, and a UTF-8 mark stays with the new tag after it.
// A replaced tag keeps its case and line ending, but an inserted line ends in CRLF even where the
// file has none. The old value runs to the last "]" of "[ti:a]b]" but stops before "[ar:b]". An
// unclosed tag gets a new line above it, and a line break in a value becomes two spaces. Missing
// tags each go to the top, so artist ends up above title.
INSTANTIATE_TEST_SUITE_P(
    Table, LrcHeaderPatch,
    ::testing::Values(
        PatchCase{"codePageInsert", "[00:01.00]x\r\n", TitlePatch(u"Song"), "[ti:Song]\r\n[00:01.00]x\r\n"},
        PatchCase{"codePageBytes", "[Encoding:gb2312]\r\n[ti:old]\r\n", TitlePatch(u"\u4F60\u597D"),
                  "[Encoding:gb2312]\r\n[ti:\xC4\xE3\xBA\xC3]\r\n"},
        PatchCase{"utf8MarkKept", "\xEF\xBB\xBF[00:01.00]x", TitlePatch(u"\u00E9"),
                  "\xEF\xBB\xBF[ti:\xC3\xA9]\r\n[00:01.00]x"},
        PatchCase{"utf8WithoutMark", "[ti:caf\xC3\xA9]\n", TitlePatch(u"\u00E9t\u00E9"), "[ti:\xC3\xA9t\xC3\xA9]\n"},
        PatchCase{"lfOnly", "[ti:a]\n[ar:b]\n", TitlePatch(u"New"), "[ti:New]\n[ar:b]\n"},
        PatchCase{"caseOfTag", "[TI:a]\r\n", TitlePatch(u"b"), "[TI:b]\r\n"},
        PatchCase{"lastBracket", "[ti:a]b]\r\n", TitlePatch(u"c"), "[ti:c]\r\n"},
        PatchCase{"bracketBracket", "[ti:a][ar:b]\r\n", TitlePatch(u"c"), "[ti:c][ar:b]\r\n"},
        PatchCase{"unclosedGetsALine", "[ti:a\r\n", TitlePatch(u"c"), "[ti:c]\r\n[ti:a\r\n"},
        PatchCase{"lineBreakInValue", "[ti:a]\r\n", TitlePatch(u"x\r\n[offset:9999]"), "[ti:x  [offset:9999]]\r\n"},
        PatchCase{"offset", "[offset:0]\r\n[00:01.00]x", OffsetPatch(-250), "[offset:-250]\r\n[00:01.00]x"},
        PatchCase{"missingInReverseOrder", "x", MissingTags(), "[ar:A]\r\n[ti:T]\r\nx"}),
    [](const auto& info) { return info.param.name; });

TEST(LrcHeaderPatchUtf16, PatchesUtf16Text) {
  std::string buffer = Utf16File(u"[ti:old]\r\n[00:01.00]\u4F60");
  CLyricsTagReader::PatchLrcHeader(buffer, false, TitlePatch(u"\u6B4C"));
  EXPECT_EQ(buffer, Utf16File(u"[ti:\u6B4C]\r\n[00:01.00]\u4F60"));

  buffer = Utf16File(u"[00:01.00]x");
  CLyricsTagReader::PatchLrcHeader(buffer, false, OffsetPatch(300));
  EXPECT_EQ(buffer, Utf16File(u"[offset:300]\r\n[00:01.00]x"));

  buffer = WideToUtf16Le(u"[ti:a]");
  CLyricsTagReader::PatchLrcHeader(buffer, true, TitlePatch(u"b"));
  EXPECT_EQ(buffer, WideToUtf16Le(u"[ti:b]"));

  // Big-endian text is patched in its own byte order.
  buffer = "\xFE\xFF" + WideToUtf16As(u"[ti:old]\r\n[00:01.00]\u4F60", kBomUtf16Be);
  CLyricsTagReader::PatchLrcHeader(buffer, false, TitlePatch(u"\u6B4C"));
  EXPECT_EQ(buffer, "\xFE\xFF" + WideToUtf16As(u"[ti:\u6B4C]\r\n[00:01.00]\u4F60", kBomUtf16Be));
}

TEST(LrcHeaderPatchEncoding, NewEncodingSetsTheMark) {
  LyricsHeaderPatch p;
  p.encodingName = u"utf-8";
  std::string buffer = "[Encoding:gb2312]\r\nx";
  // Naming utf-8 adds a UTF-8 mark in front, and naming big5 afterwards takes it away.
  CLyricsTagReader::PatchLrcHeader(buffer, false, p);
  EXPECT_EQ(buffer, "\xEF\xBB\xBF[Encoding:utf-8]\r\nx");
  p.encodingName = u"big5";
  CLyricsTagReader::PatchLrcHeader(buffer, false, p);
  EXPECT_EQ(buffer, "[Encoding:big5]\r\nx");
}

TEST(TextHeaderPatch, ReplacesAndInsertsHeaderLinesAtLineStartsOnly) {
  LyricsHeaderPatch p;
  p.title = u"New";
  p.album = u"LP";
  std::string buffer = "Title: Old\r\nSubtitle: keep\r\nline\r\n";
  // Only names at the start of a line count. "Title: Old" is replaced and the missing Album line
  // goes at the top, while "Title:" in mid-line is ignored, so a new Title line is inserted.
  CLyricsTagReader::PatchTextHeader(buffer, false, p);
  EXPECT_EQ(buffer, "Album: LP\r\nTitle: New\r\nSubtitle: keep\r\nline\r\n");

  buffer = "line with Title: inside\r\n";
  CLyricsTagReader::PatchTextHeader(buffer, false, TitlePatch(u"T"));
  EXPECT_EQ(buffer, "Title: T\r\nline with Title: inside\r\n");
}

TEST(TagReading, ReadsLrcTagsThenTextHeaders) {
  std::u16string title, artist, key;
  CLyricsTagReader r;
  r.title = &title;
  r.artist = &artist;
  r.key = &key;
  // Read trims the spaces around a tag value, unlike the CKzData parser, and decodes it with the
  // code page named by the Encoding tag.
  r.Read("[Encoding:big5]\r\n[ti: \xA4\x5D ]\r\n[key:k1]\r\n", false, false, 0);
  EXPECT_EQ(r.codePageId, 5);
  EXPECT_EQ(title, u"\u4E5F");
  EXPECT_EQ(key, u"k1");
  EXPECT_EQ(artist, u"");

  CLyricsTagReader t;
  t.title = &title;
  t.artist = &artist;
  // With no LRC tags the "Title:" and "Artist:" header lines are read, and the UTF-8 mark is
  // recorded in bomKind.
  t.Read("\xEF\xBB\xBFTitle: caf\xC3\xA9\r\nArtist: B\r\n", false, false, 0);
  EXPECT_EQ(t.bomKind, kBomUtf8);
  EXPECT_EQ(title, u"caf\u00E9");
  EXPECT_EQ(artist, u"B");

  CLyricsTagReader u;
  u.title = &title;
  u.Read(Utf16File(u"[ti:\u6B4C]"), false, false, 0);
  EXPECT_EQ(title, u"\u6B4C");
}

TEST(TagReading, EncodingFromTagOrHeaderLine) {
  CLyricsTagReader r;
  // The name is taken as written, with its case kept and the space trimmed, from either a tag or
  // an "encoding:" line; text with neither resets it to empty.
  r.ReadEncoding("[encoding:Big5]\r\n", false);
  EXPECT_EQ(r.encodingName, u"Big5");
  r.ReadEncoding("encoding: shift_jis\r\nx", false);
  EXPECT_EQ(r.encodingName, u"shift_jis");
  r.ReadEncoding("x", false);
  EXPECT_EQ(r.encodingName, u"");
}

TEST(PatchFile, ReplacesTheFileAndFailsWithoutOne) {
  TempDir dir;
  WriteFileBytes(dir.File("a.lrc"), "[ti:a]\r\n");
  ASSERT_EQ(CLyricsTagReader::PatchLrcFile(PathFromNative(dir.File("a.lrc")), TitlePatch(u"b")), kOk);
  EXPECT_EQ(ReadFileBytes(dir.File("a.lrc")), "[ti:b]\r\n");
  // A file that does not exist gives a result other than kOk.
  EXPECT_NE(CLyricsTagReader::PatchLrcFile(PathFromNative(dir.File("none.lrc")), TitlePatch(u"b")), kOk);
}

}  // namespace
}  // namespace cz::test
