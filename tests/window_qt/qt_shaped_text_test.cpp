// Shaped text, kept between paints, draws what a fresh QPainter::drawText draws: Latin, CJK,
// right-to-left and combining marks, in two fonts.
#include "window/qt/qt_shaped_text.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <functional>

#include "qt_test_app.h"

namespace cz {
namespace {

// Paints onto a new 240x60 white RGB32 image with the given font and a fixed blue pen. Both
// drawings being compared go through it, so they can differ only in what the callback draws.
QImage Drawn(const QFont& font, const std::function<void(QPainter&)>& draw) {
  QImage image(240, 60, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setFont(font);
  p.setPen(QColor(20, 40, 200));
  draw(p);
  return image;
}

TEST(ShapedText, DrawsAndMeasuresAsDrawTextDoes) {
  // The application is made once per process on Qt's offscreen platform, so the pixels compared do
  // not depend on a real display.
  test::QtTestApp(true);
  QFont sans(QStringLiteral("DejaVu Sans"));
  sans.setPixelSize(17);
  QFont serif(QStringLiteral("DejaVu Serif"));
  serif.setPixelSize(23);
  serif.setItalic(true);
  const QString texts[] = {QStringLiteral("Hear the notes begin"),
                           QString::fromUtf8("你好, 世界"),
                           QString::fromUtf8("שלום עולם"),
                           QString::fromUtf8("مرحبا بالعالم"),
                           QString::fromUtf8("cafe\u0301 na\u0308ive"),
                           QStringLiteral("  spaces  ")};
  for (const QFont* font : {&sans, &serif}) {
    for (const QString& text : texts) {
      // Each text is checked in both fonts, and a failure names the text and the font family.
      SCOPED_TRACE(text.toStdString() + " in " + font->family().toStdString());
      // The reference has to stay valid across later Shaped calls, because its address is compared
      // with a second lookup below.
      const ShapedText& shaped = Shaped(*font, text);
      const QFontMetrics m(*font);
      EXPECT_EQ(shaped.Width(), m.horizontalAdvance(text));
      EXPECT_EQ(shaped.Height(), m.height());
      EXPECT_EQ(shaped.Ascent(), m.ascent());
      // Both drawings put the baseline start at (7, 40), so equal images mean the same glyphs at
      // the same places.
      const QImage expected = Drawn(*font, [&](QPainter& p) { p.drawText(QPoint(7, 40), text); });
      const QImage ours = Drawn(*font, [&](QPainter& p) { shaped.Draw(p, 7, 40); });
      EXPECT_TRUE(ours == expected);
      // Asked again: the same copy, not shaped anew.
      EXPECT_EQ(&Shaped(*font, text), &shaped);
    }
  }
}

TEST(ShapedText, TheSameTextInAnotherFontIsShapedForIt) {
  test::QtTestApp(true);
  QFont small(QStringLiteral("DejaVu Sans")), large(QStringLiteral("DejaVu Sans"));
  small.setPixelSize(10);
  large.setPixelSize(30);
  const QString text = QStringLiteral("Follow along");
  // The widths come from pixel sizes 10 and 30. A width more than double shows that the string was
  // shaped again for the large font and did not reuse the small font's copy.
  EXPECT_LT(Shaped(small, text).Width() * 2, Shaped(large, text).Width());
}

}  // namespace
}  // namespace cz
