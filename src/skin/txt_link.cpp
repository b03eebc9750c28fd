/*
 * A clickable text control: the constructor takes its background, text colour, font face and
 * weight from the application settings, SetProperty lets a skin override the link and both
 * colours, and every mouse move or button event shows the hand cursor through the owning window.
 * Releasing the left button hands the stored link to OpenLink, and Draw fills the rectangle and
 * writes the text over it.
 */
#include "skin/txt_link.h"

#include "base/text.h"
#include "window/link_opener.h"
#include "settings/settings_keys.h"
#include "skin/skin.h"

namespace cz {

CSkinTxtLink::CSkinTxtLink() {
  flags_ = kCtlMouseMove | kCtlMouseButtons;
  CProfile& settings = AppSettings();
  brush_.Create(KzColor(GetSetting(settings, keys::kBackGroundClr)));
  color_ = KzColor(GetSetting(settings, keys::kFontClrCurHigh));
  std::u16string face = GetSettingText(settings, keys::kLyricFontFaceName);
  // The face name is cut to 256 characters before it reaches the font.
  if (face.size() > 256) face.resize(256);
  CKzFont font;
  font.Create(face, 14, GetSetting(settings, keys::kLyricFontWeight), false, kCharSetDefault, true);
  fonts_.SetFontDesc(font.Desc());
  hand_.LoadStandard(StandardCursor::Hand);
}

bool CSkinTxtLink::SetProperty(std::u16string_view name, std::u16string_view value) {
  if (CUIObject::SetProperty(name, value)) return true;
  if (EqualsNoCase(name, u"link")) {
    link_ = std::u16string(value);
    // An unopenable link is still stored; it is only reported, and only when there is an owner to
    // report to.
    if (!link_.empty() && !IsOpenableLink(link_) && Owner())
      Owner()->ReportProblem(u"link \"" + link_ + u"\" will not be opened (only http, https and mailto)");
  } else if (EqualsNoCase(name, u"bgcolor")) {
    brush_.Create(KzColor(IntValue(value)));
  } else if (EqualsNoCase(name, u"txtcolor")) {
    color_ = KzColor(IntValue(value));
  } else {
    return false;
  }
  return true;
}

void CSkinTxtLink::ShowHand() {
  if (Owner()) Owner()->SetCursor(hand_);
}

bool CSkinTxtLink::OnMouseMove(uint32_t flags, int32_t x, int32_t y) {
  ShowHand();
  return true;
}

bool CSkinTxtLink::OnLButtonDown(uint32_t flags, int32_t x, int32_t y) {
  ShowHand();
  return true;
}

bool CSkinTxtLink::OnLButtonUp(uint32_t flags, int32_t x, int32_t y) {
  OpenLink(link_);  // a link that can't be opened shows nothing (logged)
  ShowHand();
  return true;
}

void CSkinTxtLink::Draw(IKzGraphicsBase& g) {
  const KzRect& r = Rect();
  g.FillRect(r.left, r.top, r.Width(), r.Height(), brush_);
  g.SetFontCollection(&fonts_);
  g.SetTextColor(color_);
  g.SetTransparent(true);  // the text lies on the control's own background, not on a box of its own
  g.DrawTextInRect(text_, {r.left + 4, r.top, r.right - 2, r.bottom});
}

}  // namespace cz
