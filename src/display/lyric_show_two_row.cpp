/*
 * Composes two fixed rows. The current line takes the row given by its index's parity, and the
 * other row shows the previous or the next line, faded when the display option asks for it.
 */
#include "display/lyric_show_two_row.h"

namespace cz {

void CLyricShowTwoRowObj::ComposeFrame(IKzGraphicsBase& g, Frame& frame) {
  const CKzData::LineList& lines = Lines();
  const int cur = CurrentLine();
  if (cur < 0) return;
  const KzRect& r = Rect();
  const int32_t upper = r.top + r.Height() / 2 - RowPitchValue() / 2 - RowHeight();
  const int32_t lower = upper + Pitch();
  const LyricsLine& line = *lines[cur];
  const int64_t p = Position();
  const bool hasPrevious = cur > 0, hasNext = size_t(cur) + 1 < lines.size();
  // This switches to the next line once the elapsed time is at least half the remaining time, that
  // is, once a third is sung. For example, with begin 0, end 3000 and p 1000, 2000 >= 2000. The
  // first line always pairs with the next line.
  bool next = (p - line.begin) * 2 >= int64_t{line.end} - p || !hasPrevious;
  if (next && !hasNext) next = false;
  const int32_t ownRow = cur % 2 == 0 ? upper : lower, otherRow = cur % 2 == 0 ? lower : upper;
  const bool fading = DisplayOptionValue() >= kDisplayFadeLow;
  // In the fade options without word timing the current line is drawn plainly in the high colour.
  if (fading && !WordTimed()) frame.push_back(AlignedLine(g, line, ownRow, HighColour()));
  else frame.push_back(AlignedCurrent(g, line, ownRow));
  if (!next && !hasPrevious) return;
  const LyricsLine& companion = *lines[next ? cur + 1 : cur - 1];
  KzColor c = LowColour();
  if (fading) {
    // A coming line brightens from the target colour and a past line darkens towards it; the
    // target is the background only for kDisplayFadeBack.
    const KzColor to = DisplayOptionValue() == kDisplayFadeBack ? BackColour() : LowColour();
    c = next ? FadeIn(companion, int32_t(p), HighColour(), to) : FadeOut(companion, int32_t(p), HighColour(), to);
  }
  frame.push_back(AlignedLine(g, companion, otherRow, c));
}

}  // namespace cz
