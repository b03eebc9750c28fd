/*
 * Shows the lyrics as static text around a selection fixed at the centre. Keys, the wheel (through
 * the scroll bar) and scroll positions all go through Select, which clamps the index, keeps the
 * scroll bar in step and repaints only on a change. Loading, resizing and a font change reset the
 * selection to the current line.
 */
#include "display/lyric_show_txt.h"

#include <algorithm>

#include "window/window.h"

namespace cz {

void CLyricShowTxtObj::OnAttached() {
  CLyricShowObj::OnAttached();
  AttachScrollBar();
  SelectCurrentLine();
}

void CLyricShowTxtObj::OnKeyDown(uint32_t key, uint32_t flags) {
  // Only Up and Down are used here; the base's offset keys are never reached.
  if (key == kVkUp) Select(selection_ - 1);
  else if (key == kVkDown) Select(selection_ + 1);
}

void CLyricShowTxtObj::OnMouseWheel(int32_t delta, uint32_t flags, int32_t x, int32_t y) {
  if (auto* bar = dynamic_cast<CUIObject*>(ScrollBar())) bar->OnMouseWheel(delta, flags, x, y);
}

void CLyricShowTxtObj::OnScroll(ScrollNotifyCode code, int32_t position, IScrollBar* bar) { Select(position); }

void CLyricShowTxtObj::OnSize(int32_t width, int32_t height) {
  CLyricShowObj::OnSize(width, height);
  SelectCurrentLine();
}

void CLyricShowTxtObj::OnLyricsChanged() {
  SelectCurrentLine();
  CLyricShowObj::OnLyricsChanged();
}

void CLyricShowTxtObj::ResetWidths() {
  CLyricShowObj::ResetWidths();
  SelectCurrentLine();
}

void CLyricShowTxtObj::SelectCurrentLine() {
  // When there is no current line (-1), the selection becomes 0.
  selection_ = std::max(0, CurrentLine());
  SetScrollRange(int32_t(Lines().size()), selection_);
}

void CLyricShowTxtObj::Select(int index) {
  const int n = int(Lines().size());
  const int chosen = std::clamp(index, 0, std::max(0, n - 1));
  // The scroll bar is set even when nothing changes, so it shows the clamped index.
  if (ScrollBar()) ScrollBar()->SetPos(chosen, true);
  if (chosen == selection_) return;
  selection_ = chosen;
  Invalidate();
}

void CLyricShowTxtObj::ComposeFrame(IKzGraphicsBase& g, Frame& frame) {
  const CKzData::LineList& lines = Lines();
  const int n = int(lines.size());
  if (n == 0) return;
  // The lines may have shrunk since the selection was set.
  const int sel = std::min(selection_, n - 1);
  const KzRect area = Area();
  const int32_t y = Centre(), pitch = Pitch();
  frame.push_back(BarItem({area.left, y, area.right, y + BarHeight(g)}, EditRowColour()));
  const size_t above = frame.size();
  int32_t row = y - pitch;
  for (int i = sel - 1; i >= 0 && row + RowHeight() > area.top; --i, row -= pitch)
    frame.push_back(AlignedLine(g, *lines[i], row, LowColour()));
  // The rows above are collected nearest first and then reversed, so the frame runs from top to
  // bottom.
  std::reverse(frame.begin() + above, frame.end());
  // The selected line is drawn whole in the high colour, never with karaoke progress.
  frame.push_back(AlignedLine(g, *lines[sel], y, HighColour()));
  row = y + pitch;
  for (int i = sel + 1; i < n && row < area.bottom; ++i, row += pitch)
    frame.push_back(AlignedLine(g, *lines[i], row, LowColour()));
}

}  // namespace cz
