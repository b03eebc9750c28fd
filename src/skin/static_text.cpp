/*
 * Parses the text control's properties and draws it: the background picture in its blit mode, then
 * the text after a left margin. The text is drawn on one line, vertically centred, and ended with
 * an ellipsis when it is too long. The font comes from the font properties on the first Draw. Also
 * holds the hex colour parser that TextColor uses.
 */
#include "skin/static_text.h"

#include "base/text.h"

namespace cz {

bool ReadHexColor(std::u16string_view value, KzColor& color) {
  if (!value.empty() && value[0] == u'#') value.remove_prefix(1);
  uint32_t rgb = 0;
  size_t digits = 0;
  // Reads digits up to the first non-hex character. Only the low six digits reach the colour, and
  // fewer are right-aligned: "#FF8000" gives red 0xFF, green 0x80, blue 0; "80" gives blue 0x80.
  for (char16_t c : value) {
    int d;
    if (c >= u'0' && c <= u'9') d = c - u'0';
    else if (c >= u'a' && c <= u'f') d = c - u'a' + 10;
    else if (c >= u'A' && c <= u'F') d = c - u'A' + 10;
    else break;
    rgb = (rgb << 4) | uint32_t(d);
    ++digits;
  }
  if (digits == 0) return false;
  color = KzRgb(uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb));
  return true;
}

KzColor HexColorValue(std::u16string_view value) {
  // Black when no hex digit begins the value.
  KzColor color = 0;
  ReadHexColor(value, color);
  return color;
}

bool CSkinStaticText::SetProperty(std::u16string_view name, std::u16string_view value) {
  if (CUIObject::SetProperty(name, value)) return true;
  if (EqualsNoCase(name, u"image")) {
    file_ = std::u16string(value);
    LoadImage(background_, value);
  } else if (EqualsNoCase(name, u"imageRect")) {
    ReadImageRect(name, value, background_);
  } else if (EqualsNoCase(name, u"BltMode")) {
    mode_ = BltModeValue(value);
  } else if (EqualsNoCase(name, u"FontName")) {
    face_ = std::u16string(value);
  } else if (EqualsNoCase(name, u"FontHeight")) {
    fontHeight_ = IntValue(value);
  } else if (EqualsNoCase(name, u"FontBold")) {
    bold_ = IntValue(value) != 0;
  } else if (EqualsNoCase(name, u"TextColor")) {
    color_ = HexColorValue(value);
  } else if (EqualsNoCase(name, u"LeftMargin")) {
    leftMargin_ = IntValue(value);
  } else {
    return false;
  }
  return true;
}

void CSkinStaticText::Draw(IKzGraphicsBase& g) {
  const KzRect& r = Rect();
  if (background_.Bitmap()) DrawImageMode(background_, mode_, g, r);
  if (!fontBuilt_) {
    // Built once: later changes of the font properties keep the first font.
    CKzFont font;
    // Weight 700 for bold, 400 otherwise.
    font.Create(face_, fontHeight_, bold_ ? 700 : 400, false, kCharSetDefault, false);
    fonts_.SetFontDesc(font.Desc());
    fontBuilt_ = true;
  }
  g.SetFontCollection(&fonts_);
  g.SetTextColor(color_);
  g.SetTransparent(true);  // the text lies on the control's background picture
  // The margin moves only the left edge; the right edge is the control's, where the ellipsis
  // falls.
  g.DrawTextEx(text_, {r.left + leftMargin_, r.top, r.right, r.bottom}, kDtEndEllipsis | kDtSingleLine | kDtVCenter);
}

}  // namespace cz
