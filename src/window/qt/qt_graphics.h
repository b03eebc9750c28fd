// IKzGraphicsBase over QPainter: on a widget for one paint call, or on a back buffer (a QImage of
// the window's device pixels, drawn in logical pixels). Skin bitmaps are QImages; a 2x variant
// carries its device-pixel ratio, others are scaled smoothly on scaled screens.
#pragma once
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <map>
#include <memory>
#include <optional>

#include "window/graphics.h"
#include "window/graphics.h"

namespace cz {

class QtBitmap final : public IKzBitmap {
 public:
  explicit QtBitmap(QImage image) : image_(std::move(image)) {}
  int32_t Width() const override { return int32_t(image_.deviceIndependentSize().width()); }
  int32_t Height() const override { return int32_t(image_.deviceIndependentSize().height()); }
  const QImage& Image() const { return image_; }

 private:
  QImage image_;
};

// Decodes bmp, jpg, gif and png through Qt's image readers. Refuses (with a log line) pictures
// whose header claims more than the picture limits (window/picture_header.h), and damaged files.
class QtBitmapDecoder final : public IBitmapDecoder {
 public:
  // devicePixelRatio: the screens' ratio; a 2x variant is read only above 1.
  explicit QtBitmapDecoder(double devicePixelRatio = 1.0) : ratio_(devicePixelRatio) {}
  std::unique_ptr<IKzBitmap> Decode(const std::u16string& path, const std::u16string& path2x) override;
  static std::optional<QImage> ReadImage(const std::u16string& path);

 private:
  double ratio_;
};

QFont FontFromDesc(const FontDesc& desc);

class QtGraphics : public IKzGraphicsBase {
 public:
  // Draws with painter, which stays active while this object lives; image is the surface when it
  // is a back buffer (a source for CopyFrom), else null.
  QtGraphics(QPainter* painter, const QImage* image);
  ~QtGraphics() override;

  void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
  void DrawRect(int32_t x, int32_t y, int32_t w, int32_t h) override;
  void FillRect(int32_t x, int32_t y, int32_t w, int32_t h, const CKzBrush& brush) override;
  void TextOut(int32_t x, int32_t y, std::u16string_view text) override;
  void DrawTextInRect(std::u16string_view text, const KzRect& rect) override;
  void DrawTextFlags(std::u16string_view text, const KzRect& rect, uint32_t flags) override;
  void DrawTextEx(std::u16string_view text, const KzRect& rect, uint32_t flags) override;
  KzSize GetTextExtent(std::u16string_view text) override;
  void SetTextColor(KzColor color) override { textColor_ = color; }
  void SetTransparent(bool transparent) override { transparent_ = transparent; }
  void SetBkColor(KzColor color) override { bkColor_ = color; }
  void SetClip(const KzRect& rect) override;
  void RestoreClip() override;
  void CopyFrom(IKzGraphicsBase& source, int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx, int32_t sy) override;
  void StretchFrom(IKzGraphicsBase& source, int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx, int32_t sy,
                   int32_t sw, int32_t sh) override;
  void DrawImage(const IKzBitmap* bitmap, int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx, int32_t sy) override;
  void StretchImage(const IKzBitmap* bitmap, int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx, int32_t sy,
                    int32_t sw, int32_t sh) override;
  bool SetFontCollection(CFontCollection* fonts) override;
  CFontCollection* GetFontCollection() const override { return fonts_; }

  const QImage* Surface() const { return image_; }

 private:
  const QFont& FontFor(uint8_t charSet);
  // Draws text runs from (x, top) with each run's font; stops at maxRight. Returns the extent.
  KzSize DrawRuns(std::u16string_view text, int32_t x, int32_t top, int32_t maxRight, bool draw);
  void DrawImagePart(const QImage& image, const QRectF& target, QRectF source);

  QPainter* p_;
  const QImage* image_;
  CFontCollection* fonts_ = nullptr;
  uint64_t fontsGeneration_ = 0;
  std::map<uint8_t, QFont> fontCache_;
  QFont plainFont_;
  KzColor textColor_ = 0, bkColor_ = 0xFFFFFF;
  bool transparent_ = false;
  std::optional<std::pair<bool, QRegion>> savedClip_;
};

// A back buffer: a QImage of w x h logical pixels at the given device-pixel ratio, filled white,
// with its painter.
class QtMemGraphics final : public QtGraphics {
 public:
  static std::unique_ptr<QtMemGraphics> Create(int32_t w, int32_t h, double devicePixelRatio);
  ~QtMemGraphics() override;
  const QImage& Image() const { return *image_; }

 private:
  QtMemGraphics(std::unique_ptr<QImage> image, std::unique_ptr<QPainter> painter);
  std::unique_ptr<QImage> image_;
  std::unique_ptr<QPainter> painter_;
};

}  // namespace cz
