// Dragging with snapping and sizing from the edges, on the headless window system.
#include <gtest/gtest.h>

#include "window/headless_window_system.h"
#include "skin/wnd_drag.h"
#include "skin/wnd_sizing.h"

namespace cz {
namespace {

TEST(SnapOffset, FirstEdgeWithinTenPixelsPerAxis) {
  const KzRect work{0, 0, 1000, 700};
  const KzRect other{500, 100, 700, 300};
  struct Case {
    KzRect moving;
    KzPoint offset;
  };
  const Case cases[] = {
      {{208, 150, 492, 250}, {8, 0}},   // right edge 8 px before the other's left
      {{205, 150, 489, 250}, {0, 0}},   // 11 px: no snap
      {{706, 150, 806, 250}, {-6, 0}},  // left edge just right of the other's right
      {{560, 309, 660, 400}, {0, -9}},  // top edge below the other's bottom, overlapping in x
      {{750, 309, 850, 400}, {0, 0}},   // beside it and 50 px away in x: the other doesn't count
      {{709, 150, 809, 250}, {-9, 0}},  // 9 px
      {{-7, 300, 100, 400}, {7, 0}},    // the work area's left edge
      {{300, 320, 995, 695}, {5, 5}},   // its right and bottom edges
      {{300, 300, 400, 400}, {0, 0}},
  };
  for (const Case& c : cases) {
    const KzPoint got = SnapOffset(c.moving, std::span(&other, 1), work);
    EXPECT_EQ(got, c.offset) << c.moving.left << "," << c.moving.top;
  }
}

class Plain : public CBaseWnd {};

class DragSizing : public ::testing::Test {
 protected:
  DragSizing() {
    SetWindowSystem(&system);
    system.SetWorkArea({0, 0, 1280, 800});
    WindowCreateParams p;
    p.rect = KzRect::FromSize(100, 100, 400, 350);
    window.Create(p);
    drag.Attach(&window);
    sizing.Attach(&window);
  }
  ~DragSizing() override {
    window.Destroy();
    SetWindowSystem(nullptr);
  }
  // Client coordinates of a screen point, as the window system would hand them over.
  KzPoint C(int32_t sx, int32_t sy) const { return window.ScreenToClient({sx, sy}); }
  HeadlessWindowSystem system;
  Plain window;
  CWndDrag drag;
  CUIWndSizing sizing;
};

TEST_F(DragSizing, DragMovesByThePointerAndSnapsToTheWorkArea) {
  KzPoint p = C(300, 200);
  ASSERT_TRUE(drag.OnLButtonDown(kMkLButton, p.x, p.y));
  EXPECT_TRUE(window.HasCapture());
  p = C(350, 230);
  drag.OnMouseMove(kMkLButton, p.x, p.y);
  EXPECT_EQ(window.GetWindowRect(), KzRect::FromSize(150, 130, 400, 350));
  p = C(350 - 142, 230);  // left edge to 8: snaps to 0
  drag.OnMouseMove(kMkLButton, p.x, p.y);
  EXPECT_EQ(window.GetWindowRect().left, 0);
  p = C(350 - 142 + 30, 230);  // the pointer keeps its place in the window after the snap
  drag.OnMouseMove(kMkLButton, p.x, p.y);
  EXPECT_EQ(window.GetWindowRect().left, 38);
  ASSERT_TRUE(drag.OnLButtonUp(0, p.x, p.y));
  EXPECT_FALSE(window.HasCapture());
  EXPECT_FALSE(drag.IsDragging());
}

TEST_F(DragSizing, DragSnapsToAnotherWindowByClassAndTitle) {
  Plain other;
  WindowCreateParams p;
  p.className = u"CadenzoPlaylist";
  p.rect = KzRect::FromSize(600, 100, 300, 300);
  ASSERT_TRUE(other.Create(p));
  drag.AddSnapWindow(u"CadenzoPlaylist", u"");
  KzPoint at = C(300, 200);
  drag.OnLButtonDown(kMkLButton, at.x, at.y);
  at = C(393, 200);  // right edge to 593: 7 px from the other's left
  drag.OnMouseMove(kMkLButton, at.x, at.y);
  EXPECT_EQ(window.GetWindowRect().right, 600);
  drag.EnableSnap(false);
  at = C(399, 200);  // one pixel left of where the snap put it
  drag.OnMouseMove(kMkLButton, at.x, at.y);
  EXPECT_EQ(window.GetWindowRect().right, 599);  // without snapping it follows the pointer exactly
}

TEST_F(DragSizing, PressNearAnEdgeSizesInsteadOfDragging) {
  sizing.Enable(true);
  // 3 px inside the left edge.
  ASSERT_TRUE(sizing.OnLButtonDown(kMkLButton, 3, 100));
  EXPECT_TRUE(sizing.IsSizing());
  EXPECT_TRUE(window.HasCapture());
  auto* host = system.HostOf(window);
  ASSERT_TRUE(host->Outline());
  KzPoint p = C(100 + 3 - 50, 250);
  sizing.OnMouseMove(kMkLButton, p.x, p.y);
  EXPECT_EQ(*host->Outline(), (KzRect{50, 100, 500, 450}));
  EXPECT_EQ(window.GetWindowRect(), KzRect::FromSize(100, 100, 400, 350));  // only the outline moves
  p = C(100 + 3 + 1000, 250);                                               // far right: stops at the minimum width
  sizing.OnMouseMove(kMkLButton, p.x, p.y);
  EXPECT_EQ(*host->Outline(), (KzRect{350, 100, 500, 450}));
  sizing.OnLButtonUp(0, p.x, p.y);
  EXPECT_FALSE(host->Outline());
  EXPECT_FALSE(window.HasCapture());
  EXPECT_EQ(window.GetWindowRect(), (KzRect{350, 100, 500, 450}));
  // In the middle nothing starts; disabled nothing starts anywhere.
  EXPECT_FALSE(sizing.OnLButtonDown(kMkLButton, 100, 100));
  sizing.Enable(false);
  EXPECT_FALSE(sizing.OnLButtonDown(kMkLButton, 1, 1));
}

TEST(Sizing, EdgeZonesAndTheirCursors) {
  struct Case {
    int32_t x, y;
    uint32_t edges;
    std::optional<StandardCursor> cursor;
  };
  const Case cases[] = {
      {0, 0, kEdgeLeft | kEdgeTop, StandardCursor::SizeNwse},
      {399, 349, kEdgeRight | kEdgeBottom, StandardCursor::SizeNwse},
      {399, 2, kEdgeRight | kEdgeTop, StandardCursor::SizeNesw},
      {4, 346, kEdgeLeft | kEdgeBottom, StandardCursor::SizeNesw},
      {4, 100, kEdgeLeft, StandardCursor::SizeWe},
      {5, 100, 0, std::nullopt},
      {395, 100, 0, std::nullopt},  // right zone is x > width - 5
      {396, 100, kEdgeRight, StandardCursor::SizeWe},
      {200, 346, kEdgeBottom, StandardCursor::SizeNs},
      {-1, 100, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SizingEdgesAt(400, 350, c.x, c.y), c.edges) << c.x << "," << c.y;
    EXPECT_EQ(SizingCursor(c.edges), c.cursor) << c.x << "," << c.y;
  }
  EXPECT_EQ(SizedRect({0, 0, 400, 350}, kEdgeTop | kEdgeRight, 50, -30, 150, 26), (KzRect{0, -30, 450, 350}));
  EXPECT_EQ(SizedRect({0, 0, 400, 350}, kEdgeTop, 0, 340, 150, 26), (KzRect{0, 324, 400, 350}));
}

TEST_F(DragSizing, EdgeCursorOverTheEdgesAndTheWindowsOwnOffThem) {
  sizing.Enable(true);
  auto* host = system.HostOf(window);
  sizing.OnMouseMove(0, 2, 100);
  EXPECT_EQ(host->Cursor().Standard(), StandardCursor::SizeWe);
  CCursor own;
  own.LoadStandard(StandardCursor::Hand);
  sizing.SetWindowCursor(own);
  sizing.OnMouseMove(0, 100, 100);
  EXPECT_EQ(host->Cursor().Standard(), StandardCursor::Hand);
}

}  // namespace
}  // namespace cz
