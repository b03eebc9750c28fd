// Names a server or a URL gives, made into one file name in our folder; URLs split for a request.
#include <gtest/gtest.h>

#include "download/download_task.h"
#include "base/text.h"
#include "test_support.h"

namespace cz {
namespace {

// Percent escapes are decoded before path elements are cut, so %2F acts as a separator; "50%" is
// not a valid escape and stays. Only the last element is kept and leading dots are dropped.
// Control characters vanish, and each of the seven reserved characters becomes one underscore.
// ".." and a trailing slash leave nothing.
TEST(CleanServerFileName, KeepsOnlyOneHarmlessName) {
  const struct {
    const char* given;
    const char* expected;
  } cases[] = {
      {"song.lrc", "song.lrc"},
      {"../../x", "x"},
      {"..%2F..%2Fetc%2Fpasswd", "passwd"},
      {"a/b", "b"},
      {"a\\b.lrc", "b.lrc"},
      {"..", ""},
      {".hidden.lrc", "hidden.lrc"},
      {"bad\x01na\nme\x7f.lrc", "badname.lrc"},
      {"what?:*\"<>|.lrc", "what_______.lrc"},
      {"%E6%9C%88%E5%85%89.lrc", "月光.lrc"},
      {"50%.lrc", "50%.lrc"},
      {"trailing/", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    EXPECT_EQ(U8(CleanServerFileName(U16(c.given))), c.expected);
  }
}

// 400 three-byte characters plus ".lrc" come to 1204 UTF-8 bytes. The name is cut to at most 200
// bytes with the extension kept.
TEST(CleanServerFileName, ALongNameFitsAFileNameWithItsExtension) {
  const std::u16string name = CleanServerFileName(std::u16string(400, u'字') + u".lrc");
  EXPECT_LE(U8(name).size(), 200u);
  EXPECT_TRUE(name.ends_with(u".lrc"));
}

// "../a.lrc" is cleaned to a.lrc. The working name appends ".@m@", and because a.lrc.@m@ is taken,
// the number goes before that last extension. Setting the directory also sets kTaskDirGiven.
TEST(DownloadTask, DirectoryAndNameMakeTheDestinationAndAFreeWorkingName) {
  test::TempDir dir;
  test::WriteFileBytes(dir.File("a.lrc.@m@"), "left over");
  DownloadTask task;
  task.SetDirectory(U16(dir.path()));
  task.SetFileName(u"../a.lrc");
  EXPECT_EQ(U8(task.destination), dir.File("a.lrc"));
  EXPECT_EQ(U8(task.workingName), dir.File("a.lrc(1).@m@"));
  EXPECT_EQ(task.flags & kTaskDirGiven, kTaskDirGiven);
}

// A free path comes back unchanged. Otherwise numbering starts at (1) and counts past every taken
// name. A dot in a folder name is not an extension, so "(3)" goes at the very end.
TEST(MakeUniquePath, CountsUpPastEveryTakenName) {
  test::TempDir dir;
  const std::u16string path = U16(dir.File("a.lrc"));
  EXPECT_EQ(MakeUniquePath(path), path);
  test::WriteFileBytes(dir.File("a.lrc"), "");
  test::WriteFileBytes(dir.File("a(1).lrc"), "");
  EXPECT_EQ(U8(MakeUniquePath(path)), dir.File("a(2).lrc"));
  EXPECT_EQ(U8(NumberedPath(u"/x.y/name", 3)), "/x.y/name(3)");
}

// With no path element, the name falls back to index.htm.
TEST(FileNameFromUrl, TakesTheLastElementOrIndexHtm) {
  EXPECT_EQ(FileNameFromUrl(u"http://h/files/a.lrc"), u"a.lrc");
  EXPECT_EQ(FileNameFromUrl(u"http://h"), u"index.htm");
  EXPECT_EQ(FileNameFromUrl(u"http://h/"), u"index.htm");
}

// The scheme is matched case-insensitively while the host keeps its case; the port defaults to 80
// and an empty path stays empty. Rejected: other schemes including https, an empty host, ports 0,
// 99999 or 8a, user info, and an over-long URL.
TEST(SplitHttpUrl, AcceptsOnlyUsableHttpUrls) {
  HttpUrlParts p;
  ASSERT_TRUE(SplitHttpUrl(u"HTTP://Example.org:8080/a/b?c=1", p));
  EXPECT_EQ(p.host, u"Example.org");
  EXPECT_EQ(p.port, 8080);
  EXPECT_EQ(p.path, u"/a/b?c=1");
  ASSERT_TRUE(SplitHttpUrl(u"http://h", p));
  EXPECT_EQ(p.port, 80);
  EXPECT_EQ(p.path, u"");
  for (const char16_t* bad : {u"ftp://h/x", u"http://", u"http://:80/x", u"http://h:0/", u"http://h:99999/",
                              u"http://h:8a/", u"http://user@h/", u"https://h/"}) {
    SCOPED_TRACE(U8(bad));
    EXPECT_FALSE(SplitHttpUrl(bad, p));
  }
  EXPECT_FALSE(SplitHttpUrl(u"http://h/" + std::u16string(600, u'a'), p));
  EXPECT_EQ(UrlKindOf(u"Http://h/"), kUrlHttp);
  EXPECT_EQ(UrlKindOf(u"ftp://h/"), kUrlFtp);
  EXPECT_EQ(UrlKindOf(u"http://"), kUrlOther);
}

}  // namespace
}  // namespace cz
