// The vertical scroll bar: up and down buttons, a track and a thumb cut from one bitmap of three
// columns (normal, pressed, hover). Holding a button or the track repeats: first after 300 ms,
// then every 100 ms while the pointer stays over the pressed part.
#pragma once
#include <array>

#include "skin/ui_object.h"

namespace cz {

class CSkinVScrollBar : public CUIObject, public IScrollBar {
 public:
  enum Part : int32_t { kNone = 0, kUp = 1, kTrackAbove = 2, kDown = 3, kTrackBelow = 4, kThumb = 5 };
  static constexpr uint32_t kFirstRepeatMs = 300;
  static constexpr uint32_t kRepeatMs = 100;

  CSkinVScrollBar() { flags_ = kCtlMouseMove | kCtlMouseButtons | kCtlWheel; }
  ~CSkinVScrollBar() override;
  bool SetProperty(std::u16string_view name, std::u16string_view value) override;
  bool OnLButtonUp(uint32_t flags, int32_t x, int32_t y) override;
  bool OnLButtonDown(uint32_t flags, int32_t x, int32_t y) override;
  bool OnMouseMove(uint32_t flags, int32_t x, int32_t y) override;
  void OnMouseWheel(int32_t delta, uint32_t flags, int32_t x, int32_t y) override;
  void Draw(IKzGraphicsBase& g) override;
  void OnTimer(uint32_t timerId) override;
  void OnSize(int32_t width, int32_t height) override;
  std::u16string_view GetClassName() const override { return u"VScrollBar"; }
  void* AsKind(const ControlKind& kind) override {
    return &kind == &IScrollBar::kKind ? static_cast<IScrollBar*>(this) : CUIObject::AsKind(kind);
  }

  void SetScrollInfo(int32_t minimum, int32_t total, int32_t page, int32_t position, int32_t line) override;
  int32_t SetPos(int32_t position, bool redraw) override;
  int32_t GetPos() const override { return pos_; }
  uint32_t GetId() const override { return Id(); }
  void SetNotify(IScrollNotify* target) override { notify_ = target; }

  int32_t Maximum() const { return max_; }
  int32_t ThumbOffset() const { return thumbOffset_; }
  Part PartAt(int32_t x, int32_t y) const;

 private:
  friend class CControlProperties;  // lists and saves what SetProperty read

  std::array<IntProperty, 4> Sizes() const {
    auto* self = const_cast<CSkinVScrollBar*>(this);
    return {{{u"PushBtHeight", &self->pushBtH_},
             {u"ThumbHeight", &self->thumbH_},
             {u"TrackHeight", &self->trackH_},
             {u"ScrollBarWidth", &self->barW_}}};
  }
  int32_t Available() const;
  void UpdateThumb();
  int32_t Clamp(int32_t position) const;
  void Notify(ScrollNotifyCode code);
  // One line or page in the pressed part's direction; false when the position did not change.
  bool Step();
  void StopTimers();
  int32_t Column(Part part) const;

  int32_t pushBtH_ = 17, thumbH_ = 41, trackH_ = 56, barW_ = 15;
  CSkinImage image_;
  std::u16string file_;
  int32_t min_ = 0, max_ = 10, pos_ = 0, line_ = 1, page_ = 1;
  int32_t thumbOffset_ = 0, dragOffset_ = 0;
  Part hover_ = kNone, pressed_ = kNone;
  KzPoint pointer_;
  uint32_t delayTimer_ = 0, repeatTimer_ = 0;
  IScrollNotify* notify_ = nullptr;
};

// Docks a bar inside a control's rectangle at its right edge: the bar takes the control's top and
// height, the control's width shrinks by the bar's, both are laid out at once at the window's size
// and the bar reports to the control. The bar as a scroll bar; null when it is none.
IScrollBar* DockVScrollBar(CUIObject& control, CUIObject& bar);

}  // namespace cz
