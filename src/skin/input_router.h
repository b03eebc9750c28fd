// The input of a skinned window's controls: which control a mouse or key event goes to, the control
// holding the mouse capture, and the keyboard focus with its moves by tab. Handlers may change the
// control list: the controls to try are taken before any runs, and one no longer in the list is
// passed over.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "skin/ui_object.h"

namespace cz {

class CBaseWnd;
class CUIWndSizing;
class CWndDrag;

class CInputRouter {
 public:
  using ControlList = std::vector<std::unique_ptr<CUIObject>>;
  // What no control takes goes to sizing, then to dragging. All are the window's and outlive this.
  CInputRouter(CBaseWnd& window, const ControlList& controls, CUIWndSizing& sizing, CWndDrag& drag)
      : window_(window), controls_(controls), sizing_(sizing), drag_(drag) {}

  void OnMouseMove(uint32_t flags, int32_t x, int32_t y);
  void OnLButtonDown(uint32_t flags, int32_t x, int32_t y);
  void OnLButtonUp(uint32_t flags, int32_t x, int32_t y);
  void OnLButtonDblClk(uint32_t flags, int32_t x, int32_t y);
  void OnMouseWheel(int32_t delta, uint32_t flags, int32_t x, int32_t y);
  void OnKeyDown(uint32_t key, uint32_t flags);
  void OnKeyUp(uint32_t key, uint32_t flags);
  void OnCaptureLost() { capture_ = nullptr; }

  void CaptureMouse(CUIObject* control);
  // Null releases whoever holds the capture; a control releases only its own.
  void ReleaseMouse(CUIObject* control);
  CUIObject* CaptureHolder() const { return capture_; }

  int FocusIndex() const { return focus_; }
  CUIObject* FocusedControl() const;
  // The focus moves to index (-1: nowhere); the controls are told.
  void ChangeFocus(int index);
  void FocusNext();
  void FocusPrev();
  // The first control that takes the focus has it; nobody is told.
  void ResetFocus();

  // The control just appended to the list takes the focus when nothing has it.
  void ControlAdded();
  // The control left the list from index: the focus moves on to the next focusable one, as tab would.
  void ControlRemoved(int index);
  // The list is being emptied: no capture, no focus.
  void Clear();

  static bool Contains(const ControlList& controls, const CUIObject* control);

 private:
  bool Live(const CUIObject* control) const { return Contains(controls_, control); }
  std::vector<CUIObject*> Snapshot() const;
  bool RouteButton(uint32_t flags, int32_t x, int32_t y, bool (CUIObject::*handler)(uint32_t, int32_t, int32_t),
                   bool focusFirst);

  CBaseWnd& window_;
  const ControlList& controls_;
  CUIWndSizing& sizing_;
  CWndDrag& drag_;
  int focus_ = -1;
  CUIObject* capture_ = nullptr;
  bool shiftDown_ = false;
};

}  // namespace cz
