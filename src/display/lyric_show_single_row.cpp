/*
 * Composes one row centred in the control. The current line is drawn alone in the high colour
 * until its last kCrossFadeMs; after that it blends towards the background while the next line
 * blends in at the same place.
 */
#include "display/lyric_show_single_row.h"

namespace cz {

void CLyricShowSingleRowObj::ComposeFrame(IKzGraphicsBase& g, Frame& frame) {
  const CKzData::LineList& lines = Lines();
  const int cur = CurrentLine();
  if (cur < 0) return;
  const KzRect& r = Rect();
  const int32_t y = r.top + r.Height() / 2 - RowHeight() / 2;
  const int64_t p = Position();
  const LyricsLine& line = *lines[cur];
  // Outside the fade window only the current line is drawn.
  if (p + kCrossFadeMs < line.end) {
    frame.push_back(AlignedLine(g, line, y, HighColour()));
    return;
  }
  const int64_t left = line.end - p;
  frame.push_back(AlignedLine(
      g, line, y, left < 0 ? BackColour() : Blend(HighColour(), BackColour(), int32_t(left), kCrossFadeMs)));
  if (size_t(cur) + 1 >= lines.size()) return;
  const LyricsLine& next = *lines[cur + 1];
  const int64_t coming = next.begin - p;
  // A next line that is more than kCrossFadeMs away, or has already begun, is drawn fully in the
  // high colour.
  const KzColor c = (coming > kCrossFadeMs || coming < 0)
                        ? HighColour()
                        : Blend(BackColour(), HighColour(), int32_t(coming), kCrossFadeMs);
  frame.push_back(AlignedLine(g, next, y, c));
}

}  // namespace cz
