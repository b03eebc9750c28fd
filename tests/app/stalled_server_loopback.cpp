// A song without lyrics while the lyrics server accepts the connection and never answers: the
// handling of the song change and of its answer returns long before the server's
// time-out, and the end of the run ends the search in flight.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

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
  std::vector<std::string> notices;
  const Subscription heard = app.Notices().Subscribe([&](const std::u16string& text) { notices.push_back(U8(text)); });
  bool answered = false;
  const Subscription found = app.LyricsEvents().Subscribe([&](const LyricsReady& r) {
    if (r.kind == LyricsReady::kFound) answered = r.outcome.startOnlineSearch;
  });
  CPlayer player;
  app.Online().SetServer("127.0.0.1", server.Port());
  app.Attach(loop, player);
  app.Online().Start(loop);

  // The answer and its online step run in the loop: each turn of it is timed.
  timed([&] {
    app.Lyrics().OnSongStarted(PlayerSong{u"Artist - Stalled Song", U16(dir.File("stalled.mp3")), 10000, 0});
  });
  const auto until = Clock::now() + std::chrono::seconds(20);
  while (!answered && Clock::now() < until) timed([&] { loop.RunFor(5); });
  ASSERT_TRUE(answered);
  // The answer started the automatic search, which now waits on the server.
  ASSERT_TRUE(app.Online().Search().AutoSearchBusy());
  const auto serverTimeOut = std::chrono::milliseconds(NetTimeouts{}.receiveMs);
  EXPECT_LT(longest, serverTimeOut / 4);
  // The notice comes from the search's thread through the loop.
  const auto noticed = [&] {
    return std::find(notices.begin(), notices.end(), "Auto search lyrics: Artist - Stalled Song") != notices.end();
  };
  for (int i = 0; i < 100 && !noticed(); ++i) loop.RunFor(10);
  EXPECT_TRUE(noticed());

  const auto stopStart = Clock::now();
  app.Online().Stop();
  app.Detach();
  EXPECT_LT(Clock::now() - stopStart, serverTimeOut / 4);
  EXPECT_FALSE(app.Online().Search().AutoSearchBusy());
}

}  // namespace
}  // namespace cz
