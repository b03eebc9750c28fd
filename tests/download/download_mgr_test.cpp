// CDownloadMgr against the independent Python server over loopback: files saved, the queue and
// history rules, failures and retries, and shutdown while downloads hang.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "download/download_mgr.h"
#include "platform/files.h"
#include "base/text.h"
#include "test_server.h"
#include "test_support.h"

namespace cz {
namespace {

using test::LyricsTestServer;
using Clock = std::chrono::steady_clock;

// Collects every notice, converted to UTF-8, and every ended task under one mutex. Notices and
// Ended return copies taken under the lock, so the test thread can read them while the manager
// keeps calling in.
class RecordingView : public IDownloadView {
 public:
  void ShowNotice(const std::u16string& text) override {
    std::lock_guard lock(m_);
    // Converting to UTF-8 lets the tests match notices with plain std::string find and
    // comparisons.
    notices_.push_back(U8(text));
  }
  void TaskEnded(const DownloadTask& task) override {
    std::lock_guard lock(m_);
    ended_.push_back(task);
  }
  std::vector<std::string> Notices() {
    std::lock_guard lock(m_);
    return notices_;
  }
  std::vector<DownloadTask> Ended() {
    std::lock_guard lock(m_);
    return ended_;
  }

 private:
  std::mutex m_;
  std::vector<std::string> notices_;
  std::vector<DownloadTask> ended_;
};

class DownloadMgrTest : public ::testing::Test {
 protected:
  // Every test saves into the lyrics subfolder of its own temporary folder. The 200 ms retry delay
  // keeps the retry test short.
  void SetUp() override {
    mgr_.SetView(&view_);
    mgr_.SetDefaultDirectory(U16(dir_.File("lyrics")));
    mgr_.SetTimeouts({5000, 5000, 3000});
    mgr_.SetRetryDelayMs(200);
  }

  // Only the URL and notify are set; every other field keeps its DownloadTask default.
  DownloadTask Task(const std::string& url, bool notify = true) {
    DownloadTask t;
    t.url = U16(url);
    t.notify = notify;
    return t;
  }

  // Waits until the queue is empty (every task ended and was removed).
  bool WaitIdle(int ms = 20000) {
    // Polls every 10 ms and gives up after ms (20 s by default), so a manager that never drains
    // fails the test instead of hanging it.
    const auto until = Clock::now() + std::chrono::milliseconds(ms);
    while (mgr_.QueuedCount() > 0) {
      if (Clock::now() > until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
  }

  // Members are destroyed in reverse order, so mgr_ goes first while the view it calls and the
  // folder it writes to still exist.
  test::TempDir dir_;
  RecordingView view_;
  CDownloadMgr mgr_;
};

// The same URL is refused while it is still queued, and refused again once it has been downloaded.
// After the saved file is deleted, the history no longer blocks it and it is fetched a second
// time.
TEST_F(DownloadMgrTest, SavesTheFileAndRecordsItSoItIsNotFetchedAgain) {
  LyricsTestServer server;
  ASSERT_TRUE(server.Started());
  const std::string url = server.Url("/files/evening-tide.lrc");
  int32_t id = -1;
  ASSERT_EQ(mgr_.AddTask(Task(url), &id, true, false), kOk);
  EXPECT_EQ(mgr_.AddTask(Task(url), nullptr, true, false), kUrlInQueue);
  ASSERT_TRUE(WaitIdle());
  const std::string saved = dir_.File("lyrics/evening-tide.lrc");
  // The saved bytes must equal the fixture the server served, byte for byte.
  EXPECT_EQ(test::ReadFileBytes(saved), test::ReadFileBytes(LyricsTestServer::FixturesPath() + "/evening-tide.lrc"));
  ASSERT_EQ(view_.Ended().size(), 1u);
  EXPECT_EQ(view_.Ended()[0].id, id);
  EXPECT_EQ(view_.Ended()[0].state, kTaskDone);
  EXPECT_EQ(view_.Ended()[0].status, 200);

  std::u16string existing;
  // On kUrlDownloaded the optional last argument receives the path of the earlier saved copy.
  EXPECT_EQ(mgr_.AddTask(Task(url), nullptr, true, false, &existing), kUrlDownloaded);
  EXPECT_EQ(U8(existing), saved);
  // Once the file is gone the URL is fetched again.
  DeleteFile(U16(saved));
  ASSERT_EQ(mgr_.AddTask(Task(url), nullptr, true, false), kOk);
  ASSERT_TRUE(WaitIdle());
  EXPECT_TRUE(FileExists(U16(saved)));
}

// A 404 is a completed exchange: result stays kOk while status holds 404 and the state is failed.
// Exactly one notice means no retry. The notice holds the status line followed by the page's text.
TEST_F(DownloadMgrTest, ANotFoundPageEndsTheTaskWithoutRetryAndShowsItsText) {
  LyricsTestServer server;
  ASSERT_TRUE(server.Started());
  mgr_.AddTask(Task(server.Url("/files/missing.lrc")), nullptr, true, false);
  ASSERT_TRUE(WaitIdle());
  ASSERT_EQ(view_.Ended().size(), 1u);
  EXPECT_EQ(view_.Ended()[0].state, kTaskFailed);
  EXPECT_EQ(view_.Ended()[0].status, 404);
  EXPECT_EQ(view_.Ended()[0].result, kOk);
  ASSERT_EQ(view_.Notices().size(), 1u);
  EXPECT_NE(view_.Notices()[0].find("Http 404 error!\r\nNot Found"), std::string::npos);
  EXPECT_FALSE(FileExists(U16(dir_.File("lyrics/missing.lrc"))));
}

// The server cuts the body short. Two failure notices and one wait notice mean one retry after the
// first failure, then the task fails. The empty folder shows that neither the destination nor a
// working file was left behind.
TEST_F(DownloadMgrTest, ATruncatedAnswerIsTriedAgainThenFailsWithNothingSaved) {
  LyricsTestServer server({"--misbehave=truncate"});
  ASSERT_TRUE(server.Started());
  mgr_.AddTask(Task(server.Url("/files/evening-tide.lrc")), nullptr, true, false);
  ASSERT_TRUE(WaitIdle());
  ASSERT_EQ(view_.Ended().size(), 1u);
  EXPECT_EQ(view_.Ended()[0].state, kTaskFailed);
  EXPECT_EQ(view_.Ended()[0].result, 1008);
  int failures = 0, waits = 0;
  for (const auto& n : view_.Notices()) {
    failures += n.starts_with("Download lyrics: got response FAILED.");
    waits += n == "Wait 10 seconds and retry.";
  }
  EXPECT_EQ(failures, 2);
  EXPECT_EQ(waits, 1);
  EXPECT_TRUE(ListFolder(U16(dir_.File("lyrics"))).empty());
}

// 1048577 is one byte over the limit and fails, while exactly 1048576 saves. With one attempt, the
// oversized task ends without a retry wait.
TEST_F(DownloadMgrTest, ABodyPastTheLimitIsRefused) {
  LyricsTestServer server;
  ASSERT_TRUE(server.Started());
  mgr_.SetAttempts(1);
  mgr_.AddTask(Task(server.Url("/big?bytes=1048577")), nullptr, true, false);
  mgr_.AddTask(Task(server.Url("/big?bytes=1048576")), nullptr, true, false);
  ASSERT_TRUE(WaitIdle());
  ASSERT_EQ(view_.Ended().size(), 2u);
  for (const auto& t : view_.Ended()) {
    const bool big = t.url.ends_with(u"1048577");
    EXPECT_EQ(t.state, big ? kTaskFailed : kTaskDone) << U8(t.url);
  }
}

// With a 60 s retry delay, Shutdown finishing in under 2 s shows that the wait is cut short and
// not slept out.
TEST_F(DownloadMgrTest, StoppingDuringTheRetryWaitEndsAtOnce) {
  LyricsTestServer server({"--misbehave=truncate"});
  ASSERT_TRUE(server.Started());
  mgr_.SetRetryDelayMs(60000);
  mgr_.AddTask(Task(server.Url("/files/evening-tide.lrc")), nullptr, true, false);
  const auto until = Clock::now() + std::chrono::seconds(20);
  auto waiting = [&] {
    for (const auto& n : view_.Notices())
      if (n == "Wait 10 seconds and retry.") return true;
    return false;
  };
  while (!waiting() && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(waiting());
  const auto start = Clock::now();
  mgr_.Shutdown();
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
}

// Eight tasks with 0.3 s server delays. Each URL differs by its n query so none is refused as
// already queued. Each task is given its own name, so the single fixture lands as n0.lrc to
// n7.lrc.
TEST_F(DownloadMgrTest, AtMostFiveRunAndTheRestStartAsSlotsFree) {
  LyricsTestServer server({"--misbehave=delay", "--delay=0.3"});
  ASSERT_TRUE(server.Started());
  for (int i = 0; i < 8; ++i) {
    DownloadTask t = Task(server.Url("/files/night-tide.lrc?n=" + std::to_string(i)));
    t.flags |= kTaskNameGiven;
    t.SetDirectory(U16(dir_.File("lyrics")));
    t.SetFileName(U16("n" + std::to_string(i) + ".lrc"));
    ASSERT_EQ(mgr_.AddTask(t, nullptr, true, false), kOk);
  }
  // Five are already running when the last AddTask returns, so tasks start inside AddTask and the
  // other three wait in the queue.
  EXPECT_EQ(mgr_.RunningCount(), 5);
  int most = 0;
  while (mgr_.QueuedCount() > 0) {
    most = std::max(most, mgr_.RunningCount());
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(most, 5);
  EXPECT_EQ(ListFolder(U16(dir_.File("lyrics"))).size(), 8u);
}

// Both a server that never answers and one that stalls mid-body are tried. Seven tasks fill the
// five slots and leave two queued. Destroying the manager must not wait for the blocked receives.
TEST_F(DownloadMgrTest, ShutdownWhileFiveDownloadsHangOnAStalledServerEndsWithinTwoSeconds) {
  for (const char* how : {"--misbehave=hang", "--misbehave=stall"}) {
    SCOPED_TRACE(how);
    LyricsTestServer server({how});
    ASSERT_TRUE(server.Started());
    // The manager is on the heap, so its destruction can be timed with reset.
    auto mgr = std::make_unique<CDownloadMgr>();
    mgr->SetView(&view_);
    mgr->SetDefaultDirectory(U16(dir_.File("lyrics")));
    for (int i = 0; i < 7; ++i)
      ASSERT_EQ(mgr->AddTask(Task(server.Url("/files/evening-tide.lrc?" + std::to_string(i))), nullptr, true, true),
                kOk);
    EXPECT_EQ(mgr->RunningCount(), 5);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // well inside their receives
    const auto start = Clock::now();
    mgr.reset();
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
  }
  // Neither server's downloads may leave any file behind.
  EXPECT_TRUE(ListFolder(U16(dir_.File("lyrics"))).empty());
}

}  // namespace
}  // namespace cz
