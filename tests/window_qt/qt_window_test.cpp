// The window platform layer on real X11 windows (run under Xvfb by scripts/gui-tests.sh, at scale
// factors 1 and 2): masks from regions against the screen's pixels, dragging with snapping,
// sizing from an edge, the double-click order, capture across the window's edge, program timers
// and posted messages through Qt's loop. The pointer is driven by xdotool, as a user's would be.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QScreen>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

#include "window/qt/qt_window_system.h"
#include "window/region_file.h"
#include "qt_test_app.h"
#include "skin/wnd_drag.h"
#include "skin/wnd_sizing.h"

// fontconfig keeps its caches until the process ends; not ours to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

namespace cz {
namespace {

constexpr KzColor kFill = KzRgb(255, 0, 0);

class TestWindow : public CBaseWnd {
 public:
  bool OnCreate() override {
    drag.Attach(this);
    sizing.Attach(this);
    return true;
  }
  void OnPaint(IKzGraphicsBase& g) override {
    // Composed in a back buffer and copied once, as skinned windows paint.
    const KzRect r = GetClientRect();
    auto buffer = CreateBackBuffer(r.Width(), r.Height());
    buffer->FillRect(0, 0, r.Width(), r.Height(), CKzBrush(kFill));
    g.CopyFrom(*buffer, 0, 0, r.Width(), r.Height(), 0, 0);
    ++paints;
  }
  void OnLButtonDown(uint32_t f, int32_t x, int32_t y) override {
    events.push_back("down");
    if (sizing.OnLButtonDown(f, x, y)) return;
    if (useDrag) drag.OnLButtonDown(f, x, y);
    if (captureOnDown) SetCapture();
  }
  void OnLButtonUp(uint32_t f, int32_t x, int32_t y) override {
    events.push_back("up");
    lastUp = {x, y};
    if (sizing.OnLButtonUp(f, x, y) || drag.OnLButtonUp(f, x, y)) return;
    if (captureOnDown) ReleaseCapture();
  }
  void OnLButtonDblClk(uint32_t, int32_t, int32_t) override { events.push_back("dblclk"); }
  void OnMouseMove(uint32_t f, int32_t x, int32_t y) override {
    lastMove = {x, y};
    if (sizing.IsSizing()) sizing.OnMouseMove(f, x, y);
    else if (drag.IsDragging()) drag.OnMouseMove(f, x, y);
  }
  void OnTimer(uint32_t id) override { timers.push_back(id); }
  void OnUserMsg(uintptr_t w, intptr_t) override {
    ++userMessages;
    if (w == 1) {  // timers set from a handler, as the program's windows do
      SetTimer(121, 30);
      SetTimer(7, 45);
    }
  }

  CWndDrag drag;
  CUIWndSizing sizing;
  bool useDrag = false, captureOnDown = false;
  int paints = 0, userMessages = 0;
  std::vector<std::string> events;
  std::vector<uint32_t> timers;
  KzPoint lastMove{-9999, -9999}, lastUp{-9999, -9999};
};

class QtWindowTest : public ::testing::Test {
 protected:
  QtWindowTest() {
    test::QtTestApp(false);
    static QtWindowSystem* system = new QtWindowSystem();
    SetWindowSystem(system);
  }
  ~QtWindowTest() override {
    window.Destroy();
    Xdo("mouseup 1");
    Spin(50);
    SetWindowSystem(nullptr);
  }
  static double Ratio() { return QGuiApplication::primaryScreen()->devicePixelRatio(); }
  // Runs Qt's loop until cond holds, or a limit generous enough for a loaded machine.
  static bool WaitFor(const std::function<bool()>& cond, int limitMs = 20000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (!cond()) {
      if (std::chrono::steady_clock::now() > end) return false;
      Spin(10);
    }
    return true;
  }
  static void Spin(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
  }
  static void Xdo(const std::string& args) { ASSERT_EQ(std::system(("xdotool " + args).c_str()), 0) << args; }
  // The pointer to a point in the program's (logical) screen coordinates.
  static void PointerTo(int x, int y) {
    Xdo("mousemove --sync " + std::to_string(int(x * Ratio())) + " " + std::to_string(int(y * Ratio())));
  }
  static QRgb ScreenPixel(int x, int y) {
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0, x, y, 1, 1).toImage();
    return shot.isNull() ? 0 : shot.pixel(0, 0);
  }
  void Open(const KzRect& rect) {
    WindowCreateParams p;
    p.className = u"CadenzoTest";
    p.rect = rect;
    ASSERT_TRUE(window.Create(p));
    ASSERT_TRUE(WaitFor([&] { return window.paints > 0; }));
    ASSERT_TRUE(WaitFor([&] { return ScreenPixel(rect.left + 5, rect.top + 5) == 0xFFFF0000; }));
  }
  TestWindow window;
};

TEST_F(QtWindowTest, RegionMasksTheWindowInStepWithItsDrawing) {
  Open(KzRect::FromSize(100, 100, 200, 200));
  RegionData region;
  region.bound = {0, 0, 200, 200};
  region.rects = {{0, 0, 200, 100}, {0, 100, 100, 200}};  // an L: the bottom-right quarter cut away
  window.SetMask(&region);
  // Outside the mask the desktop shows (Xvfb's is black); inside, the window's red to its edges.
  ASSERT_TRUE(WaitFor([] { return ScreenPixel(100 + 150, 100 + 150) != 0xFFFF0000; }));
  struct Spot {
    int x, y;
    bool red;
  };
  const Spot spots[] = {{2, 2, true},      {197, 97, true},   {97, 197, true},  {150, 50, true},
                        {103, 150, false}, {150, 103, false}, {197, 197, false}};
  for (const Spot& s : spots)
    EXPECT_EQ(ScreenPixel(100 + s.x, 100 + s.y) == 0xFFFF0000, s.red) << s.x << "," << s.y << " ratio " << Ratio();
}

TEST_F(QtWindowTest, DraggingMovesTheWindowAndSnapsWithinTenPixels) {
  Open(KzRect::FromSize(300, 300, 200, 150));
  window.useDrag = true;
  PointerTo(400, 350);
  Xdo("mousedown 1");
  ASSERT_TRUE(WaitFor([&] { return window.drag.IsDragging(); }));
  PointerTo(450, 380);
  ASSERT_TRUE(WaitFor([&] { return window.GetWindowRect() == KzRect::FromSize(350, 330, 200, 150); }))
      << window.GetWindowRect().left << "," << window.GetWindowRect().top;
  PointerTo(108, 380);  // the window's left edge to 8: it snaps to the screen's edge
  ASSERT_TRUE(WaitFor([&] { return window.GetWindowRect().left == 0; })) << window.GetWindowRect().left;
  PointerTo(140, 380);  // away from the edge again, keeping the grab point
  ASSERT_TRUE(WaitFor([&] { return window.GetWindowRect().left == 40; })) << window.GetWindowRect().left;
  Xdo("mouseup 1");
  ASSERT_TRUE(WaitFor([&] { return !window.drag.IsDragging(); }));
  EXPECT_FALSE(window.HasCapture());
}

TEST_F(QtWindowTest, SizingFromTheLeftEdgeResizes) {
  Open(KzRect::FromSize(300, 300, 200, 150));
  window.sizing.Enable(true);
  PointerTo(302, 375);  // 2 pixels inside the left edge
  Xdo("mousedown 1");
  ASSERT_TRUE(WaitFor([&] { return window.sizing.IsSizing(); }));
  PointerTo(252, 375);
  Spin(50);
  Xdo("mouseup 1");
  ASSERT_TRUE(WaitFor([&] {
    return window.GetWindowRect() == KzRect{250, 300, 500, 450};
  })) << window.GetWindowRect().left
      << "," << window.GetWindowRect().right;
  // The new size is drawn: its new left part is red on the screen.
  EXPECT_TRUE(WaitFor([] { return ScreenPixel(255, 310) == 0xFFFF0000; }));
}

TEST_F(QtWindowTest, DoubleClickComesDownUpDoubleClickUp) {
  Open(KzRect::FromSize(300, 300, 200, 150));
  PointerTo(400, 370);
  Xdo("click --repeat 2 --delay 60 1");
  ASSERT_TRUE(WaitFor([&] { return window.events.size() >= 4; }));
  EXPECT_EQ(window.events, (std::vector<std::string>{"down", "up", "dblclk", "up"}));
}

TEST_F(QtWindowTest, CaptureFollowsThePointerAcrossTheWindowsEdge) {
  Open(KzRect::FromSize(300, 300, 200, 150));
  window.captureOnDown = true;
  PointerTo(350, 350);
  Xdo("mousedown 1");
  ASSERT_TRUE(WaitFor([&] { return window.HasCapture(); }));
  PointerTo(600, 250);  // outside: client coordinates beyond the edge still arrive
  ASSERT_TRUE(WaitFor([&] {
    return window.lastMove == KzPoint{300, -50};
  })) << window.lastMove.x
      << "," << window.lastMove.y;
  Xdo("mouseup 1");
  ASSERT_TRUE(WaitFor([&] { return window.lastUp == KzPoint{300, -50}; }));
  EXPECT_FALSE(window.HasCapture());

  // Capture without a button held: moves outside still come to the window.
  window.SetCapture();
  PointerTo(150, 200);
  EXPECT_TRUE(WaitFor([&] {
    return window.lastMove == KzPoint{-150, -100};
  })) << window.lastMove.x
      << "," << window.lastMove.y;
  window.ReleaseCapture();
  EXPECT_FALSE(window.HasCapture());
}

TEST_F(QtWindowTest, TimerIdsAndPostedMessagesThroughQtsLoop) {
  Open(KzRect::FromSize(100, 100, 50, 50));
  std::thread([h = window.Handle()] { MessageLoop::Main().Post(h, CBaseWnd::kWmUserMsg, 1); }).join();
  ASSERT_TRUE(WaitFor([&] {
    return std::count(window.timers.begin(), window.timers.end(), 121u) >= 2 &&
           std::count(window.timers.begin(), window.timers.end(), 7u) >= 2;
  }));
  window.KillTimer(121);
  window.KillTimer(7);
  const WindowHandle gone = window.Handle();
  window.Destroy();
  EXPECT_FALSE(MessageLoop::Main().Post(gone, CBaseWnd::kWmUserMsg, 2));  // dropped, not delivered
  Spin(100);
  EXPECT_EQ(window.userMessages, 1);
}

}  // namespace
}  // namespace cz
