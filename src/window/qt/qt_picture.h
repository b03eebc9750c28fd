// Pictures drawn through IKzGraphicsBase without a window: a back buffer at ratio 1 that can be
// read by pixel and written as PNG. What the drawing module cadenzo-render.so hands out.
#pragma once
#include <memory>

#include "window/qt/qt_graphics.h"
#include "window/picture_module.h"

namespace cz {

class QtPicture final : public IPicture {
 public:
  explicit QtPicture(std::unique_ptr<QtMemGraphics> graphics) : g_(std::move(graphics)) {}
  int32_t Width() const override { return g_->Image().width(); }
  int32_t Height() const override { return g_->Image().height(); }
  IKzGraphicsBase& Graphics() override { return *g_; }
  KzColor Pixel(int32_t x, int32_t y) const override;
  bool EncodePng(std::string& bytes) const override;
  const QImage& Image() const { return g_->Image(); }

 private:
  std::unique_ptr<QtMemGraphics> g_;
};

// Makes the Qt application it needs (on the offscreen platform: pictures need no screen) unless
// the process has one.
class QtPictureModule final : public IPictureModule {
 public:
  QtPictureModule();
  std::unique_ptr<IPicture> CreatePicture(int32_t w, int32_t h) override;
  IBitmapDecoder& BitmapDecoder() override { return decoder_; }

 private:
  QtBitmapDecoder decoder_;
};

}  // namespace cz
