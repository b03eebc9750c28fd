// A song without lyrics while the lyrics server accepts the connection and never answers: the
// window's handling of the song change and of its answer returns long before the server's
// time-out, and the end of the run ends the search in flight.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <mutex>

#include "app/cadenzo_main.h"
#include "base/text.h"
#include "net/client_com.h"
#include "silent_server.h"
#include "test_support.h"

namespace cz {
namespace {

using Clock = std::chrono::steady_clock;

TEST(StalledServer, TheSongChangeHandlingDoesNotWaitForIt) {
  test::SilentServer server;
  ASSERT_GT(server.Port(), 0);
  test::TempDir dir;
  MessageLoop loop;
  CCadenzoMain app;
  Clock::duration longest{};
  const auto timed = [&longest](auto&& f) {
    const auto start = Clock::now();
    f();
    longest = std::max(longest, Clock::now() - start);
  };
  const WindowHandle window = loop.AddWindow([&](const Message& m) { timed([&] { app.HandleMessage(m); }); });
  std::mutex noticeLock;
  std::vector<std::string> notices;
  app.SetNoticeSink([&](const std::u16string& text) {
    std::lock_guard lock(noticeLock);
    notices.push_back(U8(text));
  });
  bool answered = false;
  app.SetLyricsChanged([&](const SongLyricsOutcome& outcome) { answered = outcome.startOnlineSearch; });
  app.Online().SetServer("127.0.0.1", server.Port());
  app.Attach(loop, window);
  app.Online().Start(loop, window);

  const Message change{
      window, kAppNotify, kNotifySongChanged, 0,
      std::make_shared<const SongChange>(SongChange{u"Artist - Stalled Song", U16(dir.File("stalled.mp3")), 10000})};
  app.AcceptSongChange(change);
  timed([&] { ASSERT_TRUE(app.StartSongLyrics()); });
  const auto until = Clock::now() + std::chrono::seconds(20);
  while (!answered && Clock::now() < until) loop.RunFor(5);
  ASSERT_TRUE(answered);
  // The answer started the automatic search, which now waits on the server.
  ASSERT_TRUE(app.Online().Search().AutoSearchBusy());
  const auto serverTimeOut = std::chrono::milliseconds(NetTimeouts{}.receiveMs);
  EXPECT_LT(longest, serverTimeOut / 4);
  {
    std::lock_guard lock(noticeLock);
    EXPECT_NE(std::find(notices.begin(), notices.end(), "Auto search lyrics: Artist - Stalled Song"), notices.end());
  }

  const auto stopStart = Clock::now();
  app.Online().Stop();
  app.Detach();
  EXPECT_LT(Clock::now() - stopStart, serverTimeOut / 4);
  EXPECT_FALSE(app.Online().Search().AutoSearchBusy());
  loop.RemoveWindow(window);
}

}  // namespace
}  // namespace cz
