/*
 * Draws the horizontal scroll style. ComputeMotion turns each line's width-plus-gap and duration
 * into a starting speed and a constant acceleration, handing the end speed of one line on to the
 * next, and Travelled evaluates that motion at a given time. ComposeFrame caches the motion until
 * widths or lyrics change, then shifts the current line left of the centre by its travelled
 * distance, laying earlier lines to its left and later ones to its right.
 */
#include "display/lyric_show_horz_scroll.h"

#include <algorithm>

namespace cz {

std::vector<CLyricShowHorzScrollObj::Motion> CLyricShowHorzScrollObj::ComputeMotion(const std::vector<Leg>& legs) {
  std::vector<Motion> out;
  out.reserve(legs.size());
  double v = 0;
  for (const Leg& leg : legs) {
    Motion m{v, 0};
    const double d = leg.duration, b = leg.distance;
    // A line with zero or negative duration keeps acceleration 0 and passes its speed on
    // unchanged.
    if (leg.duration > 0) {
      // From b = v·d + a·d²/2. Example: v = 0, b = 300 px, d = 1000 ms gives a = 0.0006 and an end
      // speed of 0.6 px/ms for the next line.
      m.acceleration = 2 * (b - v * d) / (d * d);
      v += m.acceleration * d;
      if (v < 0) {
        // It would have to come back: brake to a stop exactly at the distance instead.
        m.acceleration = b > 0 ? -(m.speed * m.speed) / (2 * b) : 0;
        v = 0;
      }
    }
    out.push_back(m);
  }
  return out;
}

double CLyricShowHorzScrollObj::Travelled(const Motion& m, int64_t t, int32_t distance) {
  if (t < 1) return 0;
  const double td = double(t);
  const double h = m.speed * td + m.acceleration * td * td / 2;
  // Before the start, past the distance, or once the speed would turn negative, the whole distance
  // counts, so a line never drifts back.
  if (h < 0 || h > distance || m.speed + m.acceleration * td < 0) return distance;
  return h;
}

void CLyricShowHorzScrollObj::ResetWidths() {
  CLyricShowObj::ResetWidths();
  motionValid_ = false;
}

void CLyricShowHorzScrollObj::OnLyricsChanged() {
  motionValid_ = false;
  CLyricShowObj::OnLyricsChanged();
}

void CLyricShowHorzScrollObj::ComposeFrame(IKzGraphicsBase& g, Frame& frame) {
  const CKzData::LineList& lines = Lines();
  const int cur = CurrentLine();
  if (cur < 0) return;
  const int32_t gap = RowHeight() / 2;
  // A different line count also rebuilds the motion, so indexing motion_ by the current line stays
  // in range.
  if (!motionValid_ || motion_.size() != lines.size()) {
    std::vector<Leg> legs;
    legs.reserve(lines.size());
    // The duration is subtracted in 64 bits before narrowing, so extreme begin and end values
    // cannot overflow.
    for (const LyricsLine* l : lines) legs.push_back({LineWidth(g, *l) + gap, int32_t(int64_t{l->end} - l->begin)});
    motion_ = ComputeMotion(legs);
    motionValid_ = true;
  }
  const KzRect& r = Rect();
  const KzRect area = Area();
  const int32_t y = r.top + r.Height() / 2 - RowHeight() / 2;
  const int32_t p = Position();
  const LyricsLine& line = *lines[cur];
  const int32_t width = LineWidth(g, line);
  const double h = Travelled(motion_[cur], int64_t{p} - line.begin, width + gap);
  // The current line's left edge sits left of the centre by the distance travelled, so it moves
  // leftwards through the middle.
  const int32_t x = area.left + area.Width() / 2 - int32_t(h);
  const bool fading = DisplayOptionValue() >= kDisplayFadeLow;
  const KzColor to = DisplayOptionValue() == kDisplayFadeBack ? BackColour() : LowColour();
  const size_t leftOfIt = frame.size();
  int32_t left = x;
  // Earlier lines are walked leftwards until one ends at or left of the area's edge, then reversed
  // so the items run left to right.
  for (int i = cur - 1; i >= 0; --i) {
    const int32_t w = LineWidth(g, *lines[i]);
    left -= gap + w;
    if (left + w <= area.left) break;
    frame.push_back(LineItem(*lines[i], left, y, fading ? FadeOut(*lines[i], p, HighColour(), to) : LowColour()));
  }
  std::reverse(frame.begin() + leftOfIt, frame.end());
  frame.push_back(CurrentItem(g, line, x, y));
  int32_t right = x + width + gap;
  // Later lines are added until the next one would start at or past the right edge.
  for (size_t i = size_t(cur) + 1; i < lines.size() && right < area.right; ++i) {
    frame.push_back(LineItem(*lines[i], right, y, fading ? FadeIn(*lines[i], p, HighColour(), to) : LowColour()));
    right += LineWidth(g, *lines[i]) + gap;
  }
}

}  // namespace cz
