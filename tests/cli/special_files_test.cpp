// Pipes and folders given where a song, a playlist or lyrics are expected: refused at once, with
// the file and the reason, never a wait for a writer that does not come.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "test_support.h"

namespace {

using cz::test::CliPath;
using cz::test::RunCommand;
using cz::test::TempDir;

// Four named pipes and a folder named like a lyrics file stand where regular files are expected.
// The real song lets the --lyrics case get past its song argument.
TEST(SpecialFiles, PipesAndFoldersAreRefusedWithTheirReason) {
  TempDir dir;
  ASSERT_EQ(RunCommand("sox -n -r 8000 -c 1 -b 16 '" + dir.File("song.wav") + "' synth 0.2 sine 440"), 0);
  for (const char* name : {"pipe.mp3", "pipe.m3u", "pipe.lrc", "pipe.wav"})
    ASSERT_EQ(mkfifo(dir.File(name).c_str(), 0600), 0);
  ASSERT_EQ(mkdir(dir.File("folder.lrc").c_str(), 0700), 0);
  const std::string song = "'" + dir.File("song.wav") + "'";
  const struct {
    std::string args, message;
  } cases[] = {
      {"info '" + dir.File("pipe.mp3") + "'", "pipe.mp3 is a pipe, not a regular file"},
      {"info '" + dir.File("pipe.wav") + "'", "pipe.wav is a pipe, not a regular file"},
      {"decode '" + dir.File("pipe.mp3") + "' -o '" + dir.File("out.wav") + "'", "pipe.mp3 is a pipe"},
      {"play '" + dir.File("pipe.mp3") + "'", "pipe.mp3 is a pipe, not a regular file"},
      {"play '" + dir.File("pipe.m3u") + "'", "pipe.m3u is a pipe, not a regular file"},
      {"play " + song + " --lyrics '" + dir.File("pipe.lrc") + "'", "pipe.lrc is a pipe, not a regular file"},
      {"lyrics dump '" + dir.File("pipe.lrc") + "'", "pipe.lrc is a pipe, not a regular file"},
      {"lyrics dump '" + dir.File("folder.lrc") + "'", "folder.lrc is a folder, not a file"},
  };
  // No writer ever opens the pipes, so a command that waited on one would be stopped by timeout
  // after 30 s and miss the expected status 1. Only the file name and reason are matched, not the
  // folder path.
  for (const auto& c : cases) {
    std::string said;
    EXPECT_EQ(RunCommand("CADENZO_AUDIO=null:0 timeout 30 " + CliPath() + " " + c.args + " 2>&1 </dev/null", &said), 1)
        << c.args << ": " << said;
    EXPECT_NE(said.find(c.message), std::string::npos) << c.args << ": " << said;
  }
}

}  // namespace
