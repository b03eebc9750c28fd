// Drawing into pictures without a window: the Qt drawing module (cadenzo-render.so, built from
// window/qt) opened the first time a picture is drawn, so that programs without windows start
// without Qt. Both sides are built together; the module exports one symbol that gives this table.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "window/graphics.h"

namespace cz {

// A picture of w x h pixels, white until drawn on.
class IPicture {
 public:
  virtual ~IPicture() = default;
  virtual int32_t Width() const = 0;
  virtual int32_t Height() const = 0;
  virtual IKzGraphicsBase& Graphics() = 0;
  // The pixel at (x, y) as 0x00BBGGRR.
  virtual KzColor Pixel(int32_t x, int32_t y) const = 0;
  // The picture as a PNG file's bytes; false when it can't be encoded.
  virtual bool EncodePng(std::string& bytes) const = 0;
};

class IPictureModule {
 public:
  static constexpr int32_t kMaxSide = 16384;
  // Null when w or h is outside 1..kMaxSide or the memory is not there.
  virtual std::unique_ptr<IPicture> CreatePicture(int32_t w, int32_t h) = 0;
  // Reads bmp, jpg, gif and png files into bitmaps the pictures can draw.
  virtual IBitmapDecoder& BitmapDecoder() = 0;

 protected:
  ~IPictureModule() = default;
};

inline constexpr int32_t kPictureModuleVersion = 1;
inline constexpr const char* kPictureModuleSymbol = "cadenzo_picture_module";
extern "C" {
// The one symbol the module exports: its table when version is the one it was built with, else null.
typedef IPictureModule* (*PictureModuleEntry)(int32_t version);
}

// The module's table, or null with the reason in *why (the same answer every time).
IPictureModule* PictureModule(std::string* why = nullptr);

}  // namespace cz
