// Plays through ALSA into a running sound server (a PulseAudio null sink in CI).
#include <gtest/gtest.h>

#include <cstdlib>

#include "test_support.h"

namespace {

using cz::test::CliPath;
using cz::test::RunCommand;

TEST(AlsaEndToEnd, ASongPlaysThroughTheSoundServer) {
  if (RunCommand("pactl info >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "no sound server answers (scripts/start-sound-server.sh starts one)";
  if (RunCommand("sox --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "sox is not installed";
  cz::test::TempDir dir;
  const std::string song = dir.File("tone.wav");
  ASSERT_EQ(RunCommand("sox -n -r 44100 -c 2 -b 16 '" + song + "' synth 0.6 sine 440"), 0);
  // Lines at the start and 60 ms before the end: the position has to reach the song's tail.
  cz::test::WriteFileBytes(dir.File("tone.lrc"), "[00:00.05]first\n[00:00.54]last\n");
  std::string said;
  ASSERT_EQ(RunCommand("CADENZO_AUDIO=alsa " + CliPath() + " play '" + song + "' 2>&1", &said), 0) << said;
  EXPECT_NE(said.find("Playing 1/1"), std::string::npos) << said;
  const size_t last = said.find("\tlast\n");
  ASSERT_NE(said.find("\tfirst\n"), std::string::npos) << said;
  ASSERT_NE(last, std::string::npos) << said;
  EXPECT_GE(std::atoi(said.c_str() + said.rfind('\n', last) + 1), 540) << said;
  // Falling back to the null sink would mean the sound never reached the server.
  EXPECT_EQ(said.find("playing silently"), std::string::npos) << said;
}

}  // namespace
