// The document loaded from lyrics frames and the Lyrics3v2 tag, and "song://" addresses.
#include <gtest/gtest.h>

#include "lyrics/encoding.h"
#include "lyrics/kz_data.h"
#include "lyrics/tags/embedded_lyrics.h"
#include "lyrics/tags/lyrics3v2.h"
#include "platform/codepage.h"
#include "base/text.h"
#include "song_files.h"

namespace cz {
namespace {

using test::TempDir;

// Text makes a timed entry holding raw bytes; Break makes an entry whose second field is true,
// which LoadSylt treats as a line break.
SyltEntry Text(uint32_t time, const char* bytes) { return {time, false, bytes, {}}; }
SyltEntry Break() { return {0, true, {}, {}}; }

// Every test record uses language "eng"; oneEntryPerLine controls how entries are grouped into
// lines.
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
  // A break entry splits the lines, with no break both entries become fragments of one line, and
  // oneEntryPerLine gives each entry its own line.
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
    // In every case the first line begins at the first entry's time, 1000.
    EXPECT_EQ(doc.GetLine(0)->begin, 1000) << c.name;
  }
}

TEST(LoadSylt, DescriptionHeaderGivesTitleArtistAndEncoding) {
  SyltRecord r = Record({Text(500, "\xB8\xE8")}, true);  // "歌" in GBK
  // The "key: value" lines at the start of the description set the encoding, artist and title; the
  // final "Notes" line is not a header.
  r.description = "encoding: gb2312\r\nArtist: Someone\r\nTitle: Song\r\nNotes";
  CKzData doc;
  ASSERT_EQ(LoadSylt(doc, r, false, 0), kOk);
  EXPECT_EQ(doc.Title(), u"Song");
  EXPECT_EQ(doc.Artist(), u"Someone");
  EXPECT_EQ(doc.GetLine(0)->JoinedText(), u"\u6B4C");
  // Saved again: the header lines in front of the description, in that order.
  const SyltRecord back = BuildSyltRecord(doc, doc.TextForm(), doc.CodePageId());
  // rfind with position 0 is a starts-with test.
  EXPECT_EQ(back.description.rfind("encoding: gb2312\r\nArtist: Someone\r\nTitle: Song\r\n", 0), 0u)
      << back.description;
  ASSERT_EQ(back.entries.size(), 1u);
  EXPECT_EQ(back.entries[0].bytes, "\xB8\xE8");
}

// Lyrics fixtures made by iconv: NAME.lrc in a legacy encoding, NAME.txt its lines in UTF-8.
std::vector<std::string> LegacyLines(const std::string& name, const char* ext) {
  std::vector<std::string> lines;
  const std::string bytes = test::ReadFileBytes(test::DataPath("encoding/legacy/" + name + ext));
  // The file is split at LF with any CR before it dropped; for .lrc everything up to the first ']'
  // is removed, and a line without one is left whole.
  for (size_t at = 0; at < bytes.size();) {
    size_t end = bytes.find('\n', at);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (ext == std::string(".lrc")) line.erase(0, line.find(']') + 1);  // the time stamp
    lines.push_back(line);
    at = end + 1;
  }
  return lines;
}

// ID3v2 says byte text is Latin-1: only a double-byte East Asian page recognised in it overrides
// that; Cyrillic bytes stay what the format and the system code page make of them.
TEST(EmbeddedByteText, OnlyAnEastAsianPageOverridesTheDeclaredLatin1) {
  // Code page 0 returns to the locale default; detection is only tested when nothing else is set.
  SetSystemCodePage(0);
  if (!SystemCodePageIsLocaleDefault()) GTEST_SKIP() << "the system code page is set: no detection";
  struct Case {
    const char* name;
    bool sylt;
    int row;
  };
  // row is the encoding index the document should report; 0 means the declared Latin-1 stands.
  const Case cases[] = {
      {"zh-gbk", false, 4}, {"ja-sjis", true, 9}, {"zh-big5", true, 5}, {"ru-1251", false, 0}, {"pl-1250", true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> bytes = LegacyLines(c.name, ".lrc");
    const std::vector<std::string> utf8 = LegacyLines(c.name, ".txt");
    CKzData doc;
    if (c.sylt) {
      SyltRecord r = Record({}, true);
      // The title is taken from the second line, so the description goes through the same
      // detection as the entries.
      r.description = "Title: " + bytes[1] + "\r\n";
      for (size_t i = 0; i < bytes.size(); ++i)
        r.entries.push_back({static_cast<uint32_t>(1000 * i), false, bytes[i], {}});
      ASSERT_EQ(LoadSylt(doc, r, false, 0), kOk);
    } else {
      UsltRecord r;
      // The USLT text is every line joined with CRLF.
      for (const std::string& line : bytes) r.text += line + "\r\n";
      ASSERT_EQ(LoadUslt(doc, r, false, 0), kOk);
    }
    const int systemRow = EncodingIndexByCodePage(SystemCodePage());
    // If the locale's own page is the expected one, the bytes decode correctly anyway and the
    // override cannot be told apart, so the case is skipped.
    if (c.row != 0 && c.row == systemRow) continue;  // this locale reads it anyway
    EXPECT_EQ(doc.CodePageId(), c.row);
    ASSERT_EQ(doc.GetLineCount(), static_cast<int>(utf8.size()));
    for (size_t i = 0; i < utf8.size(); ++i)
      EXPECT_EQ(doc.GetLine(static_cast<int>(i))->JoinedText(),
                c.row != 0 ? U16(utf8[i]) : DecodeCodePage(0, bytes[i]));
    if (c.sylt && c.row != 0) EXPECT_EQ(doc.Title(), U16(utf8[1]));
  }
}

TEST(SongAddress, LoadAndSaveThroughTheDocument) {
  InstallEmbeddedLyrics();
  TempDir dir;
  const std::string song = dir.File("Artist - Title.mp3");
  const std::string audio = test::MakeMp3(song);
  // Writes a SYLT frame in "fra" with entries at 100 and 900 ms, and a USLT frame in "eng".
  test::MutagenWrite(song, 4,
                     R"({"sylt": [{"encoding": 1, "lang": "fra", "text": [["Un", 100], ["Deux", 900]]}],
                         "uslt": [{"encoding": 0, "lang": "eng", "text": "Plain one\nPlain two"}]})");
  const std::u16string path = PathFromNative(song);
  CKzData doc;
  // The address selects the SYLT frame in the language "fra".
  ASSERT_EQ(doc.Load(path, -1, u"song://id3v2/sylt/fra", false, 0), kOk);
  EXPECT_EQ(doc.SourceKind(), kSourceId3Sylt);
  ASSERT_EQ(doc.GetLineCount(), 2);
  EXPECT_EQ(doc.GetLine(1)->JoinedText(), u"Deux");
  doc.SetOffset(-100);  // everything 100 ms later
  ASSERT_TRUE(doc.IsModified());
  ASSERT_EQ(doc.Save(), kOk);
  // The offset is stored into the frame: 100 and 900 become 200 and 1000.
  EXPECT_NE(test::MutagenDump(song).find(R"([["Un", 200], ["Deux", 1000]])"), std::string::npos);

  ASSERT_EQ(doc.Load(path, -1, u"song://id3v2/uslt/eng", false, 0), kOk);
  EXPECT_EQ(doc.SourceKind(), kSourceId3Uslt);
  ASSERT_GE(doc.GetLineCount(), 2);
  // No USLT frame exists in "deu", so the load returns kNotFound.
  EXPECT_EQ(doc.Load(path, -1, u"song://id3v2/uslt/deu", false, 0), kNotFound);
  // Saving rewrote only the ID3v2 tag; the audio bytes after it are unchanged.
  EXPECT_EQ(test::AfterId3v2(test::ReadFileBytes(song)), audio);
}

TEST(SongAddress, EmptyLyrics3v2FieldAsksTheUserToSearch) {
  InstallEmbeddedLyrics();
  TempDir dir;
  const std::string song = dir.File("empty.mp3");
  test::MakeMp3(song);
  ASSERT_EQ(CLyrics3v2::WriteLyrics(PathFromNative(song), ""), kOk);
  CKzData doc;
  // An empty Lyrics3v2 field fails with kLastErrorText and a message asking the user to search.
  EXPECT_EQ(doc.Load(PathFromNative(song), -1, u"song://lyrics3v2", false, 0), kLastErrorText);
  EXPECT_NE(LastErrorText().find(u"The embedded lyrics is empty"), std::u16string::npos);

  CKzData lyrics;
  ASSERT_EQ(lyrics.LoadText("[ti:Rain]\n[00:02.00]Hello\n", true, false, false, 0), kOk);
  // After a document is saved as UTF-8 into the tag, loading it back gives the title and the line
  // starting at 2000 ms.
  ASSERT_EQ(SaveLyrics3v2(lyrics, PathFromNative(song), kTextFormUtf8, 0), kOk);
  ASSERT_EQ(doc.Load(PathFromNative(song), -1, u"song://lyrics3v2", false, 0), kOk);
  EXPECT_EQ(doc.SourceKind(), kSourceLyrics3v2);
  EXPECT_EQ(doc.Title(), u"Rain");
  ASSERT_EQ(doc.GetLineCount(), 1);
  EXPECT_EQ(doc.GetLine(0)->begin, 2000);
}

}  // namespace
}  // namespace cz
