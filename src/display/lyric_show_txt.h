// "LyricShowTxt": the whole text with one selected row at the centre, moved by the user with Up
// and Down or the scroll bar; not repainted by the refresh timer.
#pragma once
#include "display/lyric_show_obj.h"

namespace cz {

class CLyricShowTxtObj : public CLyricShowObj {
 public:
  std::u16string_view GetClassName() const override { return u"LyricShowTxt"; }
  void OnAttached() override;
  // Up and Down move the selection.
  void OnKeyDown(uint32_t key, uint32_t flags) override;
  void OnMouseWheel(int32_t delta, uint32_t flags, int32_t x, int32_t y) override;
  void OnScroll(ScrollNotifyCode code, int32_t position, IScrollBar* bar) override;
  void OnSize(int32_t width, int32_t height) override;
  void Refresh() override {}
  bool NeedsFineTiming() const override { return false; }
  void OnLyricsChanged() override;
  void ResetWidths() override;
  int Selection() const { return selection_; }

 protected:
  void ComposeFrame(IKzGraphicsBase& g, Frame& frame) override;

 private:
  // The selection becomes the current line; the scroll bar follows.
  void SelectCurrentLine();
  void Select(int index);

  int selection_ = 0;
};

}  // namespace cz
