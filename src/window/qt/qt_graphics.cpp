/*
 * Draws through a QPainter for the window system. QtGraphics maps the platform-style calls onto
 * the painter. QtBitmapDecoder turns files into QtBitmaps after checking that they are complete
 * and within the size limits. QtMemGraphics owns an off-screen image together with its painter.
 * Text is cut by SplitTextRuns and each run is shaped in its set's font, taken from the attached
 * CFontCollection and cached per set until the collection's generation changes. Without a
 * collection, plainFont_ from a default FontDesc is used.
 */
#include "window/qt/qt_graphics.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QBuffer>
#include <QImageReader>

#include "platform/files.h"
#include "window/picture_header.h"
#include "window/qt/qt_shaped_text.h"
#include "window/qt/qt_text.h"
#include "base/text.h"
#include "runtime/log.h"

namespace cz {
namespace {

// Big5 is listed so that a base description carrying it also gets the CJK fallback faces.
bool IsCjk(uint8_t charSet) {
  return charSet == kCharSetShiftJis || charSet == kCharSetHangul || charSet == kCharSetGb2312 ||
         charSet == kCharSetBig5;
}

// CJK faces from Debian's font packages, the first installed one first.
const QStringList& CjkFamilies() {
  // Built once. It keeps the listed order but only the installed names, matched without case, and
  // may be empty.
  static const QStringList families = [] {
    QStringList found;
    const QStringList installed = QFontDatabase::families();
    for (const char* name : {"WenQuanYi Micro Hei", "Noto Sans CJK SC", "Noto Sans CJK JP", "WenQuanYi Zen Hei"})
      if (installed.contains(QString::fromLatin1(name), Qt::CaseInsensitive)) found << QString::fromLatin1(name);
    return found;
  }();
  return families;
}

}  // namespace

namespace {

// Qt's readers draw what a cut file holds and say nothing; a skin's picture that ends early is
// damaged, so the ends are checked here: a BMP's pixel rows, a JPEG's end marker, a GIF's trailer.
bool EndsEarly(std::string_view bytes) {
  // Checked only when the file holds at least a 14-byte file header plus a 40-byte info header.
  if (bytes.starts_with("BM") && bytes.size() >= 54) {
    const auto bmp = ReadBmpHeader(bytes);
    // Core headers and unreadable headers are left for Qt to judge.
    if (!bmp || bmp->headerSize < 40) return false;
    const int64_t w = bmp->width, h = bmp->height;
    const uint32_t bits = bmp->bits;
    // Compressions other than 0 and 3 pass this check.
    if (bmp->compression != 0 && bmp->compression != 3) return false;  // run-length data has no fixed size
    // Sides beyond 2^20 or more than 64 bits per pixel count as a cut file.
    if (std::abs(w) > (1 << 20) || std::abs(h) > (1 << 20) || bits > 64) return true;  // no file holds that
    // Rows are padded to 4 bytes: width 10 at 24 bits gives (240 + 31) / 32 * 4 = 32 bytes. A
    // negative height, for top-down rows, counts by its absolute value.
    const int64_t stride = ((std::abs(w) * bits + 31) / 32) * 4;
    return int64_t(bmp->pixelOffset) + stride * std::abs(h) > int64_t(bytes.size());
  }
  if (bytes.starts_with("\xff\xd8")) {
    // The end marker is searched for only in the last 64 bytes.
    const std::string_view tail = bytes.substr(bytes.size() > 64 ? bytes.size() - 64 : 0);
    return tail.find("\xff\xd9") == std::string_view::npos;
  }
  if (bytes.starts_with("GIF8")) {
    // Trailing zero bytes are skipped, and the last other byte must be 0x3B.
    const size_t end = bytes.find_last_not_of('\0');
    return end == std::string_view::npos || bytes[end] != 0x3B;
  }
  return false;
}

}  // namespace

std::optional<QImage> QtBitmapDecoder::ReadImage(const std::u16string& path) {
  std::string bytes;
  if (ReadWholeFile(path, bytes, uint64_t(kMaxPicturePixels) * 4 + (1 << 20)) != kOk) {
    CZ_LOG_FAILURE(u"Can't read picture %s", path);
    return std::nullopt;
  }
  if (EndsEarly(bytes)) {
    CZ_LOG_FAILURE(u"Picture %s ends before its data does!", path);
    return std::nullopt;
  }
  // fromRawData does not copy, so bytes has to outlive data, buffer and reader, as it does here.
  QByteArray data = QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  // Pictures are used as stored, without their orientation metadata applied.
  reader.setAutoTransform(false);
  // Qt's own limit on the decoded size (in MiB), beside ours on the header's claim.
  reader.setAllocationLimit(int(kMaxPicturePixels * 4 / (1 << 20)) + 1);
  // size() reads only the header; when it gives no valid size, the check is skipped and read() has
  // to fail on its own.
  const QSize size = reader.size();
  if (size.isValid() && ExceedsPictureLimits(size.width(), size.height())) {
    CZ_LOG_FAILURE(u"Picture %s is %dx%d, more than a skin may use!", path, size.width(), size.height());
    return std::nullopt;
  }
  QImage image;
  if (!reader.read(&image) || image.isNull()) {
    CZ_LOG_FAILURE(u"Can't read picture %s: %s", path, Utf8ToUtf16(reader.errorString().toStdString()));
    return std::nullopt;
  }
  // Drawing then sees either premultiplied alpha or opaque 32-bit pixels.
  return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
}

std::unique_ptr<IKzBitmap> QtBitmapDecoder::Decode(const std::u16string& path, const std::u16string& path2x) {
  std::optional<QImage> image;
  // The 2x file is tried only on a scaled screen. If it fails, the 1x path is read instead.
  if (ratio_ > 1.0 && !path2x.empty()) {
    image = ReadImage(path2x);
    // Ratio 2 halves the logical size, so a 2x file matches its 1x picture.
    if (image) image->setDevicePixelRatio(2.0);
  }
  if (!image) image = ReadImage(path);
  if (!image) return nullptr;
  return std::make_unique<QtBitmap>(std::move(*image));
}

QFont FontFromDesc(const FontDesc& desc) {
  QFont f;
  QStringList families;
  // An empty or "system" face keeps Qt's default family; CJK faces follow any named face as
  // fallbacks.
  if (!desc.faceName.empty() && desc.faceName != u"system") families << ToQt(desc.faceName);
  if (IsCjk(desc.charSet)) families << CjkFamilies();
  if (!families.isEmpty()) f.setFamilies(families);
  // A negative height counts by its absolute value, and 0 becomes 1 pixel.
  f.setPixelSize(std::max(1, std::abs(desc.height)));
  // Weight 0 means 400; others are clamped to 100..900, so 1000 draws as 900.
  f.setWeight(QFont::Weight(std::clamp(desc.weight == 0 ? 400 : desc.weight, 100, 900)));
  f.setItalic(desc.italic);
  f.setUnderline(desc.underline);
  return f;
}

QtGraphics::QtGraphics(QPainter* painter, const QImage* image) : p_(painter), image_(image) {
  // The pen and brush match the defaults IKzGraphicsBase promises.
  plainFont_ = FontFromDesc(FontDesc{});
  p_->setFont(plainFont_);
  p_->setPen(QPen(Qt::black, 1));
  p_->setBrush(Qt::white);
  // On a scaled screen 1x bitmaps are scaled up smoothly.
  p_->setRenderHint(QPainter::SmoothPixmapTransform, p_->device()->devicePixelRatioF() > 1.0);
}

QtGraphics::~QtGraphics() = default;

void QtGraphics::DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) { p_->drawLine(x1, y1, x2, y2); }

void QtGraphics::DrawRect(int32_t x, int32_t y, int32_t w, int32_t h) {
  // Qt's outline covers one pixel more than the width given, so w - 1 keeps a 10-wide rectangle in
  // columns x to x+9.
  if (w <= 0 || h <= 0) return;
  // The outline lies inside (x, y, x+w, y+h), as the platform's rectangles do.
  p_->drawRect(x, y, w - 1, h - 1);
}

void QtGraphics::FillRect(int32_t x, int32_t y, int32_t w, int32_t h, const CKzBrush& brush) {
  // A brush never created fills nothing.
  if (brush.HasBrush()) p_->fillRect(QRect(x, y, w, h), ToQt(brush.Color()));
}

const QFont& QtGraphics::FontFor(uint8_t charSet) {
  if (!fonts_) return plainFont_;
  // A SetFontDesc made since the last call shows up as a new generation and empties the cache.
  if (fontsGeneration_ != fonts_->Generation()) {
    fontCache_.clear();
    fontsGeneration_ = fonts_->Generation();
  }
  auto it = fontCache_.find(charSet);
  // Each set's font is built once per generation.
  if (it == fontCache_.end()) it = fontCache_.emplace(charSet, FontFromDesc(fonts_->DescFor(charSet))).first;
  return it->second;
}

KzSize QtGraphics::DrawRuns(std::u16string_view text, int32_t x, int32_t top, int32_t maxRight, bool draw) {
  const uint8_t base = fonts_ ? fonts_->BaseDesc().charSet : kCharSetDefault;
  KzSize extent{0, 0};
  for (const TextRun& run : SplitTextRuns(text, base)) {
    // When drawing, runs that start at or beyond maxRight are skipped. A run that only crosses it
    // is drawn whole, and any cutting is left to the clip. Measuring never stops early.
    if (draw && x + extent.cx >= maxRight) break;
    const ShapedText& shaped = Shaped(FontFor(run.charSet), ToQt(text.substr(run.begin, run.length)));
    const int32_t w = shaped.Width();
    if (draw) {
      // When opaque, each run's box is filled with the background colour before its text is drawn.
      if (!transparent_) p_->fillRect(QRect(x + extent.cx, top, w, shaped.Height()), ToQt(bkColor_));
      p_->setPen(ToQt(textColor_));
      // Drawn at the baseline, top plus ascent, so top is the upper edge of the text.
      shaped.Draw(*p_, x + extent.cx, top + shaped.Ascent());
    }
    extent.cx += w;
    extent.cy = std::max(extent.cy, shaped.Height());
  }
  // The default pen comes back after the text colour, for later lines and rectangles.
  p_->setPen(QPen(Qt::black, 1));
  return extent;
}

void QtGraphics::TextOut(int32_t x, int32_t y, std::u16string_view text) { DrawRuns(text, x, y, INT32_MAX, true); }

void QtGraphics::DrawTextInRect(std::u16string_view text, const KzRect& rect) {
  // save/restore keeps the narrowed clip, intersected with any existing one, from outliving the
  // call.
  p_->save();
  p_->setClipRect(QRect(rect.left, rect.top, rect.Width(), rect.Height()), Qt::IntersectClip);
  DrawRuns(text, rect.left, rect.top, rect.right, true);
  p_->restore();
}

void QtGraphics::DrawTextFlags(std::u16string_view text, const KzRect& rect, uint32_t flags) {
  // A calculate-only request draws nothing and leaves the rectangle as given.
  if (flags & kDtCalcRect) return;
  const QRect r(rect.left, rect.top, rect.Width(), rect.Height());
  // Centre wins over right; with neither flag the text is left-aligned.
  int align = (flags & kDtCenter) ? Qt::AlignHCenter : (flags & kDtRight) ? Qt::AlignRight : Qt::AlignLeft;
  // Vertical flags apply only to single lines. Other text sits at the top and wraps only with
  // kDtWordBreak.
  if (flags & kDtSingleLine) {
    align |= (flags & kDtVCenter) ? Qt::AlignVCenter : (flags & kDtBottom) ? Qt::AlignBottom : Qt::AlignTop;
  } else {
    align |= Qt::AlignTop;
    if (flags & kDtWordBreak) align |= Qt::TextWordWrap;
  }
  // Drawn in the base set's font without run splitting, so mixed-script text is not divided into
  // runs here.
  const QFont& font = fonts_ ? FontFor(fonts_->BaseDesc().charSet) : plainFont_;
  p_->save();
  p_->setFont(font);
  if (!(flags & kDtNoClip)) p_->setClipRect(r, Qt::IntersectClip);
  const QString s = ToQt(text);
  // Only the area the text covers, within r, is filled.
  if (!transparent_) p_->fillRect(p_->boundingRect(r, align, s).intersected(r), ToQt(bkColor_));
  p_->setPen(ToQt(textColor_));
  p_->drawText(r, align, s);
  p_->restore();
}

void QtGraphics::DrawTextEx(std::u16string_view text, const KzRect& rect, uint32_t flags) {
  if (!(flags & kDtEndEllipsis)) return DrawTextFlags(text, rect, flags);
  // The same font DrawTextFlags will use, so the measured widths match the drawn ones.
  const QFontMetrics m(fonts_ ? FontFor(fonts_->BaseDesc().charSet) : plainFont_);
  const std::u16string shown =
      EllipsisText(text, rect.Width(), [&](std::u16string_view t) { return int32_t(m.horizontalAdvance(ToQt(t))); });
  // An empty result draws nothing, not even background. The ellipsis flag is dropped before
  // passing on.
  if (!shown.empty()) DrawTextFlags(shown, rect, flags & ~uint32_t(kDtEndEllipsis));
}

KzSize QtGraphics::GetTextExtent(std::u16string_view text) {
  // Without a collection, one font measures the whole string, and the height is that font's line
  // height.
  if (!fonts_) {
    const QFontMetrics m(plainFont_);
    return {int32_t(m.horizontalAdvance(ToQt(text))), int32_t(m.height())};
  }
  // With a collection, the drawing path runs without painting, so widths match TextOut.
  return DrawRuns(text, 0, 0, INT32_MAX, false);
}

void QtGraphics::SetClip(const KzRect& rect) {
  // Only the first SetClip saves the previous state. Later calls replace the clip, not intersect
  // it, and one RestoreClip returns to the state before the first call.
  if (!savedClip_) savedClip_.emplace(p_->hasClipping(), p_->clipRegion());
  p_->setClipRect(QRect(rect.left, rect.top, rect.Width(), rect.Height()));
}

void QtGraphics::RestoreClip() {
  if (!savedClip_) return;
  // If there was no clipping before, clipping is switched off again.
  if (savedClip_->first) p_->setClipRegion(savedClip_->second);
  else p_->setClipping(false);
  savedClip_.reset();
}

void QtGraphics::DrawImagePart(const QImage& image, const QRectF& target, QRectF source) {
  if (target.isEmpty() || source.isEmpty()) return;
  const qreal r = image.devicePixelRatio();
  // The source is given in logical pixels; on a 2x image, (5,5,10,10) becomes (10,10,20,20) in
  // device pixels.
  source = QRectF(source.x() * r, source.y() * r, source.width() * r, source.height() * r);
  const QPainter::CompositionMode old = p_->compositionMode();
  // The old mode is restored right after the copy.
  p_->setCompositionMode(QPainter::CompositionMode_Source);  // plain copies, no blending
  p_->drawImage(target, image, source);
  p_->setCompositionMode(old);
}

namespace {
const QImage* SurfaceOf(IKzGraphicsBase& g) {
  // Only QtGraphics has a surface; any other source makes CopyFrom and StretchFrom draw nothing.
  auto* q = dynamic_cast<QtGraphics*>(&g);
  return q ? q->Surface() : nullptr;
}
}  // namespace

void QtGraphics::CopyFrom(IKzGraphicsBase& source, int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx, int32_t sy) {
  if (const QImage* img = SurfaceOf(source)) DrawImagePart(*img, QRectF(x, y, w, h), QRectF(sx, sy, w, h));
}

void QtGraphics::StretchFrom(IKzGraphicsBase& source, int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx,
                             int32_t sy, int32_t sw, int32_t sh) {
  if (const QImage* img = SurfaceOf(source)) DrawImagePart(*img, QRectF(x, y, w, h), QRectF(sx, sy, sw, sh));
}

void QtGraphics::DrawImage(const IKzBitmap* bitmap, int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx,
                           int32_t sy) {
  // Null and non-Qt bitmaps fail the cast and draw nothing.
  if (auto* b = dynamic_cast<const QtBitmap*>(bitmap))
    DrawImagePart(b->Image(), QRectF(x, y, w, h), QRectF(sx, sy, w, h));
}

void QtGraphics::StretchImage(const IKzBitmap* bitmap, int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx,
                              int32_t sy, int32_t sw, int32_t sh) {
  if (auto* b = dynamic_cast<const QtBitmap*>(bitmap))
    DrawImagePart(b->Image(), QRectF(x, y, w, h), QRectF(sx, sy, sw, sh));
}

bool QtGraphics::SetFontCollection(CFontCollection* fonts) {
  // A new collection, or null for the plain font, empties the cache; the call always returns true.
  fonts_ = fonts;
  fontCache_.clear();
  fontsGeneration_ = fonts ? fonts->Generation() : 0;
  return true;
}

std::unique_ptr<QtMemGraphics> QtMemGraphics::Create(int32_t w, int32_t h, double devicePixelRatio) {
  // Sides are clamped to 1..16384, so a width of 0 gives a 1-pixel image.
  w = std::clamp(w, 1, 16384), h = std::clamp(h, 1, 16384);
  const double r = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
  // Device sizes round up: 101 logical pixels at ratio 1.5 give 152.
  auto image = std::make_unique<QImage>(int(std::ceil(w * r)), int(std::ceil(h * r)), QImage::Format_RGB32);
  // A null image means the pixels could not be allocated.
  if (image->isNull()) {
    CZ_LOG_FAILURE(u"CreateCompatibleBitmap Failed! GetLastError: %d", 0);
    return nullptr;
  }
  // With the ratio on the image, the painter works in logical pixels.
  image->setDevicePixelRatio(r);
  image->fill(Qt::white);
  auto painter = std::make_unique<QPainter>(image.get());
  return std::unique_ptr<QtMemGraphics>(new QtMemGraphics(std::move(image), std::move(painter)));
}

QtMemGraphics::QtMemGraphics(std::unique_ptr<QImage> image, std::unique_ptr<QPainter> painter)
    : QtGraphics(painter.get(), image.get()), image_(std::move(image)), painter_(std::move(painter)) {}

// Painting is ended before the members holding the painter and image are released.
QtMemGraphics::~QtMemGraphics() { painter_->end(); }

}  // namespace cz
