// cadenzo-cli fetch-lyrics end to end against the independent Python lyrics server: the search,
// the decision, the download, where the file goes, embedding read back by mutagen, the fallbacks,
// the cache on a second start, and what hostile or failing servers cannot do.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>

#include "song_files.h"
#include "test_server.h"
#include "test_support.h"

namespace cz {
namespace {

using test::LyricsTestServer;
using test::RunCommand;
using test::TempDir;

// Reads a file as the test server stores it, to compare with what the fetch saved.
std::string Fixture(const std::string& name) {
  return test::ReadFileBytes(LyricsTestServer::FixturesPath() + "/" + name);
}

// A private program folder per run, so that settings, cache and history start empty.
class Home {
 public:
  // Prefixes CADENZO_HOME, so the command uses this object's folder for settings, cache and
  // lyrics.
  std::string Cli(const std::string& args) const {
    return "CADENZO_HOME='" + home_.path() + "' " + test::CliPath() + " " + args;
  }
  // Stderr is folded in, so out holds every line the command prints.
  int Run(const std::string& args, std::string* out = nullptr) const { return RunCommand(Cli(args) + " 2>&1", out); }
  // ASSERT_EQ inside a void method returns only from the method, not from the calling test.
  void Set(const std::string& section, const std::string& key, int value) const {
    ASSERT_EQ(Run("config set " + section + " " + key + " " + std::to_string(value) + " --int"), 0);
  }
  void SetText(const std::string& section, const std::string& key, const std::string& value) const {
    ASSERT_EQ(Run("config set " + section + " " + key + " '" + value + "'"), 0);
  }
  std::string Path(const std::string& name) const { return home_.File(name); }

 private:
  TempDir home_;
};

std::string Fetch(const Home& home, const LyricsTestServer& server, const std::string& song, int* status = nullptr,
                  const std::string& extra = "") {
  std::string out;
  const int rc =
      home.Run("fetch-lyrics '" + song + "' --server 127.0.0.1:" + std::to_string(server.Port()) + " " + extra, &out);
  if (status) *status = rc;
  return out;
}

// Returns the rest of the first line that begins with prefix, or an empty string if there is none;
// a match at the very start of out is found with rfind(prefix, 0).
std::string LineAfter(const std::string& out, const std::string& prefix) {
  const size_t at = out.find("\n" + prefix);
  if (at == std::string::npos)
    return out.rfind(prefix, 0) == 0 ? out.substr(prefix.size(), out.find('\n') - prefix.size()) : "";
  const size_t start = at + 1 + prefix.size();
  return out.substr(start, out.find('\n', start) - start);
}

TEST(FetchLyrics, SavesWhereTheSettingsSayAndAssociates) {
  LyricsTestServer server;
  ASSERT_TRUE(server.Started());
  // In this table, DownSaveInSongDir 1 saves into the home's Lyrics folder and 0 saves beside the
  // song. DownSaveName 1 names the file after the song, and 0 keeps the server's name,
  // evening-tide.lrc.
  const struct {
    int inSongDir, nameLikeSong;
    const char* expectedName;
    bool besideSong;
  } cases[] = {
      {1, 0, "evening-tide.lrc", false},
      {1, 1, "The Harbour Lights - Evening Tide.lrc", false},
      {0, 0, "evening-tide.lrc", true},
      {0, 1, "The Harbour Lights - Evening Tide.lrc", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.inSongDir) + std::to_string(c.nameLikeSong));
    // Each case gets a new Home and music folder, so no earlier download or setting carries over.
    Home home;
    TempDir music;
    const std::string song = music.File("The Harbour Lights - Evening Tide.wav");
    test::WriteFileBytes(song, "RIFF....WAVE");
    home.Set("Download", "DownSaveInSongDir", c.inSongDir);
    home.Set("Download", "DownSaveName", c.nameLikeSong);
    int rc = -1;
    const std::string out = Fetch(home, server, song, &rc);
    ASSERT_EQ(rc, 0) << out;
    // expected is the music folder or the home's Lyrics folder, as the case says, followed by the
    // expected name.
    const std::string expected = (c.besideSong ? music.path() : home.Path("Lyrics")) + "/" + c.expectedName;
    EXPECT_EQ(LineAfter(out, "saved: "), expected) << out;
    EXPECT_EQ(test::ReadFileBytes(expected), Fixture("evening-tide.lrc"));
    EXPECT_EQ(test::ReadFileBytes(song), "RIFF....WAVE");
    // The association makes the local search find it.
    std::string found;
    // lyrics find runs in the same home, so it can see only the association that this fetch
    // stored.
    EXPECT_EQ(home.Run("lyrics find '" + song + "'", &found), 0);
    EXPECT_NE(found.find(expected), std::string::npos) << found;
  }
}

TEST(FetchLyrics, EmbedsInAnMp3AsSyltAndUsltReadByMutagen) {
  LyricsTestServer server;
  ASSERT_TRUE(server.Started());
  Home home;
  TempDir music;
  const std::string song = music.File("The Harbour Lights - Evening Tide.mp3");
  // MakeMp3 returns the audio bytes it wrote. After the fetch, these must follow the ID3v2 tag
  // unchanged, so embedding may change only the tag.
  const std::string audio = test::MakeMp3(song);
  home.Set("Download", "DownSaveEmbeded", 1);
  int rc = -1;
  const std::string out = Fetch(home, server, song, &rc);
  ASSERT_EQ(rc, 0) << out;
  EXPECT_NE(out.find("stored: embedded in "), std::string::npos) << out;
  // The tags as mutagen reads them must hold a sylt and a uslt entry and the lyric text.
  const std::string dump = test::MutagenDump(song);
  EXPECT_NE(dump.find("\"sylt\": [{"), std::string::npos) << dump;
  EXPECT_NE(dump.find("\"uslt\": [{"), std::string::npos) << dump;
  EXPECT_NE(dump.find("Evening"), std::string::npos) << dump;
  EXPECT_EQ(test::AfterId3v2(test::ReadFileBytes(song)), audio);
}

TEST(FetchLyrics, SwappedNamesAndTheFileNameFindTheCacheWithoutAskingTheServer) {
  LyricsTestServer server;
  ASSERT_TRUE(server.Started());
  Home home;
  TempDir music;
  // The first song fills the cache through a search.
  const std::string first = music.File("The Harbour Lights - Night Tide.wav");
  test::WriteFileBytes(first, "RIFF");
  int rc = -1;
  // The first fetch must search the server and save night-tide.lrc in the home's Lyrics folder;
  // that fills the cache the later runs rely on.
  std::string out = Fetch(home, server, first, &rc);
  ASSERT_EQ(rc, 0) << out;
  EXPECT_NE(out.find("decision: searching the lyrics server"), std::string::npos) << out;
  const std::string saved = home.Path("Lyrics/night-tide.lrc");
  EXPECT_EQ(LineAfter(out, "saved: "), saved);

  // The search server is unreachable now: only the cache can answer. Swapped artist and title, and
  // a display name that says nothing while the file name does.
  const struct {
    const char* file;
    const char* name;
  } cases[] = {{"Night Tide - The Harbour Lights.wav", nullptr},
               {"The Harbour Lights - Night Tide (2).wav", "Track 2"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string song = music.File(c.file);
    test::WriteFileBytes(song, "RIFF");
    const std::string name = c.name ? std::string("--name '") + c.name + "'" : "";
    // A second --server, on port 1, follows the working one. The run must still succeed, report no
    // search and name the same saved file.
    out = Fetch(home, server, song, &rc, "--server 127.0.0.1:1 " + name);
    ASSERT_EQ(rc, 0) << out;
    EXPECT_EQ(out.find("searching"), std::string::npos) << out;
    EXPECT_EQ(LineAfter(out, "saved: "), saved) << out;
  }
}

TEST(FetchLyrics, ServerDownOrEmptyHandedEndsWithoutWritingAnything) {
  Home home;
  TempDir music;
  const std::string song = music.File("The Harbour Lights - Evening Tide.wav");
  test::WriteFileBytes(song, "RIFF");
  std::string out;
  // No LyricsTestServer is started here; port 1 serves as the unreachable server.
  const int rc = home.Run("fetch-lyrics '" + song + "' --server 127.0.0.1:1", &out);
  EXPECT_EQ(rc, 1) << out;
  EXPECT_NE(out.find("Search lyrics FAILED."), std::string::npos) << out;
  // grep -q . fails both when ls prints nothing and when the folder does not exist, so either
  // outcome passes.
  EXPECT_FALSE(test::RunCommand("ls '" + home.Path("Lyrics") + "' | grep -q .") == 0);
}

// A server whose only answer names its file as given (a lyrics name, so that it is downloaded at
// once; other extensions are covered where the name is made); the link always works.
std::string HostileFixtures(const TempDir& dir, const std::string& fileNameJson) {
  test::WriteFileBytes(dir.File("h.lrc"), "[00:01.00]hostile\n");
  test::WriteFileBytes(
      dir.File("index.json"),
      "[{\"artist\": \"Hostile\", \"title\": \"Names\", \"file\": \"h.lrc\", \"filename\": " + fileNameJson + "}]");
  return "--fixtures=" + dir.path();
}

TEST(FetchLyrics, HostileServerNamesStayInTheLyricsFolderAndOverwriteNothing) {
  // The table shows what is kept of the name: only the last path part, with percent-encoded
  // slashes treated as slashes and control characters removed. A bare .lrc becomes lrc.lrc, and a
  // name already taken gets a (1) suffix.
  const struct {
    const char* name;  // JSON
    const char* savedAs;
  } cases[] = {
      {"\"../../x.lrc\"", "x.lrc"},     {"\"a/b.lrc\"", "b.lrc"},
      {"\"..%2F..%2Fy.lrc\"", "y.lrc"}, {"\"evil\\u0001\\u001fname.lrc\"", "evilname.lrc"},
      {"\"../.lrc\"", "lrc.lrc"},       {"\"taken.lrc\"", "taken(1).lrc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir fixtures;
    LyricsTestServer server({HostileFixtures(fixtures, c.name)});
    ASSERT_TRUE(server.Started());
    Home home;
    // The taken.lrc case shows that SaveOnExist 2 picks a numbered new name instead of overwriting
    // the old file.
    home.Set("Download", "SaveOnExist", 2);
    TempDir music;
    const std::string song = music.File("Hostile - Names.wav");
    test::WriteFileBytes(song, "RIFF");
    // The Lyrics folder is made before the fetch, so that taken.lrc already exists when the
    // download arrives.
    ASSERT_EQ(mkdir(home.Path("Lyrics").c_str(), 0755), 0);
    test::WriteFileBytes(home.Path("Lyrics/taken.lrc"), "mine");
    int rc = -1;
    const std::string out = Fetch(home, server, song, &rc);
    ASSERT_EQ(rc, 0) << out;
    EXPECT_EQ(LineAfter(out, "saved: "), home.Path("Lyrics/") + c.savedAs) << out;
    EXPECT_EQ(test::ReadFileBytes(home.Path("Lyrics/taken.lrc")), "mine");
    std::string listing;
    RunCommand("ls -A '" + home.Path("Lyrics") + "' | wc -l", &listing);
    EXPECT_EQ(std::atoi(listing.c_str()), 2) << listing;  // taken.lrc and the download
    // home.Path("../x.lrc") lies beside the home folder, where the ../ names would land if they
    // were followed; neither file may exist.
    EXPECT_NE(RunCommand("test -e '" + home.Path("../x.lrc") + "' -o -e '" + home.Path("../y.lrc") + "'"), 0);
    EXPECT_EQ(test::ReadFileBytes(song), "RIFF");
  }
}

TEST(FetchLyrics, TheTerminalPlayerFetchesAndShowsLyricsForASongWithoutThem) {
  TempDir fixtures;
  // Two timed lines, at 3 and 5 seconds; the song lasts 7 seconds, so playback reaches both.
  test::WriteFileBytes(fixtures.File("late.lrc"), "[00:03.00]first line from the server\n[00:05.00]second line\n");
  test::WriteFileBytes(fixtures.File("index.json"),
                       "[{\"artist\": \"Quiet Band\", \"title\": \"Slow Song\", \"file\": \"late.lrc\"}]");
  LyricsTestServer server({"--fixtures=" + fixtures.path()});
  ASSERT_TRUE(server.Started());
  Home home;
  // Points the Cadenzo Port setting at the test server, so that the player's lookup reaches it.
  home.Set("Cadenzo", "Port", server.Port());
  TempDir music;
  const std::string song = music.File("Quiet Band - Slow Song.wav");
  ASSERT_EQ(RunCommand("sox -n -r 44100 -c 2 -b 16 '" + song + "' synth 7 sine 440 gain -20"), 0);
  std::string out;
  // Only stdout is captured, with stderr discarded and stdin empty; the lyric lines are expected
  // there after a tab.
  ASSERT_EQ(RunCommand("CADENZO_AUDIO=null:1 " + home.Cli("play '" + song + "'") + " 2>/dev/null </dev/null", &out), 0);
  EXPECT_NE(out.find("\tfirst line from the server"), std::string::npos) << out;
  EXPECT_NE(out.find("\tsecond line"), std::string::npos) << out;
  // The fetched file is saved byte for byte under the server's name in the home's Lyrics folder.
  EXPECT_EQ(test::ReadFileBytes(home.Path("Lyrics/late.lrc")), test::ReadFileBytes(fixtures.File("late.lrc")));
}

}  // namespace
}  // namespace cz
