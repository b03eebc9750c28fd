/*
 * Tests the file layer: whole-file reads with a size limit, opens that accept only regular files,
 * file identity by device and inode, replacement files that reach the target only on Commit,
 * ReplaceFile keeping mode and owner and its error texts, folder listing, case-insensitive lookup,
 * path splitting and folder creation. A call that returns kLastErrorText leaves a message that
 * LastErrorText reads back, and the tests check its wording exactly. Each test works in its own
 * TempDir; tests that make the folder read-only set it back to 0700 afterward. Several checks
 * count ListFolder entries to show no temporary file was left behind.
 */
#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

#include "base/text.h"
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
  // The third argument is a byte limit: 1000 bytes pass the default but fail at 999, and the
  // buffer is emptied on failure.
  EXPECT_EQ(ReadWholeFile(U16(dir.File("a")), data, 999), kLastErrorText);
  EXPECT_TRUE(data.empty());
  EXPECT_NE(LastErrorText().find(u"too large"), std::u16string::npos);
  // A missing file gets its own code, kFileNotExist, rather than kLastErrorText.
  EXPECT_EQ(ReadWholeFile(U16(dir.File("missing")), data), kFileNotExist);
  EXPECT_EQ(ReadWholeFile(U16(dir.path()), data), kLastErrorText);  // a folder is not a document
  EXPECT_EQ(LastErrorText(), U16(dir.path()) + u" is a folder, not a file");
}

// Each is refused at once with its reason; a pipe without a writer must not hold the open.
TEST(Files, OnlyRegularFilesOpenForReading) {
  TempDir dir;
  test::WriteFileBytes(dir.File("song.mp3"), "ID3");
  ASSERT_EQ(mkfifo(dir.File("pipe.lrc").c_str(), 0600), 0);
  // A symlink to a regular file is followed and accepted like the file itself.
  symlink(dir.File("song.mp3").c_str(), dir.File("link.mp3").c_str());
  const struct {
    std::string path;
    Result result;
    std::u16string reason;
  } cases[] = {
      {dir.File("song.mp3"), kOk, u""},
      {dir.File("link.mp3"), kOk, u""},
      {dir.File("missing.mp3"), kFileNotExist, u""},
      {dir.File("pipe.lrc"), kLastErrorText, u" is a pipe, not a regular file"},
      {dir.path(), kLastErrorText, u" is a folder, not a file"},
      {"/dev/null", kLastErrorText, u" is a device, not a regular file"},
  };
  for (const auto& c : cases) {
    // why starts as kFailed so each case proves OpenRegularFile sets it.
    Result why = kFailed;
    const int fd = OpenRegularFile(U16(c.path), why);
    EXPECT_EQ(why, c.result) << c.path;
    // A descriptor comes back exactly when the result is kOk.
    EXPECT_EQ(fd >= 0, c.result == kOk) << c.path;
    if (fd >= 0) {
      char b[4] = {};
      // The returned descriptor must read all three bytes of "ID3" in one ordinary read.
      EXPECT_EQ(read(fd, b, sizeof b), 3) << "blocking reads again";
      close(fd);
    }
    // Each refusal message is the path followed by its reason.
    if (c.result == kLastErrorText) {
      EXPECT_EQ(LastErrorText(), U16(c.path) + c.reason);
    }
    std::string data;
    // ReadWholeFile must give the same result as OpenRegularFile for every case.
    EXPECT_EQ(ReadWholeFile(U16(c.path), data), c.result) << c.path;
  }
}

TEST(Files, SameFileComparesDeviceAndInode) {
  TempDir dir;
  test::WriteFileBytes(dir.File("a.wav"), "x");
  test::WriteFileBytes(dir.File("b.wav"), "x");
  ASSERT_EQ(link(dir.File("a.wav").c_str(), dir.File("hard.wav").c_str()), 0);
  // The "/./" spelling of the hard link still matches because identity is device and inode, not
  // name; a missing file compares unequal rather than failing.
  EXPECT_TRUE(SameFile(U16(dir.File("a.wav")), U16(dir.path() + "/./hard.wav")));
  EXPECT_FALSE(SameFile(U16(dir.File("a.wav")), U16(dir.File("b.wav"))));
  EXPECT_FALSE(SameFile(U16(dir.File("a.wav")), U16(dir.File("missing.wav"))));
}

TEST(Files, AReplacementFileLeavesTheTargetWholeUntilCommitted) {
  TempDir dir;
  const std::string path = dir.File("out.wav");
  test::WriteFileBytes(path, "old");
  // Mode 0640 is set so the committed replacement can be checked to keep it.
  chmod(path.c_str(), 0640);
  {
    CReplacementFile out;
    ASSERT_EQ(out.Create(U16(path)), kOk);
    ASSERT_EQ(write(out.Fd(), "new", 3), 3);
    // Before Commit the bytes go to a separate temporary file; the target still reads "old".
    EXPECT_EQ(test::ReadFileBytes(path), "old");
  }  // not committed: the temporary file goes, the old file stays
  EXPECT_EQ(test::ReadFileBytes(path), "old");
  // Only out.wav is left, so dropping an uncommitted replacement removed its temporary file.
  EXPECT_EQ(ListFolder(U16(dir.path())).size(), 1u);

  symlink(path.c_str(), dir.File("link.wav").c_str());
  CReplacementFile out;
  // Creating through a symlink replaces the file it points to, while the link itself stays a link.
  ASSERT_EQ(out.Create(U16(dir.File("link.wav"))), kOk);
  ASSERT_EQ(write(out.Fd(), "new", 3), 3);
  ASSERT_EQ(out.Commit(), kOk);
  EXPECT_EQ(test::ReadFileBytes(path), "new");
  struct stat st {};
  ASSERT_EQ(lstat(dir.File("link.wav").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays a link";
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // Two entries, out.wav and link.wav: no temporary file remains after Commit.
  EXPECT_EQ(ListFolder(U16(dir.path())).size(), 2u);
}

TEST(Files, AReplacementFileRefusesWhatIsNotARegularFile) {
  TempDir dir;
  // A character device and a folder are both refused at Create, with a message that begins with
  // the target path.
  for (const std::string& target : {std::string("/dev/null"), dir.path()}) {
    CReplacementFile out;
    EXPECT_EQ(out.Create(U16(target)), kLastErrorText) << target;
    EXPECT_EQ(LastErrorText().rfind(U16(target), 0), 0u) << "the message names the file";
  }
  struct stat st {};
  EXPECT_EQ(stat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
  CReplacementFile out;
  // A missing parent folder fails with the system's text for ENOENT.
  EXPECT_EQ(out.Create(U16(dir.File("no/such/folder/x.wav"))), kLastErrorText);
  EXPECT_NE(LastErrorText().find(u"No such file or directory"), std::u16string::npos);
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
  // Root ignores the folder's permission bits, so the failure could not be shown.
  if (geteuid() == 0) GTEST_SKIP() << "root may write anywhere";
  TempDir dir;
  const std::string path = dir.File("a.txt");
  test::WriteFileBytes(path, "old");
  // 0500 lets the folder be listed and entered but not written, so no new file can be made beside
  // the target; the old contents must survive.
  chmod(dir.path().c_str(), 0500);
  EXPECT_NE(ReplaceFile(U16(path), "new"), kOk);
  chmod(dir.path().c_str(), 0700);
  EXPECT_EQ(test::ReadFileBytes(path), "old");
}

// A full disk, shown by the file size limit (which binds root too): the write fails with the
// system's reason and the path, and the old file stays whole. Run in a child, whose limit it is.
TEST(Files, AFailedReplacementSaysWhichFileAndWhy) {
  TempDir dir;
  const std::string path = dir.File("song.lrc");
  test::WriteFileBytes(path, "old");
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  // The size limit is set in a forked child so it binds only that process; the child sends the
  // result code and message back through the pipe.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Ignoring SIGXFSZ makes a write past the limit fail with EFBIG instead of killing the child.
    signal(SIGXFSZ, SIG_IGN);
    // A 4096-byte limit against 10000 bytes written makes the write fail partway.
    const rlimit limit{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    const Result r = ReplaceFile(U16(path), std::string(10000, 'x'));
    const std::string text = std::to_string(r) + " " + U8(LastErrorText());
    static_cast<void>(write(pipeFds[1], text.data(), text.size()));
    // _exit ends the child without running atexit handlers or flushing streams inherited from the
    // test process.
    _exit(0);
  }
  // Closing the parent's write end lets the read loop see end of file once the child exits.
  close(pipeFds[1]);
  std::string said;
  char buf[512];
  for (ssize_t n; (n = read(pipeFds[0], buf, sizeof buf)) > 0;) said.append(buf, static_cast<size_t>(n));
  close(pipeFds[0]);
  waitpid(child, nullptr, 0);
  // Expected text: the numeric result, a space, the step that failed, the path, the system reason
  // for EFBIG, and the note that the file was untouched.
  EXPECT_EQ(said, std::to_string(kLastErrorText) + " Write file FAILED. " + path + ": " + std::strerror(EFBIG) +
                      "; the file was left as it was.");
  EXPECT_EQ(test::ReadFileBytes(path), "old");
  EXPECT_EQ(ListFolder(U16(dir.path())).size(), 1u) << "the temporary file is removed";
}

TEST(Files, AReplacementInAReadOnlyFolderSaysSo) {
  if (geteuid() == 0) GTEST_SKIP() << "root may write in any folder: nothing to show";
  TempDir dir;
  const std::string path = dir.File("a.txt");
  chmod(dir.path().c_str(), 0500);
  EXPECT_EQ(ReplaceFile(U16(path), "new"), kLastErrorText);
  chmod(dir.path().c_str(), 0700);
  // When the folder is read-only the message says no new file can be made there and gives the
  // system reason for EACCES.
  EXPECT_EQ(U8(LastErrorText()), "Open file FAILED. " + path + ": no new file can be made in its folder: " +
                                     std::strerror(EACCES) + "; the file was left as it was.");
}

TEST(Files, ReplaceFileRefusesWhatTheUserCouldNotChangeInPlace) {
  TempDir dir;
  const std::string path = dir.File("song.mp3");
  test::WriteFileBytes(path, "old");
  chmod(path.c_str(), 0444);  // refused for root too: nobody may write it
  EXPECT_EQ(ReplaceFile(U16(path), "new"), kLastErrorText);
  // The message starts with the path and ": ".
  EXPECT_EQ(LastErrorText().rfind(U16(path) + u": ", 0), 0u) << Utf16ToUtf8(LastErrorText());
  EXPECT_EQ(test::ReadFileBytes(path), "old");
  chmod(path.c_str(), 0644);

  // A file that changed after it was read is not replaced by what was made from the old bytes.
  const FileStamp read = StampOf(U16(path));
  test::WriteFileBytes(path, "changed by someone else");
  const FilePiece piece{"new"};
  // ReplaceFileSpliced writes the listed pieces in order, here one, with mode 0644.
  EXPECT_EQ(ReplaceFileSpliced(U16(path), std::span(&piece, 1), 0644, &read), kLastErrorText);
  EXPECT_NE(LastErrorText().find(u"changed since it was read"), std::u16string::npos);
  EXPECT_EQ(test::ReadFileBytes(path), "changed by someone else");
  const FileStamp now = StampOf(U16(path));
  // With a stamp taken after the change the same replacement succeeds and leaves one file.
  EXPECT_EQ(ReplaceFileSpliced(U16(path), std::span(&piece, 1), 0644, &now), kOk);
  EXPECT_EQ(ListFolder(U16(dir.path())).size(), 1u);
}

TEST(Files, ReplaceFileKeepsOwnerAndGroup) {
  if (geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
  TempDir dir;
  const std::string path = dir.File("theirs.txt");
  test::WriteFileBytes(path, "old");
  ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
  // 04640 includes the set-user-ID bit, so the check masks with 07777 to show the replacement
  // keeps it too.
  chmod(path.c_str(), 04640);
  ASSERT_EQ(ReplaceFile(U16(path), "new"), kOk);
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 65534u);
  EXPECT_EQ(st.st_gid, 65534u);
  EXPECT_EQ(st.st_mode & 07777, 04640u);
}

TEST(Files, ListFolderIsSortedAndMarksFoldersAndLinks) {
  TempDir dir;
  test::WriteFileBytes(dir.File("b.mp3"), "");
  test::WriteFileBytes(dir.File("a.mp3"), "");
  mkdir(dir.File("sub").c_str(), 0700);
  // A link back to its own folder; ListFolder marks it both a link and a folder.
  symlink(dir.path().c_str(), dir.File("loop").c_str());
  const auto entries = ListFolder(U16(dir.path()));
  // Entries sort by name alone, folders and links mixed in: a.mp3, b.mp3, loop, sub.
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].name, u"a.mp3");
  EXPECT_EQ(entries[1].name, u"b.mp3");
  EXPECT_EQ(entries[2].name, u"loop");
  EXPECT_TRUE(entries[2].isSymlink);
  EXPECT_TRUE(entries[2].isFolder);
  EXPECT_TRUE(entries[3].isFolder);
  EXPECT_FALSE(entries[3].isSymlink);
  // A missing folder lists as empty, not as an error.
  EXPECT_TRUE(ListFolder(U16(dir.File("missing"))).empty());
}

TEST(Files, FindNoCasePrefersTheExactName) {
  TempDir dir;
  test::WriteFileBytes(dir.File("Song.LRC"), "");
  // With only Song.LRC present the lookup finds it; once an exact song.lrc exists that one wins.
  EXPECT_EQ(FindNoCase(U16(dir.path()), u"song.lrc"), U16(dir.File("Song.LRC")));
  test::WriteFileBytes(dir.File("song.lrc"), "");
  EXPECT_EQ(FindNoCase(U16(dir.path()), u"song.lrc"), U16(dir.File("song.lrc")));
  EXPECT_EQ(FindNoCase(U16(dir.path()), u"other.lrc"), std::nullopt);
}

TEST(Files, PathPieces) {
  // FolderOf keeps the trailing slash; ExtensionOf takes only the last dot of the file name, so a
  // dot in a folder name or a leading dot gives no extension.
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
