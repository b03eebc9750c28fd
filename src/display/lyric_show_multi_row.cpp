#include "display/lyric_show_multi_row.h"

#include <algorithm>

namespace cz {

void CLyricShowMultiRowObj::ComposeFrame(IKzGraphicsBase& g, Frame& frame) {
  const CKzData::LineList& lines = Lines();
  const int cur = CurrentLine();
  if (cur < 0) return;
  const int32_t p = Position(), pitch = Pitch(), n = int32_t(lines.size());
  const KzRect area = Area();
  const int32_t y = GlidingRowTop(cur, *lines[cur]);
  // Options 0 and 1 (and word-timed lyrics) show progress on the current line; 2 and 3 fade the
  // others instead, and a line faded into the background ends the walk.
  const bool fading = !KaraokeMode() && DisplayOptionValue() >= kDisplayFadeLow;
  const KzColor fadeTo = DisplayOptionValue() == kDisplayFadeBack ? BackColour() : LowColour();
  // Walked upwards from the current line, drawn from the top down.
  const size_t above = frame.size();
  int32_t row = y - pitch;
  for (int i = cur - 1; i >= 0 && row + RowHeight() > area.top; --i, row -= pitch) {
    const KzColor c = fading ? FadeOut(*lines[i], p, HighColour(), fadeTo) : LowColour();
    if (fading && c == BackColour()) break;
    frame.push_back(AlignedLine(g, *lines[i], row, c));
  }
  std::reverse(frame.begin() + above, frame.end());
  frame.push_back(fading ? AlignedLine(g, *lines[cur], y, HighColour()) : AlignedCurrent(g, *lines[cur], y));
  row = y + pitch;
  for (int i = cur + 1; i < n && row < area.bottom; ++i, row += pitch) {
    const KzColor c = fading ? FadeIn(*lines[i], p, HighColour(), fadeTo) : LowColour();
    if (fading && c == BackColour()) break;
    frame.push_back(AlignedLine(g, *lines[i], row, c));
  }
}

}  // namespace cz
