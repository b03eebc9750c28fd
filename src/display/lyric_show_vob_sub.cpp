/*
 * Composes subtitles from the current line and the line after it. Each is drawn only while the
 * position lies inside it, and the one or two rows are centred vertically.
 */
#include "display/lyric_show_vob_sub.h"

namespace cz {

void CLyricShowVobSub::ComposeFrame(IKzGraphicsBase& g, Frame& frame) {
  const CKzData::LineList& lines = Lines();
  const int cur = CurrentLine();
  if (cur < 0) return;
  const int32_t p = Position();
  // Both ends are inclusive, so a line still shows at exactly its end time.
  auto sung = [p](const LyricsLine& l) { return l.begin <= p && p <= l.end; };
  const LyricsLine* shown[2] = {};
  int count = 0;
  if (sung(*lines[cur])) shown[count++] = lines[cur];
  if (size_t(cur) + 1 < lines.size() && sung(*lines[cur + 1])) shown[count++] = lines[cur + 1];
  if (count == 0) return;
  const KzRect& r = Rect();
  // For example, in a control 100 high with rows 13 high and pitch 2, one row starts at top + 43
  // and two rows start at top + 36.
  const int32_t top = count == 1 ? r.top + (r.Height() - RowHeight()) / 2
                                 : r.top + (r.Height() - 2 * RowHeight() - RowPitchValue()) / 2;
  for (int i = 0; i < count; ++i) frame.push_back(AlignedCurrent(g, *shown[i], top + i * Pitch()));
}

}  // namespace cz
