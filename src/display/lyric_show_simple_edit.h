// "LyricShowSimpleEdit": the display the main window shows while lyrics are synchronised. In view
// mode it follows the song like the multi-row style, the current line on the selected row's bar;
// in edit mode the user moves a selection over the lines, each shown with its time tag, and
// synchronises or shifts them with the editing commands and keys (CLyricSyncEditor).
#pragma once
#include <map>
#include <string>

#include "display/lyric_show_obj.h"
#include "display/lyric_sync_editor.h"

namespace cz {

class CLyricShowSimpleEditObj : public CLyricShowObj {
 public:
  std::u16string_view GetClassName() const override { return u"LyricShowSimpleEdit"; }
  static constexpr ControlKind kKind{"LyricShowSimpleEdit"};
  void* AsKind(const ControlKind& kind) override { return &kind == &kKind ? this : CLyricShowObj::AsKind(kind); }
  // Where seeking, play/pause and the forwarded window commands go (not owned).
  void SetHost(ILyricEditHost* host) { editor_.SetHost(host); }
  bool EditMode() const { return editor_.EditMode(); }
  int Selection() const { return editor_.Selection(); }

  void OnAttached() override;
  void OnKeyDown(uint32_t key, uint32_t flags) override;
  // A key of the editing style acted on; false for a key that is not one of its own.
  bool TakeKey(uint32_t key, uint32_t flags);
  void OnMouseWheel(int32_t delta, uint32_t flags, int32_t x, int32_t y) override;
  void OnScroll(ScrollNotifyCode code, int32_t position, IScrollBar* bar) override;
  void OnSize(int32_t width, int32_t height) override;
  // The editing commands (23-28, 34, 35); false for any other id.
  bool OnCommand(uint32_t code, intptr_t argument) override;
  void OnLyricsChanged() override;
  void ResetWidths() override;

  // A line's time tag as edit mode shows it: "[mm:ss.hh]", or "[??:??.??]" for an interpolated begin.
  static std::u16string TimeTag(const LyricsLine& line);

 protected:
  void ComposeFrame(IKzGraphicsBase& g, Frame& frame) override;
  // The selection indexes the document's lines, so rows are never wrapped here.
  bool AllowsWrapping() const override { return false; }
  // View mode shows the current line's progress whatever the display option.
  bool KaraokeMode() const override { return true; }

 private:
  void Apply(uint32_t effect);
  void ComposeView(IKzGraphicsBase& g, Frame& frame, const CKzData::LineList& lines);
  void ComposeEdit(IKzGraphicsBase& g, Frame& frame, const CKzData::LineList& lines);
  int32_t TagWidth(IKzGraphicsBase& g, const std::u16string& tag);

  CLyricSyncEditor editor_;
  std::map<std::u16string, int32_t> tagWidths_;  // in the display font; forgotten with the widths
};

}  // namespace cz
