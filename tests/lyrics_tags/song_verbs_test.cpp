// cadenzo-cli lyrics embed and lyrics dump --from: lyrics saved into a song and read back out.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "song_files.h"

namespace cz {
namespace {

using test::CliPath;
using test::Quoted;
using test::RunCommand;

// Keeps the dump from its "lines" key onward so that header fields do not take part in the
// comparison. The JSON must contain that key, or substr throws.
std::string LinesOf(const std::string& json) { return json.substr(json.find("\"lines\"")); }

TEST(SongVerbs, EmbeddedLyricsDumpLikeTheFile) {
  test::TempDir dir;
  const std::string song = dir.File("song.mp3"), lrc = dir.File("words.lrc");
  const std::string audio = test::MakeMp3(song);
  test::WriteFileBytes(lrc, "[ti:Rain]\n[00:01.00]One\n[00:02.50]Two\n");
  std::string fromFile;
  ASSERT_EQ(RunCommand(CliPath() + " lyrics dump " + Quoted(lrc), &fromFile), 0);
  struct Case {
    const char* as;
    const char* address;
  };
  for (const Case c : {Case{"sylt", "song://id3v2/sylt/eng"}, Case{"lyrics3v2", "song://lyrics3v2"}}) {
    ASSERT_EQ(RunCommand(CliPath() + " lyrics embed " + Quoted(song) + " " + Quoted(lrc) + " --as " + c.as), 0);
    std::string fromSong;
    ASSERT_EQ(RunCommand(CliPath() + " lyrics dump " + Quoted(song) + " --from " + c.address, &fromSong), 0);
    EXPECT_EQ(LinesOf(fromSong).substr(0, 200), LinesOf(fromFile).substr(0, 200)) << c.as;
    EXPECT_NE(fromSong.find("\"title\": \"Rain\""), std::string::npos) << fromSong;
  }
  ASSERT_EQ(RunCommand(CliPath() + " lyrics embed " + Quoted(song) + " " + Quoted(lrc) + " --as uslt"), 0);
  std::string uslt;
  // The USLT frame is dumped from its own address, and the second lyric line must appear as an
  // entry's text.
  ASSERT_EQ(RunCommand(CliPath() + " lyrics dump " + Quoted(song) + " --from song://id3v2/uslt/eng", &uslt), 0);
  EXPECT_NE(uslt.find("\"text\": \"Two\""), std::string::npos) << uslt;
  // A file address works the same way.
  std::string viaPath;
  ASSERT_EQ(RunCommand(CliPath() + " lyrics dump " + Quoted(song) + " --from " + Quoted(lrc), &viaPath), 0);
  EXPECT_EQ(LinesOf(viaPath), LinesOf(fromFile));
}

TEST(SongVerbs, UsageAndFailures) {
  test::TempDir dir;
  const std::string lrc = dir.File("w.lrc");
  test::WriteFileBytes(lrc, "[00:01.00]One\n");
  // An unknown --as value is a usage error with status 2. A song that does not exist gives status
  // 1, with its name followed by ": ".
  EXPECT_EQ(RunCommand(CliPath() + " lyrics embed a.mp3 " + Quoted(lrc) + " --as wav 2>/dev/null"), 2);
  std::string err;
  EXPECT_EQ(
      RunCommand(CliPath() + " lyrics embed " + Quoted(dir.File("none.mp3")) + " " + Quoted(lrc) + " --as sylt 2>&1",
                 &err),
      1);
  EXPECT_NE(err.find("none.mp3: "), std::string::npos) << err;
  // A .wma file is refused with status 1 and the not-supported message.
  test::WriteFileBytes(dir.File("song.wma"), "x");
  EXPECT_EQ(
      RunCommand(CliPath() + " lyrics embed " + Quoted(dir.File("song.wma")) + " " + Quoted(lrc) + " --as sylt 2>&1",
                 &err),
      1);
  EXPECT_NE(err.find("The file may not be supported."), std::string::npos) << err;
}

// The writer runs as the ordinary user "nobody" (uid and gid 65534, also in group 100), in a
// folder anyone may write: only the song's own permissions say whether it may be changed.
TEST(SongVerbs, EmbedAsAnOrdinaryUserKeepsToTheSongsPermissions) {
  // Changing a file's owner and starting the tool as another user both need root.
  if (geteuid() != 0) GTEST_SKIP() << "running as another user needs root";
  test::TempDir dir;
  ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
  const std::string home = dir.File("home"), lrc = dir.File("w.lrc"), song = dir.File("song.mp3");
  ASSERT_EQ(RunCommand("mkdir -m 0777 " + Quoted(home)), 0);
  test::WriteFileBytes(lrc, "[00:01.00]One\n");
  const std::string audio = test::MakeMp3(song);
  struct Case {
    const char* what;
    uid_t uid;
    gid_t gid;
    mode_t mode;
    bool written;
  };
  // A root-owned song with mode 0644 and a read-only song owned by the user must both be refused.
  // A song writable through group 100 must be written while keeping that group and its mode.
  const Case cases[] = {
      {"another user's song", 0, 0, 0644, false},
      {"the user's own read-only song", 65534, 65534, 0444, false},
      {"writable through a group: the group stays", 0, 100, 0664, true},
  };
  for (const Case& c : cases) {
    for (const char* as : {"lyrics3v2", "sylt"}) {
      const std::string what = std::string(c.what) + ", " + as;
      test::WriteFileBytes(song, audio);
      ASSERT_EQ(chown(song.c_str(), c.uid, c.gid), 0);
      ASSERT_EQ(chmod(song.c_str(), c.mode), 0);
      std::string err;
      // setpriv runs the tool as 65534 with 100 as a supplementary group. CADENZO_HOME points at a
      // folder that user can write.
      const int status =
          RunCommand("setpriv --reuid=65534 --regid=65534 --groups=100 env CADENZO_HOME=" + Quoted(home) + " " +
                         CliPath() + " lyrics embed " + Quoted(song) + " " + Quoted(lrc) + " --as " + as + " 2>&1",
                     &err);
      struct stat st {};
      ASSERT_EQ(stat(song.c_str(), &st), 0);
      // Group and mode are checked in every case, so a successful write must leave the song with
      // the group and permission bits it had.
      EXPECT_EQ(st.st_gid, c.gid) << what;
      EXPECT_EQ(st.st_mode & 07777, c.mode) << what;
      if (c.written) {
        EXPECT_EQ(status, 0) << what << ": " << err;
        EXPECT_NE(test::ReadFileBytes(song), audio) << what;
      } else {
        EXPECT_EQ(status, 1) << what;
        EXPECT_NE(err.find(song + ": "), std::string::npos) << what << ": " << err;
        EXPECT_EQ(test::ReadFileBytes(song), audio) << what;
        // The owner is checked only for refused writes, where the file must stay exactly as it
        // was.
        EXPECT_EQ(st.st_uid, c.uid) << what;
      }
    }
  }
}

}  // namespace
}  // namespace cz
