/*
 * Sizing runs in three steps: a press inside the edge zone records the window rectangle, the edges
 * and the screen pointer and captures the mouse, each move recomputes an outline from those
 * starting values, and release hides the outline and moves the window to it. Presses and moves off
 * the edges return false so other handlers still see them.
 */
#include "skin/wnd_sizing.h"

#include <algorithm>

namespace cz {

uint32_t SizingEdgesAt(int32_t width, int32_t height, int32_t x, int32_t y) {
  if (x < 0 || y < 0 || x >= width || y >= height) return 0;
  uint32_t edges = 0;
  // For width 200, x 0 to 4 is the left edge and 196 to 199 the right; left wins when the zones
  // overlap, and a corner sets two bits.
  if (x < kSizingZone) edges |= kEdgeLeft;
  else if (x > width - kSizingZone) edges |= kEdgeRight;
  if (y < kSizingZone) edges |= kEdgeTop;
  else if (y > height - kSizingZone) edges |= kEdgeBottom;
  return edges;
}

std::optional<StandardCursor> SizingCursor(uint32_t edges) {
  const bool h = edges & (kEdgeLeft | kEdgeRight), v = edges & (kEdgeTop | kEdgeBottom);
  if (h && v) {
    // Left with top, or right with bottom, is the NW-SE diagonal; left with bottom gives NE-SW.
    const bool nwse = bool(edges & kEdgeLeft) == bool(edges & kEdgeTop);
    return nwse ? StandardCursor::SizeNwse : StandardCursor::SizeNesw;
  }
  if (h) return StandardCursor::SizeWe;
  if (v) return StandardCursor::SizeNs;
  return std::nullopt;
}

KzRect SizedRect(const KzRect& start, uint32_t edges, int32_t dx, int32_t dy, int32_t minW, int32_t minH) {
  KzRect r = start;
  // Each moved edge stops minW or minH short of the opposite one: left 100, right 400, minW 150
  // and dx 200 give left 250.
  if (edges & kEdgeLeft) r.left = std::min(start.left + dx, start.right - minW);
  if (edges & kEdgeRight) r.right = std::max(start.right + dx, start.left + minW);
  if (edges & kEdgeTop) r.top = std::min(start.top + dy, start.bottom - minH);
  if (edges & kEdgeBottom) r.bottom = std::max(start.bottom + dy, start.top + minH);
  return r;
}

bool CUIWndSizing::OnLButtonDown(uint32_t flags, int32_t x, int32_t y) {
  if (!window_ || !enabled_) return false;
  start_ = window_->GetWindowRect();
  edges_ = SizingEdgesAt(start_.Width(), start_.Height(), x, y);
  if (!edges_) return false;
  outline_ = start_;
  startPointer_ = window_->ClientToScreen({x, y});
  window_->ShowSizingOutline(&outline_);
  window_->SetCapture();
  return true;
}

bool CUIWndSizing::OnMouseMove(uint32_t flags, int32_t x, int32_t y) {
  if (!window_ || !enabled_) return false;
  if (!edges_) {
    // Cursor feedback over the edges; the window's own cursor again off them.
    const KzRect r = window_->GetWindowRect();
    const auto cursor = SizingCursor(SizingEdgesAt(r.Width(), r.Height(), x, y));
    if (cursor) {
      CCursor c;
      c.LoadStandard(*cursor);
      window_->SetCursor(c);
      edgeCursorShown_ = true;
    } else if (edgeCursorShown_) {
      window_->SetCursor(windowCursor_);
      edgeCursorShown_ = false;
    }
    return false;
  }
  // From the start of the drag, so that a move held at the minimum loses nothing.
  const KzPoint p = window_->ClientToScreen({x, y});
  outline_ = SizedRect(start_, edges_, p.x - startPointer_.x, p.y - startPointer_.y, minW_, minH_);
  window_->ShowSizingOutline(&outline_);
  return true;
}

bool CUIWndSizing::OnLButtonUp(uint32_t flags, int32_t x, int32_t y) {
  if (!window_ || !edges_) return false;
  edges_ = 0;
  window_->ShowSizingOutline(nullptr);
  window_->ReleaseCapture();
  if (outline_ != window_->GetWindowRect()) window_->MoveWindow(outline_, true);
  CCursor arrow;
  window_->SetCursor(edgeCursorShown_ ? arrow : windowCursor_);
  edgeCursorShown_ = false;
  return true;
}

}  // namespace cz
