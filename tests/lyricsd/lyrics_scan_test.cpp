// What the server indexes of a lyrics file: header tags first, else the file name's parts.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "lyricsd/lyrics_scan.h"
#include "base/text.h"
#include "test_support.h"

namespace cz {
namespace {

// Checks the names and length DescribeLyrics derives from a path and its bytes. Header tags such
// as [ar:] and [ti:] win over the file name, and an "Artist - Title" file name fills whatever the
// header leaves out. Code page 1252 is set first so the lone 0xE9 bytes, in contents and in a file
// name, are expected as é. The first case's seconds come from its last time stamp: [01:02.50]
// gives 62, with the fraction dropped.
TEST(LyricsScan, NamesComeFromTheHeaderElseFromTheFileName) {
  setenv("CADENZO_CODEPAGE", "1252", 1);
  const struct {
    std::string path, bytes;
    std::u16string artist, title, album;
    int32_t seconds;
  } cases[] = {
      {"x.lrc", "[ar:Blue Sky]\n[ti:Rain]\n[al:Weather]\n[00:01.00]a\n[01:02.50]b\n", u"Blue Sky", u"Rain", u"Weather",
       62},
      {"Artist - Song.lrc", "[ti:Other Title]\n[00:01.00]a\n", u"Artist", u"Other Title", u"", 1},
      {"sub/Blue Sky - Rain (live).txt", "plain words\n", u"Blue Sky", u"Rain (live)", u"", 0},
      {"Solo.srt", "1\n00:00:01,000 --> 00:00:02,000\n[ar:Not a header]\n", u"", u"Solo", u"", 0},
      {"A-B.snc", "[ar:ignored]", u"A", u"B", u"", 0},
      // UTF-16 with its mark, and a header in the file's own code page.
      {"u.lrc", std::string("\xFF\xFE[\0t\0i\0:\0\x1C\x59]\0\n\0", 16), u"", u"夜", u"", 0},
      {"l.lrc", "[ti:Caf\xe9]\n", u"", u"Café", u"", 0},
      {"Caf\xe9 - Noir.lrc", "", u"Café", u"Noir", u"", 0},
      {"\xe6\xad\x8c\xe6\x89\x8b \xef\xbc\x8d \xe5\xa4\x9c\xe7\xa9\xba.lrc", "", u"歌手", u"夜空", u"", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const IndexedLyrics e = DescribeLyrics(c.path, c.bytes);
    EXPECT_EQ(e.path, c.path);
    EXPECT_EQ(Utf16ToUtf8(e.artist), Utf16ToUtf8(c.artist));
    EXPECT_EQ(Utf16ToUtf8(e.title), Utf16ToUtf8(c.title));
    EXPECT_EQ(Utf16ToUtf8(e.album), Utf16ToUtf8(c.album));
    EXPECT_EQ(e.timeLength, c.seconds);
  }
}

// Only a.txt and b/c/Deep - Song.lrc survive. song.mp3 is skipped, big.lrc is over the 1000-byte
// limit, and the two symbolic links, to a folder and to a file, are not followed.
TEST(LyricsScan, WalksTheTreeWithoutFollowingLinks) {
  test::TempDir outside, root;
  test::WriteFileBytes(outside.File("Far - Away.lrc"), "x");
  ASSERT_EQ(mkdir(root.File("b").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(root.File("b/c").c_str(), 0755), 0);
  test::WriteFileBytes(root.File("b/c/Deep - Song.lrc"), "[00:01.00]x\n");
  test::WriteFileBytes(root.File("a.txt"), "words");
  test::WriteFileBytes(root.File("song.mp3"), "ID3");
  test::WriteFileBytes(root.File("big.lrc"), std::string(2000, 'x'));
  ASSERT_EQ(symlink(outside.path().c_str(), root.File("linked").c_str()), 0);
  ASSERT_EQ(symlink(outside.File("Far - Away.lrc").c_str(), root.File("far.lrc").c_str()), 0);
  ScanLimits limits;
  limits.maxFileSize = 1000;
  const std::vector<IndexedLyrics> files = ScanLyricsFolder(root.path(), limits);
  std::vector<std::string> paths;
  for (const IndexedLyrics& f : files) paths.push_back(f.path);
  EXPECT_EQ(paths, (std::vector<std::string>{"a.txt", "b/c/Deep - Song.lrc"}));
  ASSERT_EQ(files.size(), 2u);
  // The size is the byte length of "words".
  EXPECT_EQ(files[0].size, 5);
  EXPECT_GT(files[0].mtime, 0);
  // A root that does not exist gives an empty list rather than an error.
  EXPECT_TRUE(ScanLyricsFolder(root.File("missing")).empty());
}

}  // namespace
}  // namespace cz
