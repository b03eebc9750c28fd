// The terminal player end to end: lyrics lines printed at their time through the null sink.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

using cz::test::CliPath;
using cz::test::RunCommand;
using cz::test::TempDir;
using cz::test::WriteFileBytes;

// Playback speed handed to the null sink, which kAllowedLateMs scales by. With 2 and a 50 ms poll,
// a line may print up to (50 + 30) * 2 = 160 ms of song time late.
constexpr int kSpeed = 2;
constexpr int kPollMs = 50;
// One poll interval in song time, plus what a timer firing up to 30 ms late on a busy machine
// (sanitizer builds, parallel tests) adds at this speed.
constexpr int kAllowedLateMs = (kPollMs + 30) * kSpeed;

// A sine is always rendered into tone.wav first, then encoded to MP3 by lame when the name ends in
// .mp3, or else renamed. A failing sox, lame or mv shows as a test failure, but the path is
// returned anyway.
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
  return RunCommand(
      "CADENZO_AUDIO=null:" + std::to_string(kSpeed) + " " + CliPath() + " play " + args + " 2>/dev/null </dev/null",
      out);
}

// Text -> the position it was printed at.
std::map<std::string, int> PrintedLines(const std::string& out) {
  std::map<std::string, int> lines;
  std::istringstream in(out);
  std::string line;
  // Only lines with a tab count: the text after the first tab is the key and atoi of what precedes
  // it is the position, so "1040\tone" gives {"one", 1040}. When a text repeats, emplace keeps its
  // first position.
  while (std::getline(in, line)) {
    const size_t tab = line.find('\t');
    if (tab != std::string::npos) lines.emplace(line.substr(tab + 1), std::atoi(line.substr(0, tab).c_str()));
  }
  return lines;
}

void ExpectInTime(const std::string& out, const std::map<std::string, int>& want) {
  const auto printed = PrintedLines(out);
  // Each wanted line must appear no earlier than its time and at most kAllowedLateMs after it:
  // "one" at 1000 passes anywhere from 1000 to 1160.
  for (const auto& [text, ms] : want) {
    const auto it = printed.find(text);
    ASSERT_NE(it, printed.end()) << text << " not printed in:\n" << out;
    EXPECT_GE(it->second, ms) << text;
    EXPECT_LE(it->second, ms + kAllowedLateMs) << text;
  }
}

const std::map<std::string, int> kLines = {{"one", 1000}, {"two", 2000}, {"three", 3300}};
// The [ti:T] tag carries no time; the three timed lines match kLines, [00:03.30] being 3300 ms.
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
  // The lyrics file's name does not match the song's, so only the association made here leads play
  // to it.
  ASSERT_EQ(RunCommand(CliPath() + " lyrics associate '" + song + "' '" + dir.File("elsewhere.txt.lrc") + "'"), 0);
  std::string out;
  ASSERT_EQ(Play("'" + song + "'", &out), 0) << out;
  ExpectInTime(out, kLines);
}

TEST(PlayVerb, ASongWithoutLyricsPrintsTheSearchPromptRowByRow) {
  TempDir dir;
  const std::string song = MakeSong(dir, "quiet.wav", 12);
  std::string out;
  // Faster than the other tests: only the 10 s step between the rows matters here.
  ASSERT_EQ(RunCommand("CADENZO_AUDIO=null:8 " + CliPath() + " play '" + song + "' 2>/dev/null </dev/null", &out), 0);
  const auto printed = PrintedLines(out);
  ASSERT_EQ(printed.count("quiet.wav"), 1u) << out;
  // At speed 8 the first row, the file name, must come within one late poll, 8 * (50 + 30) = 640
  // ms, and the prompt row at 10000 ms or later.
  EXPECT_LE(printed.at("quiet.wav"), 8 * (kPollMs + 30)) << out;
  const auto second = printed.find("Please Click \"Search Lyrics\" button to get lyrics");
  ASSERT_NE(second, printed.end()) << out;
  EXPECT_GE(second->second, 10000) << out;
}

TEST(PlayVerb, APlaylistAndAFolderPlayEachSongInTurn) {
  TempDir dir;
  MakeSong(dir, "a.wav", 0.3);
  MakeSong(dir, "b.wav", 0.3);
  // Relative entries are taken beside the list and play in list order, b before a. In the folder
  // below y.wav is made first, yet x.wav must play first.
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
  // An out-of-range volume must end with status 2, unlike the 1 given for a missing song or a
  // missing lyrics file.
  EXPECT_EQ(Play("--volume 101 x.wav", &out), 2);
  EXPECT_EQ(Play("'" + MakeSong(dir, "s.wav", 0.2) + "' --lyrics '" + dir.File("none.lrc") + "'", &out), 1);
}

}  // namespace

namespace {

// Standard output and standard error together, the songs as fast as they decode.
int PlayFast(const std::string& args, std::string* said) {
  // Unlike Play, stderr is merged into said, so skip messages can be searched beside the Playing
  // lines; timeout stops a hung run after 60 s.
  return RunCommand("CADENZO_AUDIO=null:0 timeout 60 " + CliPath() + " play " + args + " 2>&1 </dev/null", said);
}

// The "Playing K/N: PATH" lines in order.
std::vector<std::string> PlayingLines(const std::string& out) {
  std::vector<std::string> lines;
  std::istringstream in(out);
  std::string line;
  // rfind from position 0 only tests the prefix, so a line with "Playing " elsewhere in it is not
  // kept.
  while (std::getline(in, line))
    if (line.rfind("Playing ", 0) == 0) lines.push_back(line);
  return lines;
}

TEST(PlayVerb, EntriesThatCannotPlayAreReportedAndFailTheRun) {
  TempDir dir;
  const std::string a = MakeSong(dir, "a.wav", 0.2);
  const std::string b = MakeSong(dir, "b.wav", 0.2);
  WriteFileBytes(dir.File("junk.wav"), "not a song at all");
  // Entries 2 and 3 of the four cannot play, and the counters printed for the rest keep their list
  // places, so b shows as 4/4, not 2/2.
  WriteFileBytes(dir.File("list.m3u"), "a.wav\nmissing.wav\njunk.wav\nb.wav\n");
  const struct {
    std::vector<std::string> args;
    std::vector<std::string> playing;  // what must be printed, in order
    std::vector<std::string> failed;
  } cases[] = {
      {{dir.File("list.m3u")},
       {"Playing 1/4: " + a, "Playing 4/4: " + b},
       {"skipping 2: " + dir.File("missing.wav") + ": The file can't be opened.",
        "skipping 3: " + dir.File("junk.wav") + ": Invalid file format."}},
      {{dir.File("junk.wav"), a}, {"Playing 2/2: " + a}, {"skipping 1: " + dir.File("junk.wav") + ": "}},
      {{a, dir.File("missing.wav")}, {"Playing 1/1: " + a}, {"no such file: " + dir.File("missing.wav")}},
      {{a, b}, {"Playing 1/2: " + a, "Playing 2/2: " + b}, {}},
  };
  // A song that does not decode still counts in the total (junk then a gives 2/2), while a path
  // that does not exist is dropped from it (a then missing gives 1/1). Any failure makes the
  // status 1.
  for (const auto& c : cases) {
    std::string args;
    for (const auto& f : c.args) args += " '" + f + "'";
    std::string said;
    EXPECT_EQ(PlayFast(args, &said), c.failed.empty() ? 0 : 1) << said;
    EXPECT_EQ(PlayingLines(said), c.playing) << said;
    for (const auto& f : c.failed) EXPECT_NE(said.find("cadenzo-cli: " + f), std::string::npos) << said;
  }
}

TEST(PlayVerb, ShufflePlaysEverySongOnceStartingAtTheRandomStart) {
  TempDir dir;
  std::vector<std::string> songs;
  for (const char* name : {"a.wav", "b.wav", "c.wav", "d.wav", "e.wav"}) songs.push_back(MakeSong(dir, name, 0.1));
  TempDir other;  // the list outside the folder, which would add it too
  std::string files, list;
  for (const auto& s : songs) files += " '" + s + "'", list += s + "\n";
  WriteFileBytes(other.File("list.m3u"), list);
  // The same five songs are given as arguments, as a list in another folder, and as their folder.
  // The counter checks below require the folder's songs to come in name order, matching songs.
  for (const std::string& args : {files, " '" + other.File("list.m3u") + "'", " '" + dir.path() + "'"}) {
    // Several runs: a start at the first entry by chance must not hide a fault.
    for (int run = 0; run < 4; ++run) {
      std::string said;
      ASSERT_EQ(PlayFast("--shuffle" + args, &said), 0) << said;
      const std::vector<std::string> playing = PlayingLines(said);
      std::set<std::string> heard;
      for (const auto& line : playing) {
        // The counter is the song's own place in the list.
        const size_t slash = line.find('/');
        // The offset 8 skips "Playing ". For "Playing 3/5: .../c.wav", k is 3 and the rest from
        // the slash must be "/5: " plus songs[2].
        const int k = std::atoi(line.c_str() + 8);
        ASSERT_GE(k, 1) << line;
        ASSERT_LE(k, 5) << line;
        EXPECT_EQ(line.substr(slash), "/5: " + songs[static_cast<size_t>(k - 1)]) << said;
        heard.insert(line);
      }
      EXPECT_EQ(playing.size(), 5u) << args << "\n" << said;
      // Five lines with five distinct texts mean every song played exactly once. With the counter
      // check, each text can only name its own song.
      EXPECT_EQ(heard.size(), 5u) << args << "\n" << said;
    }
  }
}

TEST(PlayVerb, TheLastLineIsPrintedThoughNoPollCameAfterIt) {
  TempDir dir;
  const std::string song = MakeSong(dir, "short.wav", 1);
  // Both lines fall inside the 1 s song, the last just 10 ms before its end, where no poll may
  // come before playback ends.
  WriteFileBytes(dir.File("short.lrc"), "[00:00.40]first\n[00:00.99]last\n");
  std::string out;
  ASSERT_EQ(Play("'" + song + "' '" + song + "'", &out), 0) << out;
  const auto printed = PrintedLines(out);
  // PrintedLines keeps one entry per text, so these only show each line appeared. Counting the raw
  // "\tlast\n" occurrences shows it was printed in both plays.
  EXPECT_EQ(printed.count("first"), 1u) << out;
  EXPECT_EQ(printed.count("last"), 1u) << out;
  // Each play prints both lines once.
  size_t lasts = 0;
  for (size_t at = out.find("\tlast\n"); at != std::string::npos; at = out.find("\tlast\n", at + 1)) ++lasts;
  EXPECT_EQ(lasts, 2u) << out;
}

}  // namespace
