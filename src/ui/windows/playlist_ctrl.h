// The skinned list of the player's songs ("ListCtrl"): rows of column texts, the playing row in its
// own colours, a selection made by clicks (Shift for a range, Ctrl to toggle) and keys, and a
// vertical scroll bar from the skin's "DynControls" template docked at its right edge. Enter or a
// double click activates a row, Delete takes the selected rows out of the player's list.
//
// The window hears of it through CSkin::OnControlNotify with a CPlaylistCtrlNotify: code kActivate
// with the row to play as the argument (-1: none), kSelectionChanged with the caret row.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "skin/skin.h"
#include "skin/ui_object.h"

namespace cz {

class CPlayer;

class CPlaylistCtrlNotify final : public INotifyObj {
 public:
  // kListChanged: rows were taken out of the player's list (the argument is how many).
  enum Code : int32_t { kActivate = 0, kSelectionChanged = 1, kListChanged = 2 };
  CPlaylistCtrlNotify(uint32_t id, CUIObject* sender, Code code) : id_(id), sender_(sender), code_(code) {}
  std::u16string_view SenderClassName() const override { return u"ListCtrl"; }
  static constexpr ControlKind kKind{"ListCtrlEvent"};
  const void* AsKind(const ControlKind& kind) const override { return &kind == &kKind ? this : nullptr; }
  uint32_t ControlId() const { return id_; }
  CUIObject* Sender() const { return sender_; }
  Code GetCode() const { return code_; }

 private:
  uint32_t id_;
  CUIObject* sender_;
  Code code_;
};

class CPlaylistCtrl final : public CUIObject {
 public:
  struct Column {
    std::u16string header;  // not drawn
    int32_t width;
  };

  // player: where Refill reads the list and Delete removes from it (may be null: rows are then
  // only the control's own).
  explicit CPlaylistCtrl(CPlayer* player = nullptr);
  // Takes its scroll bar out of the window.
  ~CPlaylistCtrl() override;
  void SetPlayer(CPlayer* player) { player_ = player; }

  bool SetProperty(std::u16string_view name, std::u16string_view value) override;
  void OnAttached() override;
  void OnKeyDown(uint32_t key, uint32_t flags) override;
  bool OnLButtonUp(uint32_t flags, int32_t x, int32_t y) override;
  bool OnLButtonDown(uint32_t flags, int32_t x, int32_t y) override;
  bool OnLButtonDblClk(uint32_t flags, int32_t x, int32_t y) override;
  bool OnMouseMove(uint32_t flags, int32_t x, int32_t y) override { return true; }
  void OnMouseWheel(int32_t delta, uint32_t flags, int32_t x, int32_t y) override;
  void OnScroll(ScrollNotifyCode code, int32_t position, IScrollBar* bar) override;
  void Draw(IKzGraphicsBase& g) override;
  void OnSize(int32_t width, int32_t height) override;
  std::u16string_view GetClassName() const override { return u"ListCtrl"; }
  static constexpr ControlKind kKind{"ListCtrl"};
  void* AsKind(const ControlKind& kind) override { return &kind == &kKind ? this : CUIObject::AsKind(kind); }

  // ---- The rows ----
  void AddColumn(std::u16string_view header, int32_t width);
  // Before index when it is a row, else appended; the new row's index.
  int32_t InsertItem(int32_t index, std::u16string_view text, intptr_t value = 0);
  bool SetItemText(int32_t index, int32_t column, std::u16string_view text);
  void DeleteSelected(bool redraw);
  void DeleteAll(bool redraw);
  // The first selected row after `after` (-1: from the first), -1 when none.
  int32_t GetNextSelected(int32_t after) const;
  // Adds the row to the selection.
  void SelectItem(int32_t index);
  int32_t GetCount() const { return int32_t(rows_.size()); }
  // The rows again from the player: its list's titles, the playing row at its current index; the
  // selection is kept where its rows still exist.
  void Refill();
  // The row drawn in the now-playing colours (-1: none); redrawn when it changed.
  void SetPlayingIndex(int32_t index);
  // The selected rows out of the player's list, from the last up; the first row after them is
  // selected. False when nothing was selected or the player refused (the rows are then refilled).
  bool RemoveSelected();

  // ---- State, for the window and tests ----
  int32_t PlayingIndex() const { return nowPlaying_; }
  int32_t TopIndex() const { return top_; }
  int32_t Caret() const { return caret_; }
  int32_t RowHeight() const { return rowHeight_; }
  // Whole rows that fit.
  int32_t VisibleRows() const;
  bool IsSelected(int32_t index) const;
  std::u16string ItemText(int32_t index, int32_t column = 0) const;
  const std::vector<Column>& Columns() const { return columns_; }
  IScrollBar* ScrollBar() const { return bar_; }
  // The row under a point, -1 when none.
  int32_t RowAt(int32_t x, int32_t y) const;

 private:
  struct Row {
    std::vector<std::u16string> texts;
    intptr_t value = 0;
    bool selected = false;
  };
  struct Colors {
    KzColor back = 0xC0C0C0, selBack = 0x808080, playBack = 0x00FF00;
    KzColor text = 0, selText = 0xFFFFFF, playText = 0xFF0000;
  };
  // Starts an input: what FinishInput compares with.
  int32_t BeginInput();
  // Syncs the bar to the top index; redraws when the selection or the top index changed since
  // BeginInput; tells the window of a changed selection.
  void FinishInput(int32_t topBefore);
  void SetSelected(int32_t row, bool selected);
  void ClearSelection();
  void SelectRange();
  // The caret becomes the row; with Shift a range from the anchor, else that row alone.
  void MoveCaret(int32_t row, bool shift);
  // A click: the caret row toggles (after the selection is cleared unless Ctrl).
  void ClickRow(int32_t row, uint32_t flags);
  void EnsureVisible(int32_t row);
  int32_t MaxTop() const;
  void ScrollTo(int32_t top);
  void UpdateScrollInfo();
  void Notify(CPlaylistCtrlNotify::Code code, intptr_t argument);
  void Activate();
  void AttachScrollBar();

  CPlayer* player_;
  std::vector<Column> columns_;
  std::vector<Row> rows_;
  int32_t top_ = 0, caret_ = -1, anchor_ = -1, nowPlaying_ = -1;
  int32_t rowHeight_ = 14, margin_ = 2;
  bool selectionChanged_ = false;
  Colors colors_;
  std::u16string face_ = u"MS Sans Serif";
  int32_t fontHeight_ = 12;
  CFontCollection fonts_;
  CUIObject* barControl_ = nullptr;
  IScrollBar* bar_ = nullptr;
};

}  // namespace cz
