/*
 * Property parsing and drawing for image controls: a plain image, an image that switches when its
 * owner is active, a three-part scale image, and a five-part caption. Each SetProperty first lets
 * CUIObject claim the name, then checks its own names and returns false for the rest;
 * CSknFocusImage adds its names on top of CSknImage's. Drawing takes parts of the image's source
 * rectangle and stretches only the parts meant to grow.
 */
#include "skin/skin_images.h"

#include "base/text.h"
#include "runtime/log.h"
#include "skin/skin.h"

namespace cz {
namespace {

// Draws bitmap columns [from, to) of the image (absolute bitmap x) at x, w wide and h high.
void Piece(IKzGraphicsBase& g, const CSkinImage& image, int32_t from, int32_t to, int32_t x, int32_t y, int32_t w,
           int32_t h) {
  const int32_t sw = to - from;
  // Empty or inverted column ranges draw nothing. The source height is always the image's full
  // height.
  if (!image.Bitmap() || sw <= 0 || w <= 0) return;
  if (sw == w && h == image.Height()) g.DrawImage(image.Bitmap(), x, y, w, h, from, image.SourceY());
  else g.StretchImage(image.Bitmap(), x, y, w, h, from, image.SourceY(), sw, image.Height());
}

}  // namespace

bool CSknImage::SetProperty(std::u16string_view name, std::u16string_view value) {
  // Base properties take precedence, so a name CUIObject accepts never reaches these branches.
  if (CUIObject::SetProperty(name, value)) return true;
  if (EqualsNoCase(name, u"image")) {
    // file_ is recorded before the load, whatever the load's outcome.
    file_ = std::u16string(value);
    LoadImage(image_, value);
  } else if (EqualsNoCase(name, u"imageRect")) {
    ReadImageRect(name, value, image_);
  } else if (EqualsNoCase(name, u"BltMode")) {
    mode_ = BltModeValue(value);
  } else {
    return false;
  }
  return true;
}

void CSknImage::Draw(IKzGraphicsBase& g) { DrawImageMode(image_, mode_, g, Rect()); }

bool CSknFocusImage::SetProperty(std::u16string_view name, std::u16string_view value) {
  if (CSknImage::SetProperty(name, value)) return true;
  if (EqualsNoCase(name, u"imageFocus")) {
    LoadImage(focus_, value);
  } else if (EqualsNoCase(name, u"imageFocusRect")) {
    ReadImageRect(name, value, focus_);
  } else {
    // Among these classes, only this one logs unknown names; the others just return false.
    CZ_LOG_FAILURE(u"Unrecognized Property: %s, with value: %s", std::u16string(name), std::u16string(value));
    return false;
  }
  return true;
}

void CSknFocusImage::Draw(IKzGraphicsBase& g) {
  // Without an owner the normal image is drawn. When active, focus_ is used even if it holds no
  // bitmap.
  const bool active = Owner() && Owner()->IsActive();
  DrawImageMode(active ? focus_ : image_, mode_, g, Rect());
}

bool CSknScaleImage::SetProperty(std::u16string_view name, std::u16string_view value) {
  if (CUIObject::SetProperty(name, value)) return true;
  if (EqualsNoCase(name, u"image")) {
    LoadImage(image_, value);
  } else if (EqualsNoCase(name, u"imageRect")) {
    ReadImageRect(name, value, image_);
  } else if (EqualsNoCase(name, horizontal_ ? u"imageScaleXStart" : u"imageScaleYStart")) {
    start_ = IntValue(value);
  } else if (EqualsNoCase(name, horizontal_ ? u"imageScaleXEnd" : u"imageScaleYEnd")) {
    end_ = IntValue(value);
  } else {
    return false;
  }
  return true;
}

void CSknScaleImage::Draw(IKzGraphicsBase& g) {
  const IKzBitmap* bmp = image_.Bitmap();
  if (!bmp) return;
  const KzRect& r = Rect();
  const int32_t sx = image_.SourceX(), sy = image_.SourceY(), iw = image_.Width(), ih = image_.Height();
  if (horizontal_) {
    // start_ and end_ are absolute bitmap coordinates. head is the fixed part before start_ and
    // tail the fixed part after end_, both drawn unscaled, while the middle is stretched to fill.
    // For example, sx 0, width 60, start 20, end 40 and a rect width of 100 give head 20, tail 20
    // and a middle of 60 stretched from 20 bitmap pixels.
    const int32_t head = start_ - sx, tail = sx + iw - end_;
    if (head > 0) g.DrawImage(bmp, r.left, r.top, head, ih, sx, sy);
    const int32_t middle = r.Width() - head - tail;
    // The middle is skipped when end_ is not past start_ or the rect is too small to leave room.
    if (end_ > start_ && middle > 0)
      g.StretchImage(bmp, r.left + head, r.top, middle, r.Height(), start_, sy, end_ - start_, ih);
    if (tail > 0) g.DrawImage(bmp, r.right - tail, r.top, tail, ih, end_, sy);
  } else {
    const int32_t head = start_ - sy, tail = sy + ih - end_;
    if (head > 0) g.DrawImage(bmp, r.left, r.top, iw, head, sx, sy);
    const int32_t middle = r.Height() - head - tail;
    if (end_ > start_ && middle > 0)
      g.StretchImage(bmp, r.left, r.top + head, r.Width(), middle, sx, start_, iw, end_ - start_);
    if (tail > 0) g.DrawImage(bmp, r.left, r.bottom - tail, iw, tail, sx, end_);
  }
}

bool CSkinCaption::SetProperty(std::u16string_view name, std::u16string_view value) {
  if (CUIObject::SetProperty(name, value)) return true;
  if (EqualsNoCase(name, u"image")) {
    LoadImage(image_, value);
  } else if (EqualsNoCase(name, u"imageRect")) {
    ReadImageRect(name, value, image_);
  } else if (EqualsNoCase(name, u"imageFocus")) {
    LoadImage(focus_, value);
  } else if (EqualsNoCase(name, u"imageFocusRect")) {
    ReadImageRect(name, value, focus_);
  } else if (EqualsNoCase(name, u"CutPos")) {
    // CutPos needs four integers. Fewer are reported, but the property still counts as recognised.
    if (ReadFourInts(value, cut_) < 4) ReportBadValue(name, value);
  } else {
    return false;
  }
  return true;
}

void CSkinCaption::Draw(IKzGraphicsBase& g) {
  const bool active = Owner() && Owner()->IsActive();
  // The focus image is used only when the owner is active and that image has loaded.
  const CSkinImage& img = active && focus_.Bitmap() ? focus_ : image_;
  if (!img.Bitmap()) return;
  const KzRect& r = Rect();
  // cw is the normal image's width even when the focus image is drawn.
  const int32_t W = r.Width(), cw = image_.Width(), H = r.Height(), ih = img.Height();
  const int32_t sx = img.SourceX(), iw = img.Width();
  const auto [c1, c2, c3, c4] = cut_;
  // The cuts are absolute bitmap x values. [sx, c1), [c2, c3) and [c4, end) are fixed, while [c1,
  // c2) stretches to t and [c3, c4) stretches to rest. For example, W 200, cw 100, sx 0 and cuts
  // 10, 40, 60, 90 give t 80 and rest 80. The pieces are then 10+80+20+80+10 = 200, with the
  // middle piece at 90–110, centred.
  const int32_t t = W / 2 + c2 - cw / 2 - c1;
  const int32_t rest = W + c2 + c4 - c1 - cw - c3 - t;
  int32_t x = r.left;
  // Fixed pieces keep the image height, while stretched pieces take the rect height H.
  Piece(g, img, sx, c1, x, r.top, c1 - sx, ih);
  x += c1 - sx;
  Piece(g, img, c1, c2, x, r.top, t, H);
  x += t;
  Piece(g, img, c2, c3, x, r.top, c3 - c2, ih);
  x += c3 - c2;
  Piece(g, img, c3, c4, x, r.top, rest, H);
  const int32_t last = sx + iw - c4;
  Piece(g, img, c4, sx + iw, r.right - last, r.top, last, ih);
}

}  // namespace cz
