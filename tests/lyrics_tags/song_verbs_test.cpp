// cadenzo-cli lyrics embed and lyrics dump --from: lyrics saved into a song and read back out.
#include <gtest/gtest.h>

#include "song_files.h"

namespace cz {
namespace {

using test::CliPath;
using test::Quoted;
using test::RunCommand;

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
  EXPECT_EQ(RunCommand(CliPath() + " lyrics embed a.mp3 " + Quoted(lrc) + " --as wav 2>/dev/null"), 2);
  std::string err;
  EXPECT_EQ(RunCommand(CliPath() + " lyrics embed " + Quoted(dir.File("none.mp3")) + " " + Quoted(lrc) +
                           " --as sylt 2>&1",
                       &err),
            1);
  EXPECT_NE(err.find("none.mp3: "), std::string::npos) << err;
  test::WriteFileBytes(dir.File("song.wma"), "x");
  EXPECT_EQ(RunCommand(CliPath() + " lyrics embed " + Quoted(dir.File("song.wma")) + " " + Quoted(lrc) +
                           " --as sylt 2>&1",
                       &err),
            1);
  EXPECT_NE(err.find("The file may not be supported."), std::string::npos) << err;
}

}  // namespace
}  // namespace cz
