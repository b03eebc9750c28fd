// The terminal player end to end: lyrics lines printed at their time through the null sink.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>

#include "test_support.h"

namespace {

using cz::test::CliPath;
using cz::test::RunCommand;
using cz::test::TempDir;
using cz::test::WriteFileBytes;

constexpr int kSpeed = 2;
constexpr int kPollMs = 50;
// One poll interval in song time, plus what a timer firing up to 30 ms late on a busy machine
// (sanitizer builds, parallel tests) adds at this speed.
constexpr int kAllowedLateMs = (kPollMs + 30) * kSpeed;

std::string MakeSong(const TempDir& dir, const std::string& name, double seconds) {
  const std::string path = dir.File(name);
  EXPECT_EQ(RunCommand("sox -n -r 44100 -c 2 -b 16 '" + dir.File("tone.wav") + "' synth " + std::to_string(seconds) +
                       " sine 440 gain -20"),
            0);
  if (name.ends_with(".mp3")) {
    EXPECT_EQ(RunCommand("lame --quiet -b 64 '" + dir.File("tone.wav") + "' '" + path + "'"), 0);
  } else {
    EXPECT_EQ(RunCommand("mv '" + dir.File("tone.wav") + "' '" + path + "'"), 0);
  }
  return path;
}

int Play(const std::string& args, std::string* out) {
  return RunCommand("CADENZO_AUDIO=null:" + std::to_string(kSpeed) + " " + CliPath() + " play " + args +
                        " 2>/dev/null </dev/null",
                    out);
}

// Text -> the position it was printed at.
std::map<std::string, int> PrintedLines(const std::string& out) {
  std::map<std::string, int> lines;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    const size_t tab = line.find('\t');
    if (tab != std::string::npos) lines.emplace(line.substr(tab + 1), std::atoi(line.substr(0, tab).c_str()));
  }
  return lines;
}

void ExpectInTime(const std::string& out, const std::map<std::string, int>& want) {
  const auto printed = PrintedLines(out);
  for (const auto& [text, ms] : want) {
    const auto it = printed.find(text);
    ASSERT_NE(it, printed.end()) << text << " not printed in:\n" << out;
    EXPECT_GE(it->second, ms) << text;
    EXPECT_LE(it->second, ms + kAllowedLateMs) << text;
  }
}

const std::map<std::string, int> kLines = {{"one", 1000}, {"two", 2000}, {"three", 3300}};
const char kLrc[] = "[ti:T]\n[00:01.00]one\n[00:02.00]two\n[00:03.30]three\n";

TEST(PlayVerb, LyricsBesideTheSongArePrintedAtTheirTime) {
  TempDir dir;
  const std::string song = MakeSong(dir, "song.wav", 4);
  WriteFileBytes(dir.File("song.lrc"), kLrc);
  std::string out;
  ASSERT_EQ(Play("'" + song + "'", &out), 0) << out;
  EXPECT_NE(out.find("Playing 1/1: " + song + "\n"), std::string::npos) << out;
  ExpectInTime(out, kLines);
}

TEST(PlayVerb, SynchronisedLyricsInsideAnMp3ArePrintedAtTheirTime) {
  TempDir dir;
  const std::string song = MakeSong(dir, "tagged.mp3", 4);
  // mutagen, not our own writer, puts the SYLT frame in.
  const std::string script =
      "import sys\n"
      "from mutagen.id3 import ID3, SYLT, Encoding\n"
      "t = ID3()\n"
      "t.add(SYLT(encoding=Encoding.UTF8, lang='eng', format=2, type=1, desc='',\n"
      "           text=[('one', 1000), ('two', 2000), ('three', 3300)]))\n"
      "t.save(sys.argv[1], v2_version=3)\n";
  WriteFileBytes(dir.File("tag.py"), script);
  ASSERT_EQ(RunCommand("/usr/bin/python3 '" + dir.File("tag.py") + "' '" + song + "'"), 0);
  std::string out;
  ASSERT_EQ(Play("'" + song + "'", &out), 0) << out;
  ExpectInTime(out, kLines);
}

TEST(PlayVerb, AnAssociationChoosesTheLyrics) {
  TempDir dir;
  const std::string song = MakeSong(dir, "plain.wav", 4);
  WriteFileBytes(dir.File("elsewhere.txt.lrc"), kLrc);
  ASSERT_EQ(RunCommand(CliPath() + " lyrics associate '" + song + "' '" + dir.File("elsewhere.txt.lrc") + "'"), 0);
  std::string out;
  ASSERT_EQ(Play("'" + song + "'", &out), 0) << out;
  ExpectInTime(out, kLines);
}

TEST(PlayVerb, ASongWithoutLyricsPrintsTheSearchPrompt) {
  TempDir dir;
  const std::string song = MakeSong(dir, "quiet.wav", 1);
  std::string out;
  ASSERT_EQ(Play("'" + song + "'", &out), 0) << out;
  EXPECT_NE(out.find("0\tquiet.wav\n"), std::string::npos) << out;
}

TEST(PlayVerb, APlaylistAndAFolderPlayEachSongInTurn) {
  TempDir dir;
  MakeSong(dir, "a.wav", 0.3);
  MakeSong(dir, "b.wav", 0.3);
  WriteFileBytes(dir.File("list.m3u"), "b.wav\na.wav\n");
  std::string out;
  ASSERT_EQ(Play("'" + dir.File("list.m3u") + "'", &out), 0) << out;
  EXPECT_NE(out.find("Playing 1/2: " + dir.File("b.wav")), std::string::npos) << out;
  EXPECT_NE(out.find("Playing 2/2: " + dir.File("a.wav")), std::string::npos) << out;
  TempDir folder;
  MakeSong(folder, "y.wav", 0.3);
  MakeSong(folder, "x.wav", 0.3);
  ASSERT_EQ(Play("'" + folder.path() + "'", &out), 0) << out;
  EXPECT_NE(out.find("Playing 1/2: " + folder.File("x.wav")), std::string::npos) << out;
  EXPECT_NE(out.find("Playing 2/2: " + folder.File("y.wav")), std::string::npos) << out;
}

TEST(PlayVerb, BadInputIsRefused) {
  TempDir dir;
  std::string out;
  EXPECT_EQ(Play("'" + dir.File("missing.txt") + "'", &out), 1);
  EXPECT_EQ(Play("--volume 101 x.wav", &out), 2);
  EXPECT_EQ(Play("'" + MakeSong(dir, "s.wav", 0.2) + "' --lyrics '" + dir.File("none.lrc") + "'", &out), 1);
}

}  // namespace
