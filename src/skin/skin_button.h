// Buttons: a picture per state (normal, pressed, hover, disabled, and the checked set), a click
// sends the button's command id. The focus button shows its hover picture while its window is
// active instead.
#pragma once
#include "skin/ui_object.h"

namespace cz {

class CSkinButton : public CUIObject {
 public:
  CSkinButton() { flags_ = kCtlMouseMove | kCtlMouseButtons; }
  bool SetProperty(std::u16string_view name, std::u16string_view value) override;
  bool OnLButtonUp(uint32_t flags, int32_t x, int32_t y) override;
  bool OnLButtonDown(uint32_t flags, int32_t x, int32_t y) override;
  // A quick second click is a second press, not a gesture of its own.
  bool OnLButtonDblClk(uint32_t flags, int32_t x, int32_t y) override { return OnLButtonDown(flags, x, y); }
  bool OnMouseMove(uint32_t flags, int32_t x, int32_t y) override;
  void Draw(IKzGraphicsBase& g) override;
  std::u16string_view GetClassName() const override { return u"Button"; }
  static constexpr ControlKind kKind{"Button"};
  void* AsKind(const ControlKind& kind) override { return &kind == &kKind ? this : CUIObject::AsKind(kind); }

  bool IsPressed() const { return pressed_; }
  bool IsHover() const { return hover_; }
  bool IsChecked() const { return checked_; }
  void SetChecked(bool c) { checked_ = c; }

 protected:
  friend class CControlProperties;  // lists and saves what SetProperty read

  // The picture for the current state, or null for none.
  virtual const CSkinImage* StateImage() const;

  CSkinImage normal_, pressedImg_, hoverImg_, disabled_, check_, checkPressed_, checkHover_;
  std::u16string normalFile_, pressedFile_, disabledFile_;
  bool canCheck_ = false, checked_ = false, trackHover_ = false;
  bool pressed_ = false, hover_ = false;
};

class CSknFocusButton : public CSkinButton {
 public:
  std::u16string_view GetClassName() const override { return u"FocusButton"; }

 protected:
  const CSkinImage* StateImage() const override;
};

}  // namespace cz
