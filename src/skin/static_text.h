// A line of text over an optional background picture: the title, position, volume and
// information texts. The application sets the text and invalidates the control.
#pragma once
#include "skin/ui_object.h"

namespace cz {

class CSkinStaticText : public CUIObject {
 public:
  bool SetProperty(std::u16string_view name, std::u16string_view value) override;
  void Draw(IKzGraphicsBase& g) override;
  std::u16string_view GetClassName() const override { return u"Text"; }

  KzColor TextColor() const { return color_; }
  const FontDesc* Font() const { return fontBuilt_ ? &fonts_.BaseDesc() : nullptr; }

 private:
  friend class CControlProperties;  // lists and saves what SetProperty read

  CSkinImage background_;
  std::u16string file_;
  BltMode mode_ = kBltCopy;
  std::u16string face_ = u"Tahoma";
  int32_t fontHeight_ = 10;
  bool bold_ = false;
  KzColor color_ = 0;
  int32_t leftMargin_ = 2;
  CFontCollection fonts_;
  bool fontBuilt_ = false;
};

// "#RRGGBB" or "RRGGBB" to 0x00BBGGRR; false (color untouched) when no hexadecimal digit begins it.
bool ReadHexColor(std::u16string_view value, KzColor& color);
// The same with anything unreadable black.
KzColor HexColorValue(std::u16string_view value);

}  // namespace cz
