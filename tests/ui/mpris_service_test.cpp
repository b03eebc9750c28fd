// The media controls on a private bus (dbus-daemon), driven by gdbus and watched by dbus-monitor,
// the tools a desktop's own controls stand for.
#include "ui/mpris_service.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <future>
#include <sstream>

#include "test_support.h"
#include "ui_test_loop.h"

namespace cz {
namespace {

// A bus of the test program's own, ended with it.
const std::string& BusAddress() {
  // A function-local static: the bus is started once, on first use by any test in the program, and
  // killed by the destructor when the program exits.
  static struct Bus {
    Bus() {
      std::string out;
      // EXPECT rather than ASSERT: on failure the address stays empty, and SetUp asserts against
      // that.
      EXPECT_EQ(test::RunCommand("dbus-daemon --session --fork --print-address=1 --print-pid=1", &out), 0);
      std::istringstream lines(out);
      // The first line is the address; >> then reads the pid from the next line.
      std::getline(lines, address);
      lines >> pid;
    }
    ~Bus() {
      if (pid > 0) kill(pid, SIGTERM);
    }
    std::string address;
    pid_t pid = 0;
  } bus;
  return bus.address;
}

// Records each call by name and mimics its effect on status and position, so tests can check both
// what the service called and what it reports next.
struct FakeControls final : IMediaControls {
  void Play() override { calls.push_back("Play"), status = MediaStatus::kPlaying; }
  void Pause() override { calls.push_back("Pause"), status = MediaStatus::kPaused; }
  void Stop() override { calls.push_back("Stop"), status = MediaStatus::kStopped; }
  void Next() override { calls.push_back("Next"); }
  void Previous() override { calls.push_back("Previous"); }
  // The argument is recorded in milliseconds, so a bus seek given in microseconds shows here
  // divided by 1000.
  void SeekTo(int64_t ms) override { calls.push_back("SeekTo " + std::to_string(ms)), position = ms; }
  int64_t PositionMs() const override { return position; }
  MediaStatus Status() const override { return status; }
  MediaMetadata Metadata() const override { return song; }
  void Raise() override { calls.push_back("Raise"); }
  void Quit() override { calls.push_back("Quit"); }

  std::vector<std::string> calls;
  MediaStatus status = MediaStatus::kPlaying;
  int64_t position = 10000;
  // Track id 7 gives the trackid /org/cadenzo/track/7, and 200000 ms becomes mpris:length
  // 200000000 in microseconds.
  MediaMetadata song{7, u"Song «one»", u"Singer", 200000, "file:///art/cover.png"};
};

class MprisServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(BusAddress().empty());
    ASSERT_TRUE(service.Register(BusAddress()));
  }
  // Runs a bus tool on its own thread while Qt's loop serves the call; its output, "FAILED" when
  // it failed.
  std::string Tool(const std::string& command) {
    // gdbus runs on a worker thread because the service answers on Qt's loop, which SpinUntil
    // keeps running on this thread; a blocking call here would never be answered.
    auto run = std::async(std::launch::async, [command] {
      std::string out;
      return test::RunCommand(command + " 2>/dev/null", &out) == 0 ? out : std::string("FAILED");
    });
    EXPECT_TRUE(test::SpinUntil([&] { return run.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    return run.get();
  }
  // method carries its arguments too, for example "…Seek 5000000".
  std::string Call(const std::string& method) {
    return Tool("gdbus call --address '" + BusAddress() + "' --dest " + service.BusName() +
                " --object-path /org/mpris/MediaPlayer2 --method " + method);
  }

  // Declared first so the core application exists before the service is built.
  QCoreApplication& app = test::CoreApp();
  FakeControls controls;
  MprisService service{controls};
};

TEST_F(MprisServiceTest, MethodsReachThePlayer) {
  struct Case {
    MediaStatus status;
    std::string method;
    std::vector<std::string> calls;
  };
  const std::string p = "org.mpris.MediaPlayer2.Player.";
  const Case cases[] = {
      {MediaStatus::kPlaying, p + "PlayPause", {"Pause"}},
      {MediaStatus::kPaused, p + "PlayPause", {"Play"}},
      {MediaStatus::kStopped, p + "Play", {"Play"}},
      {MediaStatus::kPlaying, p + "Pause", {"Pause"}},
      {MediaStatus::kPlaying, p + "Stop", {"Stop"}},
      {MediaStatus::kPlaying, p + "Next", {"Next"}},
      {MediaStatus::kPlaying, p + "Previous", {"Previous"}},
      {MediaStatus::kPlaying, p + "Seek 5000000", {"SeekTo 15000"}},
      {MediaStatus::kPlaying, p + "Seek -- -60000000", {"SeekTo 0"}},
      {MediaStatus::kPlaying, p + "Seek 500000000", {"Next"}},
      {MediaStatus::kPlaying, p + "SetPosition /org/cadenzo/track/7 30000000", {"SeekTo 30000"}},
      {MediaStatus::kPlaying, p + "SetPosition /org/cadenzo/track/6 30000000", {}},
      {MediaStatus::kPlaying, p + "SetPosition /org/cadenzo/track/7 300000000", {}},
      {MediaStatus::kPlaying, "org.mpris.MediaPlayer2.Raise", {}},
  };
  // Each case starts again from 10000 ms. Seek 5000000 µs is +5000 ms, giving 15000; -60000 ms
  // gives -50000, which ends at 0; +500000 ms passes the 200000 ms song, giving Next. SetPosition
  // with track 6 or 300000 ms reaches nothing. "--" keeps gdbus from reading -60000000 as an
  // option.
  for (const Case& c : cases) {
    controls.calls.clear();
    controls.status = c.status;
    controls.position = 10000;
    EXPECT_NE(Call(c.method), "FAILED") << c.method;
    // Raise is expected to reach the controls whatever that case's calls list says.
    const bool raise = c.method.ends_with("Raise");
    EXPECT_EQ(controls.calls, raise ? std::vector<std::string>{"Raise"} : c.calls) << c.method;
  }
  controls.calls.clear();
  // These requests must fail and call nothing on the player.
  EXPECT_EQ(Call(p + "OpenUri file:///x.mp3"), "FAILED");
  EXPECT_EQ(Call("org.freedesktop.DBus.Properties.Set org.mpris.MediaPlayer2.Player Volume '<0.5>'"), "FAILED");
  EXPECT_EQ(Call(p + "Jump"), "FAILED");
  EXPECT_TRUE(controls.calls.empty());
}

TEST_F(MprisServiceTest, PropertiesDescribeTheSong) {
  // Position 10000 ms shows as int64 10000000 µs.
  const std::string all = Call("org.freedesktop.DBus.Properties.GetAll org.mpris.MediaPlayer2.Player");
  for (const char* part :
       {"'PlaybackStatus': <'Playing'>", "'xesam:title': <'Song «one»'>", "'xesam:artist': <['Singer']>",
        "'mpris:length': <int64 200000000>", "'mpris:artUrl': <'file:///art/cover.png'>",
        "'mpris:trackid': <objectpath '/org/cadenzo/track/7'>", "'Position': <int64 10000000>", "'CanSeek': <true>"})
    EXPECT_NE(all.find(part), std::string::npos) << part << "\n" << all;
  // gdbus prints a single returned variant as a one-element tuple.
  EXPECT_EQ(Call("org.freedesktop.DBus.Properties.Get org.mpris.MediaPlayer2 Identity"), "(<'Cadenzo'>,)\n");

  // An empty song while stopped must give CanPlay false and the NoTrack trackid.
  controls.song = {};
  controls.status = MediaStatus::kStopped;
  const std::string none = Call("org.freedesktop.DBus.Properties.GetAll org.mpris.MediaPlayer2.Player");
  for (const char* part : {"'PlaybackStatus': <'Stopped'>", "'CanPlay': <false>",
                           "'Metadata': <{'mpris:trackid': <objectpath '/org/mpris/MediaPlayer2/TrackList/NoTrack'>}>"})
    EXPECT_NE(none.find(part), std::string::npos) << part << "\n" << none;

  const std::string xml = Tool("gdbus introspect --address '" + BusAddress() + "' --dest " + service.BusName() +
                               " --object-path /org/mpris/MediaPlayer2");
  EXPECT_NE(xml.find("interface org.mpris.MediaPlayer2.Player"), std::string::npos) << xml;
}

TEST_F(MprisServiceTest, ChangesAreAnnouncedOnceAndASecondPlayerGetsItsOwnName) {
  test::TempDir dir;
  const std::string log = dir.File("monitor.txt");
  std::string pid;
  // dbus-monitor runs in the background, logging signals on the player's path; echo $! prints its
  // pid.
  ASSERT_EQ(test::RunCommand("dbus-monitor --address '" + BusAddress() +
                                 "' \"type='signal',path='/org/mpris/MediaPlayer2'\" >'" + log + "' 2>&1 & echo $!",
                             &pid),
            0);
  // The monitor writes to its log once it is connected, so a non-empty log means it is listening.
  ASSERT_TRUE(test::SpinUntil([&] { return !test::ReadFileBytes(log).empty(); }));  // it is listening

  controls.status = MediaStatus::kPaused;
  service.NotifyStateChanged();
  // The two PropertiesChanged expected are the pause and the song change; this unchanged repeat
  // must add none.
  service.NotifyStateChanged();  // nothing new
  controls.song = {8, u"Other", u"Singer", 1000, ""};
  service.NotifyStateChanged();
  controls.position = 400;
  // 400 ms shows in the Seeked signal as int64 400000 µs.
  service.NotifySeeked();
  EXPECT_TRUE(test::SpinUntil([&] { return test::ReadFileBytes(log).find("Seeked") != std::string::npos; }));
  kill(std::stoi(pid), SIGTERM);
  const std::string seen = test::ReadFileBytes(log);
  size_t changes = 0;
  // ++at starts the next search past the match just counted.
  for (size_t at = 0; (at = seen.find("member=PropertiesChanged", at)) != std::string::npos; ++at) ++changes;
  EXPECT_EQ(changes, 2u) << seen;
  for (const char* part : {"\"Paused\"", "\"Other\"", "int64 400000"})
    EXPECT_NE(seen.find(part), std::string::npos) << part << "\n" << seen;

  FakeControls otherControls;
  MprisService other(otherControls);
  ASSERT_TRUE(other.Register(BusAddress()));
  // The fixture's service already holds the plain name, so this one is named after this process's
  // pid.
  EXPECT_EQ(other.BusName(), "org.mpris.MediaPlayer2.cadenzo.instance" + std::to_string(getpid()));
}

}  // namespace
}  // namespace cz
