/*
 * Skinned push and check buttons. SetProperty loads one picture per state, the mouse handlers keep
 * the pressed and hover flags, and Draw paints the picture StateImage picks from those flags. A
 * release toggles a checkable button, then sends the command id. The focus variant picks its
 * picture from whether its window is active.
 */
#include "skin/skin_button.h"

#include "base/text.h"
#include "skin/skin.h"

namespace cz {

bool CSkinButton::SetProperty(std::u16string_view name, std::u16string_view value) {
  // Base properties come first. Each entry pairs a picture's file property with its rectangle
  // property, and names are compared without case.
  if (CUIObject::SetProperty(name, value)) return true;
  struct ImageProp {
    const char16_t* file;
    const char16_t* rect;
    CSkinImage* image;
    std::u16string* keep;
    bool hover;
  };
  const ImageProp props[] = {
      {u"image", u"imageRect", &normal_, &normalFile_, false},
      {u"imageSel", u"ImageSelRect", &pressedImg_, &pressedFile_, false},
      {u"imageFocus", u"ImageFocusRect", &hoverImg_, nullptr, true},
      {u"imageDisable", u"ImageDisableRect", &disabled_, &disabledFile_, false},
      {u"imageCheck", u"ImageCheckRect", &check_, nullptr, false},
      {u"imageCheckSel", u"ImageCheckSelRect", &checkPressed_, nullptr, false},
      {u"imageCheckFocus", u"ImageCheckFocusRect", &checkHover_, nullptr, true},
  };
  for (const auto& p : props) {
    if (EqualsNoCase(name, p.file)) {
      LoadImage(*p.image, value);
      if (p.keep) *p.keep = std::u16string(value);
      // Setting a hover picture is what turns on hover tracking in OnMouseMove.
      if (p.hover) trackHover_ = true;
      return true;
    }
    if (EqualsNoCase(name, p.rect)) {
      ReadImageRect(name, value, *p.image);
      return true;
    }
  }
  if (EqualsNoCase(name, u"CanCheck")) {
    canCheck_ = IsTrueValue(value);
  } else if (EqualsNoCase(name, u"Checked")) {
    checked_ = IsTrueValue(value);
  } else {
    return false;
  }
  return true;
}

bool CSkinButton::OnMouseMove(uint32_t flags, int32_t x, int32_t y) {
  // A disabled button leaves the event unhandled.
  if (!IsEnabled()) return false;
  if (!HitTest(x, y)) {
    Leave(pressed_, hover_);
    return true;
  }
  if (pressed_) return true;
  if (flags & kMkLButton) {
    Press(pressed_, hover_);
  } else if (trackHover_ && !hover_) {
    hover_ = true;
    // The capture lets moves outside the button still arrive here, where the HitTest branch ends
    // the hover.
    CaptureMouse();
    Invalidate();
  }
  return true;
}

bool CSkinButton::OnLButtonDown(uint32_t flags, int32_t x, int32_t y) {
  if (!IsEnabled()) return false;
  Press(pressed_, hover_);
  return true;
}

bool CSkinButton::OnLButtonUp(uint32_t flags, int32_t x, int32_t y) {
  if (!IsEnabled()) return false;
  pressed_ = false;
  ReleaseMouse();
  // The button toggles before the command, so the window's handler sees the new state.
  if (canCheck_) checked_ = !checked_;
  Invalidate();
  SendCommand(Id());  // last: the window may remove this button in its handler
  return true;
}

const CSkinImage* CSkinButton::StateImage() const {
  if (!IsEnabled()) return &disabled_;
  if (canCheck_ && checked_) {
    // A checked button without a check picture shows its pressed picture.
    if (!check_.Bitmap()) return &pressedImg_;
    return pressed_ ? &checkPressed_ : hover_ ? &checkHover_ : &check_;
  }
  return pressed_ ? &pressedImg_ : hover_ ? &hoverImg_ : &normal_;
}

const CSkinImage* CSknFocusButton::StateImage() const {
  // Pressed wins; otherwise only the window's activity chooses, and disabled and checked are
  // ignored.
  if (pressed_) return &pressedImg_;
  if (Owner() && Owner()->IsActive()) return &hoverImg_;
  return &normal_;
}

void CSkinButton::Draw(IKzGraphicsBase& g) {
  if (const CSkinImage* image = StateImage()) image->Draw(g, Rect().left, Rect().top);
}

}  // namespace cz
