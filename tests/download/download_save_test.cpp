// Saving a finished download never writes through a link and never replaces a file it shouldn't.
#include <gtest/gtest.h>

#include <unistd.h>

#include "download/download_save.h"
#include "platform/files.h"
#include "base/text.h"
#include "test_support.h"

namespace cz {
namespace {

// SetDirectory and SetFileName together derive the task's destination and its working name;
// saveMode picks what happens when the destination is taken.
DownloadTask TaskFor(const test::TempDir& dir, const std::string& name, int32_t mode) {
  DownloadTask t;
  t.saveMode = mode;
  t.SetDirectory(U16(dir.path()));
  t.SetFileName(U16(name));
  return t;
}

// a.lrc and a(1).lrc already exist. Overwrite replaces a.lrc. Both numbered modes skip the taken
// a(1) and write a(2), leaving a.lrc and a(1).lrc untouched.
TEST(SaveDownload, SaveModesOnAnExistingFile) {
  const struct {
    int32_t mode;
    const char* savedAs;
    const char* oldContent;
  } cases[] = {
      {kSaveOverwrite, "a.lrc", "new"},
      {kSaveNumbered, "a(2).lrc", "old"},
      {kSaveNumberedKept, "a(2).lrc", "old"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    test::TempDir dir;
    test::WriteFileBytes(dir.File("a.lrc"), "old");
    test::WriteFileBytes(dir.File("a(1).lrc"), "other");
    DownloadTask t = TaskFor(dir, "a.lrc", c.mode);
    ASSERT_EQ(SaveDownload(t, "new", U16(dir.path())), kOk);
    EXPECT_EQ(U8(t.destination), dir.File(c.savedAs));
    EXPECT_EQ(test::ReadFileBytes(dir.File(c.savedAs)), "new");
    EXPECT_EQ(test::ReadFileBytes(dir.File("a.lrc")), c.oldContent);
    EXPECT_EQ(test::ReadFileBytes(dir.File("a(1).lrc")), "other");
    // The working file is gone after a successful save.
    EXPECT_FALSE(FileExists(t.workingName));
  }
}

// Overwrite mode is used, yet a link at the destination counts as taken: the save goes to
// a(1).lrc, and neither link target is written or created.
TEST(SaveDownload, LinksPlantedInTheFolderAreNeverFollowed) {
  test::TempDir dir, outside;
  const std::string victim = outside.File("victim");
  test::WriteFileBytes(victim, "precious");
  DownloadTask t = TaskFor(dir, "a.lrc", kSaveOverwrite);
  // A dangling link at the working name (following it would create a file outside) and one at
  // the destination itself.
  ASSERT_EQ(symlink(outside.File("created").c_str(), NativePath(t.workingName).c_str()), 0);
  ASSERT_EQ(symlink(victim.c_str(), dir.File("a.lrc").c_str()), 0);
  ASSERT_EQ(SaveDownload(t, "new", U16(dir.path())), kOk);
  EXPECT_EQ(test::ReadFileBytes(victim), "precious");
  EXPECT_FALSE(FileExists(U16(outside.File("created"))));
  EXPECT_EQ(U8(t.destination), dir.File("a(1).lrc"));
  EXPECT_EQ(test::ReadFileBytes(dir.File("a(1).lrc")), "new");
}

// Missing folders are created. A folder path running through a plain file cannot be made, so the
// save lands in the fallback folder passed as the last argument.
TEST(SaveDownload, MissingFoldersAreMadeAndAnUnusableOneFallsBack) {
  test::TempDir dir;
  DownloadTask t = TaskFor(dir, "a.lrc", kSaveOverwrite);
  t.SetDirectory(U16(dir.File("new/deeper")));
  ASSERT_EQ(SaveDownload(t, "x", U16(dir.File("fallback"))), kOk);
  EXPECT_EQ(test::ReadFileBytes(dir.File("new/deeper/a.lrc")), "x");

  test::WriteFileBytes(dir.File("plainfile"), "");
  t.SetDirectory(U16(dir.File("plainfile/sub")));
  ASSERT_EQ(SaveDownload(t, "y", U16(dir.File("fallback"))), kOk);
  EXPECT_EQ(U8(t.destination), dir.File("fallback/a.lrc"));
  EXPECT_EQ(test::ReadFileBytes(dir.File("fallback/a.lrc")), "y");
}

}  // namespace
}  // namespace cz
