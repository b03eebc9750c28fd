/*
 * Loads a skin into its CSkin window and writes the window back out. Load reads the description.
 * LoadDescription picks the named window and clears the old skin only once that window is found,
 * then stores the templates, names and folder. BuildWindow passes each window property to the
 * window, sizes it, creates the controls and hands region and cursor over. SetProperty keeps the
 * window-level values (region, cursor, background, start size) that SaveWindow later writes.
 * CreateFromDef and CreateDynamic make controls afterwards from the stored controldef groups and
 * DynControls templates.
 */
#include "skin/skin_file.h"

#include "platform/files.h"
#include "base/text.h"
#include "runtime/log.h"
#include "skin/control_properties.h"
#include "skin/skin.h"
#include "xml/xml_writer.h"

namespace cz {

// ---- Loading ----

Result CSkinFile::Load(std::u16string_view path, std::u16string_view windowName) {
  SkinDescription skin;
  const Result r = LoadSkinDescription(path, skin);
  if (r != kOk) {
    // Every result other than kParseXmlFailed is reported as a wrong root.
    window_.ReportProblem(r == kParseXmlFailed ? u"the skin file can't be read or is not XML"
                                               : u"the root element is not \"skin\"");
    return r;
  }
  return LoadDescription(skin, FolderOf(path), path, windowName);
}

Result CSkinFile::LoadDescription(const SkinDescription& skin, std::u16string_view folder, std::u16string_view path,
                                  std::u16string_view windowName) {
  // The window is looked up before anything changes, so kNotFound leaves the current skin in
  // place.
  const SkinWindowDesc* window = skin.FindWindow(windowName);
  if (!window) {
    window_.ReportProblem(u"no window named \"" + std::u16string(windowName) + u"\"");
    return kNotFound;
  }
  // Nothing below can fail: the current skin goes only now.
  CSkin::EventScope scope(window_);
  window_.ClearSkin();
  // Templates are copied so they outlive the SkinDescription passed in.
  dynControls_.assign(skin.dynControls.begin(), skin.dynControls.end());
  groups_.assign(skin.groups.begin(), skin.groups.end());
  windowName_ = std::u16string(windowName);
  path_ = std::u16string(path);
  folder_ = std::u16string(folder);
  // The skin's own folder goes into resource slot 0 before BuildWindow applies properties that
  // name files.
  window_.Resources().SetFolder(0, folder);
  return BuildWindow(*window);
}

Result CSkinFile::BuildWindow(const SkinWindowDesc& window) {
  // Reset so that only this window's width and height count. A window lacking either one keeps the
  // size it has.
  startSize_ = {};
  for (const auto& p : window.properties) window_.SetProperty(p.name, p.value);
  // The skin's size is where a window starts; a window the user has seen keeps its size.
  const bool sized = startSize_.cx > 0 && startSize_.cy > 0;
  // Only the first skin built into an already created window resizes it. For example, width=300
  // and height=200 give a 300x200 window at its current top-left. Later skins keep the size the
  // user has seen.
  if (window_.IsCreated() && sized && !shownSkin_) {
    const KzRect r = window_.GetWindowRect();
    window_.MoveWindowTo(r.left, r.top, startSize_.cx, startSize_.cy, true);
  }
  // The skin rectangle takes the created window's actual size, else the skin's start size. With
  // neither, skinRect_ is left as it was.
  if (window_.IsCreated()) {
    const KzRect r = window_.GetWindowRect();
    window_.windowRect_ = r;
    window_.skinRect_ = KzRect::FromSize(0, 0, r.Width(), r.Height());
    shownSkin_ = true;
  } else if (sized) {
    window_.skinRect_ = KzRect::FromSize(0, 0, startSize_.cx, startSize_.cy);
  }
  // Controls are added in document order. Unknown element names are logged, reported and skipped,
  // and never fail the build.
  for (const auto& element : window.controls) {
    std::unique_ptr<CUIObject> control = window_.CreateControl(element.name);
    if (!control) {
      CZ_LOG_FAILURE(u"Unknown skin element: %s, skipped", element.name);
      window_.ReportProblem(u"unknown element <" + element.name + u"> skipped");
      continue;
    }
    control->LoadFromNode(element);
    window_.AddControl(std::move(control));
  }
  // Region, focus and layout are handled only after every control exists.
  ApplyRegion();
  window_.Input().ResetFocus();
  window_.Relayout();
  return kOk;
}

bool CSkinFile::SetProperty(std::u16string_view name, std::u16string_view value) {
  const std::u16string v(value);
  CSkinResMgr& resources = window_.Resources();
  CUIWndSizing& sizing = window_.Sizing();
  if (EqualsNoCase(name, u"name")) {
    windowName_ = v;
  } else if (EqualsNoCase(name, u"region")) {
    std::u16string path;
    // Once a region has loaded, further region values are logged and ignored until Clear resets
    // hasRegion_.
    if (hasRegion_) {
      CZ_LOG_FAILURE(u"The Skin's region has been Created, region file: %s Will Not be Loaded!", folder_ + v);
    } else if (!resources.ResolveFile(v, path) || !region_.Load(path)) {
      // When no path was resolved, the raw value is logged instead.
      CZ_LOG_FAILURE(u"CSkin, Load region file: %s FAILED!", path.empty() ? v : path);
      window_.ReportProblem(u"region file \"" + v + u"\" missing or unreadable");
    } else {
      hasRegion_ = true;
      regionFile_ = v;
    }
  } else if (EqualsNoCase(name, u"regionScaleX1")) {
    // The scale values are stored whether or not a region file has loaded.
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
    // Each min-size attribute sets one axis and keeps the other's current value.
    sizing.SetMinSize(IntValue(v), sizing.MinHeight());
  } else if (EqualsNoCase(name, u"wndsizeYmin")) {
    sizing.SetMinSize(sizing.MinWidth(), IntValue(v));
  } else if (EqualsNoCase(name, u"Cursor")) {
    std::u16string path;
    if (resources.ResolveFile(v, path) && cursor_.LoadFile(path)) {
      cursorLoaded_ = true;
      cursorFile_ = v;
    } else {
      CZ_LOG_FAILURE(u"Can't Load Skin cursor file: %s", v);
      window_.ReportProblem(u"cursor file \"" + v + u"\" missing or unreadable");
    }
  } else if (EqualsNoCase(name, u"EnableResize")) {
    sizing.Enable(IsTrueValue(v));
  } else if (EqualsNoCase(name, u"enablebkcolor")) {
    // The brush takes bkColor_ as it stands now. A later bkcolor recreates the brush only if one
    // exists, so either order gives an enabled brush of the final colour.
    bkBrush_ = IsTrueValue(v) ? CKzBrush(bkColor_) : CKzBrush();
  } else if (EqualsNoCase(name, u"bkcolor")) {
    bkColor_ = KzColor(IntValue(v));
    if (bkBrush_.HasBrush()) bkBrush_.Create(bkColor_);
  } else if (EqualsNoCase(name, u"width")) {
    startSize_.cx = IntValue(v);  // the size a new window starts at (what Save writes)
  } else if (EqualsNoCase(name, u"height")) {
    startSize_.cy = IntValue(v);
  } else {
    CZ_LOG_FAILURE(u"Unrecognized Property: %s, with value: %s", std::u16string(name), v);
    window_.ReportProblem(u"unknown window property " + std::u16string(name) + u"=\"" + v + u"\"");
    return false;
  }
  return true;
}

// With no region, or when the stretch fails, the mask is removed. Without a skin cursor the
// standard arrow is loaded, so the window and its sizing always receive a cursor.
void CSkinFile::ApplyRegion() {
  const KzRect& r = window_.SkinRect();
  if (hasRegion_ && region_.Stretch(r.Width(), r.Height())) window_.SetMask(region_.Current());
  else window_.SetMask(nullptr);
  if (!cursorLoaded_) cursor_.LoadStandard(StandardCursor::Arrow);
  window_.SetCursor(cursor_);
  window_.Sizing().SetWindowCursor(cursor_);
}

// Unlike ApplyRegion, a missing region or a failed stretch leaves the current mask as it is.
void CSkinFile::FitRegion(int32_t width, int32_t height) {
  if (hasRegion_ && region_.Stretch(width, height)) window_.SetMask(region_.Current());
}

// startSize_, shownSkin_, bkColor_ and folder_ are not reset here.
void CSkinFile::Clear() {
  bkBrush_ = CKzBrush();
  cursor_.Clear();
  cursorLoaded_ = false;
  cursorFile_.clear();
  regionFile_.clear();
  windowName_.clear();
  path_.clear();
  groups_.clear();
  dynControls_.clear();
  region_.Clear();
  hasRegion_ = false;
}

// ---- Controls from templates ----

void CSkinFile::ApplyTemplate(CUIObject& c, std::u16string_view left, std::u16string_view top,
                              std::u16string_view width, std::u16string_view height) const {
  // An empty string keeps the template's value. top is applied only together with left, so a top
  // on its own is ignored.
  if (!width.empty()) c.SetProperty(u"width", width);
  if (!height.empty()) c.SetProperty(u"height", height);
  if (!left.empty()) {
    c.SetProperty(u"left", left);
    if (!top.empty()) c.SetProperty(u"top", top);
  }
}

CUIObject* CSkinFile::CreateFromDef(std::u16string_view className, uint32_t id, std::u16string_view left,
                                    std::u16string_view top, std::u16string_view width, std::u16string_view height) {
  // The loop stops after the first group named "control", whether or not it matched, so later
  // groups of that name are never searched.
  for (const auto& group : groups_) {
    if (!EqualsNoCase(group.name, u"control")) continue;
    for (const auto& t : group.templates) {
      if (!EqualsNoCase(t.name, className)) continue;
      std::unique_ptr<CUIObject> c = window_.CreateControl(className);
      // If the class can't be created, nullptr is returned without trying other templates.
      if (!c) return nullptr;
      // An id of 0 takes the window's next automatic id.
      c->SetId(id ? id : window_.NextAutoId());
      c->SetProperties(t.attributes);
      ApplyTemplate(*c, left, top, width, height);
      CUIObject* raw = c.get();
      window_.AddControl(std::move(c));
      return raw;
    }
    break;
  }
  return nullptr;
}

CUIObject* CSkinFile::CreateDynamic(std::u16string_view className, std::u16string_view templateName, uint32_t id,
                                    std::u16string_view left, std::u16string_view top, std::u16string_view width,
                                    std::u16string_view height) {
  CUIObject* last = nullptr;
  // Every matching template creates a control; with an empty templateName, every template of the
  // class does. The id is fixed by the first control made, so with id 0 all controls made here
  // share one automatic id.
  for (const auto& t : dynControls_) {
    if (!EqualsNoCase(t.name, className)) continue;
    if (!templateName.empty()) {
      const std::u16string* n = t.Find(u"name");
      if (!n || !EqualsNoCase(*n, templateName)) continue;
    }
    std::unique_ptr<CUIObject> c = window_.CreateControl(className);
    // A class that can't be created skips this template, and the loop goes on to the rest.
    if (!c) continue;
    if (!id) id = window_.NextAutoId();
    c->SetId(id);
    c->LoadFromNode(t);
    ApplyTemplate(*c, left, top, width, height);
    last = c.get();
    window_.AddControl(std::move(c));
  }
  // Only the last control made is returned, or nullptr when none was made.
  return last;
}

// ---- Writing ----

int CSkinFile::Save(std::u16string_view path) {
  // The saved skin holds this window only; the stored templates are not written.
  CXMLWriter w;
  w.Begin(false);
  w.WriteHeader(u"utf-8");
  w.StartElement(u"skin");
  SaveWindow(w);
  w.EndElement();
  return w.SaveToFile(path) ? 0 : 1;
}

void CSkinFile::SaveWindow(CXMLWriter& w) {
  const CUIWndSizing& sizing = window_.Sizing();
  w.OpenElement(u"skinwnd", false);
  w.AttrString(u"name", windowName_);
  // Region attributes are written only when a region loaded, so a skin whose region failed saves
  // without one.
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
  w.AttrInt(u"wndsizeXmin", sizing.MinWidth());
  w.AttrInt(u"wndsizeYmin", sizing.MinHeight());
  if (cursorLoaded_) w.AttrString(u"Cursor", cursorFile_);
  w.AttrString(u"EnableResize", sizing.IsEnabled() ? u"TRUE" : u"FALSE");
  // The current skin rectangle is written, so a resized window saves its present size as the start
  // size.
  w.AttrInt(u"width", window_.SkinRect().Width());
  w.AttrInt(u"height", window_.SkinRect().Height());
  w.CloseStartTag();
  for (const auto& c : window_.Controls()) CControlProperties::Save(*c, w);
  w.EndElement();
}

void CSkinFile::SaveControlDefs(CXMLWriter& w) const {
  // Only each group's name is written, not its other stored attributes. Templates are written with
  // their attributes alone, since they keep no children.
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
