/*
 * Keeps the window's controls in one list, which is also their drawing order, and routes window
 * events to them through the input router. Each event runs inside an EventScope, so a control
 * removed during the event stays alive until the outermost event returns. Painting goes through a
 * back buffer: RepaintArea and RepaintWindow grow the stale rectangle, OnPaint redraws that
 * rectangle with DrawArea and copies the buffer out, and RedrawControl draws one control at once
 * when nothing else is waiting. Control timers are numbered here and mapped back to their control.
 */
#include "skin/skin.h"

#include <algorithm>

#include "base/text.h"
#include "runtime/log.h"
#include "skin/control_factory.h"

namespace cz {

CSkin::CSkin(CSkinResMgr& resources) : resources_(resources) {
  drag_.Attach(this);
  sizing_.Attach(this);
}

// alive_ is set false last, so any EventScope still on the stack, which shares that flag, skips
// touching the destroyed window.
CSkin::~CSkin() {
  Destroy();
  ClearSkin();
  *alive_ = false;
}

// ---- Controls ----

void CSkin::ClearSkin() {
  input_.Clear();
  file_.Clear();
  // Each timer is stopped before the map is emptied, since only the map holds their ids.
  for (const auto& [id, t] : timers_) StopTimer(id);
  timers_.clear();
  tooltips_.Clear();
  // Controls go without their window: a destructor must not reach into the list being emptied.
  for (auto& c : controls_) c->SetOwner(nullptr);
  // Inside an event the controls are moved to removed_, so the handler running now outlives the
  // clear; otherwise clear destroys them at once.
  if (eventDepth_ > 0)
    for (auto& c : controls_) removed_.push_back(std::move(c));
  controls_.clear();
  backBuffer_.reset();
}

std::unique_ptr<CUIObject> CSkin::CreateControl(std::u16string_view className) {
  std::unique_ptr<CUIObject> c = CreateSkinControl(className);
  // The control gets an owner but is not in the list: Live is false for it until AddControl.
  if (c) c->SetOwner(this);
  return c;
}

void CSkin::AddControl(std::unique_ptr<CUIObject> control) {
  if (!control) return;
  control->SetOwner(this);
  // Tooltips are later removed by this sequence number.
  control->SetSequence(NextSequence());
  CUIObject* raw = control.get();
  controls_.push_back(std::move(control));
  input_.ControlAdded();
  // OnAttached comes last, once the control is in the list and the router has been told.
  raw->OnAttached();
}

std::unique_ptr<CUIObject> CSkin::RemoveControl(CUIObject* control, bool destroy) {
  auto it = std::find_if(controls_.begin(), controls_.end(), [&](const auto& c) { return c.get() == control; });
  if (it == controls_.end()) return nullptr;
  // The index is taken before the erase, since the router is told the position the control had.
  const int index = int(it - controls_.begin());
  std::unique_ptr<CUIObject> owned = std::move(*it);
  controls_.erase(it);
  if (input_.CaptureHolder() == control) ReleaseMouse(control);
  StopTimersOf(control);
  tooltips_.Remove(control->Sequence());
  input_.ControlRemoved(index);
  if (!destroy) return owned;
  // With an event running, destruction waits for the outermost one; otherwise owned is destroyed
  // on return. Both cases return null, as does a control not in the list.
  if (eventDepth_ > 0) removed_.push_back(std::move(owned));
  return nullptr;
}

std::unique_ptr<CUIObject> CSkin::RemoveControl(uint32_t id) {
  CUIObject* c = FindControl(id);
  return c ? RemoveControl(c, false) : nullptr;
}

const CommandIdEntry* CSkin::LookUpId(std::u16string_view name) const { return FindCommandId(idTable_, name); }

CUIObject* CSkin::FindControl(uint32_t id, std::u16string_view className) const {
  for (const auto& c : controls_) {
    if (c->Id() != id) continue;
    // Only the first control with the id is checked: if its class differs, null is returned even
    // when a later control with that id has the class.
    if (!className.empty() && c->GetClassName() != className) return nullptr;
    return c.get();
  }
  return nullptr;
}

bool CSkin::EnableControl(uint32_t id, bool enabled, bool redraw) {
  CUIObject* c = FindControl(id);
  if (!c) return false;
  // Returns true for any existing control, changed or not; it is invalidated only on a change with
  // redraw set.
  if (c->IsEnabled() != enabled) {
    c->SetEnabled(enabled);
    if (redraw) c->Invalidate();
  }
  return true;
}

// ---- Layout and painting ----

void CSkin::SetSkinSize(int32_t width, int32_t height) {
  skinRect_ = KzRect::FromSize(0, 0, width, height);
  // The window keeps its position; only its size follows.
  windowRect_ = KzRect::FromSize(windowRect_.left, windowRect_.top, width, height);
  Relayout();
}

void CSkin::Relayout() {
  const int32_t w = skinRect_.Width(), h = skinRect_.Height();
  // Without a created window there is no back buffer, so headless layout draws nothing.
  backBuffer_ = IsCreated() ? CreateBackBuffer(w, h) : nullptr;
  if (backBuffer_ && file_.Background().HasBrush()) backBuffer_->FillRect(0, 0, w, h, file_.Background());
  const auto vars = WindowFormulaVars(w, h);
  for (const auto& c : controls_) {
    const bool ok = c->Layout(vars);
    // Reported only when the control's previous layout succeeded, so a formula failing at many
    // sizes in a row is logged once.
    if (!ok && c->LayoutOk()) {
      CZ_LOG_FAILURE(u"Layout of %s (%s) FAILED at %dx%d, hidden", std::u16string(c->GetClassName()), c->IdName(), w,
                     h);
      ReportProblem(u"a formula of <" + std::u16string(c->GetClassName()) + u"> " +
                    (c->IdName().empty() ? c->Name() : c->IdName()) + u" fails at " + IntToText(w) + u"x" +
                    IntToText(h) + u": the control is hidden");
    }
    c->SetLayoutOk(ok);
  }
  RepaintWindow(nullptr);
}

void CSkin::OnPaint(IKzGraphicsBase& g) {
  const int32_t w = skinRect_.Width(), h = skinRect_.Height();
  // The buffer is made on the first paint or after ClearSkin, and then drawn in full.
  if (!backBuffer_) {
    backBuffer_ = CreateBackBuffer(w, h);
    stale_ = skinRect_;
  }
  // When no buffer can be made, the background and the shown controls are drawn straight to the
  // window.
  if (!backBuffer_) {
    if (file_.Background().HasBrush()) g.FillRect(0, 0, w, h, file_.Background());
    for (const auto& c : controls_)
      if (c->IsShown()) c->Draw(g);
    return;
  }
  if (!stale_.IsEmpty()) {
    const KzRect area = stale_;
    // The stale rectangle is emptied before drawing, so a repaint asked for during DrawArea is
    // kept for the next paint.
    stale_ = {};
    DrawArea(area);
  }
  g.CopyFrom(*backBuffer_, 0, 0, w, h, 0, 0);
}

namespace {

// A control's rectangle with the extra pixel its outline may take.
KzRect DrawnRect(const CUIObject& c) {
  const KzRect& r = c.Rect();
  // Example: a rectangle from 10,10 to 50,30 becomes 10,10 to 51,31.
  return {r.left, r.top, r.right + 1, r.bottom + 1};
}

}  // namespace

void CSkin::DrawArea(const KzRect& area) {
  IKzGraphicsBase& g = *backBuffer_;
  // The whole window needs no clip; a part is clipped before each control, since a control's own
  // clip replaces the one in force.
  const bool whole = area.Intersect(skinRect_) == skinRect_;
  if (!whole) g.SetClip(area);
  const CKzBrush& background = file_.Background();
  if (background.HasBrush()) g.FillRect(area.left, area.top, area.Width(), area.Height(), background);
  for (const auto& c : controls_) {
    // Controls are drawn in list order, so a later one covers an earlier one; a control is skipped
    // when hidden or when its drawn rectangle misses the area.
    if (!c->IsShown() || DrawnRect(*c).Intersect(area).IsEmpty()) continue;
    if (!whole) g.SetClip(area);
    c->Draw(g);
  }
  if (!whole) g.RestoreClip();
}

void CSkin::RedrawControl(CUIObject* control) {
  if (!Live(control) || !control->IsShown()) return;
  if (!backBuffer_) return;
  const KzRect area = DrawnRect(*control).Intersect(skinRect_);
  if (area.IsEmpty()) return;
  if (!stale_.IsEmpty()) {
    RepaintArea(area);  // drawn with the rest of what waits
    return;
  }
  // Drawn now, and only this area is invalidated: the next paint finds nothing stale and only
  // copies.
  DrawArea(area);
  CBaseWnd::Invalidate(&area);
}

void CSkin::RepaintWindow(const KzRect* rect) {
  if (!rect) stale_ = skinRect_;
  CBaseWnd::Invalidate(rect);
}

void CSkin::RepaintArea(const KzRect& rect) {
  const KzRect area = rect.Intersect(skinRect_);
  if (area.IsEmpty()) return;
  // Two areas merge into their bounding box: 0,0–10,10 and 20,20–30,30 give 0,0–30,30, so the gap
  // between them is drawn again too.
  if (stale_.IsEmpty()) {
    stale_ = area;
  } else {
    stale_ = {std::min(stale_.left, area.left), std::min(stale_.top, area.top), std::max(stale_.right, area.right),
              std::max(stale_.bottom, area.bottom)};
  }
  CBaseWnd::Invalidate(&area);
}

// ---- Window events ----

bool CSkin::OnCreate() {
  drag_.Attach(this);
  sizing_.Attach(this);
  return true;
}

void CSkin::OnDestroy() { ClearSkin(); }

void CSkin::OnActivate(bool active) {
  active_ = active;
  // Everything is drawn again, since pictures such as the focus button's depend on IsActive.
  RepaintWindow(nullptr);
}

bool CSkin::OffWorkArea(const KzRect& r) const {
  if (!WindowSystem()) return false;
  const KzRect work = WindowSystem()->WorkArea({r.left, r.top});
  // The window is off when its right edge is under 20, its left edge is within 20 of the work
  // area's right, its bottom is under 10, or its top is within 40 of the work area's bottom.
  // Without a window system it is never off.
  return r.right < 20 || r.left > work.right - 20 || r.bottom < 10 || r.top > work.bottom - 40;
}

void CSkin::OnSize(int32_t width, int32_t height) {
  const KzRect now = GetWindowRect();
  const KzRect r = KzRect::FromSize(now.left, now.top, width, height);
  // A size that puts the window off the work area is undone by moving back to the last good
  // rectangle.
  if (OffWorkArea(r)) {
    MoveWindow(windowRect_, true);
    return;
  }
  if (r == windowRect_ && skinRect_.Width() == width && skinRect_.Height() == height) return;
  windowRect_ = r;
  skinRect_ = KzRect::FromSize(0, 0, width, height);
  file_.FitRegion(width, height);
  Relayout();
}

void CSkin::OnMove(int32_t x, int32_t y) {
  const KzRect r = KzRect::FromSize(x, y, windowRect_.Width(), windowRect_.Height());
  // A move off the work area is not recorded, so windowRect_ keeps the last good place for OnSize
  // to return to.
  if (OffWorkArea(r)) return;
  windowRect_ = r;
}

void CSkin::MoveWindowRect(const KzRect& rect, bool repaint) {
  MoveWindowTo(rect.left, rect.top, rect.Width(), rect.Height(), repaint);
}

void CSkin::MoveWindowTo(int32_t x, int32_t y, int32_t width, int32_t height, bool repaint) {
  width = std::max(width, sizing_.MinWidth());
  height = std::max(height, sizing_.MinHeight());
  MoveWindow(KzRect::FromSize(x, y, width, height), repaint);
}

void CSkin::OnMouseMove(uint32_t flags, int32_t x, int32_t y) {
  // Mouse, key and timer events run inside an EventScope; OnCaptureLost does not.
  EventScope scope(*this);
  input_.OnMouseMove(flags, x, y);
}

void CSkin::OnLButtonDown(uint32_t flags, int32_t x, int32_t y) {
  EventScope scope(*this);
  input_.OnLButtonDown(flags, x, y);
}

void CSkin::OnLButtonUp(uint32_t flags, int32_t x, int32_t y) {
  EventScope scope(*this);
  input_.OnLButtonUp(flags, x, y);
}

void CSkin::OnLButtonDblClk(uint32_t flags, int32_t x, int32_t y) {
  EventScope scope(*this);
  input_.OnLButtonDblClk(flags, x, y);
}

void CSkin::OnMouseWheel(int32_t delta, uint32_t flags, int32_t x, int32_t y) {
  EventScope scope(*this);
  input_.OnMouseWheel(delta, flags, x, y);
}

void CSkin::OnKeyDown(uint32_t key, uint32_t flags) {
  EventScope scope(*this);
  input_.OnKeyDown(key, flags);
}

void CSkin::OnKeyUp(uint32_t key, uint32_t flags) {
  EventScope scope(*this);
  input_.OnKeyUp(key, flags);
}

void CSkin::OnCaptureLost() { input_.OnCaptureLost(); }

// ---- Timers ----

void CSkin::StartTimer(uint32_t id, uint32_t period) {
  if (timerService_) timerService_->Start(id, period);
  else SetTimer(id, period);
}

void CSkin::StopTimer(uint32_t id) {
  if (timerService_) timerService_->Stop(id);
  else KillTimer(id);
}

uint32_t CSkin::SetControlTimer(CUIObject* control, uint32_t periodMs) {
  if (!Live(control)) return 0;
  // Ids count up from kFirstTimerId, 121; 0 means the control was not in the window.
  const uint32_t id = ++lastTimerId_;
  timers_[id] = {control, periodMs};
  StartTimer(id, periodMs);
  return id;
}

void CSkin::KillControlTimer(uint32_t timerId) {
  // Only a timer still in the map is stopped, so a second kill does nothing.
  if (timers_.erase(timerId)) StopTimer(timerId);
}

void CSkin::StopTimersOf(const CUIObject* control) {
  for (auto it = timers_.begin(); it != timers_.end();) {
    if (it->second.control == control) {
      StopTimer(it->first);
      // erase returns the next iterator, so no entry is skipped while removing.
      it = timers_.erase(it);
    } else {
      ++it;
    }
  }
}

void CSkin::OnTimer(uint32_t id) {
  auto it = timers_.find(id);
  // A tick for a timer that was killed, or that belonged to a removed control, finds no entry and
  // is dropped.
  if (it == timers_.end()) return;
  EventScope scope(*this);
  it->second.control->OnTimer(id);
}

// ---- Text and problems ----

std::u16string CSkin::Translate(std::u16string_view text) const {
  return translate_ ? translate_(text) : std::u16string(text);
}

void CSkin::ReportProblem(std::u16string what) {
  // Without a sink the problem is dropped here.
  if (problems_) problems_->push_back({std::move(what)});
}

}  // namespace cz
