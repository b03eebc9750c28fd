// Lyrics3v2 tags and ID3v1: written by us and read by id3info, read from other tools' files.
#include <gtest/gtest.h>

#include "tags/id3v1.h"
#include "lyrics/tags/lyrics3v2.h"
#include "base/text.h"
#include "song_files.h"

namespace cz {
namespace {

using test::TempDir;

TEST(Lyrics3v2, WrittenTagIsReadByIdLibAndByUsAndKeepsTheId3v1Tag) {
  TempDir dir;
  const std::string song = dir.File("song.mp3");
  const std::string audio = test::MakeMp3(song);
  // With -1 the id3v2 tool writes an ID3v1 tag at the end, so no Lyrics3v2 tag exists yet.
  ASSERT_EQ(test::RunCommand("id3v2 -1 -t 'V1 Title' -a 'V1 Artist' -g 17 '" + song + "'"), 0);
  const std::string tagged = test::ReadFileBytes(song);
  const std::string id3v1 = tagged.substr(tagged.size() - 128);
  std::string read;
  EXPECT_EQ(CLyrics3v2::ReadLyrics(PathFromNative(song), read), kNoLyrics3v2Tag);

  const std::string lyrics = "[ti:Rain]\r\n[00:01.00]First line\r\n[00:02.00]Second line\r\n";
  ASSERT_EQ(CLyrics3v2::WriteLyrics(PathFromNative(song), lyrics), kOk);
  const std::string written = test::ReadFileBytes(song);
  // The Lyrics3v2 tag goes in front of the ID3v1 tag. All bytes before the last 128 stay as they
  // were, and the ID3v1 tag stays last.
  EXPECT_EQ(written.substr(0, tagged.size() - 128), tagged.substr(0, tagged.size() - 128));
  EXPECT_EQ(written.substr(written.size() - 128), id3v1);
  ASSERT_EQ(CLyrics3v2::ReadLyrics(PathFromNative(song), read), kOk);
  EXPECT_EQ(read, lyrics);
  std::string info;
  ASSERT_EQ(test::RunCommand("id3info '" + song + "'", &info), 0);
  EXPECT_NE(info.find("Lyrics3"), std::string::npos) << info;
  EXPECT_NE(info.find("[00:02.00]Second line"), std::string::npos) << info;
  EXPECT_NE(info.find("V1 Title"), std::string::npos) << info;

  // Again with other lyrics of the same length: replaced, not added; the size stays.
  std::string other = lyrics;
  // A one-character change keeps the length, so a replaced tag leaves the file size as it was,
  // while an added one would grow it.
  other[20] = 'X';
  ASSERT_EQ(CLyrics3v2::WriteLyrics(PathFromNative(song), other), kOk);
  EXPECT_EQ(test::ReadFileBytes(song).size(), written.size());
  ASSERT_EQ(CLyrics3v2::ReadLyrics(PathFromNative(song), read), kOk);
  EXPECT_EQ(read, other);
}

// When there is no ID3v1 tag, writing adds one. Its title and artist come from [ti] and [ar] when
// present, otherwise from the file name in the form "Artist - Title", and its genre is 255.
TEST(Lyrics3v2, SongWithoutId3v1GetsOneTitledFromTheLyricsOrTheFileName) {
  TempDir dir;
  struct Case {
    const char* file;
    std::string lyrics;
    const char* title;
    const char* artist;
  };
  const Case cases[] = {
      {"Blue Sky - Rain.mp3", "[ti:From Lyrics]\n[ar:Lyrics Artist]\n[00:01.00]x\n", "From Lyrics", "Lyrics Artist"},
      {"Blue Sky - Rain.mp3", "[00:01.00]x\n", "Rain", "Blue Sky"},
  };
  for (const auto& c : cases) {
    const std::string song = dir.File(c.file);
    const std::string audio = test::MakeMp3(song);
    ASSERT_EQ(CLyrics3v2::WriteLyrics(PathFromNative(song), c.lyrics), kOk);
    CID3v1 v1;
    ASSERT_TRUE(v1.Read(PathFromNative(song)));
    EXPECT_EQ(v1.title, c.title);
    EXPECT_EQ(v1.artist, c.artist);
    EXPECT_EQ(v1.genre, 255);
    EXPECT_EQ(test::ReadFileBytes(song).substr(0, audio.size()), audio);
  }
}

TEST(Lyrics3v2, RefusesWhatItCannotWriteSafely) {
  TempDir dir;
  const std::string song = dir.File("song.mp3");
  const std::string audio = test::MakeMp3(song);
  // 100000 bytes of lyrics are refused with an error naming the limit 99999, and the file is left
  // as it was. 99999 bytes are accepted.
  EXPECT_EQ(CLyrics3v2::WriteLyrics(PathFromNative(song), std::string(100000, 'a')), kLastErrorText);
  EXPECT_NE(LastErrorText().find(u"99999"), std::u16string::npos);
  EXPECT_EQ(test::ReadFileBytes(song), audio);
  EXPECT_EQ(CLyrics3v2::WriteLyrics(PathFromNative(song), std::string(99999, 'a')), kOk);

  const std::string flac = dir.File("song.flac");
  // The song.flac file is refused with kFileNotSupported.
  test::WriteFileBytes(flac, "fLaC" + std::string(200, '\0'));
  EXPECT_EQ(CLyrics3v2::WriteLyrics(PathFromNative(flac), "x"), kFileNotSupported);
}

TEST(Lyrics3v2, BrokenTagsAreRefusedOnReadingAndWriting) {
  TempDir dir;
  const std::string id3v1 = "TAG" + std::string(125, '\0');
  // The tag is "LYRICSBEGIN", an IND field of size 3 holding "110", a LYR field of size 5 holding
  // "hello", a 6-digit size and "LYRICS200". The size is 11 + 11 + 13 = 35: the begin mark and
  // both fields, but not the size or the end mark.
  const std::string good = "LYRICSBEGININD00003110LYR00005hello000035LYRICS200";
  struct Case {
    const char* name;
    std::string tail;
    Result expected;
    Result write;  // fields that do not add up are replaced with the whole tag
  };
  const Case cases[] = {
      {"good", good + id3v1, kOk, kOk},
      {"good without id3v1", good, kOk, kOk},
      {"size points elsewhere", "LYRICSBEGININD00003110LYR00005hello000036LYRICS200" + id3v1, kInvalidLyrics3v2,
       kInvalidLyrics3v2},
      {"size not digits", "LYRICSBEGININD00003110LYR00005hello0000x5LYRICS200" + id3v1, kInvalidLyrics3v2,
       kInvalidLyrics3v2},
      {"field size too large", "LYRICSBEGININD00003110LYR00009hello000035LYRICS200" + id3v1, kInvalidLyrics3v2, kOk},
      {"field size not digits", "LYRICSBEGININD00003110LYR0000.hello000035LYRICS200" + id3v1, kInvalidLyrics3v2, kOk},
      {"no tag", id3v1, kNoLyrics3v2Tag, kOk},
  };
  for (const auto& c : cases) {
    const std::string path = dir.File("t.mp3");
    // The 300 bytes of 0x55 stand in for audio, and every write must leave them untouched.
    const std::string bytes = std::string(300, '\x55') + c.tail;
    test::WriteFileBytes(path, bytes);
    std::string read;
    EXPECT_EQ(CLyrics3v2::ReadLyrics(PathFromNative(path), read), c.expected) << c.name;
    if (c.expected == kOk) {
      EXPECT_EQ(read, "hello") << c.name;
    }
    EXPECT_EQ(CLyrics3v2::WriteLyrics(PathFromNative(path), "new"), c.write) << c.name;
    if (c.write != kOk) {
      EXPECT_EQ(test::ReadFileBytes(path), bytes) << c.name;
      continue;
    }
    ASSERT_EQ(CLyrics3v2::ReadLyrics(PathFromNative(path), read), kOk) << c.name;
    EXPECT_EQ(read, "new") << c.name;
    EXPECT_EQ(test::ReadFileBytes(path).substr(0, 300), std::string(300, '\x55')) << c.name;
  }
}

TEST(Id3v1, FieldsAndGenreWrittenById3v2Tool) {
  TempDir dir;
  const std::string song = dir.File("v1.mp3");
  test::MakeMp3(song);
  // -T sets the track, -g the genre number and -c the comment.
  ASSERT_EQ(
      test::RunCommand("id3v2 -1 -t 'Title X' -a 'Artist Y' -A 'Album Z' -y 1999 -T 5 -g 139 -c 'note' '" + song + "'"),
      0);
  CID3v1 v1;
  ASSERT_TRUE(v1.Read(PathFromNative(song)));
  EXPECT_EQ(v1.title, "Title X");
  EXPECT_EQ(v1.artist, "Artist Y");
  EXPECT_EQ(v1.album, "Album Z");
  EXPECT_EQ(v1.year, "1999");
  EXPECT_EQ(v1.comment, "note");
  EXPECT_EQ(v1.track, 5);
  EXPECT_EQ(v1.genre, 139);
  EXPECT_EQ(CID3v1::GenreName(v1.genre).value(), u"Crossover");
}

TEST(Id3v1, GenreTableAgreesWithId3v2ToolsList) {
  std::string list;
  ASSERT_EQ(test::RunCommand("id3v2 -L", &list), 0);
  size_t pos = 0;
  int checked = 0;
  while (pos < list.size()) {
    const size_t end = list.find('\n', pos);
    const std::string line = list.substr(pos, end - pos);
    // A last line without a newline gives end == npos, so substr takes the rest and pos moves to
    // the end, stopping the loop.
    pos = end == std::string::npos ? list.size() : end + 1;
    const size_t colon = line.find(": ");
    // Only lines of the form "number: name" are checked.
    if (colon == std::string::npos) continue;
    const int number = std::stoi(line.substr(0, colon));
    const std::string name = line.substr(colon + 2);
    // Spelt here as Winamp's list spells them; corrected in that tool's list.
    if (number == 67 || number == 144) continue;
    ASSERT_TRUE(CID3v1::GenreName(number).has_value()) << number;
    EXPECT_EQ(U8(*CID3v1::GenreName(number)), name) << number;
    ++checked;
  }
  // Exactly 146 names listed by the tool must match the table.
  EXPECT_EQ(checked, 146);
  EXPECT_EQ(CID3v1::GenreName(67).value(), u"Psychadelic");
  EXPECT_EQ(CID3v1::GenreName(144).value(), u"Trash Metal");
  EXPECT_EQ(CID3v1::GenreName(141).value(), u"Christian Rock ");
  EXPECT_FALSE(CID3v1::GenreName(148).has_value());
  EXPECT_FALSE(CID3v1::GenreName(255).has_value());
}

TEST(Id3v1, BuildCutsFieldsToTheirSizes) {
  // The arguments are a 40-character title, the artist, an empty album, year "20001", comment "c",
  // track 7 and genre 17.
  const std::string tag = BuildId3v1(std::string(40, 't'), "a", "", "20001", "c", 7, 17);
  ASSERT_EQ(tag.size(), 128u);
  CID3v1 v1;
  ASSERT_TRUE(v1.Parse(tag));
  // The title is cut to 30 bytes and the year to 4.
  EXPECT_EQ(v1.title, std::string(30, 't'));
  EXPECT_EQ(v1.year, "2000");
  EXPECT_EQ(v1.track, 7);
  EXPECT_EQ(CID3v1::GenreName(v1.genre).value(), u"Rock");
}

}  // namespace
}  // namespace cz
