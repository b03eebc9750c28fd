// What controls draw: a shared skin bitmap and the part of it to take (source point, width and
// height), copied, stretched or tiled through IKzGraphicsBase.
#pragma once
#include <string_view>

#include "window/graphics.h"
#include "skin/skin_res_mgr.h"

namespace cz {

class CSkinImage {
 public:
  CSkinImage() = default;
  CSkinImage(const CSkinImage&) = delete;
  CSkinImage& operator=(const CSkinImage&) = delete;
  virtual ~CSkinImage() { Release(); }

  // Takes a reference from the manager; on success width and height become the bitmap's (the
  // source point stays), on failure what was held is kept.
  bool Load(CSkinResMgr& resources, std::u16string_view file);
  virtual void Release();

  void SetSource(int32_t sx, int32_t sy) { sx_ = sx, sy_ = sy; }
  void SetSize(int32_t w, int32_t h) { width_ = w, height_ = h; }
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  int32_t SourceX() const { return sx_; }
  int32_t SourceY() const { return sy_; }
  const IKzBitmap* Bitmap() const { return bitmap_; }

  void Draw(IKzGraphicsBase& g, int32_t x, int32_t y) const;
  void Stretch(IKzGraphicsBase& g, int32_t x, int32_t y, int32_t w, int32_t h) const;
  // Whole copies from x while they fit, then the part that is left.
  void TileX(IKzGraphicsBase& g, int32_t x, int32_t y, int32_t width) const;
  void TileY(IKzGraphicsBase& g, int32_t x, int32_t y, int32_t height) const;
  void Tile(IKzGraphicsBase& g, int32_t x, int32_t y, int32_t w, int32_t h) const;
  // Covers the rectangle with the pattern placed so that a copy would start at the origin.
  void TileAligned(IKzGraphicsBase& g, int32_t originX, int32_t originY, int32_t x, int32_t y, int32_t w,
                   int32_t h) const;

 private:
  // Covers (x, y, w, h) starting (offX, offY) inside the image.
  void Cover(IKzGraphicsBase& g, int32_t x, int32_t y, int32_t w, int32_t h, int32_t offX, int32_t offY) const;

  CSkinResMgr* resources_ = nullptr;
  const IKzBitmap* bitmap_ = nullptr;
  int32_t width_ = 0, height_ = 0, sx_ = 0, sy_ = 0;
};

}  // namespace cz
