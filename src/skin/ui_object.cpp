/*
 * Shared control behaviour: SetProperty handles placement, id, name and tooltip before a derived
 * class takes the rest, Layout turns the four formulas into the rectangle and re-registers the
 * tooltip, and the capture and command helpers go through the owning window and do nothing without
 * one. The free functions parse the property values skin files use.
 */
#include "skin/ui_object.h"

#include "base/text.h"
#include "runtime/log.h"
#include "skin/skin.h"

namespace cz {

CUIObject::~CUIObject() {
  // Capture is dropped only when this control is the holder, so another control's capture is left
  // alone.
  if (owner_ && owner_->CaptureHolder() == this) owner_->ReleaseMouse(this);
}

bool CUIObject::SetProperty(std::u16string_view name, std::u16string_view value) {
  if (EqualsNoCase(name, u"left")) {
    left_.SetText(value);
  } else if (EqualsNoCase(name, u"top")) {
    top_.SetText(value);
  } else if (EqualsNoCase(name, u"width")) {
    width_.SetText(value);
  } else if (EqualsNoCase(name, u"height")) {
    height_.SetText(value);
  } else if (EqualsNoCase(name, u"id")) {
    idName_ = std::u16string(value);
    // An unknown id is logged and reported and leaves id_ at 0, which also keeps Layout from
    // registering a tooltip. A known id fills the tooltip from the table's caption only while no
    // tooltip is set, so an explicit "tooltip" property wins whichever order the two come in.
    const CommandIdEntry* e = owner_ ? owner_->LookUpId(value) : nullptr;
    if (!e) {
      CZ_LOG_FAILURE(u"No Id associated with ID: %s", idName_);
      if (owner_) owner_->ReportProblem(u"unknown command id \"" + idName_ + u"\"");
      id_ = 0;
    } else {
      id_ = e->id;
      if (tooltip_.empty() && e->caption && *e->caption) {
        tooltip_ = e->caption;
        tooltipFromTable_ = true;
      }
    }
  } else if (EqualsNoCase(name, u"name")) {
    name_ = std::u16string(value);
  } else if (EqualsNoCase(name, u"tooltip")) {
    if (tooltip_ != value) {
      tooltip_ = std::u16string(value);
      tooltipFromTable_ = false;
    }
  } else {
    return false;
  }
  return true;
}

bool CUIObject::SetPropertyInt(std::u16string_view name, int32_t value) { return SetProperty(name, IntToText(value)); }

void CUIObject::SetProperties(std::span<const XMLAttribute> properties) {
  for (const auto& p : properties) SetProperty(p.name, p.value);
}

bool CUIObject::Layout(std::span<const FormulaVar> vars) {
  // Fields are written as each formula succeeds: with left giving 10 and top failing, rect_.left
  // is 10, the rest keep their old values and OnSize is not called. Width and height are added to
  // the new left and top, so left 10 and width 40 give right 50.
  int32_t v = 0;
  if (!left_.Evaluate(vars, v)) return false;
  rect_.left = v;
  if (!top_.Evaluate(vars, v)) return false;
  rect_.top = v;
  if (!width_.Evaluate(vars, v)) return false;
  rect_.right = rect_.left + v;
  if (!height_.Evaluate(vars, v)) return false;
  rect_.bottom = rect_.top + v;
  OnSize(rect_.Width(), rect_.Height());
  if (owner_ && !tooltip_.empty() && id_ != 0) {
    // Removing under the same sequence first keeps one tooltip per control, placed at the new
    // rectangle with the translated text.
    owner_->Tooltips().Remove(sequence_);
    owner_->Tooltips().Add(owner_->Translate(tooltip_), rect_, sequence_);
  }
  return true;
}

void CUIObject::Invalidate() {
  if (visible_ && owner_) owner_->RedrawControl(this);
}

void CUIObject::Draw(IKzGraphicsBase& g) { g.DrawRect(rect_.left, rect_.top, rect_.Width(), rect_.Height()); }

bool CUIObject::HitTest(int32_t x, int32_t y) const { return rect_.Contains({x, y}); }

int CUIObject::LoadFromNode(const SkinElement& element) {
  // The name compare ignores case; unknown attributes are reported but do not stop the load.
  if (!EqualsNoCase(element.name, GetClassName())) return 1;
  for (const auto& a : element.attributes) {
    if (!SetProperty(a.name, a.value) && owner_)
      owner_->ReportProblem(u"unknown property " + a.name + u"=\"" + a.value + u"\" of " + element.name);
  }
  return 0;
}

bool CUIObject::LoadImage(CSkinImage& image, std::u16string_view file) {
  if (!owner_) return false;
  if (image.Load(owner_->Resources(), file)) {
    std::u16string path;
    // When problems are wanted and the skin has a folder of its own, a file that resolves outside
    // it is reported; the image still counts as loaded.
    const std::u16string& own = owner_->Resources().Folder(0);
    if (owner_->WantsProblems() && !own.empty() && owner_->Resources().ResolveFile(file, path) &&
        !path.starts_with(own))
      owner_->ReportProblem(u"bitmap \"" + std::u16string(file) + u"\" is not in the skin: " + path + u" is used");
    return true;
  }
  owner_->ReportProblem(u"missing or unreadable bitmap \"" + std::u16string(file) + u"\" (" +
                        std::u16string(GetClassName()) + u")");
  return false;
}

void CUIObject::ReadImageRect(std::u16string_view name, std::u16string_view value, CSkinImage& image) {
  // Seeded with the image's current values, so a short value changes only what it gives: "10,20"
  // moves the source to 10,20, keeps the size and is reported.
  int32_t v[4] = {image.SourceX(), image.SourceY(), image.Width(), image.Height()};
  const int n = ReadFourInts(value, v);
  image.SetSource(v[0], v[1]);
  image.SetSize(v[2], v[3]);
  if (n < 4) ReportBadValue(name, value);
}

void CUIObject::ReportBadValue(std::u16string_view name, std::u16string_view value) {
  CZ_LOG_FAILURE(u"Analysis Value: %s = %s FAILED.", std::u16string(name), std::u16string(value));
  if (owner_)
    owner_->ReportProblem(u"bad value " + std::u16string(name) + u"=\"" + std::u16string(value) + u"\" of " +
                          std::u16string(GetClassName()));
}

void CUIObject::CaptureMouse() {
  if (owner_) owner_->CaptureMouse(this);
}
void CUIObject::ReleaseMouse() {
  if (owner_) owner_->ReleaseMouse(this);
}
bool CUIObject::HasCapture() const { return owner_ && owner_->CaptureHolder() == this; }
void CUIObject::SendCommand(uint32_t id) {
  if (owner_) owner_->OnCommand(id);
}

void CUIObject::Press(bool& pressed, bool& hover) {
  pressed = true;
  // A press during a hover keeps the capture the hover already holds; otherwise the press captures
  // the mouse itself.
  if (hover) hover = false;
  else CaptureMouse();
  Invalidate();
}

bool CUIObject::Leave(bool& pressed, bool& hover) {
  if (!pressed && !hover) return false;
  pressed = hover = false;
  ReleaseMouse();
  Invalidate();
  return true;
}

bool CUIObject::SetIntProperty(std::span<const IntProperty> table, std::u16string_view name,
                               std::u16string_view value) {
  for (const auto& p : table)
    if (EqualsNoCase(name, p.name)) {
      *p.value = IntValue(value);
      return true;
    }
  return false;
}

bool IsTrueValue(std::u16string_view value) { return EqualsNoCase(value, u"TRUE"); }

int32_t IntValue(std::u16string_view value) { return ParseLeadingInt(value); }

// Spaces and tabs around numbers are skipped, each number needs at least one digit after an
// optional sign, and text after the fourth is ignored: "1, -2 ,3" gives 3 and "1,x" gives 1.
int ReadFourInts(std::u16string_view value, int32_t out[4]) {
  size_t pos = 0;
  for (int i = 0; i < 4; ++i) {
    while (pos < value.size() && (value[pos] == u' ' || value[pos] == u'\t')) ++pos;
    size_t start = pos;
    if (pos < value.size() && (value[pos] == u'-' || value[pos] == u'+')) ++pos;
    const size_t digits = pos;
    while (pos < value.size() && value[pos] >= u'0' && value[pos] <= u'9') ++pos;
    if (pos == digits) return i;
    out[i] = ParseLeadingInt(value.substr(start, pos - start));
    if (i == 3) break;
    while (pos < value.size() && (value[pos] == u' ' || value[pos] == u'\t')) ++pos;
    if (pos >= value.size() || value[pos] != u',') return i + 1;
    ++pos;
  }
  return 4;
}

BltMode BltModeValue(std::u16string_view value) {
  if (EqualsNoCase(value, u"stretch")) return kBltStretch;
  if (EqualsNoCase(value, u"tile")) return kBltTile;
  return kBltCopy;
}

std::u16string_view BltModeName(BltMode mode) {
  return mode == kBltStretch ? u"stretch" : mode == kBltTile ? u"tile" : u"copy";
}

void DrawImageMode(const CSkinImage& image, BltMode mode, IKzGraphicsBase& g, const KzRect& r) {
  switch (mode) {
    case kBltStretch:
      image.Stretch(g, r.left, r.top, r.Width(), r.Height());
      break;
    case kBltTile:
      image.Tile(g, r.left, r.top, r.Width(), r.Height());
      break;
    default:
      image.Draw(g, r.left, r.top);
      break;
  }
}

std::u16string RectText(int32_t x, int32_t y, int32_t w, int32_t h) { return Format(u"%d,%d,%d,%d", x, y, w, h); }

}  // namespace cz
