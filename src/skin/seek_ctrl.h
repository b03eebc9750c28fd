// The horizontal slider of the song position and the volume: an end piece, the filled track up
// to the thumb, the thumb (normal, pressed, hover), the empty track and the other end, cut from
// one bitmap. Dragging it or turning the wheel reports to the window.
#pragma once
#include <array>

#include "skin/skin.h"
#include "skin/ui_object.h"

namespace cz {

class CSkinSeekCtrl;

// The slider's notification to its window: code 0 when a drag starts, 1 when it ends.
class CSkinSeekCtrlEventNotify : public INotifyObj {
 public:
  CSkinSeekCtrlEventNotify(uint32_t id, CUIObject* sender, int32_t code) : id(id), sender(sender), code(code) {}
  std::u16string_view SenderClassName() const override { return sender ? sender->GetClassName() : u""; }
  static constexpr ControlKind kKind{"SeekCtrlEvent"};
  const void* AsKind(const ControlKind& kind) const override { return &kind == &kKind ? this : nullptr; }
  uint32_t id;
  CUIObject* sender;
  int32_t code;
};

class CSkinSeekCtrl : public CUIObject, public IScrollBar {
 public:
  enum Part : int32_t { kNone = 0, kTrackBefore = 1, kTrackAfter = 2, kThumb = 3 };
  enum : int32_t { kDragStarted = 0, kDragEnded = 1 };

  CSkinSeekCtrl() { flags_ = kCtlMouseMove | kCtlMouseButtons | kCtlWheel; }
  bool SetProperty(std::u16string_view name, std::u16string_view value) override;
  bool OnLButtonUp(uint32_t flags, int32_t x, int32_t y) override;
  bool OnLButtonDown(uint32_t flags, int32_t x, int32_t y) override;
  bool OnMouseMove(uint32_t flags, int32_t x, int32_t y) override;
  void OnMouseWheel(int32_t delta, uint32_t flags, int32_t x, int32_t y) override;
  void Draw(IKzGraphicsBase& g) override;
  void OnSize(int32_t width, int32_t height) override;
  std::u16string_view GetClassName() const override { return u"SeekCtrl"; }
  void* AsKind(const ControlKind& kind) override {
    return &kind == &IScrollBar::kKind ? static_cast<IScrollBar*>(this) : CUIObject::AsKind(kind);
  }

  // The page is ignored: the maximum is taken as given.
  void SetScrollInfo(int32_t minimum, int32_t maximum, int32_t page, int32_t position, int32_t line) override;
  // Refused (the current position returned) while a drag is in progress.
  int32_t SetPos(int32_t position, bool redraw) override;
  int32_t GetPos() const override { return pos_; }
  uint32_t GetId() const override { return Id(); }
  void SetNotify(IScrollNotify* target) override { notify_ = target; }

  int32_t ThumbOffset() const { return thumbOffset_; }
  bool IsDragging() const { return pressed_ == kThumb; }
  Part PartAt(int32_t x, int32_t y) const;

  // The geometry in 64 bits: positions of long songs in milliseconds times widths in pixels.
  static int32_t ThumbFromPosition(int32_t position, int32_t minimum, int32_t maximum, int32_t width, int32_t thumb);
  static int32_t PositionFromThumb(int32_t offset, int32_t minimum, int32_t maximum, int32_t width, int32_t thumb);

 private:
  friend class CControlProperties;  // lists and saves what SetProperty read

  std::array<IntProperty, 5> Sizes() const {
    auto* self = const_cast<CSkinSeekCtrl*>(this);
    return {{{u"EndWidth", &self->endW_},
             {u"ThumbWidth", &self->thumbW_},
             {u"TrackWidthLeft", &self->trackLeftW_},
             {u"TrackWidthRight", &self->trackRightW_},
             {u"SeekCtrlHeight", &self->pieceH_}}};
  }
  void UpdateThumb();
  void MoveThumb(int32_t offset);
  void NotifyScroll(ScrollNotifyCode code);
  void NotifyWindow(int32_t code);
  int32_t Clamp(int32_t position) const;

  int32_t endW_ = 17, thumbW_ = 41, trackLeftW_ = 56, trackRightW_ = 56, pieceH_ = 11;
  std::u16string file_;
  CSkinImage leftEnd_, filled_, thumb_, thumbPressed_, thumbHover_, empty_, rightEnd_;
  int32_t min_ = 0, max_ = 10, line_ = 1, pos_ = 0;
  int32_t thumbOffset_ = 0, dragOffset_ = 0;
  Part pressed_ = kNone, hover_ = kNone;
  IScrollNotify* notify_ = nullptr;
};

}  // namespace cz
