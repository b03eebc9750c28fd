/*
 * Draws and drives a scrollable, multi-select list whose rows hold playlist titles taken from the
 * player. Refill copies the player's titles into rows_ and marks the playing row again; top_ is
 * the first visible row, and a docked skin scroll bar, when the owner can make one, mirrors it.
 * Mouse and key handlers wrap their work in BeginInput and FinishInput, which sync the bar,
 * repaint, and notify the owner once if the selection changed. Enter or a double-click sends
 * kActivate with the chosen row, and Delete removes the selected rows both here and in the player.
 */
#include "ui/windows/playlist_ctrl.h"

#include <algorithm>

#include "base/text.h"
#include "player/player.h"
#include "window/window.h"
#include "skin/skin_vscrollbar.h"
#include "skin/static_text.h"

namespace cz {

namespace {
// Cells are single-line, vertically centred, and cut with an ellipsis.
constexpr uint32_t kCellFlags = kDtEndEllipsis | kDtSingleLine | kDtVCenter;
}  // namespace

CPlaylistCtrl::CPlaylistCtrl(CPlayer* player) : player_(player) {
  // The control takes mouse moves, buttons, focus and the wheel.
  flags_ = kCtlMouseMove | kCtlMouseButtons | kCtlFocus | kCtlWheel;
}

// The docked bar is removed from the owner after its notify target has been cleared.
CPlaylistCtrl::~CPlaylistCtrl() {
  if (barControl_ && Owner()) {
    bar_->SetNotify(nullptr);
    Owner()->RemoveControl(barControl_, true);
  }
}

bool CPlaylistCtrl::SetProperty(std::u16string_view name, std::u16string_view value) {
  // The base class's properties take precedence over the list's own.
  if (CUIObject::SetProperty(name, value)) return true;
  // An unreadable colour gives a colour of its own, not the default.
  const struct {
    const char16_t* name;
    KzColor* color;
    KzColor unreadable;
  } colors[] = {{u"BkColor", &colors_.back, 0xFFFFFF},
                {u"SelBkColor", &colors_.selBack, 0xFF0000},
                {u"NowPlayBkColor", &colors_.playBack, 0x606060},
                {u"TextColor", &colors_.text, 0},
                {u"SelTextColor", &colors_.selText, 0},
                {u"NowPlayTextColor", &colors_.playText, 0}};
  for (const auto& c : colors)
    if (EqualsNoCase(name, c.name)) {
      // Example: a value that ReadHexColor can't read sets that field to its fixed fallback from
      // the table, not to the colour it had before.
      if (!ReadHexColor(value, *c.color)) *c.color = c.unreadable;
      return true;
    }
  if (EqualsNoCase(name, u"FontName")) face_ = std::u16string(value);
  else if (EqualsNoCase(name, u"FontHeight")) fontHeight_ = IntValue(value);
  // Other names are accepted and ignored: skins written for other lists carry them.
  return true;
}

void CPlaylistCtrl::OnAttached() {
  CKzFont font;
  // The font is built with weight 400 from face_ and fontHeight_, so FontName and FontHeight count
  // only if set before attaching; rows are 2 pixels taller than the font and at least 1.
  font.Create(face_, fontHeight_, 400, false, kCharSetDefault, false);
  fonts_.SetFontDesc(font.Desc());
  rowHeight_ = std::max(font.Desc().height + 2, 1);
  AttachScrollBar();
}

void CPlaylistCtrl::AttachScrollBar() {
  CSkin* window = Owner();
  if (bar_ || !window) return;
  // Without the skin's template the list still scrolls by keys and the wheel.
  CUIObject* bar = window->CreateDynControl(u"VScrollBar", {}, 0, {}, {}, {}, {});
  if (!bar) return;
  bar_ = DockVScrollBar(*this, *bar);
  if (bar_) barControl_ = bar;
  else window->RemoveControl(bar, true);
  UpdateScrollInfo();
}

// ---- Geometry ----

int32_t CPlaylistCtrl::VisibleRows() const { return Rect().Height() / rowHeight_; }

// Example: 40 rows with 10 visible gives a top row of at most 30; when all rows fit, 0.
int32_t CPlaylistCtrl::MaxTop() const { return std::max(GetCount() - VisibleRows(), 0); }

// Maps y to (y - top) / rowHeight_ + top_; x is not used. Example: rowHeight_ 18, top_ 4, 40 px
// below the top gives row 6. A point below the last row gives -1.
int32_t CPlaylistCtrl::RowAt(int32_t x, int32_t y) const {
  const KzRect& r = Rect();
  if (y < r.top || y > r.bottom) return -1;
  const int32_t row = (y - r.top) / rowHeight_ + top_;
  return row < GetCount() ? row : -1;
}

void CPlaylistCtrl::UpdateScrollInfo() {
  // Range 0..count-1, page one less than the visible rows (at least 1), position top_.
  if (bar_) bar_->SetScrollInfo(0, GetCount() - 1, std::max(VisibleRows() - 1, 1), top_, 1);
}

// Scrolls as little as needed: a row above the view becomes the top, a row below it becomes the
// bottom row. Example: 10 visible, top_ 0, row 14 gives top_ 5.
void CPlaylistCtrl::EnsureVisible(int32_t row) {
  const int32_t rows = std::max(VisibleRows(), 1);
  const int32_t last = std::min(top_ + rows - 1, GetCount() - 1);
  if (row < top_) top_ = row;
  else if (row > last) top_ = std::max(row - rows + 1, 0);
  else return;
  if (bar_) bar_->SetPos(top_, true);
}

void CPlaylistCtrl::ScrollTo(int32_t top) {
  // Clamped to 0..MaxTop(); an unchanged top does nothing.
  top = std::clamp(top, 0, MaxTop());
  if (top == top_) return;
  top_ = top;
  if (bar_) bar_->SetPos(top_, true);
  Invalidate();
}

void CPlaylistCtrl::OnSize(int32_t width, int32_t height) {
  UpdateScrollInfo();
  // A single column fills the width inside both margins. With several, only a total short of the
  // width is made up on the first column; wider totals are left as they are.
  const int32_t available = width - 2 * margin_;
  if (columns_.size() == 1) {
    columns_[0].width = available;
  } else if (!columns_.empty()) {
    int64_t sum = 0;
    for (const Column& c : columns_) sum += c.width;
    if (sum < available) columns_[0].width += int32_t(available - sum);
  }
}

// ---- Rows ----

void CPlaylistCtrl::AddColumn(std::u16string_view header, int32_t width) {
  columns_.push_back({std::u16string(header), width});
  // Rows already present get an empty text for the new column.
  for (Row& r : rows_) r.texts.resize(columns_.size());
}

int32_t CPlaylistCtrl::InsertItem(int32_t index, std::u16string_view text, intptr_t value) {
  Row row;
  // At least one text even with no columns, so texts[0] exists.
  row.texts.resize(std::max<size_t>(columns_.size(), 1));
  row.texts[0] = std::u16string(text);
  row.value = value;
  // An out-of-range index appends; a repaint happens only when the new row lands in the view or
  // just below it.
  if (index < 0 || index >= GetCount()) index = GetCount();
  rows_.insert(rows_.begin() + index, std::move(row));
  UpdateScrollInfo();
  if (index >= top_ && index <= top_ + VisibleRows()) Invalidate();
  return index;
}

bool CPlaylistCtrl::SetItemText(int32_t index, int32_t column, std::u16string_view text) {
  // Both index and column are range-checked; the column limit is that row's own text count.
  if (index < 0 || index >= GetCount() || column < 0 || size_t(column) >= rows_[index].texts.size()) return false;
  rows_[index].texts[column] = std::u16string(text);
  return true;
}

std::u16string CPlaylistCtrl::ItemText(int32_t index, int32_t column) const {
  if (index < 0 || index >= GetCount() || column < 0 || size_t(column) >= rows_[index].texts.size()) return {};
  return rows_[index].texts[column];
}

bool CPlaylistCtrl::IsSelected(int32_t index) const {
  return index >= 0 && index < GetCount() && rows_[index].selected;
}

int32_t CPlaylistCtrl::GetNextSelected(int32_t after) const {
  // An after of -1 starts at row 0; -1 is returned when no selected row follows.
  for (int32_t i = std::max(after + 1, 0); i < GetCount(); ++i)
    if (rows_[i].selected) return i;
  return -1;
}

void CPlaylistCtrl::DeleteSelected(bool redraw) {
  // Walks backwards so that erasing keeps lower indices valid. Example: with nowPlaying_ 5 and
  // rows 2 and 3 selected, the mark ends at 3; if row 5 is selected, the mark is cleared.
  for (int32_t i = GetCount() - 1; i >= 0; --i) {
    if (!rows_[i].selected) continue;
    rows_.erase(rows_.begin() + i);
    // The playing song keeps its mark as the rows above it go.
    if (nowPlaying_ == i) nowPlaying_ = -1;
    else if (nowPlaying_ > i) --nowPlaying_;
  }
  // Caret and anchor are cleared, and top_ is pulled back within the shorter list.
  caret_ = anchor_ = -1;
  top_ = std::min(top_, MaxTop());
  UpdateScrollInfo();
  if (redraw) Invalidate();
}

void CPlaylistCtrl::DeleteAll(bool redraw) {
  rows_.clear();
  nowPlaying_ = caret_ = anchor_ = -1;
  top_ = 0;
  UpdateScrollInfo();
  if (redraw) Invalidate();
}

void CPlaylistCtrl::Refill() {
  if (!player_) return;
  const std::vector<std::u16string> titles = player_->PlaylistTitles();
  const size_t columns = std::max<size_t>(columns_.size(), 1);
  // Rows are resized to the player's count and each row's texts and value are reset; the selected
  // flags of rows that remain keep their state.
  rows_.resize(titles.size());
  for (size_t i = 0; i < titles.size(); ++i) {
    rows_[i].texts.assign(columns, std::u16string());
    rows_[i].texts[0] = titles[i];
    rows_[i].value = 0;
  }
  const int32_t count = GetCount();
  // A caret or anchor past the new end becomes -1, and the playing mark is taken again from the
  // player.
  if (caret_ >= count) caret_ = -1;
  if (anchor_ >= count) anchor_ = -1;
  const int32_t current = player_->GetCurrentIndex();
  nowPlaying_ = current >= 0 && current < count ? current : -1;
  top_ = std::min(top_, MaxTop());
  UpdateScrollInfo();
  Invalidate();
}

void CPlaylistCtrl::SetPlayingIndex(int32_t index) {
  // Indices below -1 or past the last row clear the mark; a repaint happens only on a change.
  if (index < -1 || index >= GetCount()) index = -1;
  if (index == nowPlaying_) return;
  nowPlaying_ = index;
  Invalidate();
}

bool CPlaylistCtrl::RemoveSelected() {
  std::vector<int32_t> chosen;
  // Indices are gathered in ascending order before deleting; the player removes them in descending
  // order, so each index still names the same song.
  for (int32_t i = GetNextSelected(-1); i >= 0; i = GetNextSelected(i)) chosen.push_back(i);
  if (chosen.empty()) return false;
  DeleteSelected(true);
  if (player_) {
    for (auto it = chosen.rbegin(); it != chosen.rend(); ++it) {
      if (!player_->RemoveItem(*it)) {
        // Both sides agree again: the list as the player has it.
        Refill();
        return false;
      }
    }
  }
  if (GetCount() > 0) {
    // The row now at the first removed index, or the last row, is selected. Example: removing rows
    // 3 and 4 of 6 selects the new row 3.
    const int32_t next = std::min(chosen.front(), GetCount() - 1);
    caret_ = anchor_ = next;
    SelectItem(next);
  }
  // The owner learns how many rows were removed.
  Notify(CPlaylistCtrlNotify::kListChanged, intptr_t(chosen.size()));
  return true;
}

// ---- Selection ----

void CPlaylistCtrl::SetSelected(int32_t row, bool selected) {
  // selectionChanged_ is set only on a real change, which FinishInput uses to decide whether to
  // notify.
  if (row < 0 || row >= GetCount() || rows_[row].selected == selected) return;
  rows_[row].selected = selected;
  selectionChanged_ = true;
}

void CPlaylistCtrl::ClearSelection() {
  for (int32_t i = 0; i < GetCount(); ++i) SetSelected(i, false);
}

// Selects from the anchor to the caret inclusive, in either direction; a missing anchor counts as
// row 0.
void CPlaylistCtrl::SelectRange() {
  if (caret_ < 0) return;
  ClearSelection();
  const int32_t from = std::max(anchor_, 0);
  for (int32_t i = std::min(from, caret_); i <= std::max(from, caret_); ++i) SetSelected(i, true);
}

// Without shift, the anchor follows the caret and only that row stays selected.
void CPlaylistCtrl::MoveCaret(int32_t row, bool shift) {
  caret_ = row;
  if (shift) {
    SelectRange();
    return;
  }
  anchor_ = caret_;
  ClearSelection();
  SetSelected(caret_, true);
}

// Control toggles the clicked row and keeps the others; without it the row ends up selected alone.
// A click below the rows gives -1, which without Control just clears the selection.
void CPlaylistCtrl::ClickRow(int32_t row, uint32_t flags) {
  caret_ = anchor_ = row;
  if (!(flags & kMkControl)) ClearSelection();
  if (caret_ >= 0) SetSelected(caret_, !rows_[caret_].selected);
}

void CPlaylistCtrl::SelectItem(int32_t index) {
  if (index < 0 || index >= GetCount()) return;
  const int32_t top = BeginInput();
  SetSelected(index, true);
  FinishInput(top);
}

// Pairs with FinishInput: clears the change flag and returns top_ for FinishInput to compare.
int32_t CPlaylistCtrl::BeginInput() {
  selectionChanged_ = false;
  return top_;
}

void CPlaylistCtrl::FinishInput(int32_t topBefore) {
  // Repaints when the selection or the top changed, and sends kSelectionChanged with the caret
  // only for a selection change.
  if (bar_ && bar_->GetPos() != top_) bar_->SetPos(top_, true);
  const bool changed = selectionChanged_;
  selectionChanged_ = false;
  if (changed || top_ != topBefore) Invalidate();
  if (changed) Notify(CPlaylistCtrlNotify::kSelectionChanged, caret_);
}

void CPlaylistCtrl::Notify(CPlaylistCtrlNotify::Code code, intptr_t argument) {
  if (Owner()) Owner()->OnControlNotify(CPlaylistCtrlNotify(Id(), this, code), argument);
}

void CPlaylistCtrl::Activate() {
  // The caret row if it is selected, otherwise the first selected row, otherwise -1.
  const int32_t row = IsSelected(caret_) ? caret_ : GetNextSelected(-1);
  Notify(CPlaylistCtrlNotify::kActivate, row);
}

// ---- Input ----

bool CPlaylistCtrl::OnLButtonDown(uint32_t flags, int32_t x, int32_t y) {
  const int32_t top = BeginInput();
  // The mouse stays captured until OnLButtonUp releases it.
  CaptureMouse();
  const int32_t row = RowAt(x, y);
  // Shift extends the selection from the anchor to the clicked row.
  if (flags & kMkShift) {
    caret_ = row;
    SelectRange();
  } else {
    ClickRow(row, flags);
  }
  if (caret_ >= 0) EnsureVisible(caret_);
  FinishInput(top);
  return true;
}

bool CPlaylistCtrl::OnLButtonDblClk(uint32_t flags, int32_t x, int32_t y) {
  const int32_t top = BeginInput();
  ClickRow(RowAt(x, y), flags);
  if (caret_ >= 0) EnsureVisible(caret_);
  FinishInput(top);
  // The click's selection is applied first, so Activate picks the double-clicked row unless
  // Control toggled it off.
  Activate();
  return true;
}

bool CPlaylistCtrl::OnLButtonUp(uint32_t flags, int32_t x, int32_t y) {
  ReleaseMouse();
  Invalidate();
  return true;
}

void CPlaylistCtrl::OnMouseWheel(int32_t delta, uint32_t flags, int32_t x, int32_t y) {
  // With a docked bar the wheel goes to the bar; without one, an unmodified wheel moves one row,
  // down when delta is 0 or less.
  if (barControl_) barControl_->OnMouseWheel(delta, flags, x, y);
  else if (!flags) ScrollTo(top_ + (delta <= 0 ? 1 : -1));
}

void CPlaylistCtrl::OnScroll(ScrollNotifyCode code, int32_t position, IScrollBar* bar) {
  // The bar's position becomes top_ directly, bounded only by the row count.
  if (position < 0 || position >= GetCount()) return;
  top_ = position;
  Invalidate();
}

void CPlaylistCtrl::OnKeyDown(uint32_t key, uint32_t flags) {
  const int32_t count = GetCount();
  // An empty list ignores every key, Enter and Delete included.
  if (count == 0) return;
  if (key == kVkReturn) {
    Activate();
    return;
  }
  if (key == kVkDelete) {
    RemoveSelected();
    return;
  }
  const int32_t top = BeginInput();
  const bool shift = (flags & kMkShift) != 0;
  const int32_t last = count - 1;
  const int32_t page = std::max(VisibleRows() - 1, 1);
  // With no caret, movement starts from the top visible row.
  const int32_t from = caret_ < 0 ? top_ : caret_;
  switch (key) {
    case kVkUp:
      // At row 0 the caret stays; with no caret it lands on the top visible row.
      MoveCaret(caret_ <= 0 ? std::min(from, last) : caret_ - 1, shift);
      break;
    case kVkPrior:
      MoveCaret(caret_ <= 0 ? std::min(from, last) : std::max(caret_ - page, 0), shift);
      break;
    case kVkDown:
    case kVkNext:
      if (caret_ == last) {
        // At the end the view goes on moving, so the last row can be brought to the top.
        top_ = key == kVkDown ? std::min(top_ + 1, last) : last;
      } else {
        // Down moves one row and Page Down a page, both clamped to the last row; with no caret,
        // the first press lands on the top visible row.
        MoveCaret(caret_ < 0 ? std::min(from, last) : std::min(caret_ + (key == kVkDown ? 1 : page), last), shift);
      }
      break;
    case kVkHome:
      // Home also scrolls to the top; End relies on EnsureVisible below.
      top_ = 0;
      MoveCaret(0, shift);
      break;
    case kVkEnd:
      MoveCaret(last, shift);
      break;
    default:
      return;
  }
  EnsureVisible(caret_);
  FinishInput(top);
}

// ---- Drawing ----

void CPlaylistCtrl::Draw(IKzGraphicsBase& g) {
  const KzRect& r = Rect();
  g.SetFontCollection(&fonts_);
  g.SetTransparent(true);
  g.FillRect(r.left, r.top, r.Width(), r.Height(), CKzBrush(colors_.back));
  g.SetTextColor(colors_.text);
  g.SetClip(r);
  const int32_t count = GetCount();
  // A top_ past the end, left by removed rows or a bar scroll, is pulled back so the last rows
  // fill the view, and then to no lower than 0.
  if (top_ >= count) top_ = count - VisibleRows();
  if (top_ < 0) top_ = 0;
  const int32_t textRight = r.right - margin_;
  int32_t y = r.top;
  // Rows are drawn down to the bottom edge; a partly visible last row is cut by the clip set
  // above.
  for (int32_t i = top_; i < count && y < r.bottom; ++i, y += rowHeight_) {
    const Row& row = rows_[i];
    // Selection colours win over the playing row's colours.
    if (row.selected) {
      g.FillRect(r.left, y, r.Width(), rowHeight_, CKzBrush(colors_.selBack));
      g.SetTextColor(colors_.selText);
    } else if (i == nowPlaying_) {
      g.FillRect(r.left, y, r.Width(), rowHeight_, CKzBrush(colors_.playBack));
      g.SetTextColor(colors_.playText);
    } else {
      g.SetTextColor(colors_.text);
    }
    int32_t x = r.left + margin_;
    // A list nobody gave columns shows its first texts across the width.
    const size_t cells = std::min(std::max<size_t>(columns_.size(), 1), row.texts.size());
    for (size_t c = 0; c < cells; ++c) {
      // Each cell ends at its column's width or at the right margin; reaching the margin skips the
      // remaining cells.
      const int32_t right = columns_.empty() ? textRight : std::min(x + columns_[c].width, textRight);
      g.DrawTextEx(row.texts[c], {x, y, right, y + rowHeight_}, kCellFlags);
      if (right >= textRight) break;
      x += columns_[c].width;
    }
  }
  g.RestoreClip();
}

}  // namespace cz
