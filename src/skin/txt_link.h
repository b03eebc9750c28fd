// A line of underlined text on a solid background that opens its link when clicked: only web
// pages and mail addresses are opened, through the desktop's opener.
#pragma once
#include "skin/ui_object.h"
#include "window/window.h"

namespace cz {

class CSkinTxtLink : public CUIObject {
 public:
  // Colours and the font face come from the lyrics display's settings.
  CSkinTxtLink();
  bool SetProperty(std::u16string_view name, std::u16string_view value) override;
  bool OnLButtonUp(uint32_t flags, int32_t x, int32_t y) override;
  bool OnLButtonDown(uint32_t flags, int32_t x, int32_t y) override;
  bool OnMouseMove(uint32_t flags, int32_t x, int32_t y) override;
  void Draw(IKzGraphicsBase& g) override;
  std::u16string_view GetClassName() const override { return u"TxtLink"; }

  const std::u16string& Link() const { return link_; }
  KzColor BackgroundColor() const { return brush_.Color(); }
  KzColor TextColor() const { return color_; }
  const FontDesc& Font() const { return fonts_.BaseDesc(); }

 private:
  void ShowHand();

  std::u16string link_;
  CKzBrush brush_;
  KzColor color_ = 0;
  CFontCollection fonts_;
  CCursor hand_;
};

}  // namespace cz
