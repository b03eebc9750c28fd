// The document loaded from lyrics frames and the Lyrics3v2 tag, and "song://" addresses.
#include <gtest/gtest.h>

#include "lyrics/encoding.h"
#include "lyrics/kz_data.h"
#include "lyrics/tags/embedded_lyrics.h"
#include "lyrics/tags/lyrics3v2.h"
#include "platform/text.h"
#include "song_files.h"

namespace cz {
namespace {

using test::TempDir;

SyltEntry Text(uint32_t time, const char* bytes) { return {time, false, bytes, {}}; }
SyltEntry Break() { return {0, true, {}, {}}; }

SyltRecord Record(std::vector<SyltEntry> entries, bool oneEntryPerLine) {
  SyltRecord r;
  r.language = "eng";
  r.entries = std::move(entries);
  r.oneEntryPerLine = oneEntryPerLine;
  return r;
}

TEST(LoadSylt, LineBreaksAndOneEntryPerLineShapeTheLines) {
  struct Case {
    const char* name;
    SyltRecord record;
    std::vector<std::vector<std::u16string>> lines;
  };
  const Case cases[] = {
      {"break between", Record({Text(1000, "A"), Break(), Text(3000, "B")}, false), {{u"A"}, {u"B"}}},
      {"no break", Record({Text(1000, "A"), Text(3000, "B")}, false), {{u"A", u"B"}}},
      {"entry per line", Record({Text(1000, "A"), Text(3000, "B")}, true), {{u"A"}, {u"B"}}},
  };
  for (const auto& c : cases) {
    CKzData doc;
    ASSERT_EQ(LoadSylt(doc, c.record, false, 0), kOk);
    ASSERT_EQ(doc.GetLineCount(), static_cast<int>(c.lines.size())) << c.name;
    for (size_t i = 0; i < c.lines.size(); ++i) {
      const LyricsLine* line = doc.GetLine(static_cast<int>(i));
      ASSERT_EQ(line->fragments.size(), c.lines[i].size()) << c.name;
      for (size_t f = 0; f < c.lines[i].size(); ++f) EXPECT_EQ(line->fragments[f].text, c.lines[i][f]) << c.name;
    }
    EXPECT_EQ(doc.GetLine(0)->begin, 1000) << c.name;
  }
}

TEST(LoadSylt, DescriptionHeaderGivesTitleArtistAndEncoding) {
  SyltRecord r = Record({Text(500, "\xB8\xE8")}, true);  // "歌" in GBK
  r.description = "encoding: gb2312\r\nArtist: Someone\r\nTitle: Song\r\nNotes";
  CKzData doc;
  ASSERT_EQ(LoadSylt(doc, r, false, 0), kOk);
  EXPECT_EQ(doc.Title(), u"Song");
  EXPECT_EQ(doc.Artist(), u"Someone");
  EXPECT_EQ(doc.GetLine(0)->JoinedText(), u"\u6B4C");
  // Saved again: the header lines in front of the description, in that order.
  const SyltRecord back = BuildSyltRecord(doc, doc.TextForm(), doc.CodePageId());
  EXPECT_EQ(back.description.rfind("encoding: gb2312\r\nArtist: Someone\r\nTitle: Song\r\n", 0), 0u) << back.description;
  ASSERT_EQ(back.entries.size(), 1u);
  EXPECT_EQ(back.entries[0].bytes, "\xB8\xE8");
}

TEST(SongAddress, LoadAndSaveThroughTheDocument) {
  InstallEmbeddedLyrics();
  TempDir dir;
  const std::string song = dir.File("Artist - Title.mp3");
  const std::string audio = test::MakeMp3(song);
  test::MutagenWrite(song, 4,
                     R"({"sylt": [{"encoding": 1, "lang": "fra", "text": [["Un", 100], ["Deux", 900]]}],
                         "uslt": [{"encoding": 0, "lang": "eng", "text": "Plain one\nPlain two"}]})");
  const std::u16string path = PathFromNative(song);
  CKzData doc;
  ASSERT_EQ(doc.Load(path, -1, u"song://id3v2/sylt/fra", false, 0), kOk);
  EXPECT_EQ(doc.SourceKind(), kSourceId3Sylt);
  ASSERT_EQ(doc.GetLineCount(), 2);
  EXPECT_EQ(doc.GetLine(1)->JoinedText(), u"Deux");
  doc.SetOffset(-100);  // everything 100 ms later
  ASSERT_TRUE(doc.IsModified());
  ASSERT_EQ(doc.Save(), kOk);
  EXPECT_NE(test::MutagenDump(song).find(R"([["Un", 200], ["Deux", 1000]])"), std::string::npos);

  ASSERT_EQ(doc.Load(path, -1, u"song://id3v2/uslt/eng", false, 0), kOk);
  EXPECT_EQ(doc.SourceKind(), kSourceId3Uslt);
  ASSERT_GE(doc.GetLineCount(), 2);
  EXPECT_EQ(doc.Load(path, -1, u"song://id3v2/uslt/deu", false, 0), kNotFound);
  EXPECT_EQ(test::AfterId3v2(test::ReadFileBytes(song)), audio);
}

TEST(SongAddress, EmptyLyrics3v2FieldAsksTheUserToSearch) {
  InstallEmbeddedLyrics();
  TempDir dir;
  const std::string song = dir.File("empty.mp3");
  test::MakeMp3(song);
  ASSERT_EQ(CLyrics3v2::WriteLyrics(PathFromNative(song), ""), kOk);
  CKzData doc;
  EXPECT_EQ(doc.Load(PathFromNative(song), -1, u"song://lyrics3v2", false, 0), kLastErrorText);
  EXPECT_NE(LastErrorText().find(u"The embedded lyrics is empty"), std::u16string::npos);

  CKzData lyrics;
  ASSERT_EQ(lyrics.LoadText("[ti:Rain]\n[00:02.00]Hello\n", true, false, false, 0), kOk);
  ASSERT_EQ(SaveLyrics3v2(lyrics, PathFromNative(song), kTextFormUtf8, 0), kOk);
  ASSERT_EQ(doc.Load(PathFromNative(song), -1, u"song://lyrics3v2", false, 0), kOk);
  EXPECT_EQ(doc.SourceKind(), kSourceLyrics3v2);
  EXPECT_EQ(doc.Title(), u"Rain");
  ASSERT_EQ(doc.GetLineCount(), 1);
  EXPECT_EQ(doc.GetLine(0)->begin, 2000);
}

}  // namespace
}  // namespace cz
