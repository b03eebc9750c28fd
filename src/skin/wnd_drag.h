// Moving a title-less window by dragging any free spot, snapping to the edges of the program's
// other windows and of the screen's work area.
#pragma once
#include <span>
#include <string>
#include <vector>

#include "window/window.h"

namespace cz {

constexpr int32_t kSnapDistance = 10;

// The offset that aligns the moving rectangle with the first edge of others within distance
// (left/right against left/right where the rectangles overlap vertically, or come within distance;
// top/bottom likewise), axis by axis; where no window gives one, the work area's edges.
KzPoint SnapOffset(const KzRect& moving, std::span<const KzRect> others, const KzRect& workArea,
                   int32_t distance = kSnapDistance);

class CWndDrag {
 public:
  void Attach(CBaseWnd* window) { window_ = window; }
  void Enable(bool enabled) { enabled_ = enabled; }
  void EnableSnap(bool snap) { snap_ = snap; }
  // Windows to snap to: by handle, or by class name and title, looked up when needed.
  void AddSnapWindow(WindowHandle handle) { snapTo_.push_back({handle, {}, {}}); }
  void AddSnapWindow(std::u16string className, std::u16string title) {
    snapTo_.push_back({0, std::move(className), std::move(title)});
  }
  bool IsDragging() const { return dragging_; }

  // Client coordinates, as the window's handlers get them. True when the event was used.
  bool OnLButtonDown(uint32_t flags, int32_t x, int32_t y);
  bool OnMouseMove(uint32_t flags, int32_t x, int32_t y);
  bool OnLButtonUp(uint32_t flags, int32_t x, int32_t y);

 private:
  struct SnapWindow {
    WindowHandle handle;
    std::u16string className, title;
  };
  CBaseWnd* window_ = nullptr;
  bool enabled_ = true, snap_ = true, dragging_ = false;
  KzPoint last_;
  std::vector<SnapWindow> snapTo_;
};

}  // namespace cz
