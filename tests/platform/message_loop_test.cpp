/*
 * Checks MessageLoop's delivery of window messages, closures and timers. Tests drive the loop
 * either with Run, which blocks until a handler or task calls Quit and then returns Quit's code,
 * or with DispatchPending, which handles what is already due and returns how many items it
 * dispatched. Messages and closures posted from other threads share one queue order. A wake hook
 * lets an outside window system pump the loop only when it has been told something changed.
 * MessageData<T> reads a message's payload back only as the type it was posted with.
 */
#include "platform/message_loop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace cz {
namespace {

// The handler quits with code 7 only once the hundredth message has arrived, so Run cannot return
// before the poster's last Post.
TEST(MessageLoop, MessagesFromOtherThreadsArriveInOrderWithTheirCopies) {
  MessageLoop loop;
  std::vector<std::string> got;
  const WindowHandle w = loop.AddWindow([&](const Message& m) {
    got.push_back(*MessageData<std::string>(m) + ":" + std::to_string(m.wParam));
    if (got.size() == 100) loop.Quit(7);
  });
  std::thread poster([&] {
    for (int i = 0; i < 100; ++i) {
      std::string title = "song " + std::to_string(i);
      loop.Post(w, kWmUser, i, 0, std::make_shared<const std::string>(title));
      title = "overwritten";  // the message keeps its own copy
    }
  });
  // Run's result is the code given to Quit.
  EXPECT_EQ(loop.Run(), 7);
  poster.join();
  ASSERT_EQ(got.size(), 100u);
  EXPECT_EQ(got[0], "song 0:0");
  EXPECT_EQ(got[99], "song 99:99");
}

TEST(MessageLoop, MessagesToARemovedWindowAreDropped) {
  MessageLoop loop;
  int delivered = 0;
  const WindowHandle gone = loop.AddWindow([&](const Message&) { ++delivered; });
  // The first Post queues a message while the window exists; RemoveWindow must then drop that
  // queued message as well, so DispatchPending reports zero dispatched and the handler never runs.
  EXPECT_TRUE(loop.Post(gone, kWmUser));
  loop.RemoveWindow(gone);
  EXPECT_FALSE(loop.Post(gone, kWmUser));
  EXPECT_EQ(loop.DispatchPending(), 0);
  EXPECT_EQ(delivered, 0);
}

// The expected order "message 1", "task", "message 2" shows closures and messages are served from
// one queue in posting order, and onLoopThread shows each closure runs on the thread that called
// Run.
TEST(MessageLoop, ClosuresFromOtherThreadsRunOnTheLoopInOrderWithMessages) {
  MessageLoop loop;
  std::vector<std::string> got;
  const WindowHandle w =
      loop.AddWindow([&](const Message& m) { got.push_back("message " + std::to_string(m.wParam)); });
  const auto loopThread = std::this_thread::get_id();
  bool onLoopThread = true;
  std::thread poster([&] {
    loop.Post(w, kWmUser, 1);
    loop.PostTask([&] {
      onLoopThread = onLoopThread && std::this_thread::get_id() == loopThread;
      got.push_back("task");
    });
    loop.Post(w, kWmUser, 2);
    // Quitting from a closure posted last means Run returns only after every earlier item has been
    // handled.
    loop.PostTask([&] { loop.Quit(0); });
  });
  EXPECT_EQ(loop.Run(), 0);
  poster.join();
  EXPECT_EQ(got, (std::vector<std::string>{"message 1", "task", "message 2"}));
  EXPECT_TRUE(onLoopThread);
}

TEST(MessageLoop, AnOwnersQueuedClosuresAreDroppedWhenItGoes) {
  MessageLoop loop;
  int ran = 0;
  {
    // Closures posted through a LoopTasks owner run while it lives; the two still queued when it
    // leaves scope are discarded, so ran stays at 1.
    LoopTasks owner(loop);
    owner.Post([&] { ++ran; });
    EXPECT_EQ(loop.DispatchPending(), 1);
    owner.Post([&] { ++ran; });
    owner.Post([&] { ++ran; });
  }
  loop.DispatchPending();
  EXPECT_EQ(ran, 1);
}

TEST(MessageLoop, TimersRepeatUntilKilled) {
  MessageLoop loop;
  int ticks = 0;
  // w is declared before AddWindow because the handler captures it by reference and must see the
  // handle once it is assigned.
  WindowHandle w = 0;
  w = loop.AddWindow([&](const Message& m) {
    ASSERT_EQ(m.id, kWmTimer);
    EXPECT_EQ(m.wParam, 5u);
    if (++ticks == 3) {
      loop.KillTimer(w, 5);
      loop.Quit(0);
    }
  });
  // Timer id 5 arrives as wParam of each kWmTimer message; once KillTimer runs, MsUntilNextTimer
  // reports kNoTimer because no timer is left.
  ASSERT_TRUE(loop.SetTimer(w, 5, 10));
  loop.Run();
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(loop.MsUntilNextTimer(), MessageLoop::kNoTimer);
}

TEST(MessageLoop, ATimerSetFromAnotherThreadWakesAnIdleLoop) {
  MessageLoop loop;
  std::atomic<bool> fired{false};
  const WindowHandle w = loop.AddWindow([&](const Message& m) {
    if (m.id == kWmTimer) {
      fired = true;
      loop.Quit(0);
    }
  });
  // SetTimer is called from another thread while Run may already be idle; if that call did not
  // wake the loop, Run would never see the timer and the test would hang.
  std::thread setter([&] { loop.SetTimer(w, 1, 5); });
  loop.Run();
  setter.join();
  EXPECT_TRUE(fired);
}

TEST(MessageLoop, EveryChangeAWindowSystemMustSeeCallsTheWakeHook) {
  struct Case {
    const char* name;
    std::function<void(MessageLoop&, WindowHandle)> change;
    int wakes;
  };
  const Case cases[] = {
      {"post", [](MessageLoop& l, WindowHandle w) { l.Post(w, kWmUser); }, 1},
      {"set a timer", [](MessageLoop& l, WindowHandle w) { l.SetTimer(w, 1, 50); }, 1},
      {"kill a timer", [](MessageLoop& l, WindowHandle w) { l.SetTimer(w, 1, 50), l.KillTimer(w, 1); }, 2},
      {"quit", [](MessageLoop& l, WindowHandle) { l.Quit(0); }, 1},
      {"post to a window that is gone", [](MessageLoop& l, WindowHandle w) { l.Post(w + 1, kWmUser); }, 0},
  };
  // Each change runs on a separate thread that is joined at once, so the hook count is read only
  // after the change finished. Killing a timer counts two wakes, one for setting it and one for
  // killing it, and a post to a handle that was never added is refused without a wake.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MessageLoop loop;
    std::atomic<int> wakes{0};
    loop.SetWakeHook([&] { ++wakes; });
    const WindowHandle w = loop.AddWindow([](const Message&) {});
    std::thread([&] { c.change(loop, w); }).join();
    EXPECT_EQ(wakes, c.wakes);
  }
}

TEST(MessageLoop, WaitingTheMillisecondsUntilTheNextTimerFindsItDue) {
  MessageLoop loop;
  int ticks = 0;
  const WindowHandle w = loop.AddWindow([&](const Message& m) { ticks += m.id == kWmTimer; });
  loop.SetTimer(w, 3, 5);
  // Partway into a millisecond, so that the time left is not a whole number of them.
  std::this_thread::sleep_for(std::chrono::microseconds(2300));
  // Sleeping 2.3 ms into a 5 ms timer leaves about 2.7 ms; the result must round up to 3 rather
  // than down to 2, or the sleep below ends before the timer is due and ticks stays 0.
  const uint32_t ms = loop.MsUntilNextTimer();
  ASSERT_LE(ms, 3u);
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  loop.DispatchPending();
  EXPECT_EQ(ticks, 1);
}

// A window system that pumps the loop only when woken and re-arms its own single-shot timer for the
// next program timer, as the desktop's bridge does. A timer set by one of the window system's own
// handlers (not from inside a dispatch) must still fire.
TEST(MessageLoop, AWindowSystemDrivingTheLoopLearnsOfATimerSetByItsOwnHandler) {
  MessageLoop loop;
  bool pumpQueued = false;
  uint32_t armedMs = MessageLoop::kNoTimer;
  // pump copies a window system's routine: clear the queued flag, dispatch, then re-arm its own
  // timer to the loop's next deadline.
  auto pump = [&] {
    pumpQueued = false;
    loop.DispatchPending();
    armedMs = loop.MsUntilNextTimer();
  };
  loop.SetWakeHook([&] { pumpQueued = true; });
  int ticks = 0;
  const WindowHandle w = loop.AddWindow([&](const Message& m) {
    if (m.id == kWmTimer) ++ticks;
  });

  loop.SetTimer(w, 9, 5);  // a click handler of the window system, say
  ASSERT_TRUE(pumpQueued);
  pump();
  ASSERT_NE(armedMs, MessageLoop::kNoTimer);
  // The extra millisecond makes sure the program timer is due when the window system's timer goes
  // off.
  std::this_thread::sleep_for(std::chrono::milliseconds(armedMs + 1));
  pump();  // the window system's timer went off
  EXPECT_EQ(ticks, 1);

  // Killing the timer must also wake the hook, so the next pump re-arms to kNoTimer instead of
  // waking for a timer that no longer exists.
  loop.KillTimer(w, 9);
  ASSERT_TRUE(pumpQueued);
  pump();
  EXPECT_EQ(armedMs, MessageLoop::kNoTimer);
}

TEST(MessageLoop, APayloadIsReadOnlyAsTheTypeItWasPostedWith) {
  MessageLoop loop;
  std::vector<Message> got;
  const WindowHandle w = loop.AddWindow([&](const Message& m) { got.push_back(m); });
  loop.Post(w, kWmUser, 0, 0, std::make_shared<const std::string>("title"));
  // The payload is posted as a non-const u16string and still reads back through
  // MessageData<std::u16string>.
  loop.Post(w, kWmUser, 1, 0, std::make_shared<std::u16string>(u"title"));
  loop.Post(w, kWmUser, 2);
  loop.DispatchPending();
  ASSERT_EQ(got.size(), 3u);

  ASSERT_NE(MessageData<std::string>(got[0]), nullptr);
  EXPECT_EQ(*MessageData<std::string>(got[0]), "title");
  EXPECT_EQ(MessageData<std::u16string>(got[0]), nullptr);
  EXPECT_EQ(MessageData<int>(got[0]), nullptr);

  ASSERT_NE(MessageData<std::u16string>(got[1]), nullptr);
  EXPECT_EQ(*MessageData<std::u16string>(got[1]), u"title");
  EXPECT_EQ(MessageData<std::string>(got[1]), nullptr);

  // A message posted without a payload has empty data, and MessageData returns null for any type.
  EXPECT_FALSE(got[2].data);
  EXPECT_EQ(MessageData<std::string>(got[2]), nullptr);
}

}  // namespace
}  // namespace cz
