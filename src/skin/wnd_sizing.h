// Resizing a title-less window by dragging its edges: a 5-pixel zone along each edge, edge cursors
// while the pointer is over it, an outline while dragging, and the new size when the button is
// released (never below the minimum).
#pragma once
#include <optional>

#include "window/window.h"

namespace cz {

constexpr int32_t kSizingZone = 5;

enum SizingEdge : uint32_t { kEdgeLeft = 1, kEdgeTop = 2, kEdgeRight = 4, kEdgeBottom = 8 };

// Which edges a point (client coordinates) of a window of this size is on; 0 for none.
uint32_t SizingEdgesAt(int32_t width, int32_t height, int32_t x, int32_t y);
// The cursor for those edges, none for 0.
std::optional<StandardCursor> SizingCursor(uint32_t edges);
// The rectangle with the edges moved by (dx, dy), no smaller than the minimum.
KzRect SizedRect(const KzRect& start, uint32_t edges, int32_t dx, int32_t dy, int32_t minW, int32_t minH);

class CUIWndSizing {
 public:
  void Attach(CBaseWnd* window) { window_ = window; }
  void Enable(bool enabled) { enabled_ = enabled; }
  bool IsEnabled() const { return enabled_; }
  void SetMinSize(int32_t w, int32_t h) { minW_ = w, minH_ = h; }
  int32_t MinWidth() const { return minW_; }
  int32_t MinHeight() const { return minH_; }
  // The cursor shown off the edges (the window's own).
  void SetWindowCursor(const CCursor& cursor) { windowCursor_ = cursor; }
  bool IsSizing() const { return edges_ != 0; }

  // Client coordinates. True when the event was used.
  bool OnLButtonDown(uint32_t flags, int32_t x, int32_t y);
  bool OnMouseMove(uint32_t flags, int32_t x, int32_t y);
  bool OnLButtonUp(uint32_t flags, int32_t x, int32_t y);

 private:
  CBaseWnd* window_ = nullptr;
  bool enabled_ = false;
  int32_t minW_ = 150, minH_ = 26;
  uint32_t edges_ = 0;
  bool edgeCursorShown_ = false;
  KzRect start_, outline_;
  KzPoint startPointer_;
  CCursor windowCursor_;
};

}  // namespace cz
