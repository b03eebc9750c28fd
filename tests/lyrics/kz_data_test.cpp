/*
 * Exercises CKzData as a whole: how lyrics addresses are classified, what an empty document
 * reports, how lyrics load from files and song addresses, how saving chooses between patching and
 * rewriting, and how the time-ordered and file-ordered line lists stay in step. Saves are checked
 * byte by byte against files in a TempDir, so each test shows which part of a file a given change
 * rewrites. The embedded-lyrics handler is a static hook shared by every CKzData, so the test that
 * installs a fake one resets it to null before it returns.
 */
#include <gtest/gtest.h>

#include <random>

#include "lyrics/encoding.h"
#include "lyrics/kz_data.h"
#include "base/result.h"
#include "lyrics_test_util.h"
#include "test_support.h"

namespace cz::test {
namespace {

// Converts a native TempDir path into the UTF-16 form that the document's path arguments take.
std::u16string P(const std::string& path) { return PathFromNative(path); }

// One table row: an address and the source kind that ClassifyLyricsUrl should return for it.
struct UrlCase {
  const char16_t* url;
  int kind;
};
class LyricsAddress : public ::testing::TestWithParam<UrlCase> {};

TEST_P(LyricsAddress, IsClassifiedWithoutCase) {
  EXPECT_EQ(CKzData::ClassifyLyricsUrl(GetParam().url), GetParam().kind);
}

// The upper-case SYLT row shows that the scheme and tag parts match regardless of case. An empty
// address gives kSourceNone, a plain path counts as a file, and a song address with an
// unrecognised tag gives kSourceUnknownSong rather than an error.
INSTANTIATE_TEST_SUITE_P(Table, LyricsAddress,
                         ::testing::Values(UrlCase{u"", kSourceNone}, UrlCase{u"/music/a.lrc", kSourceFile},
                                           UrlCase{u"song://lyrics3v2", kSourceLyrics3v2},
                                           UrlCase{u"SONG://ID3V2/SYLT/eng/", kSourceId3Sylt},
                                           UrlCase{u"song://id3v2/uslt/eng/x", kSourceId3Uslt},
                                           UrlCase{u"song://ape", kSourceUnknownSong}));

// A fresh document has nothing to save, so Save fails and SaveAs reports that no lyrics are open.
// Its defaults are LRC format, a file source, no loaded format and the fixed description and
// language in Info.
TEST(KzDataLifecycle, EmptyDocumentAnswersPlainly) {
  CKzData doc;
  EXPECT_EQ(doc.Save(), kFailed);
  EXPECT_EQ(doc.SaveAs(u"/tmp/x.lrc", 0), kNoLyricsOpened);
  EXPECT_EQ(doc.Format(), kFormatLrc);
  EXPECT_EQ(doc.LoadedFormat(), kFormatNone);
  EXPECT_EQ(doc.SourceKind(), kSourceFile);
  EXPECT_EQ(doc.Info().description, u"Lyrics was Saved by Cadenzo.");
  EXPECT_EQ(doc.Info().language, u"eng");
  EXPECT_FALSE(doc.IsModified());
}

// An unsupported song address still records the song path and the address, so a later reload has
// them, but the document stays unloaded. SYLT without an embedded handler and .kar files fail the
// same way, while a missing file gets its own code.
TEST(KzDataLoad, UnsupportedAddressesKeepTheSongForReload) {
  TempDir dir;
  CKzData doc;
  EXPECT_EQ(doc.Load(u"/music/song.mp3", 1000, u"song://ape/x", false, 0), kFileNotSupported);
  EXPECT_EQ(doc.SourceKind(), kSourceUnknownSong);
  EXPECT_EQ(doc.SongPath(), u"/music/song.mp3");
  EXPECT_EQ(doc.GetLyricsPath(), u"song://ape/x");
  EXPECT_FALSE(doc.IsLoaded());
  EXPECT_EQ(doc.Load(u"/music/song.mp3", 1000, u"song://id3v2/sylt/eng/", false, 0), kFileNotSupported);
  EXPECT_EQ(doc.OpenFile(P(dir.File("a.kar")), false, 0), kFileNotSupported);
  EXPECT_EQ(doc.OpenFile(P(dir.File("missing.lrc")), false, 0), kFileNotExist);
}

TEST(KzDataLoad, LoadReadsTheFileAndReloadForcesAnEncoding) {
  TempDir dir;
  // The file holds raw single bytes, so the text it yields depends on the code page passed to Load
  // (4 here).
  WriteFileBytes(dir.File("a.lrc"), "[ti:\xC4\xE3]\r\n[00:01.00]\xC4\xE3\xBA\xC3\r\n");
  CKzData doc;
  ASSERT_EQ(doc.Load(u"/music/a.mp3", 60000, P(dir.File("a.lrc")), true, 4), kOk);
  EXPECT_TRUE(doc.IsLoaded());
  EXPECT_EQ(doc.Title(), u"\u4F60");
  EXPECT_EQ(doc.GetLine(0)->fragments[0].text, u"\u4F60\u597D");
  // Reloading with code page 17 decodes the same bytes so that each byte becomes the code point of
  // equal value. Reload keeps the song path from the first Load.
  ASSERT_EQ(doc.Reload(true, 17), kOk);
  EXPECT_EQ(doc.CodePageId(), 17);
  EXPECT_EQ(doc.GetLine(0)->fragments[0].text, u"\u00C4\u00E3\u00BA\u00C3");
  EXPECT_EQ(doc.SongPath(), u"/music/a.mp3");
}

// SaveAs picks the writer from the extension regardless of case: .srt is refused, .SNC writes 5 s
// as the eight digits 00000500 with the text on its own line, and .LRC with text form 2 writes a
// three-byte prefix before the text.
TEST(KzDataSave, SaveAsChoosesTheWriterByExtension) {
  TempDir dir;
  CKzData doc;
  ASSERT_EQ(LoadLrc(doc, "[00:05.00]Hi\r\n"), kOk);
  EXPECT_EQ(doc.SaveAs(P(dir.File("out.srt")), 0), kUnknownLyricsType);
  EXPECT_EQ(doc.SaveAs(P(dir.File("out.SNC")), 0), kOk);
  const std::string snc = ReadFileBytes(dir.File("out.SNC"));
  EXPECT_NE(snc.find("00000500"), std::string::npos);
  EXPECT_TRUE(snc.ends_with("\r\nHi\r\n"));
  EXPECT_EQ(doc.SaveAs(P(dir.File("OUT.LRC")), 2), kOk);
  EXPECT_EQ(ReadFileBytes(dir.File("OUT.LRC")), "\xEF\xBB\xBF[00:05.00]Hi\r\n");
  // A successful SaveAs makes the new file the lyrics path and its text form the current one.
  EXPECT_EQ(doc.GetLyricsPath(), P(dir.File("OUT.LRC")));
  EXPECT_EQ(doc.TextForm(), 2);
  // When the folder does not exist the result is kLastErrorText, and the message names the path
  // followed by the system's reason.
  EXPECT_EQ(doc.SaveAs(P(dir.File("no/such/folder/x.lrc")), 0), kLastErrorText);
  EXPECT_NE(
      LastErrorText().find(P(dir.File("no/such/folder/x.lrc")) + u": no new file can be made in its folder: No such"),
      std::u16string::npos)
      << U8(LastErrorText());
}

// A change to the offset alone rewrites only the offset tag in place. Mixed line endings, trailing
// spaces and an unknown tag all survive byte for byte.
TEST(KzDataSave, OffsetChangeRewritesOnlyTheOffsetTag) {
  TempDir dir;
  const std::string original = "[ti:Song]\n[offset:100]\r\n[00:01.00]a  \n[zz:keep me]\n";
  WriteFileBytes(dir.File("a.lrc"), original);
  CKzData doc;
  ASSERT_EQ(doc.OpenFile(P(dir.File("a.lrc")), false, 0), kOk);
  // Saving with no modification still returns kOk.
  EXPECT_EQ(doc.Save(), kOk);  // nothing changed
  doc.SetOffset(-250);
  EXPECT_TRUE(doc.IsModified());
  ASSERT_EQ(doc.Save(), kOk);
  EXPECT_FALSE(doc.IsModified());
  EXPECT_EQ(ReadFileBytes(dir.File("a.lrc")), "[ti:Song]\n[offset:-250]\r\n[00:01.00]a  \n[zz:keep me]\n");
}

// A header change is patched in as a new tag line ending in CRLF and leaves the other lines
// untouched. A content change rewrites every line with CRLF endings.
TEST(KzDataSave, HeaderChangesArePatchedAndContentChangesRewrite) {
  TempDir dir;
  WriteFileBytes(dir.File("a.lrc"), "[00:01.00]a\n[00:02.00]b\n");
  CKzData doc;
  ASSERT_EQ(doc.OpenFile(P(dir.File("a.lrc")), false, 0), kOk);
  doc.SetTitle(u"New");
  doc.SetModified(kModifiedTitle);
  ASSERT_EQ(doc.Save(), kOk);
  EXPECT_EQ(ReadFileBytes(dir.File("a.lrc")), "[ti:New]\r\n[00:01.00]a\n[00:02.00]b\n");

  doc.ShiftFrom(1, 1000);
  doc.SetModified(kModifiedContent);
  ASSERT_EQ(doc.Save(), kOk);
  EXPECT_EQ(ReadFileBytes(dir.File("a.lrc")), "[ti:New]\r\n[00:01.00]a\r\n[00:03.00]b\r\n");
}

// Plain text has no place for an offset, so Save fails with a message and leaves both the file and
// the modified state unchanged. With the offset back at 0, an artist change is written as a
// prefixed first line.
TEST(KzDataSave, PlainTextCannotHoldAnOffset) {
  TempDir dir;
  WriteFileBytes(dir.File("a.txt"), "one\r\ntwo\r\n");
  CKzData doc;
  ASSERT_EQ(doc.OpenFile(P(dir.File("a.txt")), false, 0), kOk);
  EXPECT_EQ(doc.Format(), kFormatText);
  doc.SetOffset(500);
  EXPECT_EQ(doc.Save(), kLastErrorText);
  EXPECT_NE(LastErrorText().find(u"only LRC lyrics keep an offset"), std::u16string::npos);
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(ReadFileBytes(dir.File("a.txt")), "one\r\ntwo\r\n");
  doc.SetOffset(0);
  doc.SetArtist(u"Band");
  doc.SetModified(kModifiedArtist);
  ASSERT_EQ(doc.Save(), kOk);
  EXPECT_EQ(ReadFileBytes(dir.File("a.txt")), "Artist: Band\r\none\r\ntwo\r\n");
}

// An embedded source cannot patch a single header, so marking the title modified also sets
// kModifiedContent. The handler's Save runs once, returns kOk only for the USLT kind, and success
// clears the modified state.
TEST(KzDataSave, EmbeddedSourcesMarkContentChanged) {
  class FakeTags : public IEmbeddedLyrics {
   public:
    int saves = 0;
    // Loading the fixed LRC text through LoadText fills the document, while the source kind still
    // comes from the address.
    Result Load(CKzData& doc, int, std::u16string_view, std::u16string_view, bool, int) override {
      return doc.LoadText("[00:01.00]tagged", false, false, false, 0);
    }
    Result Save(CKzData&, int kind) override {
      ++saves;
      return kind == kSourceId3Uslt ? kOk : kFailed;
    }
  } tags;
  CKzData::SetEmbeddedLyrics(&tags);
  CKzData doc;
  ASSERT_EQ(doc.Load(u"/m/a.mp3", 60000, u"song://id3v2/uslt/eng/", false, 0), kOk);
  EXPECT_EQ(doc.SourceKind(), kSourceId3Uslt);
  doc.SetModified(kModifiedTitle);
  EXPECT_EQ(doc.ModifiedBits(), kModifiedTitle | kModifiedContent);
  EXPECT_EQ(doc.Save(), kOk);
  EXPECT_EQ(tags.saves, 1);
  EXPECT_FALSE(doc.IsModified());
  // Unhooks the fake so that later tests, which share the static hook, never reach this local
  // object after it is destroyed.
  CKzData::SetEmbeddedLyrics(nullptr);
}

// Little-endian UTF-16 without a mark is read when the third flag is set. The untimed line before
// the tagged one still counts as a line, and TextsOf reports the texts as UTF-8.
TEST(KzDataText, LoadTextReadsUtf16WithoutMark) {
  CKzData doc;
  doc.SetSongLength(60000);
  const std::string text = WideToUtf16Le(u"[ti:\u6B4C]\r\n\u4F60\r\n[00:05.00]\u597D");
  ASSERT_EQ(doc.LoadText(text, false, true, false, 0), kOk);
  EXPECT_EQ(doc.TextForm(), kTextFormUtf16);
  EXPECT_EQ(doc.Title(), u"\u6B4C");
  EXPECT_EQ(TextsOf(doc), (std::vector<std::string>{"\xE4\xBD\xA0", "\xE5\xA5\xBD"}));
  EXPECT_TRUE(doc.IsLoaded());
}

// With a fixed seed, inserting 60 lines as one batch must give the same file order, texts and
// times as inserting a copy of each line singly. Begin times repeat often, since only 20 values
// are drawn.
TEST(KzDataLines, InsertingManyAtOnceMatchesInsertingOneByOne) {
  std::mt19937 rng(3);
  for (int round = 0; round < 20; ++round) {
    std::vector<std::unique_ptr<LyricsLine>> batch;
    CKzData single, many;
    for (int i = 0; i < 60; ++i) {
      auto line = MakeLine(static_cast<int32_t>(rng() % 20) * 1000, kUnknownTime, std::u16string(1, u'a' + i % 26));
      // About one line in five becomes verbatim with its own text, which mixes untimed entries
      // into the file order.
      if (rng() % 5 == 0) {
        line->kind = kLineVerbatim;
        line->text = u"v" + std::u16string(1, u'0' + i % 10);
      }
      single.InsertLineByTime(std::make_unique<LyricsLine>(*line));
      batch.push_back(std::move(line));
    }
    many.InsertLinesByTime(std::move(batch));
    ASSERT_EQ(FileOrderOf(many), FileOrderOf(single));
    ASSERT_EQ(TextsOf(many), TextsOf(single));
    ASSERT_EQ(TimesOf(many), TimesOf(single));
  }
}

// Insertion puts the line before the first line with a later begin rather than at a sorted
// position. With late (5 s) stored ahead of early (1 s), the 3 s line goes to the front of both
// lists.
TEST(KzDataLines, InsertingByTimeGoesBeforeTheFirstLaterLineEvenOutOfOrder) {
  CKzData doc;
  doc.AppendLine(MakeLine(5000, 6000, u"late"));
  doc.AppendLine(MakeLine(1000, 2000, u"early"));
  doc.InsertLineByTime(MakeLine(3000, 4000, u"new"));
  EXPECT_EQ(TextsOf(doc), (std::vector<std::string>{"new", "late", "early"}));
  EXPECT_EQ(FileOrderOf(doc), (std::vector<std::string>{"0:new", "0:late", "0:early"}));
}

// RemoveLine(0) drops a from both lists, the [x:y] tag line stays in file order only, and index 9
// is out of range and changes nothing.
TEST(KzDataLines, RemoveLineTakesItOutOfBothLists) {
  CKzData doc;
  ASSERT_EQ(LoadLrc(doc, "[00:01.00]a\n[x:y]\n[00:02.00]b"), kOk);
  doc.RemoveLine(0);
  doc.RemoveLine(9);
  EXPECT_EQ(FileOrderOf(doc), (std::vector<std::string>{"1:[x:y]", "0:b"}));
  EXPECT_EQ(doc.GetLineCount(), 1);
}

}  // namespace
}  // namespace cz::test
