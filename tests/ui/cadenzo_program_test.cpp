// The cadenzo program as a user starts it: on Qt's offscreen platform with a home, a runtime folder
// and a bus address of the test's own, and the sound going to the null sink or a recording.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "test_support.h"

// Declared so that posix_spawn can hand the child this process's current environment, including
// every variable SetUp and the tests set with setenv.
extern char** environ;

namespace cz {
namespace {

using test::TempDir;

// A build-time define; it is both spawned directly and put into shell commands, where it is always
// wrapped in single quotes.
const std::string kProgram = CADENZO_PROGRAM_PATH;

// Polls done every 20 ms and returns true as soon as it holds, or false once more than ms have
// passed; done is checked before the deadline, so the wait can overrun by one 20 ms sleep.
bool WaitFor(const std::function<bool()>& done, int ms) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// Each test gets its own TempDir holding home and run folders; the variables SetUp sets are
// inherited by the spawned program and by every shell command, including the CLI.
class CadenzoProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdir fails if the folder already exists, so each test starts with empty home and runtime
    // folders.
    ASSERT_EQ(mkdir(home.c_str(), 0700), 0);
    ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
    setenv("CADENZO_HOME", home.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The null sink keeps the program quiet; later tests switch this to a wav: recording or null:1
    // before starting.
    setenv("CADENZO_AUDIO", "null:0", 1);
    // No desktop bus: the media controls are left out (and logged) rather than touch the user's.
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + dir.File("no-bus")).c_str(), 1);
  }
  // Only an instance still running is killed here; Terminate and the media test set pid_ to -1
  // once they have waited for it. waitpid reaps the killed child.
  void TearDown() override {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  // sox synthesizes a 440 Hz sine, 8000 Hz mono 16-bit, half a second by default; EXPECT rather
  // than ASSERT so the path is returned either way.
  std::string Song(const std::string& name, const char* seconds = "0.5") {
    const std::string path = dir.File(name);
    EXPECT_EQ(test::RunCommand("sox -n -r 8000 -c 1 -b 16 '" + path + "' synth " + seconds + " sine 440"), 0);
    return path;
  }
  // The first instance, in the background, until it listens for later starts.
  void StartFirst(const std::vector<std::string>& args) {
    // argv[0] is the program path itself.
    std::vector<std::string> all{kProgram};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // data() gives the non-const char* posix_spawn wants; the strings in all outlive the call.
    for (auto& a : all) argv.push_back(a.data());
    // posix_spawn needs argv to end with a null pointer.
    argv.push_back(nullptr);
    ASSERT_EQ(posix_spawn(&pid_, kProgram.c_str(), nullptr, nullptr, argv.data(), environ), 0);
    // The test takes the appearance of cadenzo.socket in its runtime folder as the sign that the
    // first instance is listening; it waits up to 15 s.
    ASSERT_TRUE(WaitFor([&] { return access((runtime + "/cadenzo.socket").c_str(), F_OK) == 0; }, 15000))
        << "the first instance never listened";
  }
  // SIGTERM ends the run as quitting does; the exit status.
  int Terminate() {
    kill(pid_, SIGTERM);
    int status = -1;
    // With WNOHANG, waitpid returns the pid only once the child has ended, and only then fills
    // status.
    const bool ended = WaitFor([&] { return waitpid(pid_, &status, WNOHANG) == pid_; }, 15000);
    // Cleared even on timeout, so TearDown does not kill this pid again.
    pid_ = -1;
    if (!ended) return -1;
    // Shell-style encoding: the exit code, or 128 plus the signal number, so a SIGKILL (9) gives
    // 137; only a normal exit with code 0 yields 0.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  // The key is single-quoted because keys such as "Latest Playlist" contain a space. The CLI's
  // exit status is ignored, and trailing newlines are stripped.
  std::string Setting(const std::string& section, const std::string& key) {
    std::string out;
    test::RunCommand(test::CliPath() + " config get " + section + " '" + key + "'", &out);
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }

  // Declared before home and runtime, which are initialized from it; member order makes this work.
  TempDir dir;
  const std::string home = dir.File("home");
  const std::string runtime = dir.File("run");
  pid_t pid_ = -1;
};

// No fixture: env -u removes the display variables, so --version and --help must print and exit 0
// with no display at all.
TEST(CadenzoProgram, VersionAndHelpNeedNoDisplay) {
  const std::string bare = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '" + kProgram + "'";
  std::string out;
  EXPECT_EQ(test::RunCommand(bare + " --version", &out), 0);
  EXPECT_EQ(out, std::string("cadenzo ") + CADENZO_VERSION + "\n");
  EXPECT_EQ(test::RunCommand(bare + " --help", &out), 0);
  EXPECT_NE(out.find("Usage: cadenzo [FILE|FOLDER|PLAYLIST]..."), std::string::npos);
}

TEST_F(CadenzoProgramTest, ALaterStartHandsItsFileToTheRunningPlayer) {
  Song("a.wav");
  Song("b.wav");
  StartFirst({dir.File("a.wav")});
  // A relative name is made absolute by the later start, against its own folder.
  EXPECT_EQ(test::RunCommand("cd '" + dir.path() + "' && '" + kProgram + "' b.wav"), 0);
  ASSERT_EQ(Terminate(), 0);
  const std::string latest = Setting("Cadenzo", "Latest Playlist");
  EXPECT_EQ(latest, home + "/DefPlaylist.m3u");
  const std::string list = test::ReadFileBytes(latest);
  EXPECT_NE(list.find(dir.File("b.wav")), std::string::npos) << list;
  EXPECT_EQ(list.find(dir.File("a.wav")), std::string::npos) << list;
  EXPECT_EQ(Setting("Cadenzo", "QuitNOk"), "0");
}

// The first run saves a list with a.wav. The CLI then sets StartPlayAtStartup on and Repeat off,
// and a second start with no files records into a wav file.
TEST_F(CadenzoProgramTest, TheListSavedAtTheEndIsPlayedAtTheNextStart) {
  Song("a.wav");
  StartFirst({dir.File("a.wav")});
  ASSERT_EQ(Terminate(), 0);
  ASSERT_EQ(test::RunCommand(test::CliPath() + " config set Cadenzo StartPlayAtStartup 1 --int"), 0);
  ASSERT_EQ(test::RunCommand(test::CliPath() + " config set Player Repeat 0 --int"), 0);
  const std::string recording = dir.File("played.wav");
  setenv("CADENZO_AUDIO", ("wav:" + recording).c_str(), 1);
  StartFirst({});
  // 1.5 s covers the start-up and the 0.5 s song.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  ASSERT_EQ(Terminate(), 0);
  std::string seconds;
  ASSERT_EQ(test::RunCommand("soxi -D '" + recording + "'", &seconds), 0);
  // soxi -D prints the duration in seconds; more than 0.4 s of the 0.5 s song means the saved list
  // was played.
  EXPECT_GT(std::stod(seconds), 0.4);
}

// A later start with only options still exits 0, and the running list keeps a.wav.
TEST_F(CadenzoProgramTest, ALaterStartWithOnlyOptionsChangesNothing) {
  Song("a.wav");
  StartFirst({dir.File("a.wav")});
  EXPECT_EQ(test::RunCommand("'" + kProgram + "' -x --y"), 0);
  ASSERT_EQ(Terminate(), 0);
  EXPECT_NE(test::ReadFileBytes(home + "/DefPlaylist.m3u").find(dir.File("a.wav")), std::string::npos);
}

// The media controls on a bus of the test's own, as the desktop's controls would use them.
TEST_F(CadenzoProgramTest, TheDesktopsMediaControlsReachThePlayer) {
  std::string bus;
  // A real bus replaces SetUp's dead address; dbus-daemon prints the address line, then the pid
  // line.
  ASSERT_EQ(test::RunCommand("dbus-daemon --session --fork --print-address=1 --print-pid=1", &bus), 0);
  const std::string address = bus.substr(0, bus.find('\n'));
  const pid_t busPid = std::stoi(bus.substr(bus.find('\n') + 1));
  setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
  setenv("CADENZO_AUDIO", "null:1", 1);
  test::WriteFileBytes(dir.File("cover.jpg"), "x");
  // A 30 s song keeps playing through all the checks; cover.jpg beside it should become the art
  // URL.
  StartFirst({Song("a.wav", "30")});
  const std::string call = "gdbus call --session -d org.mpris.MediaPlayer2.cadenzo -o /org/mpris/MediaPlayer2 -m ";
  const std::string get = call + "org.freedesktop.DBus.Properties.Get org.mpris.MediaPlayer2.Player ";
  std::string out;
  EXPECT_TRUE(WaitFor(
      [&] {
        // 2>&1 puts gdbus's error in out while the name is not yet on the bus, so a timeout shows
        // why.
        return test::RunCommand(get + "PlaybackStatus 2>&1", &out) == 0 && out.find("Playing") != std::string::npos;
      },
      10000))
      << out;
  ASSERT_EQ(test::RunCommand(get + "Metadata", &out), 0);
  EXPECT_NE(out.find("'xesam:title': <'a.wav'>"), std::string::npos) << out;
  EXPECT_NE(out.find("'mpris:artUrl': <'file://" + dir.path() + "/cover.jpg'>"), std::string::npos) << out;
  ASSERT_EQ(test::RunCommand(call + "org.mpris.MediaPlayer2.Player.Pause"), 0);
  EXPECT_TRUE(WaitFor(
      [&] { return test::RunCommand(get + "PlaybackStatus", &out) == 0 && out.find("Paused") != std::string::npos; },
      5000))
      << out;
  // Quit ends the run as the window's close does: the list is saved.
  ASSERT_EQ(test::RunCommand(call + "org.mpris.MediaPlayer2.Quit"), 0);
  int status = -1;
  // Quit over the bus must end the process with status 0 and save the list.
  EXPECT_TRUE(WaitFor([&] { return waitpid(pid_, &status, WNOHANG) == pid_; }, 15000));
  pid_ = -1;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_NE(test::ReadFileBytes(home + "/DefPlaylist.m3u").find(dir.File("a.wav")), std::string::npos);
  // The forked daemon is not this process's child, so it is ended by pid.
  kill(busPid, SIGTERM);
}

TEST(DesktopEntry, ValidatesAndOffersThePlayerForAudioFiles) {
  const std::string entry = std::string(CADENZO_SOURCE_DATA_DIR) + "/desktop/cadenzo.desktop";
  std::string out;
  // The validator must exit 0 and print nothing, not even warnings.
  ASSERT_EQ(test::RunCommand("desktop-file-validate '" + entry + "' 2>&1", &out), 0) << out;
  EXPECT_EQ(out, "");
  const std::string text = test::ReadFileBytes(entry);
  // Newlines on both sides make each match a whole line of the entry.
  for (const char* line : {"\nExec=cadenzo %F\n", "\nIcon=cadenzo\n", "\nCategories=AudioVideo;Audio;Player;\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line;
  for (const char* type : {"audio/mpeg;", "audio/ogg;", "audio/x-vorbis+ogg;", "audio/flac;", "audio/x-flac;",
                           "audio/mp4;", "audio/aac;", "audio/x-m4a;", "audio/x-ms-wma;", "audio/wav;", "audio/x-wav;",
                           "audio/x-mpegurl;", "audio/x-scpls;", "application/vnd.ms-wpl;"})
    EXPECT_NE(text.find(type), std::string::npos) << type;
  // The icon is a picture a desktop can draw.
  TempDir dir;
  EXPECT_EQ(test::RunCommand("rsvg-convert -w 48 -h 48 '" + std::string(CADENZO_SOURCE_DATA_DIR) +
                             "/desktop/cadenzo.svg' -o '" + dir.File("icon.png") + "'"),
            0);
  // A PNG file starts with one byte followed by "PNG", so bytes 1 to 3 check the output's format.
  EXPECT_EQ(test::ReadFileBytes(dir.File("icon.png")).substr(1, 3), "PNG");
}

}  // namespace
}  // namespace cz
