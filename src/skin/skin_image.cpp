/*
 * CSkinImage holds one bitmap reference from CSkinResMgr plus a source rectangle, and draws it
 * copied, stretched or tiled. Load swaps in a new bitmap only after the manager returns one, and
 * Release hands the reference back. All tiling goes through Cover, which walks rows and columns
 * starting at an offset inside the image.
 */
#include "skin/skin_image.h"

#include <algorithm>

namespace cz {

bool CSkinImage::Load(CSkinResMgr& resources, std::u16string_view file) {
  const IKzBitmap* bitmap = resources.LoadBitmap(file);
  if (!bitmap) return false;
  // Release runs only once the new bitmap is in hand, so a failed Load keeps the old one.
  Release();
  resources_ = &resources;
  bitmap_ = bitmap;
  width_ = bitmap->Width();
  height_ = bitmap->Height();
  return true;
}

void CSkinImage::Release() {
  if (bitmap_ && resources_) resources_->FreeBitmap(bitmap_);
  bitmap_ = nullptr;
  resources_ = nullptr;
}

void CSkinImage::Draw(IKzGraphicsBase& g, int32_t x, int32_t y) const {
  if (bitmap_) g.DrawImage(bitmap_, x, y, width_, height_, sx_, sy_);
}

void CSkinImage::Stretch(IKzGraphicsBase& g, int32_t x, int32_t y, int32_t w, int32_t h) const {
  if (bitmap_) g.StretchImage(bitmap_, x, y, w, h, sx_, sy_, width_, height_);
}

void CSkinImage::Cover(IKzGraphicsBase& g, int32_t x, int32_t y, int32_t w, int32_t h, int32_t offX,
                       int32_t offY) const {
  // With a zero or negative size the loops would never advance, so they are skipped.
  if (!bitmap_ || width_ <= 0 || height_ <= 0) return;
  // Offsets apply only to the first row and column; later ones start at 0. For example, height 10,
  // offY 4 and h 25 give rows of 6, 10 and 9.
  for (int32_t dy = 0, rowOff = offY; dy < h; rowOff = 0) {
    const int32_t rowH = std::min(height_ - rowOff, h - dy);
    for (int32_t dx = 0, colOff = offX; dx < w; colOff = 0) {
      const int32_t colW = std::min(width_ - colOff, w - dx);
      g.DrawImage(bitmap_, x + dx, y + dy, colW, rowH, sx_ + colOff, sy_ + rowOff);
      dx += colW;
    }
    dy += rowH;
  }
}

void CSkinImage::TileX(IKzGraphicsBase& g, int32_t x, int32_t y, int32_t width) const {
  Cover(g, x, y, width, height_, 0, 0);
}

void CSkinImage::TileY(IKzGraphicsBase& g, int32_t x, int32_t y, int32_t height) const {
  Cover(g, x, y, width_, height, 0, 0);
}

void CSkinImage::Tile(IKzGraphicsBase& g, int32_t x, int32_t y, int32_t w, int32_t h) const {
  Cover(g, x, y, w, h, 0, 0);
}

void CSkinImage::TileAligned(IKzGraphicsBase& g, int32_t originX, int32_t originY, int32_t x, int32_t y, int32_t w,
                             int32_t h) const {
  if (width_ <= 0 || height_ <= 0) return;
  // mod returns a non-negative remainder. For example, x 5, origin 12 and width 10 give -7, which
  // becomes 3, so drawing starts 3 pixels into the image. int64 keeps the difference from
  // overflowing.
  auto mod = [](int64_t a, int32_t m) { return int32_t(((a % m) + m) % m); };
  Cover(g, x, y, w, h, mod(int64_t(x) - originX, width_), mod(int64_t(y) - originY, height_));
}

}  // namespace cz
