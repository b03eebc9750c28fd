/*
 * Builds a toolbar's buttons and separators from the skin's child elements and lays them out left
 * to right from the control's left edge by their widths. Each is drawn from a strip of one bitmap,
 * with raised or sunken bevels drawn as one-pixel lines. Button offsets and widths are given in
 * units of units_x pixels. Mouse moves track the hot button index; releasing the left button
 * toggles a checkable button and sends its command id. Tooltip rectangles go to the owning window
 * under tool ids taken at load, and the destructor removes them.
 */
#include "skin/toolbar.h"

#include <algorithm>

#include "base/text.h"
#include "skin/skin.h"

namespace cz {
namespace {

constexpr KzColor kWhite = 0xFFFFFF, kGrey = 0x808080;

// One-pixel lines of a colour (the drawing interface's pen is always black).
void HLine(IKzGraphicsBase& g, int32_t x1, int32_t x2, int32_t y, KzColor c) {
  if (x2 > x1) g.FillRect(x1, y, x2 - x1, 1, CKzBrush(c));
}
void VLine(IKzGraphicsBase& g, int32_t x, int32_t y1, int32_t y2, KzColor c) {
  if (y2 > y1) g.FillRect(x, y1, 1, y2 - y1, CKzBrush(c));
}

}  // namespace

// Tool ids come from the owner in LoadFromNode, so without an owner there is nothing to remove.
CSkinToolbar::~CSkinToolbar() {
  if (Owner())
    for (const auto& b : buttons_) Owner()->Tooltips().Remove(b.toolId);
}

bool CSkinToolbar::SetProperty(std::u16string_view name, std::u16string_view value) {
  if (CUIObject::SetProperty(name, value)) return true;
  if (EqualsNoCase(name, u"image")) {
    LoadImage(image_, value);
  } else if (EqualsNoCase(name, u"units_x")) {
    // Multiplier for button offsets and widths in LoadFromNode; separator and blank values stay in
    // pixels.
    unitsX_ = IntValue(value);
  } else if (EqualsNoCase(name, u"blank_x")) {
    blankX_ = IntValue(value);
  } else if (EqualsNoCase(name, u"blank_cx")) {
    blankCx_ = IntValue(value);
  } else if (EqualsNoCase(name, u"seperator_x")) {
    sepX_ = IntValue(value);
  } else if (EqualsNoCase(name, u"seperator_cx")) {
    sepCx_ = IntValue(value);
  } else if (EqualsNoCase(name, u"enablehover")) {
    enableHover_ = IsTrueValue(value);
  } else {
    return false;
  }
  return true;
}

int CSkinToolbar::LoadFromNode(const SkinElement& element) {
  if (CUIObject::LoadFromNode(element) != 0) return 1;
  // -1 passes through unscaled, the value Draw treats as having no checked or disabled picture;
  // other values are multiplied in 64 bits and cast back, e.g. 3 with units_x 16 gives 48.
  auto units = [&](std::u16string_view v) {
    const int32_t n = IntValue(v);
    return n == -1 ? -1 : int32_t(int64_t(n) * unitsX_);
  };
  for (const auto& child : element.children) {
    ToolbarButton b;
    if (EqualsNoCase(child.name, u"button")) {
      for (const auto& a : child.attributes) {
        // Unknown attributes are ignored; width is kept at least 0 so the layout edge never moves
        // left.
        if (EqualsNoCase(a.name, u"CanCheck")) b.canCheck = IsTrueValue(a.value);
        else if (EqualsNoCase(a.name, u"Checked")) b.checked = IsTrueValue(a.value);
        else if (EqualsNoCase(a.name, u"Enabled")) b.enabled = IsTrueValue(a.value);
        else if (EqualsNoCase(a.name, u"left")) b.left = units(a.value);
        else if (EqualsNoCase(a.name, u"width")) b.width = std::max(units(a.value), 0);
        else if (EqualsNoCase(a.name, u"checked_left")) b.checkedLeft = units(a.value);
        else if (EqualsNoCase(a.name, u"disabled_left")) b.disabledLeft = units(a.value);
        else if (EqualsNoCase(a.name, u"id")) {
          // The id names a command; its number and caption come from the owner's table, and an
          // unknown name leaves id 0 and is reported.
          const CommandIdEntry* e = Owner() ? Owner()->LookUpId(a.value) : nullptr;
          b.id = e ? int32_t(e->id) : 0;
          if (e && b.tooltip.empty() && e->caption) b.tooltip = e->caption;
          if (!e && Owner()) Owner()->ReportProblem(u"unknown command id \"" + a.value + u"\" of a toolbar button");
        }
      }
    } else if (EqualsNoCase(child.name, u"seperator")) {
      b.separator = true;
      // A separator position of -1 picks the blank piece instead; all three picture offsets get
      // the same value, so a separator looks the same in every state.
      const bool blank = sepX_ == -1;
      b.left = b.checkedLeft = b.disabledLeft = blank ? blankX_ : sepX_;
      b.width = std::max(blank ? blankCx_ : sepCx_, 0);
    } else {
      // Other child elements are skipped and take no tool id.
      continue;
    }
    b.toolId = Owner() ? Owner()->NextSequence() : 0;
    buttons_.push_back(std::move(b));
  }
  return 0;
}

bool CSkinToolbar::Layout(std::span<const FormulaVar> vars) {
  if (!CUIObject::Layout(vars)) return false;
  const KzRect& r = Rect();
  // A 64-bit running edge: buttons starting at or past the right edge get no tooltip, and the last
  // tooltip is cut at the edge.
  int64_t x = r.left;
  for (const auto& b : buttons_) {
    if (x >= r.right) break;
    if (!b.tooltip.empty() && Owner()) {
      Owner()->Tooltips().Remove(b.toolId);
      Owner()->Tooltips().Add(Owner()->Translate(b.tooltip),
                              {int32_t(x), r.top, int32_t(std::min<int64_t>(x + b.width, r.right)), r.bottom},
                              b.toolId);
    }
    x += b.width;
  }
  return true;
}

// Walks cumulative widths: with widths 20, 8, 20 a point 25 pixels in lies in button 1; a point
// past every button gives -1, and a zero-width button is never hit.
int CSkinToolbar::ButtonAt(int32_t x, int32_t y) const {
  if (!HitTest(x, y)) return -1;
  int64_t edge = 0;
  for (size_t i = 0; i < buttons_.size(); ++i) {
    edge += buttons_[i].width;
    if (edge > int64_t(x) - Rect().left) return int(i);
  }
  return -1;
}

bool CSkinToolbar::OnMouseMove(uint32_t flags, int32_t x, int32_t y) {
  if (!IsEnabled()) return false;
  const int oldHot = hot_;
  if (HitTest(x, y)) {
    hot_ = ButtonAt(x, y);
    if (!pressed_ && (flags & kMkLButton)) {
      Press(pressed_, hover_);
    } else if (!pressed_ && enableHover_) {
      // With hover enabled the bar captures the mouse, so it gets the move that leaves it.
      if (!hover_ || !HasCapture()) CaptureMouse();
      hover_ = true;
      Invalidate();
    } else if (hot_ != oldHot) {
      Invalidate();
    }
  } else {
    // Outside the control no button is hot; a redraw is asked for only when Leave returns false
    // and the hot button changed.
    hot_ = -1;
    if (!Leave(pressed_, hover_) && hot_ != oldHot) Invalidate();
  }
  return true;
}

bool CSkinToolbar::OnLButtonDown(uint32_t flags, int32_t x, int32_t y) {
  if (!IsEnabled()) return false;
  Press(pressed_, hover_);
  return true;
}

bool CSkinToolbar::OnLButtonUp(uint32_t flags, int32_t x, int32_t y) {
  if (!IsEnabled()) return false;
  pressed_ = false;
  ReleaseMouse();
  // Releasing over no button (hot -1) sends nothing.
  if (hot_ < 0 || hot_ >= int(buttons_.size())) return true;
  ToolbarButton& b = buttons_[hot_];
  // A checkable button flips before its command is sent.
  if (b.canCheck) b.checked = !b.checked;
  const int32_t id = b.id;
  Invalidate();
  SendCommand(uint32_t(id));
  return true;
}

void CSkinToolbar::Draw(IKzGraphicsBase& g) {
  const KzRect& r = Rect();
  const IKzBitmap* bmp = image_.Bitmap();
  enum State { kNormal, kRaised, kSunken };
  int64_t x = r.left;
  for (size_t i = 0; i < buttons_.size() && x < r.right; ++i) {
    const ToolbarButton& b = buttons_[i];
    const bool hot = int(i) == hot_;
    // Sunken while pressed over it, raised while hovered, flat otherwise.
    const State active = hot && pressed_ ? kSunken : hot && hover_ ? kRaised : kNormal;
    int32_t source = b.left;
    State state = active;
    // Separators and disabled pictures always draw flat; a checked button uses its checked
    // picture, or is drawn sunken when it has none.
    if (b.separator) {
      state = kNormal;
    } else if (!b.enabled && b.disabledLeft != -1) {
      source = b.disabledLeft, state = kNormal;
    } else if (b.canCheck && b.checked) {
      if (b.checkedLeft == -1) state = kSunken;
      else source = b.checkedLeft;
    }
    // The last visible button is cut at the right edge.
    const int32_t width = int32_t(x + b.width >= r.right ? r.right - x : b.width);
    const int32_t xi = int32_t(x), h = r.Height();
    if (!bmp) {
    } else if (state == kSunken) g.DrawImage(bmp, xi + 1, r.top + 1, width - 1, h - 1, source, 0);
    else g.DrawImage(bmp, xi, r.top, width, h, source, 0);
    if (state != kNormal) {
      // Raised has white top and left with grey right and bottom; sunken swaps them. The bevel
      // uses the button's full width, not the clipped one.
      const KzColor first = state == kRaised ? kWhite : kGrey, second = state == kRaised ? kGrey : kWhite;
      const int32_t fl = xi, ft = r.top + 1, fr = xi + b.width - 1, fb = r.bottom - 2;
      VLine(g, fl, ft, fb, first);
      HLine(g, fl, fr, ft, first);
      VLine(g, fr, ft, fb, second);
      HLine(g, fl, fr + 1, fb, second);
    }
    if (b.separator) {
      // A groove at the separator's middle, a grey line and then a white one, e.g. x 40 and width
      // 8 give m = (80 + 7) / 2 = 43.
      const int32_t m = int32_t((x + x + b.width - 1) / 2);
      VLine(g, m, r.top + 1, r.bottom - 2, kGrey);
      VLine(g, m + 1, r.top + 1, r.bottom - 2, kWhite);
    }
    x += b.width;
  }
  // Space after the last button is filled with repeated blank pieces, the last cut at the edge.
  if (bmp && x < r.right && blankCx_ > 0)
    for (; x < r.right; x += blankCx_)
      g.DrawImage(bmp, int32_t(x), r.top, int32_t(std::min<int64_t>(blankCx_, r.right - x)), r.Height(), blankX_, 0);
}

}  // namespace cz
