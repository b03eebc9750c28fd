/*
 * Dragging moves the window by pointer deltas in screen coordinates: OnLButtonDown records the
 * pointer and captures the mouse, OnMouseMove shifts the window rectangle by the change and, when
 * snapping is on, lets SnapOffset pull it onto nearby edges, and OnLButtonUp or a move without the
 * left button ends the drag and releases capture.
 */
#include "skin/wnd_drag.h"

#include <cstdlib>
#include <optional>

namespace cz {
namespace {

// The first of a-to-b edge distances within reach, in the order left-left, left-right,
// right-left, right-right (top and bottom likewise).
std::optional<int32_t> EdgeOffset(int32_t lo, int32_t hi, int32_t otherLo, int32_t otherHi, int32_t distance) {
  // Differences are taken in 64 bits so extreme coordinates cannot overflow, and the offset is
  // signed: against another window with left 0 and right 100, a moving left of 103 gives -3 from
  // the left-right pair.
  for (auto [mine, theirs] : {std::pair{lo, otherLo}, {lo, otherHi}, {hi, otherLo}, {hi, otherHi}})
    if (std::abs(int64_t(theirs) - mine) <= distance) return theirs - mine;
  return std::nullopt;
}

bool Near(int32_t lo, int32_t hi, int32_t otherLo, int32_t otherHi, int32_t distance) {
  // True when the spans overlap or their gap is at most distance, so only windows level with the
  // moving one can snap it sideways.
  return int64_t(lo) <= int64_t(otherHi) + distance && int64_t(hi) >= int64_t(otherLo) - distance;
}

}  // namespace

KzPoint SnapOffset(const KzRect& moving, std::span<const KzRect> others, const KzRect& workArea, int32_t distance) {
  std::optional<int32_t> dx, dy;
  for (const KzRect& o : others) {
    if (!dx && Near(moving.top, moving.bottom, o.top, o.bottom, distance))
      dx = EdgeOffset(moving.left, moving.right, o.left, o.right, distance);
    if (!dy && Near(moving.left, moving.right, o.left, o.right, distance))
      dy = EdgeOffset(moving.top, moving.bottom, o.top, o.bottom, distance);
  }
  // The work area is tried only on an axis no window snapped.
  if (!dx) dx = EdgeOffset(moving.left, moving.right, workArea.left, workArea.right, distance);
  if (!dy) dy = EdgeOffset(moving.top, moving.bottom, workArea.top, workArea.bottom, distance);
  return {dx.value_or(0), dy.value_or(0)};
}

bool CWndDrag::OnLButtonDown(uint32_t flags, int32_t x, int32_t y) {
  if (!window_ || !enabled_ || dragging_) return false;
  last_ = window_->ClientToScreen({x, y});
  window_->SetCapture();
  dragging_ = true;
  return true;
}

bool CWndDrag::OnMouseMove(uint32_t flags, int32_t x, int32_t y) {
  if (!window_ || !dragging_) return false;
  if (!(flags & kMkLButton)) {  // the button went up where we could not see it
    dragging_ = false;
    window_->ReleaseCapture();
    return true;
  }
  const KzPoint p = window_->ClientToScreen({x, y});
  int32_t dx = p.x - last_.x, dy = p.y - last_.y;
  if (dx == 0 && dy == 0) return true;
  const KzRect now = window_->GetWindowRect();
  KzRect target = now.Offset(dx, dy);
  if (snap_ && enabled_) {
    std::vector<KzRect> others;
    for (const SnapWindow& s : snapTo_) {
      CBaseWnd* w = s.handle ? CBaseWnd::FromHandle(s.handle) : CBaseWnd::Find(s.className, s.title);
      if (w && w != window_ && w->IsVisible()) others.push_back(w->GetWindowRect());
    }
    const KzRect work = WindowSystem() ? WindowSystem()->WorkArea(p) : KzRect{};
    const KzPoint snap = SnapOffset(target, others, work);
    target = target.Offset(snap.x, snap.y);
    dx += snap.x, dy += snap.y;
  }
  if (target != now) window_->MoveWindow(target, true);
  // last_ moves with the window, snap included, so the next delta is measured from where the
  // window was put rather than from the raw pointer.
  last_ = {last_.x + dx, last_.y + dy};
  return true;
}

bool CWndDrag::OnLButtonUp(uint32_t flags, int32_t x, int32_t y) {
  if (!window_ || !dragging_) return false;
  dragging_ = false;
  window_->ReleaseCapture();
  return true;
}

}  // namespace cz
