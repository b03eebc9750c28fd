// The server inside the test process, so the thread checker sees its workers, its queue, the
// index's connection pool and rescans running while searches are answered.
#include <gtest/gtest.h>

#include <httplib.h>
#include <sys/stat.h>

#include <atomic>
#include <thread>
#include <vector>

#include "lyricsd/lyricsd_server.h"
#include "test_support.h"

// Debian's cpp-httplib is a shared library built without the thread checker: its inline atomics
// are invisible to it, so what it copies and compares through intercepted calls would be reported
// as races. Our own code stays checked.
extern "C" const char* __tsan_default_suppressions() { return "called_from_lib:libcpp-httplib.so\n"; }

namespace cz {
namespace {

TEST(LyricsDaemon, ConcurrentSearchesDownloadsAndRescans) {
  test::TempDir root, home;
  mkdir(root.File("pop").c_str(), 0755);
  test::WriteFileBytes(root.File("pop/Blue Sky - Rain.lrc"), "[ar:Blue Sky]\n[ti:Rain]\n[00:01.00]drops\n");
  test::WriteFileBytes(root.File("Rain.txt"), "words");
  std::string error;
  std::unique_ptr<ILyricsIndex> index = OpenLyricsIndex(home.File("index.sqlite"), error);
  ASSERT_TRUE(index) << error;
  LyricsdOptions options;
  options.root = root.path();
  options.port = 0;
  options.threads = 3;
  options.queued = 2;  // fewer than the clients: the accepting thread has to wait for room
  options.searchesPerSecond = 0;
  options.accountKey = "CzLyrics04";
  LyricsDaemon daemon(options, *index);
  ASSERT_TRUE(daemon.Bind(error)) << error;
  ASSERT_EQ(daemon.Rescan(error), 2) << error;
  std::thread serving([&] { daemon.Run(); });

  const std::string search =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><search filetype=\"lyrics\" artist=\"Blue Sky\" title=\"Rain\"/>";
  std::atomic<int> good{0};
  std::atomic<bool> searching{true};
  std::vector<std::thread> clients;
  for (int c = 0; c < 6; ++c) {
    clients.emplace_back([&, c] {
      httplib::Client client("127.0.0.1", daemon.Port());
      client.set_keep_alive(c % 2 == 0);
      for (int i = 0; i < 15; ++i) {
        auto res = c % 3 == 2 ? client.Get("/files/pop/Blue%20Sky%20-%20Rain.lrc")
                              : client.Post("/searchlyrics.htm", search, "application/octet-stream");
        if (res && res->status == 200 && res->body.find("Rain") != std::string::npos) ++good;
      }
    });
  }
  std::thread rescanning([&] {
    std::string e;
    while (searching) EXPECT_EQ(daemon.Rescan(e), 2) << e;
  });
  for (std::thread& t : clients) t.join();
  searching = false;
  rescanning.join();
  daemon.Stop();
  serving.join();
  EXPECT_EQ(good, 6 * 15);
}

}  // namespace
}  // namespace cz
