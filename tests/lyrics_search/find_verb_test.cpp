// cadenzo-cli lyrics find and lyrics associate.
#include <gtest/gtest.h>

#include <filesystem>

#include "test_support.h"

namespace cz {
namespace {

using test::CliPath;
using test::RunCommand;

// Wraps an argument in single quotes so the shell passes a path containing spaces as one word.
std::string Q(const std::string& s) { return "'" + s + "'"; }

TEST(FindVerb, PrintsTheChoiceThenTheCandidatesBestFirst) {
  test::TempDir dir;
  std::filesystem::create_directories(dir.File("music"));
  const std::string song = dir.File("music/Blue Sky - Rain.mp3");
  test::WriteFileBytes(song, "no tag");
  test::WriteFileBytes(dir.File("music/Rain.txt"), "x");
  test::WriteFileBytes(dir.File("music/Blue Sky - Rain (live).lrc"), "x");
  std::string out;
  // --name supplies the display name that the candidate files are scored against.
  ASSERT_EQ(RunCommand(CliPath() + " lyrics find " + Q(song) + " --name 'Blue Sky - Rain'", &out), 0);
  // The first output line is the chosen file; each following line is score, path and file name
  // separated by tabs, highest score first: 60 for the live LRC, then 35 for Rain.txt.
  EXPECT_EQ(out, dir.File("music/Blue Sky - Rain (live).lrc") + "\n60\t" +
                     dir.File("music/Blue Sky - Rain (live).lrc") + "\tBlue Sky - Rain (live).lrc\n35\t" +
                     dir.File("music/Rain.txt") + "\tRain.txt\n");

  // An association wins; --none marks the song as having no lyrics.
  const std::string chosen = dir.File("chosen.lrc");
  test::WriteFileBytes(chosen, "x");
  // Once associated, find prints the chosen file first even though it is outside the music folder.
  ASSERT_EQ(RunCommand(CliPath() + " lyrics associate " + Q(song) + " " + Q(chosen)), 0);
  ASSERT_EQ(RunCommand(CliPath() + " lyrics find " + Q(song), &out), 0);
  EXPECT_EQ(out.substr(0, out.find('\n')), chosen);
  ASSERT_EQ(RunCommand(CliPath() + " lyrics associate " + Q(song) + " --none"), 0);
  ASSERT_EQ(RunCommand(CliPath() + " lyrics find " + Q(song), &out), 0);
  // After --none the first line is empty: no file is chosen for the song.
  EXPECT_EQ(out.substr(0, out.find('\n')), "");
}

TEST(AssociateVerb, TooLongIsRefused) {
  std::string err;
  const std::string longPath = "/" + std::string(300, 'a') + ".mp3";
  // A 300-character path is over the 260 limit; the exit status is 1, and because stderr is merged
  // into the output, the message can be checked for "260".
  EXPECT_EQ(RunCommand(CliPath() + " lyrics associate " + longPath + " /x.lrc 2>&1", &err), 1);
  EXPECT_NE(err.find("260"), std::string::npos) << err;
  // A missing lyrics argument is a usage error with exit status 2.
  EXPECT_EQ(RunCommand(CliPath() + " lyrics associate /a.mp3 2>/dev/null"), 2);
}

}  // namespace
}  // namespace cz
