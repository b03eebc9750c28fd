/*
 * Implements the skinned vertical scroll bar's geometry, mouse handling and drawing. SetScrollInfo
 * and SetPos set range and position, and UpdateThumb turns the position into the thumb's pixel
 * offset, which PartAt and Draw both read. Pressing a button or the track starts a delay timer;
 * OnTimer replaces it with a repeat timer that keeps stepping while the pointer stays over the
 * pressed part. Dragging the thumb maps its pixel offset back to a position. Each change is
 * reported to the target set by SetNotify, or else to the owning window.
 */
#include "skin/skin_vscrollbar.h"

#include <algorithm>

#include "base/text.h"
#include "skin/skin.h"

namespace cz {

// Kills the owner's timers for this bar so none fires after it is gone.
CSkinVScrollBar::~CSkinVScrollBar() { StopTimers(); }

bool CSkinVScrollBar::SetProperty(std::u16string_view name, std::u16string_view value) {
  if (CUIObject::SetProperty(name, value)) return true;
  // The four pixel sizes of the bitmap layout ("PushBtHeight" and so on) are tried before "image".
  if (SetIntProperty(Sizes(), name, value)) return true;
  if (EqualsNoCase(name, u"image")) {
    file_ = std::u16string(value);
    LoadImage(image_, value);
  } else {
    return false;
  }
  return true;
}

// Pixels the thumb can travel, e.g. height 200 with 17-pixel buttons and a 41-pixel thumb leaves
// 200 - 34 - 41 = 125; negative when the bar is shorter than its parts.
int32_t CSkinVScrollBar::Available() const { return Rect().Height() - 2 * pushBtH_ - thumbH_; }

void CSkinVScrollBar::UpdateThumb() {
  // An empty range would divide by zero, so the thumb sits at the top.
  if (max_ == min_) {
    thumbOffset_ = 0;
    return;
  }
  // Offset = Available * pos / (max - min) in 64 bits, e.g. 125 pixels at pos 4 in range 0..10
  // gives 500 / 10 = 50.
  const int64_t product = int64_t(double(Available()) * pos_);
  thumbOffset_ = int32_t(product / (int64_t(max_) - min_));
}

int32_t CSkinVScrollBar::Clamp(int32_t position) const {
  if (position > max_) return max_;
  if (position < min_) return min_;
  return position;
}

// Checked from the top: up button, then down button, then the track and thumb by the current
// offset, so the buttons win where parts overlap in a short bar.
CSkinVScrollBar::Part CSkinVScrollBar::PartAt(int32_t x, int32_t y) const {
  if (!HitTest(x, y)) return kNone;
  const int32_t ry = y - Rect().top;
  if (ry < pushBtH_) return kUp;
  if (ry >= Rect().Height() - pushBtH_) return kDown;
  const int32_t thumbTop = pushBtH_ + thumbOffset_;
  if (ry < thumbTop) return kTrackAbove;
  if (ry < thumbTop + thumbH_) return kThumb;
  return kTrackBelow;
}

void CSkinVScrollBar::Notify(ScrollNotifyCode code) {
  // A notify target, set by SetNotify or DockVScrollBar, takes precedence over the owner; with
  // neither, the change goes unreported.
  if (notify_) notify_->OnScroll(code, pos_, this);
  else if (Owner()) Owner()->OnVScroll(code, pos_, this);
}

bool CSkinVScrollBar::Step() {
  const int32_t old = pos_;
  ScrollNotifyCode code;
  int64_t delta;
  switch (pressed_) {
    case kUp:
      delta = -int64_t(line_), code = kScrollLineUp;
      break;
    case kDown:
      delta = line_, code = kScrollLineDown;
      break;
    case kTrackAbove:
      delta = -int64_t(page_), code = kScrollPageUp;
      break;
    case kTrackBelow:
      delta = page_, code = kScrollPageDown;
      break;
    default:
      return false;
  }
  // The lower bound is the smaller of min_ and max_ so clamp's lo <= hi holds even for an inverted
  // range; 64-bit addition keeps pos + line from overflowing.
  pos_ = int32_t(std::clamp<int64_t>(int64_t(pos_) + delta, std::min(min_, max_), max_));
  // No movement at an end means no notification, and OnTimer stops repeating.
  if (pos_ == old) return false;
  UpdateThumb();
  Notify(code);
  return true;
}

void CSkinVScrollBar::StopTimers() {
  if (Owner()) {
    if (delayTimer_) Owner()->KillControlTimer(delayTimer_);
    if (repeatTimer_) Owner()->KillControlTimer(repeatTimer_);
  }
  // Ids are cleared even without an owner so OnTimer stops matching them.
  delayTimer_ = repeatTimer_ = 0;
}

bool CSkinVScrollBar::OnLButtonDown(uint32_t flags, int32_t x, int32_t y) {
  pointer_ = {x, y};
  pressed_ = hover_ = PartAt(x, y);
  switch (pressed_) {
    case kUp:
    case kDown:
      CaptureMouse();
      // The delay starts only if the first step moved; at an end, holding the button does nothing
      // more.
      if (Step() && Owner()) delayTimer_ = Owner()->SetControlTimer(this, kFirstRepeatMs);
      break;
    case kTrackAbove:
    case kTrackBelow:
      CaptureMouse();
      // The track only notifies here without moving; its page steps come from the repeat timer or
      // from the release in OnLButtonUp.
      if (Owner()) delayTimer_ = Owner()->SetControlTimer(this, kFirstRepeatMs);
      Notify(pressed_ == kTrackAbove ? kScrollPageUp : kScrollPageDown);
      break;
    case kThumb:
      CaptureMouse();
      // Where inside the thumb it was grabbed, so the thumb keeps that distance to the pointer
      // while dragged.
      dragOffset_ = y - (Rect().top + pushBtH_ + thumbOffset_);
      break;
    default:
      break;
  }
  Invalidate();
  return true;
}

void CSkinVScrollBar::OnTimer(uint32_t timerId) {
  // The delay timer fires once in effect: it is killed and replaced by the repeat timer.
  if (timerId == delayTimer_) {
    Owner()->KillControlTimer(delayTimer_);
    delayTimer_ = 0;
    repeatTimer_ = Owner()->SetControlTimer(this, kRepeatMs);
    return;
  }
  // Steps only while the pointer is over the pressed part; the timer keeps running meanwhile, so
  // stepping resumes when the pointer returns.
  if (timerId != repeatTimer_ || hover_ != pressed_) return;
  const bool moved = Step();
  hover_ = PartAt(pointer_.x, pointer_.y);
  if (!moved) StopTimers();
  Invalidate();
}

bool CSkinVScrollBar::OnMouseMove(uint32_t flags, int32_t x, int32_t y) {
  pointer_ = {x, y};
  if (pressed_ == kNone) {
    const Part p = PartAt(x, y);
    // With nothing pressed, the bar holds the capture while the pointer is over it, so it sees the
    // pointer leave and can drop the hover look.
    if (p != kNone && !HasCapture()) CaptureMouse();
    else if (p == kNone && HasCapture()) ReleaseMouse();
    if (p != hover_) {
      hover_ = p;
      Invalidate();
    }
  } else if (pressed_ == kThumb) {
    // Thumb top relative to the track, kept within 0..Available; a negative Available clamps to 0.
    const int32_t offset = std::clamp(y - dragOffset_ - pushBtH_ - Rect().top, 0, std::max(Available(), 0));
    const int32_t avail = Available();
    // The reverse of UpdateThumb, e.g. offset 50 of 125 pixels in range 0..10 gives 10 * 50 / 125
    // = 4; truncation means the position changes only every few pixels.
    const int32_t position = avail <= 0 ? 0 : int32_t((int64_t(max_) - min_) * offset / avail);
    if (position != pos_) {
      pos_ = position;
      thumbOffset_ = offset;
      Notify(kScrollThumbPosition);
      Invalidate();
    } else if (offset != thumbOffset_) {
      thumbOffset_ = offset;
      Invalidate();
    }
  } else {
    hover_ = PartAt(x, y);
  }
  return true;
}

bool CSkinVScrollBar::OnLButtonUp(uint32_t flags, int32_t x, int32_t y) {
  pointer_ = {x, y};
  // A track press ends with one page step if released over the same part; buttons already stepped
  // on press.
  if (pressed_ == kTrackAbove || pressed_ == kTrackBelow) {
    hover_ = PartAt(x, y);
    if (hover_ == pressed_) Step();
  }
  StopTimers();
  ReleaseMouse();
  pressed_ = kNone;
  Invalidate();
  return true;
}

void CSkinVScrollBar::OnMouseWheel(int32_t delta, uint32_t flags, int32_t x, int32_t y) {
  // A wheel turn with any flag set is ignored.
  if (flags) return;
  const Part saved = pressed_;
  // Borrows Step by posing as a button press: zero or negative delta scrolls one line down,
  // positive one line up; pressed_ is restored afterwards so a drag in progress is unaffected.
  pressed_ = delta <= 0 ? kDown : kUp;
  if (Step()) Invalidate();
  pressed_ = saved;
}

void CSkinVScrollBar::OnSize(int32_t width, int32_t height) { UpdateThumb(); }

void CSkinVScrollBar::SetScrollInfo(int32_t minimum, int32_t total, int32_t page, int32_t position, int32_t line) {
  min_ = minimum;
  // max_ is total minus page, kept within 0..INT32_MAX, e.g. total 100 and page 30 give 70.
  max_ = int32_t(std::clamp<int64_t>(int64_t(total) - page, 0, INT32_MAX));
  page_ = page;
  line_ = line;
  pos_ = Clamp(position);
  UpdateThumb();
  Invalidate();
}

int32_t CSkinVScrollBar::SetPos(int32_t position, bool redraw) {
  const int32_t old = pos_;
  pos_ = Clamp(position);
  UpdateThumb();
  if (redraw) Invalidate();
  return old;
}

int32_t CSkinVScrollBar::Column(Part part) const {
  // Column 1 when pressed with the pointer on it, 2 when only hovered, 0 otherwise; a pressed part
  // with the pointer away looks normal.
  if (part == pressed_ && part == hover_) return 1;
  if (part == hover_) return 2;
  return 0;
}

void CSkinVScrollBar::Draw(IKzGraphicsBase& g) {
  const IKzBitmap* bmp = image_.Bitmap();
  if (!bmp) return;
  const KzRect& r = Rect();
  // Bitmap rows from the top: up button, thumb, track tile, down button, so the down button starts
  // at their summed heights; the track tile always comes from column 0.
  const int32_t trackSrc = pushBtH_ + thumbH_;
  auto track = [&](int32_t y, int32_t height) {
    if (trackH_ <= 0) return;
    // Tiles the track piece and cuts the last tile short, e.g. 125 pixels with 56-pixel tiles
    // draws 56, 56, 13.
    for (int32_t done = 0; done < height;) {
      const int32_t h = std::min(trackH_, height - done);
      g.DrawImage(bmp, r.left, y + done, barW_, h, 0, trackSrc);
      done += h;
    }
  };
  g.DrawImage(bmp, r.left, r.top, barW_, pushBtH_, Column(kUp) * barW_, 0);
  track(r.top + pushBtH_, thumbOffset_);
  const int32_t thumbTop = r.top + pushBtH_ + thumbOffset_;
  g.DrawImage(bmp, r.left, thumbTop, barW_, thumbH_, Column(kThumb) * barW_, pushBtH_);
  track(thumbTop + thumbH_, r.bottom - pushBtH_ - (thumbTop + thumbH_));
  g.DrawImage(bmp, r.left, r.bottom - pushBtH_, barW_, pushBtH_, Column(kDown) * barW_, trackH_ + thumbH_ + pushBtH_);
}

IScrollBar* DockVScrollBar(CUIObject& control, CUIObject& bar) {
  auto* scroll = dynamic_cast<IScrollBar*>(&bar);
  if (!scroll) return nullptr;
  const std::u16string left = control.LeftFormula().GetText(), width = control.WidthFormula().GetText();
  const std::u16string barWidth = bar.WidthFormula().GetText();
  // Positions are written as formula text built from the control's formulas, e.g. left "10", width
  // "200" and bar width "15" give bar left "10+200-15" and control width "200-15".
  bar.SetProperty(u"left", left + u"+" + width + u"-" + barWidth);
  bar.SetProperty(u"top", control.TopFormula().GetText());
  bar.SetProperty(u"height", control.HeightFormula().GetText());
  control.SetProperty(u"width", width + u"-" + barWidth);
  if (CSkin* window = control.Owner()) {
    const KzRect& skin = window->SkinRect();
    const auto vars = WindowFormulaVars(skin.Width(), skin.Height());
    // Laid out at once so both rectangles follow the new formulas; without an owner they wait for
    // the next layout.
    control.SetLayoutOk(control.Layout(vars));
    bar.SetLayoutOk(bar.Layout(vars));
  }
  scroll->SetNotify(&control);
  return scroll;
}

}  // namespace cz
