/*
 * Tests for how CCadenzoMain starts and ends a run, and how it takes command-line and handed-over
 * arguments. FakeWindow records every window call in order, a real CPlayer holds the playlist, and
 * start-up values are read from and written to AppSettings(). AppRunTest resets those values in
 * SetUp, starts through Init by way of Start, and ends the run in TearDown. Each test then
 * compares the recorded window calls, the player's list and index, the current list's path and
 * changed flag, and the stored settings. The crash-counter test uses its own CProfile in a
 * temporary folder instead.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "app/cadenzo_main.h"
#include "base/text.h"
#include "engine/core/engine.h"
#include "platform/app_paths.h"
#include "platform/files.h"
#include "player/player_engine.h"
#include "settings/settings_keys.h"
#include "test_support.h"
#include "update/version_update.h"
#include "download/download_task.h"

namespace cz {
namespace {

using test::TempDir;

// The main window as start-up sees it: every call is written down.
class FakeWindow final : public IAppWindow {
 public:
  // Records "create" before returning canCreate, so a test can make start-up fail at this step and
  // still see that the step ran.
  bool CreateMainWindow() override {
    calls.push_back("create");
    return canCreate;
  }
  void RefillPlaylist() override { calls.push_back("refill"); }
  void PlayPauseCommand() override { calls.push_back("playpause"); }
  void Activate() override { calls.push_back("activate"); }
  void StopAndStoreState() override { calls.push_back("store"); }

  bool canCreate = true;
  std::vector<std::string> calls;
};

// The engine must initialise with kOk before DriveEngine wraps it into the PlayerEngine that
// CCadenzoMain::Init takes.
std::shared_ptr<PlayerEngine> TestEngine() {
  engine::Ref<engine::CVAradov> e(new engine::CVAradov());
  EXPECT_EQ(e->Init(), kOk);
  return DriveEngine(engine::Ref<engine::IVAradov>(e.get()));
}

// These helpers take the section and key from a SettingKey; string values are stored as UTF-16.
void PutInt(const SettingKey& key, int32_t value) { AppSettings().PutInt(key.section, key.key, value); }
void PutString(const SettingKey& key, const std::string& value) {
  AppSettings().PutString(key.section, key.key, U16(value));
}
int32_t GetInt(const SettingKey& key) { return GetSetting(AppSettings(), key); }

class AppRunTest : public ::testing::Test {
 protected:
  // Every value that start-up reads is put back here, so no test sees what an earlier test stored.
  void SetUp() override {
    PutString(keys::kLatestPlaylist, "");
    PutInt(keys::kStartPlayAtStartup, 0);
    PutInt(keys::kNowPlaying, 0);
    PutInt(keys::kQuitNOk, 0);
    PutInt(keys::kInetConnect, 3);  // no version check unless a test asks for one
    // Cleared so that the version-check test can see whether a check wrote its day here.
    AppSettings().PutString(kMainSection, u"CheckVerTime", u"");
    // Counts the quit callback; a run must quit exactly once, however often EndRun is called.
    app.SetQuit([this] { ++quits; });
  }
  // EndRun also runs for tests that already ended the run; the test at 163 shows that a second
  // call does not quit again.
  void TearDown() override {
    app.EndRun();
    player.Shutdown();
  }

  // With no arguments, start-up restores the last run instead of taking handed-over files.
  bool Start(const std::vector<std::string>& args = {}) {
    return app.Init(window, player, Wide(args), loop, TestEngine());
  }
  // An empty file: adding reads no audio.
  std::string Song(const std::string& name) {
    test::WriteFileBytes(dir.File(name), "");
    return dir.File(name);
  }
  // Writes an "#EXTM3U" header followed by one entry per line, so the file reads as an .m3u
  // playlist.
  std::string Playlist(const std::string& name, const std::vector<std::string>& entries) {
    std::string text = "#EXTM3U\n";
    for (const auto& e : entries) text += e + "\n";
    test::WriteFileBytes(dir.File(name), text);
    return dir.File(name);
  }
  // Converts the player's UTF-16 entries to UTF-8 so they can be compared with the test's paths.
  std::vector<std::string> List() {
    std::vector<std::string> out;
    for (const auto& p : player.PlaylistSnapshot()) out.push_back(U8(p));
    return out;
  }
  std::vector<std::u16string> Wide(const std::vector<std::string>& args) {
    std::vector<std::u16string> out;
    for (const auto& a : args) out.push_back(U16(a));
    return out;
  }

  TempDir dir;
  MessageLoop loop;
  CCadenzoMain app;
  CPlayer player;
  FakeWindow window;
  int quits = 0;
};

// Worked cases: a stored count of 0 becomes 1 and 1 becomes 2, with both databases kept; 2 and 7
// both become 1, and dbCacheSearch.db and dbString.db are deleted.
TEST(CrashCounter, TheThirdStartWithoutACleanExitDropsTheSearchDatabases) {
  const struct {
    int32_t stored, want;
    bool deleted;
  } cases[] = {{0, 1, false}, {1, 2, false}, {2, 1, true}, {7, 1, true}};
  for (const auto& c : cases) {
    TempDir dir;
    test::WriteFileBytes(dir.File("dbCacheSearch.db"), "x");
    test::WriteFileBytes(dir.File("dbString.db"), "x");
    CProfile settings;
    settings.Open(U16(dir.File("config.ini")), kMainSection);
    settings.PutInt(keys::kQuitNOk.section, keys::kQuitNOk.key, c.stored);
    // CountStart returns the new count, which is also the value written back to the profile; the
    // folder is passed with a trailing slash.
    EXPECT_EQ(CCadenzoMain::CountStart(settings, U16(dir.path() + "/")), c.want) << c.stored;
    EXPECT_EQ(settings.GetInt(keys::kQuitNOk.section, keys::kQuitNOk.key, -1), c.want);
    EXPECT_EQ(FileExists(U16(dir.File("dbCacheSearch.db"))), !c.deleted) << c.stored;
    EXPECT_EQ(FileExists(U16(dir.File("dbString.db"))), !c.deleted) << c.stored;
  }
}

// With kNowPlaying 1 the restored index is 1 but the player stays stopped, and kQuitNOk goes from
// 1 to 2 at start.
TEST_F(AppRunTest, StartUpRestoresTheLastListWithoutPlayingIt) {
  const std::string a = Song("a.wav"), b = Song("b.wav");
  PutString(keys::kLatestPlaylist, Playlist("last.m3u", {a, b}));
  PutInt(keys::kNowPlaying, 1);
  PutInt(keys::kQuitNOk, 1);
  ASSERT_TRUE(Start());
  // There is no "playpause" here because kStartPlayAtStartup is 0.
  EXPECT_EQ(window.calls, (std::vector<std::string>{"create", "refill"}));
  EXPECT_EQ(List(), (std::vector<std::string>{a, b}));
  EXPECT_EQ(player.GetCurrentIndex(), 1);
  EXPECT_EQ(player.GetState(), PlayState::kStopped);
  EXPECT_EQ(GetInt(keys::kQuitNOk), 2);
  EXPECT_EQ(U8(app.VersionText()).rfind("Cadenzo ", 0), 0u);
  // A list restored from disk is not marked as changed, so it is not offered for saving.
  EXPECT_FALSE(app.CurrentList().changed);
}

TEST_F(AppRunTest, StartPlayAtStartupPlaysTheRestoredList) {
  PutString(keys::kLatestPlaylist, Playlist("last.m3u", {Song("a.wav")}));
  PutInt(keys::kStartPlayAtStartup, 1);
  ASSERT_TRUE(Start());
  // With kStartPlayAtStartup set to 1, "playpause" follows the refill.
  EXPECT_EQ(window.calls, (std::vector<std::string>{"create", "refill", "playpause"}));
}

TEST_F(AppRunTest, WithoutALastListTheUntitledNameIsCurrent) {
  ASSERT_TRUE(Start({"-minimized"}));  // only options: the last run is restored
  // With no last list, the current list is AppDir() followed by "untitled playlist.m3u", and the
  // playlist stays empty.
  EXPECT_EQ(U8(app.CurrentList().path), U8(AppDir()) + "untitled playlist.m3u");
  EXPECT_TRUE(List().empty());
}

// Only "create" is recorded: the app is not running, the player is not initialised, and the song
// argument is never added.
TEST_F(AppRunTest, AWindowThatCannotBeMadeEndsTheStart) {
  window.canCreate = false;
  EXPECT_FALSE(Start({Song("a.wav")}));
  EXPECT_EQ(window.calls, (std::vector<std::string>{"create"}));
  EXPECT_FALSE(app.Running());
  EXPECT_FALSE(player.Initialized());
}

TEST_F(AppRunTest, FilesGivenAtStartAreTakenAsAHandedOverList) {
  const std::string a = Song("a.wav");
  ASSERT_TRUE(Start({a}));
  // A song given at start is handled like a handed-over list: the playlist is refilled and play is
  // toggled.
  EXPECT_EQ(window.calls, (std::vector<std::string>{"create", "refill", "playpause"}));
  EXPECT_EQ(List(), (std::vector<std::string>{a}));
}

// Before EndRun, kQuitNOk is set to 2; EndRun must reset it to 0, store the volume, shuffle and
// repeat values, and write the list to the untitled path.
TEST_F(AppRunTest, TheEndOfARunSavesTheListAndThePlayersValuesThenQuits) {
  ASSERT_TRUE(Start());
  const std::string a = Song("a.wav"), b = Song("b.wav");
  ASSERT_EQ(app.AddPaths(Wide({a, b})), 0);
  player.SetVolume(35);
  player.SetShuffle(true);
  player.SetRepeat(false);
  window.calls.clear();
  PutInt(keys::kQuitNOk, 2);
  app.EndRun();
  EXPECT_EQ(window.calls, (std::vector<std::string>{"store"}));
  EXPECT_EQ(quits, 1);
  EXPECT_FALSE(app.Running());
  EXPECT_EQ(GetInt(keys::kQuitNOk), 0);
  EXPECT_EQ(GetInt(keys::kVolume), 35);
  EXPECT_EQ(GetInt(keys::kShuffle), 1);
  EXPECT_EQ(GetInt(keys::kRepeat), 0);
  // The list's path is stored under "Latest Playlist", and the file at that path holds both songs.
  const std::string saved = U8(AppSettings().GetString(kMainSection, u"Latest Playlist", u""));
  EXPECT_EQ(saved, U8(AppDir()) + "untitled playlist.m3u");
  const std::string text = test::ReadFileBytes(saved);
  EXPECT_NE(text.find(a), std::string::npos);
  EXPECT_NE(text.find(b), std::string::npos);
  // Once only, and the player's songs are no longer followed.
  app.EndRun();
  EXPECT_EQ(quits, 1);
  int ready = 0;
  const Subscription counted = app.LyricsEvents().Subscribe([&](const LyricsReady&) { ++ready; });
  // A song published after EndRun must produce no LyricsReady and leave the song title empty.
  player.Events().songStarted.Publish(PlayerSong{u"Late", U16(a), 1000, 0});
  loop.RunFor(10);
  EXPECT_EQ(ready, 0);
  EXPECT_TRUE(app.SongTitle().empty());
}

// The next CCadenzoMain reads back the list and index 1 that EndRun stored.
TEST_F(AppRunTest, TheNextStartRestoresWhatTheEndOfARunSaved) {
  ASSERT_TRUE(Start());
  const std::string a = Song("a.wav"), b = Song("b.wav");
  app.AddPaths(Wide({a, b}));
  player.SetCurrentIndex(1);
  app.EndRun();

  CCadenzoMain next;
  CPlayer nextPlayer;
  FakeWindow nextWindow;
  ASSERT_TRUE(next.Init(nextWindow, nextPlayer, {}, loop, TestEngine()));
  std::vector<std::string> list;
  for (const auto& p : nextPlayer.PlaylistSnapshot()) list.push_back(U8(p));
  EXPECT_EQ(list, (std::vector<std::string>{a, b}));
  EXPECT_EQ(nextPlayer.GetCurrentIndex(), 1);
  // EndRun calls the quit callback, so a do-nothing callback is set first.
  next.SetQuit([] {});
  next.EndRun();
}

// Each case first resets the playlist to song c alone and the current list to "/before.m3u",
// unchanged. A taken argument list then sets the playlist, the current path and the changed flag
// as given in the case.
TEST_F(AppRunTest, HandedOverArgumentsFollowTheCommandLineRules) {
  ASSERT_TRUE(Start());
  const std::string a = Song("a.wav"), b = Song("b.wav"), c = Song("c.mp3"), dash = Song("-d.wav");
  const std::string list = Playlist("list.m3u", {a, b});
  const std::string defList = U8(AppDir()) + "DefPlaylist.m3u";
  const struct {
    const char* name;
    std::vector<std::string> args;
    bool taken;
    std::vector<std::string> want;
    std::string current;  // empty: unchanged
    bool changed;
  } cases[] = {
      {"only options change nothing", {"-x", "--y"}, false, {c}, "", false},
      {"one .m3u becomes the current list", {list}, true, {a, b}, list, false},
      {"a list and a song make the untitled list", {list, c}, true, {a, b, c}, defList, true},
      {"each song once, unknown kinds left out", {a, a, dir.File("notes.txt"), b}, true, {a, b}, defList, true},
      {"after -- a leading dash is a file", {"-q", "--", dash}, true, {dash}, defList, true},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.name);
    player.ClearPlaylist();
    player.AddFile(U16(c));
    app.CurrentList() = {u"/before.m3u", false};
    window.calls.clear();
    EXPECT_EQ(app.TakeArguments(Wide(t.args)), t.taken);
    EXPECT_EQ(List(), t.want);
    EXPECT_EQ(U8(app.CurrentList().path), t.current.empty() ? "/before.m3u" : t.current);
    EXPECT_EQ(app.CurrentList().changed, t.changed);
    // The window sees "refill" then "playpause" only when the arguments were taken; with options
    // only, it sees nothing.
    const std::vector<std::string> calls =
        t.taken ? std::vector<std::string>{"refill", "playpause"} : std::vector<std::string>{};
    EXPECT_EQ(window.calls, calls);
  }
}

// The changed list mine.m3u is written, still holding song a, before other.m3u replaces the
// playlist with b.
TEST_F(AppRunTest, ANewListFileIsOnlyTakenAfterTheChangedOneIsSaved) {
  ASSERT_TRUE(Start());
  const std::string a = Song("a.wav"), b = Song("b.wav");
  app.AddPaths(Wide({a}));
  app.CurrentList() = {U16(dir.File("mine.m3u")), true};
  ASSERT_TRUE(app.TakeArguments(Wide({Playlist("other.m3u", {b})})));
  EXPECT_NE(test::ReadFileBytes(dir.File("mine.m3u")).find(a), std::string::npos);
  EXPECT_EQ(List(), (std::vector<std::string>{b}));
}

TEST_F(AppRunTest, AddedPathsAppendFoldersWithTheirSubfolders) {
  ASSERT_TRUE(Start());
  const std::string first = Song("first.wav");
  ASSERT_EQ(app.AddPaths(Wide({first})), 0);
  ASSERT_TRUE(CreateFolders(U16(dir.File("music/sub"))));
  test::WriteFileBytes(dir.File("music/b.wav"), "");
  test::WriteFileBytes(dir.File("music/a.ogg"), "");
  test::WriteFileBytes(dir.File("music/cover.jpg"), "");
  test::WriteFileBytes(dir.File("music/sub/c.flac"), "");
  app.CurrentList().changed = false;
  // Returns 1 here: the folder's songs are appended, and first, already listed, is not added
  // again; cover.jpg is left out.
  EXPECT_EQ(app.AddPaths(Wide({dir.File("music"), first})), 1);
  // Within the folder the files come by name (a.ogg before b.wav), and the subfolder's c.flac
  // comes after them.
  EXPECT_EQ(List(), (std::vector<std::string>{first, dir.File("music/a.ogg"), dir.File("music/b.wav"),
                                              dir.File("music/sub/c.flac")}));
  EXPECT_TRUE(app.CurrentList().changed);
  // Returns -1 when every path is either of an unlisted kind or missing.
  EXPECT_EQ(app.AddPaths(Wide({dir.File("music/cover.jpg"), dir.File("missing")})), -1);
}

// Records each version the check offers; returning false means nothing more is done with it.
struct VersionNotice final : IVersionNoticeView {
  bool ShowNewVersion(const UpdateInfo& info) override {
    shown.push_back(info.version);
    return false;
  }
  void ShowMessage(const std::u16string&) override {}
  void OpenLink(const std::u16string&) override {}
  std::vector<ProgramVersion> shown;
};

// With kInetConnect 3 no check runs: CheckVerTime stays empty and nothing is offered. With 1 the
// check writes CheckVerTime, and the arriving version 99.1.2 is offered once.
TEST_F(AppRunTest, TheVersionCheckRunsUnlessTheProgramMayNeverConnect) {
  for (const int32_t inet : {3, 1}) {
    SCOPED_TRACE(inet);
    PutInt(keys::kInetConnect, inet);
    AppSettings().PutString(kMainSection, u"CheckVerTime", u"");
    CCadenzoMain run;
    CPlayer runPlayer;
    FakeWindow runWindow;
    VersionNotice notice;
    run.SetVersionNoticeView(&notice);
    run.SetQuit([] {});
    ASSERT_TRUE(run.Init(runWindow, runPlayer, {}, loop, TestEngine()));
    // The check notes its day when it asks for the version file.
    EXPECT_EQ(AppSettings().GetString(kMainSection, u"CheckVerTime", u"").empty(), inet == 3);
    // The file's answer, as the download manager tells it from its thread.
    DownloadTask task;
    task.destination = U16(dir.File("kzver.xml"));
    task.SetPurpose(1);
    test::WriteFileBytes(dir.File("kzver.xml"),
                         "<?xml version=\"1.0\"?><cadenzoinfo><curversion version=\"99.1.2\"/></cadenzoinfo>");
    // The file is handed over on another thread, which is joined; the loop then runs so anything
    // the call posted reaches the notice view before the check.
    std::thread([&] { run.Online().VersionFileArrived(task); }).join();
    loop.RunFor(10);
    EXPECT_EQ(notice.shown.size(), inet == 3 ? 0u : 1u);
    run.EndRun();
  }
}

}  // namespace
}  // namespace cz
