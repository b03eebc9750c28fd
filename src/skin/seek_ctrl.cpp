/*
 * A horizontal seek slider: a position between min_ and max_, shown as a thumb offset along the
 * control's width and drawn from seven pieces cut from one skin picture. ThumbFromPosition and
 * PositionFromThumb map between the two. SetScrollInfo, SetPos, OnSize and the wheel set the
 * position and recompute the thumb, while a drag moves the thumb and derives the position from it.
 * Changes go out as scroll notifications, to notify_ if set or else to the owner, and the owner
 * window hears kDragStarted and kDragEnded around a drag.
 */
#include "skin/seek_ctrl.h"

#include <algorithm>

#include "base/text.h"

namespace cz {

int32_t CSkinSeekCtrl::ThumbFromPosition(int32_t position, int32_t minimum, int32_t maximum, int32_t width,
                                         int32_t thumb) {
  const int64_t span = int64_t(maximum) - minimum;
  // int64 keeps the products from overflowing, and room is at least 0. For example, position 50
  // with range 0..100, width 110 and thumb 10 gives room 100 and offset 50.
  const int64_t room = std::max<int64_t>(int64_t(width) - thumb, 0);
  // An empty range puts the thumb at the left end, which also avoids dividing by zero.
  if (span == 0) return 0;
  return int32_t(std::clamp<int64_t>(room * position / span, 0, room));
}

int32_t CSkinSeekCtrl::PositionFromThumb(int32_t offset, int32_t minimum, int32_t maximum, int32_t width,
                                         int32_t thumb) {
  const int64_t room = int64_t(width) - thumb;
  // A thumb as wide as the control has no room to move, so the position is 0.
  if (room <= 0) return 0;
  // For example, range 0..1000, width 210, thumb 10 and offset 50 give 1000 * 50 / 200 = 250.
  const int64_t v = (int64_t(maximum) - minimum) * offset / room;
  return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

bool CSkinSeekCtrl::SetProperty(std::u16string_view name, std::u16string_view value) {
  // Common properties come first, then the size table, so a name found in both is taken by the
  // base.
  if (CUIObject::SetProperty(name, value)) return true;
  if (SetIntProperty(Sizes(), name, value)) return true;
  if (EqualsNoCase(name, u"image")) {
    file_ = std::u16string(value);
    // The other six pieces load the same picture only if the left end loaded.
    if (LoadImage(leftEnd_, value))
      for (CSkinImage* piece : {&filled_, &thumb_, &thumbPressed_, &thumbHover_, &empty_, &rightEnd_})
        piece->Load(Owner()->Resources(), value);
    // The pieces sit side by side in one row of the picture, with the pressed and hover thumbs one
    // and two piece heights below the thumb. The cuts are set even when loading failed. With E 5,
    // L 10, T 12 and R 10, the right end starts at x 37.
    const int32_t E = endW_, L = trackLeftW_, T = thumbW_, R = trackRightW_, H = pieceH_;
    const struct {
      CSkinImage* piece;
      int32_t x, y, w;
    } cuts[] = {{&leftEnd_, 0, 0, E},
                {&filled_, E, 0, L},
                {&thumb_, E + L, 0, T},
                {&thumbPressed_, E + L, H, T},
                {&thumbHover_, E + L, 2 * H, T},
                {&empty_, E + L + T, 0, R},
                {&rightEnd_, E + L + T + R, 0, E}};
    for (const auto& c : cuts) {
      c.piece->SetSource(c.x, c.y);
      c.piece->SetSize(c.w, H);
    }
  } else {
    return false;
  }
  return true;
}

int32_t CSkinSeekCtrl::Clamp(int32_t position) const {
  if (position > max_) return max_;
  if (position < min_) return min_;
  return position;
}

void CSkinSeekCtrl::UpdateThumb() { thumbOffset_ = ThumbFromPosition(pos_, min_, max_, Rect().Width(), thumbW_); }

CSkinSeekCtrl::Part CSkinSeekCtrl::PartAt(int32_t x, int32_t y) const {
  if (!HitTest(x, y)) return kNone;
  // Only x decides the part: the thumb spans thumbOffset_ to thumbOffset_ + thumbW_ from the left
  // edge.
  if (x < Rect().left + thumbOffset_) return kTrackBefore;
  if (x < Rect().left + thumbOffset_ + thumbW_) return kThumb;
  return kTrackAfter;
}

void CSkinSeekCtrl::MoveThumb(int32_t offset) {
  // The offset is clamped into 0 to width minus thumb, and is 0 when the thumb is wider than the
  // control.
  thumbOffset_ = std::clamp(offset, 0, std::max(Rect().Width() - thumbW_, 0));
}

void CSkinSeekCtrl::NotifyScroll(ScrollNotifyCode code) {
  // When notify_ is set, it takes the notification instead of the owner's OnVScroll.
  if (notify_) notify_->OnScroll(code, pos_, this);
  else if (Owner()) Owner()->OnVScroll(code, pos_, this);
}

void CSkinSeekCtrl::NotifyWindow(int32_t code) {
  if (!Owner()) return;
  CSkinSeekCtrlEventNotify n(Id(), this, code);
  Owner()->OnControlNotify(n, 0);
}

bool CSkinSeekCtrl::OnLButtonDown(uint32_t flags, int32_t x, int32_t y) {
  pressed_ = hover_ = PartAt(x, y);
  const int32_t left = Rect().left;
  if (pressed_ == kTrackBefore || pressed_ == kTrackAfter) {
    CaptureMouse();
    // A press on the track moves the thumb so that its middle lies under the pointer, then
    // continues as a thumb drag.
    MoveThumb((x - left) - thumbW_ / 2);
    pos_ = PositionFromThumb(thumbOffset_, min_, max_, Rect().Width(), thumbW_);
    pressed_ = hover_ = kThumb;
    dragOffset_ = (x - left) - thumbOffset_;
    Invalidate();
    NotifyWindow(kDragStarted);
    NotifyScroll(kScrollThumbPosition);
  } else if (pressed_ == kThumb) {
    CaptureMouse();
    // dragOffset_ keeps the grip point within the thumb, so the thumb does not jump to the pointer
    // as it moves.
    dragOffset_ = x - thumbOffset_ - left;
    Invalidate();
    NotifyWindow(kDragStarted);
  }
  return true;
}

bool CSkinSeekCtrl::OnMouseMove(uint32_t flags, int32_t x, int32_t y) {
  if (pressed_ == kNone) {
    const Part p = PartAt(x, y);
    // With no press, the control holds the capture while the pointer is over it and releases it
    // once the pointer leaves.
    if (p != kNone && !HasCapture()) CaptureMouse();
    else if (p == kNone && HasCapture()) ReleaseMouse();
    if (p != hover_) {
      hover_ = p;
      Invalidate();
    }
  } else if (pressed_ == kThumb) {
    const int32_t oldOffset = thumbOffset_;
    // The thumb follows the pointer less the grip point; the position is derived from it, and only
    // a changed position is sent.
    MoveThumb(x - dragOffset_ - Rect().left);
    const int32_t position = PositionFromThumb(thumbOffset_, min_, max_, Rect().Width(), thumbW_);
    if (position != pos_) {
      pos_ = position;
      NotifyScroll(kScrollThumbPosition);
      Invalidate();
    } else if (thumbOffset_ != oldOffset) {
      Invalidate();
    }
  }
  return true;
}

bool CSkinSeekCtrl::OnLButtonUp(uint32_t flags, int32_t x, int32_t y) {
  // Ending a drag sends the final position again, then the command, then kDragEnded.
  if (pressed_ == kThumb) {
    ReleaseMouse();
    pressed_ = kNone;
    NotifyScroll(kScrollThumbPosition);
    SendCommand(Id());
    NotifyWindow(kDragEnded);
  }
  pressed_ = kNone;
  Invalidate();
  return true;
}

void CSkinSeekCtrl::OnMouseWheel(int32_t delta, uint32_t flags, int32_t x, int32_t y) {
  // Any flag set with the wheel, such as a modifier key, makes it do nothing.
  if (flags) return;
  const int32_t old = pos_;
  // int64 avoids overflow near the limits; delta <= 0 steps forward by line_ up to max_, and
  // otherwise back down to min_.
  const int64_t moved = delta <= 0 ? int64_t(pos_) + line_ : int64_t(pos_) - line_;
  pos_ = int32_t(delta <= 0 ? std::min<int64_t>(moved, max_) : std::max<int64_t>(moved, min_));
  if (pos_ == old) return;
  UpdateThumb();
  NotifyScroll(delta > 0 ? kScrollLineDown : kScrollLineUp);
  Invalidate();
  SendCommand(Id());
}

void CSkinSeekCtrl::OnSize(int32_t width, int32_t height) { UpdateThumb(); }

void CSkinSeekCtrl::SetScrollInfo(int32_t minimum, int32_t maximum, int32_t page, int32_t position, int32_t line) {
  min_ = minimum;
  max_ = maximum;
  line_ = line;
  // min_ and max_ are set first because Clamp reads them; page is not kept.
  pos_ = Clamp(position);
  UpdateThumb();
  Invalidate();
}

int32_t CSkinSeekCtrl::SetPos(int32_t position, bool redraw) {
  // While IsDragging, a position set from outside is ignored and the current one is returned.
  if (IsDragging()) return pos_;
  const int32_t old = pos_, oldOffset = thumbOffset_;
  pos_ = Clamp(position);
  UpdateThumb();
  // A redraw happens only when the thumb moved; a change too small to shift it draws nothing.
  if (redraw && thumbOffset_ != oldOffset) Invalidate();
  return old;
}

void CSkinSeekCtrl::Draw(IKzGraphicsBase& g) {
  // Nothing is drawn until the image property has been set.
  if (file_.empty()) return;
  const KzRect& r = Rect();
  leftEnd_.Draw(g, r.left, r.top);
  // The filled track tiles from the left end up to the thumb.
  if (thumbOffset_ >= endW_) filled_.TileX(g, r.left + endW_, r.top, thumbOffset_ - endW_);
  const CSkinImage& thumb = hover_ == kThumb ? (pressed_ == kThumb ? thumbPressed_ : thumbHover_) : thumb_;
  thumb.Draw(g, r.left + thumbOffset_, r.top);
  int32_t x = r.left + thumbOffset_ + thumbW_;
  // The empty track tiles up to where the right end begins; if the thumb already reaches that
  // point, x stays just after the thumb.
  if (r.right - endW_ - x > 0) {
    empty_.TileX(g, x, r.top, r.right - endW_ - x);
    x = r.right - endW_;
  }
  const int32_t rest = r.right - x;
  // Only the last rest columns of the right end are drawn, so a right end partly covered by the
  // thumb is cut from its left. With endW_ 5 and rest 3, the source starts 2 columns into it.
  if (rest > 0 && rightEnd_.Bitmap())
    g.DrawImage(rightEnd_.Bitmap(), x, r.top, rest, rightEnd_.Height(), rightEnd_.SourceX() + endW_ - rest,
                rightEnd_.SourceY());
}

}  // namespace cz
