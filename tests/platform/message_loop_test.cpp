#include "platform/message_loop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace cz {
namespace {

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
  EXPECT_TRUE(loop.Post(gone, kWmUser));
  loop.RemoveWindow(gone);
  EXPECT_FALSE(loop.Post(gone, kWmUser));
  EXPECT_EQ(loop.DispatchPending(), 0);
  EXPECT_EQ(delivered, 0);
}

TEST(MessageLoop, TimersRepeatUntilKilled) {
  MessageLoop loop;
  int ticks = 0;
  WindowHandle w = 0;
  w = loop.AddWindow([&](const Message& m) {
    ASSERT_EQ(m.id, kWmTimer);
    EXPECT_EQ(m.wParam, 5u);
    if (++ticks == 3) {
      loop.KillTimer(w, 5);
      loop.Quit(0);
    }
  });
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
  std::thread setter([&] { loop.SetTimer(w, 1, 5); });
  loop.Run();
  setter.join();
  EXPECT_TRUE(fired);
}

TEST(MessageLoop, WakeHookIsCalledOnPost) {
  MessageLoop loop;
  std::atomic<int> wakes{0};
  loop.SetWakeHook([&] { ++wakes; });
  const WindowHandle w = loop.AddWindow([](const Message&) {});
  std::thread([&] { loop.Post(w, kWmUser); }).join();
  EXPECT_EQ(wakes, 1);
  EXPECT_EQ(loop.DispatchPending(), 1);
}

}  // namespace
}  // namespace cz
