#include "skin/skin.h"

#include <algorithm>

#include "platform/files.h"
#include "base/text.h"
#include "runtime/log.h"
#include "skin/control_factory.h"
#include "xml/xml_writer.h"

namespace cz {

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

CSkin::CSkin(CSkinResMgr& resources) : resources_(resources) {
  drag_.Attach(this);
  sizing_.Attach(this);
}

CSkin::~CSkin() {
  Destroy();
  ClearSkin();
  *alive_ = false;
}

// ---- Loading ----

Result CSkin::LoadSkin(std::u16string_view path, std::u16string_view windowName) {
  SkinDescription skin;
  const Result r = LoadSkinDescription(path, skin);
  if (r != kOk) {
    ReportProblem(r == kParseXmlFailed ? u"the skin file can't be read or is not XML"
                                       : u"the root element is not \"skin\"");
    return r;
  }
  return LoadDescription(skin, FolderOf(path), path, windowName);
}

Result CSkin::LoadDescription(const SkinDescription& skin, std::u16string_view folder, std::u16string_view path,
                              std::u16string_view windowName) {
  const SkinWindowDesc* window = skin.FindWindow(windowName);
  if (!window) {
    ReportProblem(u"no window named \"" + std::u16string(windowName) + u"\"");
    return kNotFound;
  }
  // Nothing below can fail: the current skin goes only now.
  EventScope scope(*this);
  ClearSkin();
  SetDynControls(skin.dynControls);
  LoadControlDefs(skin.groups);
  windowName_ = std::u16string(windowName);
  skinPath_ = std::u16string(path);
  skinFolder_ = std::u16string(folder);
  resources_.SetFolder(0, folder);
  return BuildWindow(*window);
}

Result CSkin::BuildWindow(const SkinWindowDesc& window) {
  startSize_ = {};
  for (const auto& p : window.properties) SetProperty(p.name, p.value);
  // The skin's size is where a window starts; a window the user has seen keeps its size.
  const bool sized = startSize_.cx > 0 && startSize_.cy > 0;
  if (IsCreated() && sized && !shownSkin_) {
    const KzRect r = GetWindowRect();
    MoveWindowTo(r.left, r.top, startSize_.cx, startSize_.cy, true);
  }
  if (IsCreated()) {
    const KzRect r = GetWindowRect();
    windowRect_ = r;
    skinRect_ = KzRect::FromSize(0, 0, r.Width(), r.Height());
    shownSkin_ = true;
  } else if (sized) {
    skinRect_ = KzRect::FromSize(0, 0, startSize_.cx, startSize_.cy);
  }
  for (const auto& element : window.controls) {
    std::unique_ptr<CUIObject> control = CreateControl(element.name);
    if (!control) {
      CZ_LOG_FAILURE(u"Unknown skin element: %s, skipped", element.name);
      ReportProblem(u"unknown element <" + element.name + u"> skipped");
      continue;
    }
    control->LoadFromNode(element);
    AddControl(std::move(control));
  }
  ApplyRegion();
  ResetFocus();
  Relayout();
  return kOk;
}

bool CSkin::SetProperty(std::u16string_view name, std::u16string_view value) {
  const std::u16string v(value);
  if (EqualsNoCase(name, u"name")) {
    windowName_ = v;
  } else if (EqualsNoCase(name, u"region")) {
    std::u16string path;
    if (hasRegion_) {
      CZ_LOG_FAILURE(u"The Skin's region has been Created, region file: %s Will Not be Loaded!", skinFolder_ + v);
    } else if (!resources_.ResolveFile(v, path) || !region_.Load(path)) {
      CZ_LOG_FAILURE(u"CSkin, Load region file: %s FAILED!", path.empty() ? v : path);
      ReportProblem(u"region file \"" + v + u"\" missing or unreadable");
    } else {
      hasRegion_ = true;
      regionFile_ = v;
    }
  } else if (EqualsNoCase(name, u"regionScaleX1")) {
    region_.Scale().x1 = IntValue(v);
  } else if (EqualsNoCase(name, u"regionScaleX2")) {
    region_.Scale().x2 = IntValue(v);
  } else if (EqualsNoCase(name, u"regionScaleY1")) {
    region_.Scale().y1 = IntValue(v);
  } else if (EqualsNoCase(name, u"regionScaleY2")) {
    region_.Scale().y2 = IntValue(v);
  } else if (EqualsNoCase(name, u"regionScaleWidthOrg")) {
    region_.Scale().widthOrg = IntValue(v);
  } else if (EqualsNoCase(name, u"regionScaleHeightOrg")) {
    region_.Scale().heightOrg = IntValue(v);
  } else if (EqualsNoCase(name, u"wndsizeXmin")) {
    sizing_.SetMinSize(IntValue(v), sizing_.MinHeight());
  } else if (EqualsNoCase(name, u"wndsizeYmin")) {
    sizing_.SetMinSize(sizing_.MinWidth(), IntValue(v));
  } else if (EqualsNoCase(name, u"Cursor")) {
    std::u16string path;
    if (resources_.ResolveFile(v, path) && cursor_.LoadFile(path)) {
      cursorLoaded_ = true;
      cursorFile_ = v;
    } else {
      CZ_LOG_FAILURE(u"Can't Load Skin cursor file: %s", v);
      ReportProblem(u"cursor file \"" + v + u"\" missing or unreadable");
    }
  } else if (EqualsNoCase(name, u"EnableResize")) {
    sizing_.Enable(IsTrueValue(v));
  } else if (EqualsNoCase(name, u"enablebkcolor")) {
    bkBrush_ = IsTrueValue(v) ? CKzBrush(bkColor_) : CKzBrush();
  } else if (EqualsNoCase(name, u"bkcolor")) {
    bkColor_ = KzColor(IntValue(v));
    if (bkBrush_.HasBrush()) bkBrush_.Create(bkColor_);
  } else if (EqualsNoCase(name, u"width")) {
    startSize_.cx = IntValue(v);  // the size a new window starts at (what SaveSkin writes)
  } else if (EqualsNoCase(name, u"height")) {
    startSize_.cy = IntValue(v);
  } else {
    CZ_LOG_FAILURE(u"Unrecognized Property: %s, with value: %s", std::u16string(name), v);
    ReportProblem(u"unknown window property " + std::u16string(name) + u"=\"" + v + u"\"");
    return false;
  }
  return true;
}

void CSkin::ApplyRegion() {
  if (hasRegion_ && region_.Stretch(skinRect_.Width(), skinRect_.Height())) SetMask(region_.Current());
  else SetMask(nullptr);
  if (!cursorLoaded_) cursor_.LoadStandard(StandardCursor::Arrow);
  SetCursor(cursor_);
  sizing_.SetWindowCursor(cursor_);
}

void CSkin::ClearSkin() {
  input_.Clear();
  bkBrush_ = CKzBrush();
  cursor_.Clear();
  cursorLoaded_ = false;
  cursorFile_.clear();
  regionFile_.clear();
  windowName_.clear();
  skinPath_.clear();
  for (const auto& [id, t] : timers_) StopTimer(id);
  timers_.clear();
  tooltips_.Clear();
  // Controls go without their window: a destructor must not reach into the list being emptied.
  for (auto& c : controls_) c->SetOwner(nullptr);
  if (eventDepth_ > 0)
    for (auto& c : controls_) removed_.push_back(std::move(c));
  controls_.clear();
  groups_.clear();
  dynControls_.clear();
  region_.Clear();
  hasRegion_ = false;
  backBuffer_.reset();
}

void CSkin::SetDynControls(std::span<const SkinElement> templates) {
  dynControls_.assign(templates.begin(), templates.end());
}

Result CSkin::LoadControlDefs(std::span<const ControlTemplateGroup> groups) {
  groups_.assign(groups.begin(), groups.end());
  return kOk;
}

// ---- Controls ----

std::unique_ptr<CUIObject> CSkin::CreateControl(std::u16string_view className) {
  std::unique_ptr<CUIObject> c = CreateSkinControl(className);
  if (c) c->SetOwner(this);
  return c;
}

void CSkin::ApplyTemplate(CUIObject& c, uint32_t id, std::u16string_view left, std::u16string_view top,
                          std::u16string_view width, std::u16string_view height) {
  (void)id;
  if (!width.empty()) c.SetProperty(u"width", width);
  if (!height.empty()) c.SetProperty(u"height", height);
  if (!left.empty()) {
    c.SetProperty(u"left", left);
    if (!top.empty()) c.SetProperty(u"top", top);
  }
}

CUIObject* CSkin::CreateControlFromDef(std::u16string_view className, uint32_t id, std::u16string_view left,
                                       std::u16string_view top, std::u16string_view width, std::u16string_view height) {
  for (const auto& group : groups_) {
    if (!EqualsNoCase(group.name, u"control")) continue;
    for (const auto& t : group.templates) {
      if (!EqualsNoCase(t.name, className)) continue;
      std::unique_ptr<CUIObject> c = CreateControl(className);
      if (!c) return nullptr;
      c->SetId(id ? id : NextAutoId());
      c->SetProperties(t.attributes);
      ApplyTemplate(*c, id, left, top, width, height);
      CUIObject* raw = c.get();
      AddControl(std::move(c));
      return raw;
    }
    break;
  }
  return nullptr;
}

CUIObject* CSkin::CreateDynControl(std::u16string_view className, std::u16string_view templateName, uint32_t id,
                                   std::u16string_view left, std::u16string_view top, std::u16string_view width,
                                   std::u16string_view height) {
  CUIObject* last = nullptr;
  for (const auto& t : dynControls_) {
    if (!EqualsNoCase(t.name, className)) continue;
    if (!templateName.empty()) {
      const std::u16string* n = t.Find(u"name");
      if (!n || !EqualsNoCase(*n, templateName)) continue;
    }
    std::unique_ptr<CUIObject> c = CreateControl(className);
    if (!c) continue;
    if (!id) id = NextAutoId();
    c->SetId(id);
    c->LoadFromNode(t);
    ApplyTemplate(*c, id, left, top, width, height);
    last = c.get();
    AddControl(std::move(c));
  }
  return last;
}

void CSkin::AddControl(std::unique_ptr<CUIObject> control) {
  if (!control) return;
  control->SetOwner(this);
  control->SetSequence(NextSequence());
  CUIObject* raw = control.get();
  controls_.push_back(std::move(control));
  input_.ControlAdded();
  raw->OnAttached();
}

std::unique_ptr<CUIObject> CSkin::RemoveControl(CUIObject* control, bool destroy) {
  auto it = std::find_if(controls_.begin(), controls_.end(), [&](const auto& c) { return c.get() == control; });
  if (it == controls_.end()) return nullptr;
  const int index = int(it - controls_.begin());
  std::unique_ptr<CUIObject> owned = std::move(*it);
  controls_.erase(it);
  if (input_.CaptureHolder() == control) ReleaseMouse(control);
  StopTimersOf(control);
  tooltips_.Remove(control->Sequence());
  input_.ControlRemoved(index);
  if (!destroy) return owned;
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
    if (!className.empty() && c->GetClassName() != className) return nullptr;
    return c.get();
  }
  return nullptr;
}

bool CSkin::EnableControl(uint32_t id, bool enabled, bool redraw) {
  CUIObject* c = FindControl(id);
  if (!c) return false;
  if (c->IsEnabled() != enabled) {
    c->SetEnabled(enabled);
    if (redraw) c->Invalidate();
  }
  return true;
}

// ---- Layout and painting ----

void CSkin::SetSkinSize(int32_t width, int32_t height) {
  skinRect_ = KzRect::FromSize(0, 0, width, height);
  windowRect_ = KzRect::FromSize(windowRect_.left, windowRect_.top, width, height);
  Relayout();
}

void CSkin::Relayout() {
  const int32_t w = skinRect_.Width(), h = skinRect_.Height();
  backBuffer_ = IsCreated() ? CreateBackBuffer(w, h) : nullptr;
  if (backBuffer_ && bkBrush_.HasBrush()) backBuffer_->FillRect(0, 0, w, h, bkBrush_);
  const auto vars = WindowFormulaVars(w, h);
  for (const auto& c : controls_) {
    const bool ok = c->Layout(vars);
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
  if (!backBuffer_) {
    backBuffer_ = CreateBackBuffer(w, h);
    stale_ = skinRect_;
  }
  if (!backBuffer_) {
    if (bkBrush_.HasBrush()) g.FillRect(0, 0, w, h, bkBrush_);
    for (const auto& c : controls_)
      if (c->IsShown()) c->Draw(g);
    return;
  }
  if (!stale_.IsEmpty()) {
    const KzRect area = stale_;
    stale_ = {};
    DrawArea(area);
  }
  g.CopyFrom(*backBuffer_, 0, 0, w, h, 0, 0);
}

namespace {

// A control's rectangle with the extra pixel its outline may take.
KzRect DrawnRect(const CUIObject& c) {
  const KzRect& r = c.Rect();
  return {r.left, r.top, r.right + 1, r.bottom + 1};
}

}  // namespace

void CSkin::DrawArea(const KzRect& area) {
  IKzGraphicsBase& g = *backBuffer_;
  // The whole window needs no clip; a part is clipped before each control, since a control's own
  // clip replaces the one in force.
  const bool whole = area.Intersect(skinRect_) == skinRect_;
  if (!whole) g.SetClip(area);
  if (bkBrush_.HasBrush()) g.FillRect(area.left, area.top, area.Width(), area.Height(), bkBrush_);
  for (const auto& c : controls_) {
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
  RepaintWindow(nullptr);
}

bool CSkin::OffWorkArea(const KzRect& r) const {
  if (!WindowSystem()) return false;
  const KzRect work = WindowSystem()->WorkArea({r.left, r.top});
  return r.right < 20 || r.left > work.right - 20 || r.bottom < 10 || r.top > work.bottom - 40;
}

void CSkin::OnSize(int32_t width, int32_t height) {
  const KzRect now = GetWindowRect();
  const KzRect r = KzRect::FromSize(now.left, now.top, width, height);
  if (OffWorkArea(r)) {
    MoveWindow(windowRect_, true);
    return;
  }
  if (r == windowRect_ && skinRect_.Width() == width && skinRect_.Height() == height) return;
  windowRect_ = r;
  skinRect_ = KzRect::FromSize(0, 0, width, height);
  if (hasRegion_ && region_.Stretch(width, height)) SetMask(region_.Current());
  Relayout();
}

void CSkin::OnMove(int32_t x, int32_t y) {
  const KzRect r = KzRect::FromSize(x, y, windowRect_.Width(), windowRect_.Height());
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

// ---- Focus ----

void CSkin::SetFocusTo(int index) {
  EventScope scope(*this);
  input_.ChangeFocus(index >= 0 && index < int(controls_.size()) ? index : -1);
}

void CSkin::ResetFocus() { input_.ResetFocus(); }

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
  const uint32_t id = ++lastTimerId_;
  timers_[id] = {control, periodMs};
  StartTimer(id, periodMs);
  return id;
}

void CSkin::KillControlTimer(uint32_t timerId) {
  if (timers_.erase(timerId)) StopTimer(timerId);
}

void CSkin::StopTimersOf(const CUIObject* control) {
  for (auto it = timers_.begin(); it != timers_.end();) {
    if (it->second.control == control) {
      StopTimer(it->first);
      it = timers_.erase(it);
    } else {
      ++it;
    }
  }
}

void CSkin::OnTimer(uint32_t id) {
  auto it = timers_.find(id);
  if (it == timers_.end()) return;
  EventScope scope(*this);
  it->second.control->OnTimer(id);
}

// ---- Text and problems ----

std::u16string CSkin::Translate(std::u16string_view text) const {
  return translate_ ? translate_(text) : std::u16string(text);
}

void CSkin::ReportProblem(std::u16string what) {
  if (problems_) problems_->push_back({std::move(what)});
}

// ---- Saving ----

int CSkin::SaveSkin(std::u16string_view path) {
  CXMLWriter w;
  w.Begin(false);
  w.WriteHeader(u"utf-8");
  w.StartElement(u"skin");
  SaveWindow(w);
  w.EndElement();
  return w.SaveToFile(path) ? 0 : 1;
}

void CSkin::SaveWindow(CXMLWriter& w) {
  w.OpenElement(u"skinwnd", false);
  w.AttrString(u"name", windowName_);
  if (hasRegion_) {
    const RegionScale& s = region_.Scale();
    w.AttrString(u"region", regionFile_);
    w.AttrInt(u"regionScaleX1", s.x1);
    w.AttrInt(u"regionScaleX2", s.x2);
    w.AttrInt(u"regionScaleY1", s.y1);
    w.AttrInt(u"regionScaleY2", s.y2);
    w.AttrInt(u"regionScaleHeightOrg", s.heightOrg);
    w.AttrInt(u"regionScaleWidthOrg", s.widthOrg);
  }
  w.AttrInt(u"wndsizeXmin", sizing_.MinWidth());
  w.AttrInt(u"wndsizeYmin", sizing_.MinHeight());
  if (cursorLoaded_) w.AttrString(u"Cursor", cursorFile_);
  w.AttrString(u"EnableResize", sizing_.IsEnabled() ? u"TRUE" : u"FALSE");
  w.AttrInt(u"width", skinRect_.Width());
  w.AttrInt(u"height", skinRect_.Height());
  SaveExtraAttributes(w);
  w.CloseStartTag();
  for (const auto& c : controls_) c->SaveToXml(w);
  SaveExtraElements(w);
  w.EndElement();
}

void CSkin::SaveControlDefs(CXMLWriter& w) {
  w.StartElement(u"controldef");
  for (const auto& g : groups_) {
    w.OpenElement(u"groupcontrol", false);
    w.AttrString(u"name", g.name);
    w.CloseStartTag();
    for (const auto& t : g.templates) {
      w.OpenElement(t.name, true);
      for (const auto& a : t.attributes) w.AttrString(a.name, a.value);
      w.CloseStartTag();
      w.EndElement();
    }
    w.EndElement();
  }
  w.EndElement();
}

}  // namespace cz
