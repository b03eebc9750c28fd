// CBaseWnd over the headless window system: timers and posted messages through the message loop,
// handles of destroyed windows, look-up by class and title, the waiting dialog.
#include "window/window.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "window/headless_window_system.h"
#include "runtime/thread.h"

namespace cz {
namespace {

// Logs each callback the window receives, so tests can check both the order of calls and their
// arguments.
class Recorder : public CBaseWnd {
 public:
  void OnTimer(uint32_t id) override { timers.push_back(id); }
  // Only the first parameter is kept, narrowed to int.
  void OnUserMsg(uintptr_t w, intptr_t l) override { user.push_back(int(w)); }
  void OnCommandId(uint32_t id, intptr_t) override { commands.push_back(id); }
  void OnDestroy() override { destroyed = true; }
  void OnDropFiles(const std::vector<std::u16string>& paths, int32_t x, int32_t y) override {
    drops.push_back({paths, {x, y}});
  }
  struct Drop {
    std::vector<std::u16string> paths;
    KzPoint at;
  };
  std::vector<Drop> drops;
  std::vector<uint32_t> timers, commands;
  std::vector<int> user;
  bool destroyed = false;
};

// Installs a fresh headless window system before each test and uninstalls it afterwards, so every
// window a test creates goes through it.
class BaseWndTest : public ::testing::Test {
 protected:
  BaseWndTest() { SetWindowSystem(&system); }
  ~BaseWndTest() override { SetWindowSystem(nullptr); }
  // Runs the loop until done() or a generous limit.
  template <class F>
  bool RunUntil(F done) {
    // The 20-second cap turns a hang into a failure. Pumping the loop in 10 ms slices lets done()
    // be rechecked often.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done() && std::chrono::steady_clock::now() < end) MessageLoop::Main().RunFor(10);
    return done();
  }
  HeadlessWindowSystem system;
};

TEST_F(BaseWndTest, TimerIdsAreTheProgramsAndSettingAgainReplaces) {
  Recorder w;
  ASSERT_TRUE(w.Create({}));
  // The same id is set twice. If the 60000 ms timer had survived, it could not fire even once
  // within the 20 s limit, so seeing id 121 twice proves the 5 ms setting replaced it.
  ASSERT_TRUE(w.SetTimer(121, 60000));
  ASSERT_TRUE(w.SetTimer(121, 5));  // replaces the minute-long one
  ASSERT_TRUE(w.SetTimer(7, 5));
  ASSERT_TRUE(RunUntil([&] {
    return std::count(w.timers.begin(), w.timers.end(), 121u) >= 2 &&
           std::count(w.timers.begin(), w.timers.end(), 7u) >= 1;
  }));
  w.KillTimer(121);
  w.KillTimer(7);
  // The list is cleared before the loop runs again, so any tick arriving after KillTimer would
  // show up.
  w.timers.clear();
  MessageLoop::Main().RunFor(30);
  EXPECT_TRUE(w.timers.empty());
}

// Tests of windows that take dropped files deliver them as the desktop does: to a live window only.
TEST_F(BaseWndTest, DroppedFilesReachALiveWindow) {
  Recorder w;
  const std::vector<std::u16string> paths = {u"/music/a.mp3", u"/music/folder"};
  // DropFiles reports whether the drop was delivered. It is false before Create, false for an
  // empty path list, and false after Destroy.
  EXPECT_FALSE(system.DropFiles(w, paths, {5, 6}));  // not created yet
  ASSERT_TRUE(w.Create({}));
  EXPECT_FALSE(system.DropFiles(w, {}, {5, 6}));
  EXPECT_TRUE(system.DropFiles(w, paths, {5, 6}));
  ASSERT_EQ(w.drops.size(), 1u);
  EXPECT_EQ(w.drops[0].paths, paths);
  EXPECT_EQ(w.drops[0].at, (KzPoint{5, 6}));
  w.Destroy();
  EXPECT_FALSE(system.DropFiles(w, paths, {5, 6}));
  EXPECT_EQ(w.drops.size(), 1u);
}

TEST_F(BaseWndTest, MessagesFromOtherThreadsAndToWindowsThatAreGone) {
  auto w = std::make_unique<Recorder>();
  ASSERT_TRUE(w->Create({}));
  const WindowHandle h = w->Handle();
  // Posting from a second thread checks that Post may be called off the main thread. The join
  // makes sure all six messages are queued before the loop runs.
  std::thread poster([&] {
    for (int i = 0; i < 5; ++i) MessageLoop::Main().Post(h, CBaseWnd::kWmUserMsg, i);
    // The command word carries a nonzero high half, so the check below also shows that it is
    // discarded.
    MessageLoop::Main().Post(h, CBaseWnd::kWmCommand, 0x10000 | 40001);
  });
  poster.join();
  ASSERT_TRUE(RunUntil([&] { return w->commands.size() == 1; }));
  EXPECT_EQ(w->user, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(w->commands[0], 40001u);  // the low 16 bits
  EXPECT_EQ(CBaseWnd::FromHandle(h), w.get());
  // This message is queued while the window still exists; the last check shows that it is dropped
  // once the window is destroyed.
  w->PostMessage(CBaseWnd::kWmUserMsg, 9);
  w->Destroy();
  EXPECT_TRUE(w->destroyed);
  EXPECT_EQ(CBaseWnd::FromHandle(h), nullptr);
  // Once the window is gone, its handle no longer resolves and Post refuses it outright.
  EXPECT_FALSE(MessageLoop::Main().Post(h, CBaseWnd::kWmUserMsg, 10));
  MessageLoop::Main().RunFor(20);
  EXPECT_EQ(w->user.size(), 5u);  // the message queued before the window went was dropped
}

// An empty title matches whatever title a window of that class has; a non-empty title must be
// equal.
TEST_F(BaseWndTest, FindByClassNameAndTitle) {
  Recorder a, b;
  WindowCreateParams pa, pb;
  pa.className = u"Cadenzo";
  pa.title = u"Main";
  pb.className = u"CadenzoPlaylist";
  ASSERT_TRUE(a.Create(pa));
  ASSERT_TRUE(b.Create(pb));
  EXPECT_EQ(CBaseWnd::Find(u"Cadenzo", u"Main"), &a);
  EXPECT_EQ(CBaseWnd::Find(u"Cadenzo", u""), &a);
  EXPECT_EQ(CBaseWnd::Find(u"Cadenzo", u"Other"), nullptr);
  EXPECT_EQ(CBaseWnd::Find(u"CadenzoPlaylist", u""), &b);
}

// An OnCreate that returns false makes Create fail and leaves no handle behind (0).
TEST_F(BaseWndTest, CreateFailsWhenOnCreateRefuses) {
  struct Refuses : CBaseWnd {
    bool OnCreate() override { return false; }
  } w;
  EXPECT_FALSE(w.Create({}));
  EXPECT_FALSE(w.IsCreated());
  EXPECT_EQ(w.Handle(), 0u);
}

TEST_F(BaseWndTest, WaitingDialogReturnsWhenTheWorkIsDone) {
  // `ran` is atomic, so reading it here is well defined even if Run executes on another thread.
  struct Work : CWorkObjBase {
    int Run() override {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      ran = true;
      return 42;
    }
    std::atomic<bool> ran{false};
  };
  Work slow;
  // The dialog's result is the work's Run result.
  EXPECT_EQ(system.RunWaitingDialog(nullptr, u"Searching Lyrics", u"wait", &slow), 42);
  EXPECT_TRUE(slow.ran);
  // Instant inherits CWorkObjBase's own Run, whose result here is 0.
  struct Instant : CWorkObjBase {
  } instant;  // a Run that returns at once still ends the wait
  EXPECT_EQ(system.RunWaitingDialog(nullptr, u"t", u"m", &instant), 0);
}

}  // namespace
}  // namespace cz
