/*
 * Tests CThread and two classes that build on it. For CThread: starting, joining, the exit code,
 * priority, and timed waits on a running thread. CWorkObjBase calls Run on its own thread and
 * posts kWmWorkDone to a window of the main MessageLoop; those tests rely on the window's handler
 * calling Quit so that loop.Run returns. A final stress test checks that Mutex and Event hold up
 * under contention.
 */
#include "runtime/thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

#include "base/result.h"
#include "base/sync.h"
#include "platform/message_loop.h"
#include "platform/tick.h"

namespace cz {
namespace {

TEST(CThread, JoinOfANeverStartedThreadReturnsAtOnce) {
  CThread t;
  t.Join();
  EXPECT_TRUE(t.WaitEnded(0));
  EXPECT_FALSE(t.Started());
}

TEST(CThread, RunsItsProcedureAndKeepsTheExitCode) {
  CThread t;
  // Static, so the lambda that takes a void* argument needs no captures.
  static int seen = 0;
  static int five = 5;
  ASSERT_TRUE(t.Start(
      [](void* arg) {
        seen = *static_cast<int*>(arg);
        return 7;
      },
      &five));
  t.Join();
  EXPECT_EQ(seen, 5);
  EXPECT_EQ(t.ExitCode(), 7);
  // A second Start on the same object is refused, even after the first thread has ended.
  EXPECT_FALSE(t.Start([] { return 0; }));  // starting twice is refused
}

TEST(CThread, SetPriorityReturnsThePreviousOne) {
  CThread t;
  // A fresh CThread reports priority 0.
  EXPECT_EQ(t.SetPriority(1), 0);
  EXPECT_EQ(t.SetPriority(-1), 1);
  EXPECT_EQ(t.GetPriority(), -1);
}

// The stop pattern of long-running workers: they sleep on the owner's event.
TEST(CThread, AWorkerWaitingOnItsStopEventEndsAtOnce) {
  Event stop(true, false);
  CThread worker;
  worker.Start([&] { return stop.Wait(10000) ? 1 : 0; });
  const uint64_t start = TickCount64();
  stop.Set();
  EXPECT_TRUE(worker.WaitEnded(1000));
  EXPECT_EQ(worker.ExitCode(), 1);
  EXPECT_LT(TickCount64() - start, 5000u);
}

TEST(CThread, AWorkerThatIgnoresTheEventIsReportedStillRunning) {
  std::atomic<bool> release{false};
  CThread worker;
  worker.Start([&] {
    while (!release) SleepMs(1);
    return 0;
  });
  // The worker is still polling release, so a 50 ms wait reports it running. Setting release then
  // lets the infinite wait succeed.
  EXPECT_FALSE(worker.WaitEnded(50));
  release = true;
  EXPECT_TRUE(worker.WaitEnded(kInfinite));
}

TEST(CWorkObjBase, PostsWorkDoneToItsWindowAfterRun) {
  struct Work : CWorkObjBase {
    int Run() override { return 42; }
    // Joining here keeps Work, and so its Run override, alive until the thread has finished with
    // it.
    ~Work() override { Join(); }
  };
  MessageLoop& loop = MessageLoop::Main();
  int done = 0;
  const WindowHandle dialog = loop.AddWindow([&](const Message& m) {
    if (m.id == kWmWorkDone) {
      ++done;
      loop.Quit(0);
    }
  });
  Work work;
  ASSERT_TRUE(work.Start(dialog));
  loop.Run();
  // Joining after the loop guarantees the thread has finished before Result is read.
  work.Join();
  EXPECT_EQ(done, 1);
  EXPECT_EQ(work.Result(), 42);
  loop.RemoveWindow(dialog);
}

// A failure's text is made on the work thread, so the window that reads it later gets that reason.
TEST(CWorkObjBase, CarriesTheTextOfAFailureMadeOnItsThread) {
  struct Work : CWorkObjBase {
    int Run() override {
      SetLastErrorText(u"song.mp3: Input/output error");
      return kLastErrorText;
    }
    ~Work() override { Join(); }
  };
  MessageLoop& loop = MessageLoop::Main();
  const WindowHandle dialog = loop.AddWindow([&](const Message& m) {
    if (m.id == kWmWorkDone) loop.Quit(0);
  });
  SetLastErrorText(u"");
  Work work;
  ASSERT_TRUE(work.Start(dialog));
  loop.Run();
  work.Join();
  EXPECT_EQ(work.Result(), kLastErrorText);
  EXPECT_EQ(work.ResultDescription(), u"song.mp3: Input/output error");
  EXPECT_EQ(LastErrorText(), u"");  // this thread's own slot is untouched
  loop.RemoveWindow(dialog);
}

// Many threads hammer one mutex with short time-outs; the protected counter must stay exact.
TEST(SyncStress, MutexEventAndThreadsUnderContention) {
  Mutex m;
  Event go(true, false);
  int64_t counter = 0;
  std::atomic<int> timeouts{0};
  std::vector<std::unique_ptr<CThread>> threads;
  for (int t = 0; t < 6; ++t) {
    auto th = std::make_unique<CThread>();
    th->Start([&] {
      // Every thread blocks on go, so all six start contending at once when it is set.
      go.Wait();
      for (int i = 0; i < 2000; ++i) {
        // Odd iterations use a 1 ms time-out that may expire; those are counted and skipped. Even
        // iterations wait without limit.
        if (!m.Lock(i % 2 ? 1 : kInfinite)) {
          ++timeouts;
          continue;
        }
        // The thread already holds m, so this second Lock must succeed at once and must be matched
        // by two Unlocks.
        m.Lock();  // recursion under contention
        ++counter;
        m.Unlock();
        m.Unlock();
      }
      return 0;
    });
    threads.push_back(std::move(th));
  }
  go.Set();
  for (auto& th : threads) th->Join();
  // Each iteration either increments the counter or counts a time-out, so together they must total
  // 12000. A lost increment would leave the sum short.
  EXPECT_EQ(counter + timeouts, 6 * 2000);
}

}  // namespace
}  // namespace cz
