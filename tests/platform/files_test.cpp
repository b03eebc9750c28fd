#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/text.h"
#include "test_support.h"

namespace cz {
namespace {

using test::TempDir;

TEST(Files, ReadWholeFileRespectsTheLimit) {
  TempDir dir;
  test::WriteFileBytes(dir.File("a"), std::string(1000, 'x'));
  std::string data;
  EXPECT_EQ(ReadWholeFile(U16(dir.File("a")), data), kOk);
  EXPECT_EQ(data.size(), 1000u);
  EXPECT_EQ(ReadWholeFile(U16(dir.File("a")), data, 999), kLastErrorText);
  EXPECT_TRUE(data.empty());
  EXPECT_NE(LastErrorText().find(u"too large"), std::u16string::npos);
  EXPECT_EQ(ReadWholeFile(U16(dir.File("missing")), data), kFileNotExist);
  EXPECT_EQ(ReadWholeFile(U16(dir.path()), data), kOpenFileFailed);  // a folder is not a document
}

TEST(Files, ReplaceFileKeepsTheModeAndLeavesNoTemporaryFiles) {
  TempDir dir;
  const std::string path = dir.File("settings.ini");
  test::WriteFileBytes(path, "old");
  chmod(path.c_str(), 0600);
  ASSERT_EQ(ReplaceFile(U16(path), "new contents"), kOk);
  EXPECT_EQ(test::ReadFileBytes(path), "new contents");
  struct stat st {};
  stat(path.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(ListFolder(U16(dir.path())).size(), 1u);
}

TEST(Files, ReplaceFileFailsWholeWhenTheFolderIsNotWritable) {
  if (geteuid() == 0) GTEST_SKIP() << "root may write anywhere";
  TempDir dir;
  const std::string path = dir.File("a.txt");
  test::WriteFileBytes(path, "old");
  chmod(dir.path().c_str(), 0500);
  EXPECT_NE(ReplaceFile(U16(path), "new"), kOk);
  chmod(dir.path().c_str(), 0700);
  EXPECT_EQ(test::ReadFileBytes(path), "old");
}

TEST(Files, ListFolderIsSortedAndMarksFoldersAndLinks) {
  TempDir dir;
  test::WriteFileBytes(dir.File("b.mp3"), "");
  test::WriteFileBytes(dir.File("a.mp3"), "");
  mkdir(dir.File("sub").c_str(), 0700);
  symlink(dir.path().c_str(), dir.File("loop").c_str());
  const auto entries = ListFolder(U16(dir.path()));
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].name, u"a.mp3");
  EXPECT_EQ(entries[1].name, u"b.mp3");
  EXPECT_EQ(entries[2].name, u"loop");
  EXPECT_TRUE(entries[2].isSymlink);
  EXPECT_TRUE(entries[2].isFolder);
  EXPECT_TRUE(entries[3].isFolder);
  EXPECT_FALSE(entries[3].isSymlink);
  EXPECT_TRUE(ListFolder(U16(dir.File("missing"))).empty());
}

TEST(Files, FindNoCasePrefersTheExactName) {
  TempDir dir;
  test::WriteFileBytes(dir.File("Song.LRC"), "");
  EXPECT_EQ(FindNoCase(U16(dir.path()), u"song.lrc"), U16(dir.File("Song.LRC")));
  test::WriteFileBytes(dir.File("song.lrc"), "");
  EXPECT_EQ(FindNoCase(U16(dir.path()), u"song.lrc"), U16(dir.File("song.lrc")));
  EXPECT_EQ(FindNoCase(U16(dir.path()), u"other.lrc"), std::nullopt);
}

TEST(Files, PathPieces) {
  EXPECT_EQ(FolderOf(u"/a/b/c.mp3"), u"/a/b/");
  EXPECT_EQ(FileNameOf(u"/a/b/c.mp3"), u"c.mp3");
  EXPECT_EQ(ExtensionOf(u"/a/b.d/c.tar.gz"), u".gz");
  EXPECT_EQ(ExtensionOf(u"/a/b.d/c"), u"");
  EXPECT_EQ(ExtensionOf(u"/a/.hidden"), u"");
}

TEST(Files, CreateFoldersMakesParents) {
  TempDir dir;
  EXPECT_TRUE(CreateFolders(U16(dir.File("x/y/z"))));
  EXPECT_TRUE(FolderExists(U16(dir.File("x/y/z"))));
}

}  // namespace
}  // namespace cz
