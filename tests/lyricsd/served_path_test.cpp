// Which GET paths name a file, and that opening one never leaves the served folder.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "lyricsd/served_path.h"
#include "test_support.h"

namespace cz {
namespace {

// ServedRelativePath maps a GET path to a name relative to the served folder, or to nothing. It
// accepts .lrc, .txt (in any case), .srt and .snc files under /files/, and kzver.xml at the top
// only. It refuses dot segments, empty segments, a trailing slash, a bare extension, other
// extensions and other top folders.
TEST(ServedPath, OnlyLyricsFilesBelowTheRootAndTheVersionFile) {
  const struct {
    const char* path;
    const char* relative;  // null: refused
  } cases[] = {
      {"/files/a.lrc", "a.lrc"},
      {"/files/sub/B - C.TXT", "sub/B - C.TXT"},
      {"/files/x.srt", "x.srt"},
      {"/files/x.snc", "x.snc"},
      {"/kzver.xml", "kzver.xml"},
      {"/files/../etc/passwd.lrc", nullptr},
      {"/files/sub/../../x.lrc", nullptr},
      {"/files/./a.lrc", nullptr},
      {"/files//etc/a.lrc", nullptr},
      {"/files/sub//a.lrc", nullptr},
      {"/files/a.lrc/", nullptr},
      {"/files/", nullptr},
      {"/files/lyricsd.sqlite", nullptr},
      {"/files/.lrc", nullptr},
      {"/etc/passwd", nullptr},
      {"/sub/kzver.xml", nullptr},
      {"/files/a.mp3", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const auto got = ServedRelativePath(c.path);
    if (c.relative) {
      ASSERT_TRUE(got);
      EXPECT_EQ(*got, c.relative);
    } else {
      EXPECT_FALSE(got);
    }
  }
  // The explicit length keeps the NUL bytes inside the string; a name containing NUL is refused.
  EXPECT_FALSE(ServedRelativePath(std::string("/files/a\0b.lrc", 15)));
}

// OpenBelow opens a relative name under a directory descriptor. It returns -1 for a symlink,
// whether it points outside or inside the root, and for a path through a symlinked directory. It
// does the same for a directory, even one with a lyrics extension, and for a missing file.
TEST(ServedPath, OpeningFollowsNoLinks) {
  test::TempDir outside, root;
  test::WriteFileBytes(outside.File("secret.lrc"), "secret");
  ASSERT_EQ(mkdir((root.path() + "/sub").c_str(), 0755), 0);
  test::WriteFileBytes(root.File("sub/in.lrc"), "inside");
  ASSERT_EQ(symlink(outside.File("secret.lrc").c_str(), root.File("out.lrc").c_str()), 0);
  ASSERT_EQ(symlink(outside.path().c_str(), root.File("outdir").c_str()), 0);
  ASSERT_EQ(symlink("sub/in.lrc", root.File("inner.lrc").c_str()), 0);
  ASSERT_EQ(mkdir((root.path() + "/folder.lrc").c_str(), 0755), 0);
  const int rootFd = open(root.path().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(rootFd, 0);
  const int fd = OpenBelow(rootFd, "sub/in.lrc");
  ASSERT_GE(fd, 0);
  std::string bytes;
  struct stat st {};
  EXPECT_TRUE(ReadRegularFile(fd, 100, bytes, st));
  EXPECT_EQ(bytes, "inside");
  // The file holds 6 bytes, so a limit of 3 makes ReadRegularFile fail.
  EXPECT_FALSE(ReadRegularFile(fd, 3, bytes, st));  // over the limit
  close(fd);
  for (const char* refused :
       {"out.lrc", "outdir/secret.lrc", "inner.lrc", "folder.lrc", "missing.lrc", "sub/none.lrc"}) {
    SCOPED_TRACE(refused);
    EXPECT_EQ(OpenBelow(rootFd, refused), -1);
  }
  close(rootFd);
}

}  // namespace
}  // namespace cz
