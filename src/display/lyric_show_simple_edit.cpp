/*
 * Routes keys, commands and scroll notifications to the sync editor and acts on the effect bits it
 * returns: kSelectionMoved moves the scroll bar and kRepaint invalidates the control. Composing
 * depends on the editor's mode. View mode glides the selected line up through the centre on the
 * bar, with earlier lines above and later lines below. Edit mode keeps the selected row fixed at
 * the centre and puts each line's time tag before it. Tag widths are measured once per tag text
 * and cleared together with the base's widths.
 */
#include "display/lyric_show_simple_edit.h"

#include <algorithm>
#include <cstdio>

namespace cz {
namespace {

constexpr int32_t kTagGap = 6;  // pixels between a time tag and its line

}  // namespace

// The tag is unknown when the line has no fragments, its first fragment's begin is derived rather
// than tagged, or the begin is negative.
std::u16string CLyricShowSimpleEditObj::TimeTag(const LyricsLine& line) {
  if (line.fragments.empty() || (line.fragments.front().flags & kFragmentBeginDerived) || line.begin < 0)
    return u"[??:??.??]";
  const int32_t t = line.begin;
  const int32_t minutes = t / 60000;
  char text[32];
  // For example, begin 83456 ms gives minutes 1, seconds 83 - 60 = 23 and hundredths 8345 - 8300 =
  // 45, so the tag is "[01:23.45]". Minutes above 99 print with more digits.
  std::snprintf(text, sizeof text, "[%02d:%02d.%02d]", minutes, t / 1000 - minutes * 60, t / 10 - (t / 1000) * 100);
  // The formatted text is ASCII, so each char widens to one char16_t.
  return std::u16string(text, text + std::char_traits<char>::length(text));
}

void CLyricShowSimpleEditObj::OnAttached() {
  CLyricShowObj::OnAttached();
  AttachScrollBar();
  // The range counts all of the document's lines; the selection becomes the scroll position.
  SetScrollRange(Document() ? Document()->GetLineCount() : 0, editor_.Selection());
}

void CLyricShowSimpleEditObj::Apply(uint32_t effect) {
  // The scroll bar follows only when the editor actually moved the selection; repainting is a
  // separate bit.
  if ((effect & CLyricSyncEditor::kSelectionMoved) && ScrollBar()) ScrollBar()->SetPos(editor_.Selection(), true);
  if (effect & CLyricSyncEditor::kRepaint) Invalidate();
}

bool CLyricShowSimpleEditObj::TakeKey(uint32_t key, uint32_t flags) {
  const uint32_t effect = editor_.Key(key, flags);
  // Keys the editor leaves unhandled return false, so OnKeyDown falls back to the base. For
  // example, Up and Down in view mode reach the base's offset keys.
  if (!(effect & CLyricSyncEditor::kHandled)) return false;
  Apply(effect);
  return true;
}

void CLyricShowSimpleEditObj::OnKeyDown(uint32_t key, uint32_t flags) {
  if (!TakeKey(key, flags)) CLyricShowObj::OnKeyDown(key, flags);  // the offset keys of view mode
}

void CLyricShowSimpleEditObj::OnMouseWheel(int32_t delta, uint32_t flags, int32_t x, int32_t y) {
  // The wheel acts only through the scroll bar and does nothing when there is none.
  if (auto* bar = dynamic_cast<CUIObject*>(ScrollBar())) bar->OnMouseWheel(delta, flags, x, y);
}

void CLyricShowSimpleEditObj::OnScroll(ScrollNotifyCode code, int32_t position, IScrollBar* bar) {
  // In edit mode the scroll position moves the selection; in view mode it seeks the song to that
  // line.
  Apply(editor_.Scroll(position));
}

void CLyricShowSimpleEditObj::OnSize(int32_t width, int32_t height) {
  CLyricShowObj::OnSize(width, height);
  // A new height changes the number of rows on screen, which is part of the scroll range.
  SetScrollRange(Document() ? Document()->GetLineCount() : 0, editor_.Selection());
}

bool CLyricShowSimpleEditObj::OnCommand(uint32_t code, intptr_t argument) {
  const uint32_t effect = editor_.Command(code);
  // The effect is applied whether or not the command was one of the editor's own.
  Apply(effect);
  return (effect & CLyricSyncEditor::kHandled) != 0;
}

void CLyricShowSimpleEditObj::OnLyricsChanged() {
  CKzData* doc = Document();
  editor_.SetDocument(doc);
  // The selection starts at the current timed line, or at 0 when FindCurrentLine finds none (-1).
  editor_.SetSelection(doc ? std::max(doc->FindCurrentLine(doc->GetTimedLines()), 0) : 0);
  SetScrollRange(doc ? doc->GetLineCount() : 0, editor_.Selection());
  // The editor has the new document before the base reacts to the change.
  CLyricShowObj::OnLyricsChanged();
}

void CLyricShowSimpleEditObj::ResetWidths() {
  tagWidths_.clear();
  CLyricShowObj::ResetWidths();
}

int32_t CLyricShowSimpleEditObj::TagWidth(IKzGraphicsBase& g, const std::u16string& tag) {
  auto [it, fresh] = tagWidths_.try_emplace(tag, 0);
  // Only a tag not yet in the map is measured, using the font currently selected into g.
  if (fresh) it->second = g.GetTextExtent(tag).cx;
  return it->second;
}

void CLyricShowSimpleEditObj::ComposeFrame(IKzGraphicsBase& g, Frame& frame) {
  const CKzData::LineList& lines = Document()->GetTimedLines();
  if (lines.empty()) return;
  if (editor_.EditMode()) ComposeEdit(g, frame, lines);
  else ComposeView(g, frame, lines);
}

void CLyricShowSimpleEditObj::ComposeView(IKzGraphicsBase& g, Frame& frame, const CKzData::LineList& lines) {
  // FollowSong returns true only when the selection changed, so the scroll bar moves only then.
  if (editor_.FollowSong() && ScrollBar()) ScrollBar()->SetPos(editor_.Selection(), true);
  const int current = editor_.Selection();
  const KzRect area = Area();
  // The bar and the current line share the gliding top, so the bar moves with the line.
  const int32_t y = GlidingRowTop(current, *lines[current]), pitch = Pitch();
  frame.push_back(BarItem({area.left, y, area.right, y + BarHeight(g)}, EditRowColour()));
  int32_t row = y - pitch;
  // Rows above stop once a row's bottom would not reach below the area's top.
  for (int i = current - 1; i >= 0 && row + RowHeight() > area.top; --i, row -= pitch)
    frame.push_back(AlignedLine(g, *lines[i], row, LowColour()));
  frame.push_back(AlignedCurrent(g, *lines[current], y));
  row = y + pitch;
  // Rows below stop once a row's top reaches the area's bottom.
  for (int i = current + 1; i < int(lines.size()) && row < area.bottom; ++i, row += pitch)
    frame.push_back(AlignedLine(g, *lines[i], row, LowColour()));
}

void CLyricShowSimpleEditObj::ComposeEdit(IKzGraphicsBase& g, Frame& frame, const CKzData::LineList& lines) {
  const int n = int(lines.size());
  // The selection is clamped to the last timed line.
  const int sel = std::min(editor_.Selection(), n - 1);
  const KzRect area = Area();
  const int32_t y = Centre(), pitch = Pitch(), p = Position();
  const auto row = [&](int i, int32_t top) {
    const LyricsLine& line = *lines[i];
    // The selected line and lines whose begin is still after the position use the high colour;
    // lines already begun use the low colour.
    const KzColor colour = (i == sel || line.begin > p) ? HighColour() : LowColour();
    const std::u16string tag = TimeTag(line);
    // The aligned x is pushed right when it would overlap the tag. For example, with area.left 5
    // and a 60-pixel tag, the line starts at 71 or later.
    const int32_t x = std::max(area.left + TagWidth(g, tag) + kTagGap, LineX(LineWidth(g, line)));
    frame.push_back(TextItem(tag, area.left, top, colour));
    frame.push_back(LineItem(line, x, top, colour));
  };
  frame.push_back(BarItem({area.left, y, area.right, y + BarHeight(g)}, EditRowColour()));
  int32_t top = y - pitch;
  for (int i = sel - 1; i >= 0 && top + RowHeight() > area.top; --i, top -= pitch) row(i, top);
  row(sel, y);
  top = y + pitch;
  for (int i = sel + 1; i < n && top < area.bottom; ++i, top += pitch) row(i, top);
}

}  // namespace cz
