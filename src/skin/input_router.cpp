/*
 * Sends a skinned window's mouse and key events to its controls, and keeps the capture holder and
 * the focus index in step with the window's control list. A mouse event goes first to an active
 * sizing or drag, then to the capturing control, then to the shown controls under the point in
 * list order. What no control takes falls through to sizing and dragging. Focus is an index into
 * the list, so the window calls ControlAdded and ControlRemoved after changing the list and Clear
 * before emptying it.
 */
#include "skin/input_router.h"

#include <algorithm>

#include "window/window.h"
#include "skin/wnd_drag.h"
#include "skin/wnd_sizing.h"

namespace cz {

bool CInputRouter::Contains(const ControlList& controls, const CUIObject* control) {
  // Compares addresses only; null is never contained.
  return control && std::any_of(controls.begin(), controls.end(), [&](const auto& c) { return c.get() == control; });
}

// ---- Mouse and keys ----

void CInputRouter::OnMouseMove(uint32_t flags, int32_t x, int32_t y) {
  if (sizing_.IsSizing()) {
    sizing_.OnMouseMove(flags, x, y);
    return;
  }
  if (drag_.IsDragging()) {
    drag_.OnMouseMove(flags, x, y);
    return;
  }
  // The capture holder goes first, and only while the window still has the capture; if it
  // declines, the event goes on to hit testing.
  if (capture_ && window_.HasCapture() && capture_->OnMouseMove(flags, x, y)) return;
  // The pointers are copied because a handler may add or remove controls while the loop runs; Live
  // then skips any that have been removed.
  const std::vector<CUIObject*> snapshot = Snapshot();
  for (CUIObject* c : snapshot) {
    if (!Live(c) || !c->IsShown() || !c->Accepts(kCtlMouseMove) || !c->HitTest(x, y)) continue;
    if (c->OnMouseMove(flags, x, y)) return;
  }
  // Only once the window exists does sizing see a move that no control took.
  if (window_.IsCreated()) sizing_.OnMouseMove(flags, x, y);
}

bool CInputRouter::RouteButton(uint32_t flags, int32_t x, int32_t y,
                               bool (CUIObject::*handler)(uint32_t, int32_t, int32_t), bool focusFirst) {
  if (capture_ && window_.HasCapture() && (capture_->*handler)(flags, x, y)) return true;
  const std::vector<CUIObject*> snapshot = Snapshot();
  for (CUIObject* c : snapshot) {
    if (!Live(c) || !c->IsShown() || !c->Accepts(kCtlMouseButtons) || !c->HitTest(x, y)) continue;
    if (focusFirst && c->Accepts(kCtlFocus)) {
      // The index comes from the current list, not the snapshot, because earlier handlers may have
      // shifted it; c passed Live, so it is found.
      const auto it = std::find_if(controls_.begin(), controls_.end(), [&](const auto& p) { return p.get() == c; });
      ChangeFocus(int(it - controls_.begin()));
      // Focus handlers run inside ChangeFocus and may remove c; the press then goes on to the next
      // control under the point.
      if (!Live(c)) continue;
    }
    if ((c->*handler)(flags, x, y)) return true;
  }
  return false;
}

void CInputRouter::OnLButtonDown(uint32_t flags, int32_t x, int32_t y) {
  // The window takes the keyboard focus first, so later keys reach the clicked control.
  window_.SetFocus();
  if (RouteButton(flags, x, y, &CUIObject::OnLButtonDown, true)) return;
  if (!window_.IsCreated()) return;
  sizing_.OnLButtonDown(flags, x, y);
  // A press that starts sizing does not also start a drag.
  if (!sizing_.IsSizing()) drag_.OnLButtonDown(flags, x, y);
}

void CInputRouter::OnLButtonUp(uint32_t flags, int32_t x, int32_t y) {
  // An active sizing or drag owns the release, so no control sees it.
  if (sizing_.IsSizing()) {
    sizing_.OnLButtonUp(flags, x, y);
    return;
  }
  if (drag_.IsDragging()) {
    drag_.OnLButtonUp(flags, x, y);
    return;
  }
  RouteButton(flags, x, y, &CUIObject::OnLButtonUp, false);
}

void CInputRouter::OnLButtonDblClk(uint32_t flags, int32_t x, int32_t y) {
  window_.SetFocus();
  RouteButton(flags, x, y, &CUIObject::OnLButtonDblClk, true);
}

void CInputRouter::OnMouseWheel(int32_t delta, uint32_t flags, int32_t x, int32_t y) {
  // The wheel goes to the focused control if it takes the wheel, else to the first shown control
  // in list order that takes buttons and wheel, wherever the pointer is.
  CUIObject* target = FocusedControl();
  if (!target || !target->Accepts(kCtlWheel)) {
    target = nullptr;
    for (const auto& c : controls_)
      if (c->IsShown() && c->Accepts(kCtlMouseButtons) && c->Accepts(kCtlWheel)) {
        target = c.get();
        break;
      }
  }
  if (target) target->OnMouseWheel(delta, flags, x, y);
}

void CInputRouter::OnKeyDown(uint32_t key, uint32_t flags) {
  // The Shift key is tracked here as well as through the Shift flag, and either makes Tab go
  // backwards.
  if (key == kVkShift) shiftDown_ = true;
  if (key == kVkTab) {
    if (shiftDown_ || (flags & kMkShift)) FocusPrev();
    else FocusNext();
    return;
  }
  if (CUIObject* c = FocusedControl(); c && c->Accepts(kCtlFocus)) c->OnKeyDown(key, flags);
}

void CInputRouter::OnKeyUp(uint32_t key, uint32_t flags) {
  if (key == kVkShift) shiftDown_ = false;
  if (CUIObject* c = FocusedControl(); c && c->Accepts(kCtlFocus)) c->OnKeyUp(key, flags);
}

std::vector<CUIObject*> CInputRouter::Snapshot() const {
  std::vector<CUIObject*> out;
  out.reserve(controls_.size());
  for (const auto& c : controls_) out.push_back(c.get());
  return out;
}

// ---- Capture ----

void CInputRouter::CaptureMouse(CUIObject* control) {
  // A control outside the list cannot take the capture.
  if (!Live(control)) return;
  window_.SetCapture();
  capture_ = control;
}

void CInputRouter::ReleaseMouse(CUIObject* control) {
  // A control that does not hold the capture cannot release another's; when nobody holds it, any
  // call releases the window's capture.
  if (control && capture_ && capture_ != control) return;
  window_.ReleaseCapture();
  capture_ = nullptr;
}

// ---- Focus ----

CUIObject* CInputRouter::FocusedControl() const {
  return focus_ >= 0 && focus_ < int(controls_.size()) ? controls_[focus_].get() : nullptr;
}

void CInputRouter::ChangeFocus(int index) {
  if (index == focus_) return;
  CUIObject* old = FocusedControl();
  focus_ = index;
  CUIObject* now = FocusedControl();
  // focus_ already names the new control here. OnKillFocus may change the list, so the new control
  // is checked with Live before it is told.
  if (old) old->OnKillFocus();
  if (now && Live(now)) now->OnSetFocus();
}

void CInputRouter::FocusNext() {
  const int n = int(controls_.size());
  // From no focus the search starts at index 0; with no controls the loop does not run and the
  // focus goes to -1.
  const int start = focus_ < 0 ? -1 : focus_;
  for (int step = 1; step <= n; ++step) {
    // The search wraps past the end: with n = 4 and focus 3, it tries 0, 1, 2, then 3 itself.
    const int i = (start + step) % n;
    if (controls_[i]->Accepts(kCtlFocus)) {
      ChangeFocus(i);
      return;
    }
  }
  ChangeFocus(-1);
}

void CInputRouter::FocusPrev() {
  const int n = int(controls_.size());
  const int start = focus_ < 0 ? n : focus_;
  for (int step = 1; step <= n; ++step) {
    // Adding n keeps the index non-negative, since % of a negative number is negative in C++:
    // start 0, step 1, n = 4 gives (-1 % 4 + 4) % 4 = 3.
    const int i = ((start - step) % n + n) % n;
    if (controls_[i]->Accepts(kCtlFocus)) {
      ChangeFocus(i);
      return;
    }
  }
  ChangeFocus(-1);
}

void CInputRouter::ResetFocus() {
  focus_ = -1;
  for (size_t i = 0; i < controls_.size(); ++i)
    if (controls_[i]->Accepts(kCtlFocus)) {
      focus_ = int(i);
      return;
    }
}

// ---- Changes of the control list ----

void CInputRouter::ControlAdded() {
  // Only the appended control, the last one, is checked.
  if (focus_ < 0 && !controls_.empty() && controls_.back()->Accepts(kCtlFocus)) ChangeFocus(int(controls_.size()) - 1);
}

void CInputRouter::ControlRemoved(int index) {
  // By now the list is one shorter, so index names the control that followed the removed one. The
  // search starts there and wraps, as tab would. focus_ is set to -1 first so that ChangeFocus
  // tells no control of a lost focus.
  if (focus_ == index) {
    focus_ = -1;
    const int n = int(controls_.size());
    for (int step = 0; step < n; ++step) {
      const int i = (index + step) % n;
      if (controls_[i]->Accepts(kCtlFocus)) {
        ChangeFocus(i);
        break;
      }
    }
  } else if (focus_ > index) {
    // A removal before the focus shifts the index down, so it still names the same control.
    --focus_;
  }
}

void CInputRouter::Clear() {
  // The window's capture is released only if a control held it.
  if (capture_) window_.ReleaseCapture();
  capture_ = nullptr;
  focus_ = -1;
}

}  // namespace cz
