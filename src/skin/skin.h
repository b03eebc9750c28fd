// A skinned window: a list of controls described by a skin file, laid out with their formulas
// whenever the size changes, painted through a back buffer, and fed mouse, keyboard, focus and
// timer events. Application windows derive from it and act on the command ids controls send.
//
// Controls may remove themselves, or destroy the window, from inside their own handlers: a removed
// control is kept alive until the outermost event has returned, and routing stops when the
// control list changed under it.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "window/window.h"
#include "skin/command_ids.h"
#include "skin/input_router.h"
#include "skin/skin_description.h"
#include "skin/skin_file.h"
#include "skin/skin_res_mgr.h"
#include "skin/skin_rgn.h"
#include "skin/skin_tooltips.h"
#include "skin/ui_object.h"
#include "skin/wnd_drag.h"
#include "skin/wnd_sizing.h"

namespace cz {

class CXMLWriter;

// Receives command ids from controls.
class CCommander {
 public:
  virtual ~CCommander() = default;
  virtual void OnCommand(uint32_t id) {}
};

// A notification a control passes to its window beyond a command id.
class INotifyObj {
 public:
  virtual ~INotifyObj() = default;
  virtual std::u16string_view SenderClassName() const = 0;
  // This notification as the class of kind (its kKind), null when it is another.
  virtual const void* AsKind(const ControlKind& kind) const { return nullptr; }
};

// The notification as a T, null when it is another.
template <class T>
const T* NotifyAs(const INotifyObj& notification) {
  return static_cast<const T*>(notification.AsKind(T::kKind));
}

// Where control timers come from: the window's own timers, or a test's clock.
class IControlTimers {
 public:
  virtual ~IControlTimers() = default;
  virtual void Start(uint32_t id, uint32_t periodMs) = 0;
  virtual void Stop(uint32_t id) = 0;
};

// What a skin load found wrong but went on without: for `skin check` and skin authors.
struct SkinProblem {
  std::u16string what;
};

class CSkin : public CBaseWnd, public CCommander {
 public:
  explicit CSkin(CSkinResMgr& resources);
  ~CSkin() override;

  // 0; 8 the file can't be read or parsed; 42 its root is not "skin"; 13 no such window. On
  // failure the window keeps the skin it had: a new skin is built beside the old one and replaces
  // it only when complete.
  Result LoadSkin(std::u16string_view path, std::u16string_view windowName) { return file_.Load(path, windowName); }
  // The same from a description already parsed; folder is the skin's own folder.
  Result LoadDescription(const SkinDescription& skin, std::u16string_view folder, std::u16string_view path,
                         std::u16string_view windowName) {
    return file_.LoadDescription(skin, folder, path, windowName);
  }
  // 0, or 1 when the file could not be written.
  int SaveSkin(std::u16string_view path) { return file_.Save(path); }
  virtual void ClearSkin();
  // A new control of this class owned by nobody yet (null when no factory knows the name). The
  // base knows every skin control; application windows add their own first.
  virtual std::unique_ptr<CUIObject> CreateControl(std::u16string_view className);
  CUIObject* CreateDynControl(std::u16string_view className, std::u16string_view templateName, uint32_t id,
                              std::u16string_view left, std::u16string_view top, std::u16string_view width,
                              std::u16string_view height) {
    return file_.CreateDynamic(className, templateName, id, left, top, width, height);
  }
  CUIObject* CreateControlFromDef(std::u16string_view className, uint32_t id, std::u16string_view left,
                                  std::u16string_view top, std::u16string_view width, std::u16string_view height) {
    return file_.CreateFromDef(className, id, left, top, width, height);
  }
  // Draws the control again, with what lies under and over it, into the back buffer and shows it.
  virtual void RedrawControl(CUIObject* control);
  // Null: every control is drawn again into the back buffer at the next paint. A rectangle: the
  // back buffer is already drawn there (a control or a display refreshed it) and is only shown.
  // A paint with nothing to draw again copies the back buffer alone. (CBaseWnd::Invalidate only
  // asks the window system for a paint.)
  void RepaintWindow(const KzRect* rect = nullptr);
  // The controls meeting the rectangle are drawn again (clipped to it) at the next paint.
  void RepaintArea(const KzRect& rect);
  virtual void Relayout();
  virtual void MoveWindowRect(const KzRect& rect, bool repaint);
  virtual void MoveWindowTo(int32_t x, int32_t y, int32_t width, int32_t height, bool repaint);
  virtual void OnControlNotify(const INotifyObj& notification, intptr_t argument) {}
  // Window properties; true when recognised. Application windows take theirs first.
  virtual bool SetProperty(std::u16string_view name, std::u16string_view value) {
    return file_.SetProperty(name, value);
  }

  // ---- For controls and application windows ----
  void SetIdTable(std::span<const CommandIdEntry> table) { idTable_ = table; }
  const CommandIdEntry* LookUpId(std::u16string_view name) const;
  CUIObject* FindControl(uint32_t id, std::u16string_view className = {}) const;
  // The control of an id as a T (see ControlKind); null when there is none or it is another.
  template <class T>
  T* FindControlAs(uint32_t id) const {
    return ControlAs<T>(FindControl(id));
  }
  bool EnableControl(uint32_t id, bool enabled, bool redraw);
  void AddControl(std::unique_ptr<CUIObject> control);
  // Takes the control out; destroyed (after the current event) when asked, else handed back.
  std::unique_ptr<CUIObject> RemoveControl(CUIObject* control, bool destroy);
  std::unique_ptr<CUIObject> RemoveControl(uint32_t id);
  uint32_t SetControlTimer(CUIObject* control, uint32_t periodMs);
  void KillControlTimer(uint32_t timerId);
  void CaptureMouse(CUIObject* control) { input_.CaptureMouse(control); }
  void ReleaseMouse(CUIObject* control) { input_.ReleaseMouse(control); }
  CUIObject* CaptureHolder() const { return input_.CaptureHolder(); }
  CUIObject* FocusedControl() const { return input_.FocusedControl(); }
  CInputRouter& Input() { return input_; }
  CSkinTooltips& Tooltips() { return tooltips_; }
  uint32_t NextSequence() { return ++lastSequence_; }
  // Text shown to the user passes through this (the language tool); unchanged by default.
  void SetTranslator(std::function<std::u16string(std::u16string_view)> t) { translate_ = std::move(t); }
  std::u16string Translate(std::u16string_view text) const;
  void SetTimerService(IControlTimers* timers) { timerService_ = timers; }
  // Problems met while loading are appended here too (null: only logged).
  void SetProblemSink(std::vector<SkinProblem>* sink) { problems_ = sink; }
  void ReportProblem(std::u16string what);
  bool WantsProblems() const { return problems_ != nullptr; }

  CSkinResMgr& Resources() { return resources_; }
  IKzGraphicsBase* BackBuffer() const { return backBuffer_.get(); }
  const CSkinFile& File() const { return file_; }
  bool IsActive() const { return active_; }
  const KzRect& SkinRect() const { return skinRect_; }
  // Sets the size controls are laid out for without a window (headless checks).
  void SetSkinSize(int32_t width, int32_t height);
  const std::vector<std::unique_ptr<CUIObject>>& Controls() const { return controls_; }
  CUIWndSizing& Sizing() { return sizing_; }
  CWndDrag& Drag() { return drag_; }

  // ---- CBaseWnd handlers ----
  bool OnCreate() override;
  void OnDestroy() override;
  void OnActivate(bool active) override;
  void OnPaint(IKzGraphicsBase& g) override;
  void OnSize(int32_t width, int32_t height) override;
  void OnMove(int32_t x, int32_t y) override;
  void OnLButtonDown(uint32_t flags, int32_t x, int32_t y) override;
  void OnLButtonUp(uint32_t flags, int32_t x, int32_t y) override;
  void OnLButtonDblClk(uint32_t flags, int32_t x, int32_t y) override;
  void OnMouseMove(uint32_t flags, int32_t x, int32_t y) override;
  void OnMouseWheel(int32_t delta, uint32_t flags, int32_t x, int32_t y) override;
  void OnKeyDown(uint32_t key, uint32_t flags) override;
  void OnKeyUp(uint32_t key, uint32_t flags) override;
  void OnTimer(uint32_t id) override;
  void OnCaptureLost() override;
  // Scroll notifications of bars that have no target.
  virtual void OnVScroll(ScrollNotifyCode code, int32_t position, IScrollBar* bar) {}

  static constexpr uint32_t kFirstTimerId = 121;
  static constexpr uint32_t kFirstAutoId = 0x100000;

 protected:
  // Keeps removed controls and the window's state alive while events are routed.
  class EventScope;

 private:
  friend class CSkinFile;  // builds the window and sets its first size
  struct TimerEntry {
    CUIObject* control;
    uint32_t period;
  };
  void StartTimer(uint32_t id, uint32_t period);
  void StopTimer(uint32_t id);
  void StopTimersOf(const CUIObject* control);
  uint32_t NextAutoId() { return ++lastAutoId_; }
  // Whether the control is still in the window (a handler may have removed it).
  bool Live(const CUIObject* control) const { return CInputRouter::Contains(controls_, control); }
  bool OffWorkArea(const KzRect& r) const;
  // Background and every shown control meeting area, clipped to it, into the back buffer.
  void DrawArea(const KzRect& area);

  CSkinResMgr& resources_;
  std::vector<std::unique_ptr<CUIObject>> controls_;
  std::vector<std::unique_ptr<CUIObject>> removed_;  // destroyed when the outermost event ends
  int eventDepth_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::map<uint32_t, TimerEntry> timers_;
  uint32_t lastTimerId_ = kFirstTimerId - 1;
  uint32_t lastSequence_ = 0;
  uint32_t lastAutoId_ = kFirstAutoId - 1;
  bool active_ = false;
  std::unique_ptr<IKzGraphicsBase> backBuffer_;
  KzRect stale_;  // of the back buffer: drawn again from the controls at the next paint
  std::span<const CommandIdEntry> idTable_;
  CSkinTooltips tooltips_;
  std::function<std::u16string(std::u16string_view)> translate_;
  IControlTimers* timerService_ = nullptr;
  std::vector<SkinProblem>* problems_ = nullptr;
  CWndDrag drag_;
  CUIWndSizing sizing_;
  CInputRouter input_{*this, controls_, sizing_, drag_};
  CSkinFile file_{*this};
  KzRect windowRect_ = KzRect::FromSize(0, 0, 400, 350);
  KzRect skinRect_ = KzRect::FromSize(0, 0, 400, 350);
};

class CSkin::EventScope {
 public:
  explicit EventScope(CSkin& skin) : skin_(skin), alive_(skin.alive_) { ++skin.eventDepth_; }
  ~EventScope() {
    if (*alive_ && --skin_.eventDepth_ == 0) skin_.removed_.clear();
  }
  EventScope(const EventScope&) = delete;
  EventScope& operator=(const EventScope&) = delete;

 private:
  CSkin& skin_;
  std::shared_ptr<bool> alive_;
};

}  // namespace cz
