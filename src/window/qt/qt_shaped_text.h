// Runs of text shaped once and drawn again and again: a lyrics display draws the same lines at
// every tick in changing colours, and shaping them took most of the user interface's time.
#pragma once
#include <QFont>
#include <QPainter>
#include <QString>
#include <QTextLayout>
#include <cstdint>

namespace cz {

class ShapedText {
 public:
  ShapedText(const QFont& font, const QString& text);
  ShapedText(const ShapedText&) = delete;
  ShapedText& operator=(const ShapedText&) = delete;

  // As QFontMetrics gives them for the whole text.
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  int32_t Ascent() const { return ascent_; }
  // With the painter's pen, the baseline at y: where QPainter::drawText(QPoint(x, y), text) draws.
  void Draw(QPainter& painter, int32_t x, int32_t y) const;

 private:
  QTextLayout layout_;
  qreal lineAscent_ = 0;
  int32_t width_ = 0, height_ = 0, ascent_ = 0;
};

// The calling thread's shaped copy of text in font; kept until many other texts have been asked for.
const ShapedText& Shaped(const QFont& font, const QString& text);

}  // namespace cz
