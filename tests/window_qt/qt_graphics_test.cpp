// The Qt drawing, pixel by pixel on small flat-colour fixtures (Qt's offscreen platform): copies,
// stretches, tiles, clipping, text in Latin and CJK, scaled back buffers and 2x bitmaps, and the
// picture reader's refusals.
#include "window/qt/qt_graphics.h"

#include <gtest/gtest.h>

#include <QFile>

#include "base/text.h"
#include "qt_test_app.h"
#include "runtime/log.h"
#include "skin/skin_image.h"
#include "skin/skin_res_mgr.h"
#include "test_support.h"

// fontconfig keeps its caches until the process ends; not ours to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

namespace cz {
namespace {

constexpr QRgb kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF, kBlack = 0xFF000000;

class QtGraphicsTest : public ::testing::Test {
 protected:
  QtGraphicsTest() { test::QtTestApp(true); }
  // A picture file of the given pixels (row by row), written by Qt's BMP writer.
  std::u16string Fixture(const std::string& name, int w, int h, std::vector<QRgb> pixels, double ratio = 1) {
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) img.setPixel(x, y, pixels[size_t(y) * w + x]);
    const std::string path = dir.File(name);
    EXPECT_TRUE(img.save(QString::fromStdString(path)));
    return U16(path);
  }
  std::unique_ptr<IKzBitmap> Bitmap(const std::u16string& path, const std::u16string& path2x = {}, double ratio = 1) {
    QtBitmapDecoder decoder(ratio);
    auto b = decoder.Decode(path, path2x);
    EXPECT_TRUE(b);
    return b;
  }
  static std::vector<QRgb> Row(const QImage& img, int y, int x0, int n) {
    std::vector<QRgb> out;
    for (int x = x0; x < x0 + n; ++x) out.push_back(img.pixel(x, y));
    return out;
  }
  test::TempDir dir;
};

TEST_F(QtGraphicsTest, FillCopyAndClip) {
  auto g = QtMemGraphics::Create(8, 4, 1.0);
  EXPECT_EQ(g->Image().pixel(7, 3), kWhite);  // a new buffer is white
  g->FillRect(0, 0, 4, 4, CKzBrush(KzRgb(255, 0, 0)));
  g->SetClip(KzRect{5, 1, 7, 3});
  g->FillRect(0, 0, 8, 4, CKzBrush(KzRgb(0, 0, 255)));
  g->RestoreClip();
  EXPECT_EQ(Row(g->Image(), 0, 3, 5), (std::vector<QRgb>{kRed, kWhite, kWhite, kWhite, kWhite}));
  EXPECT_EQ(Row(g->Image(), 1, 3, 5), (std::vector<QRgb>{kRed, kWhite, kBlue, kBlue, kWhite}));
  g->FillRect(7, 3, 1, 1, CKzBrush(KzRgb(0, 255, 0)));  // clip restored: the corner is reachable
  EXPECT_EQ(g->Image().pixel(7, 3), kGreen);
  auto target = QtMemGraphics::Create(8, 4, 1.0);
  target->CopyFrom(*g, 2, 0, 4, 2, 3, 1);
  EXPECT_EQ(Row(target->Image(), 0, 1, 6), (std::vector<QRgb>{kWhite, kRed, kWhite, kBlue, kBlue, kWhite}));
  EXPECT_EQ(target->Image().pixel(2, 2), kWhite);
}

TEST_F(QtGraphicsTest, SkinImageDrawStretchAndTileByPixels) {
  const auto path = Fixture("rgb.bmp", 3, 1, {kRed, kGreen, kBlue});
  auto bitmap = Bitmap(path);
  ASSERT_EQ(bitmap->Width(), 3);
  auto g = QtMemGraphics::Create(12, 4, 1.0);
  g->DrawImage(bitmap.get(), 0, 0, 2, 1, 1, 0);
  EXPECT_EQ(Row(g->Image(), 0, 0, 3), (std::vector<QRgb>{kGreen, kBlue, kWhite}));
  g->StretchImage(bitmap.get(), 0, 1, 12, 1, 0, 0, 3, 1);
  EXPECT_EQ(Row(g->Image(), 1, 0, 12),
            (std::vector<QRgb>{kRed, kRed, kRed, kRed, kGreen, kGreen, kGreen, kGreen, kBlue, kBlue, kBlue, kBlue}));

  // Tiled through CSkinImage and the resource manager: two whole copies and one 1-pixel piece.
  QtBitmapDecoder decoder;
  CSkinResMgr resources(decoder);
  resources.SetFolder(0, U16(dir.path()));
  CSkinImage img;
  ASSERT_TRUE(img.Load(resources, u"rgb.bmp"));
  img.TileX(*g, 0, 2, 7);
  EXPECT_EQ(Row(g->Image(), 2, 0, 8), (std::vector<QRgb>{kRed, kGreen, kBlue, kRed, kGreen, kBlue, kRed, kWhite}));
  img.TileAligned(*g, 1, 0, 0, 3, 4, 1);  // the pattern starts at x = 1
  EXPECT_EQ(Row(g->Image(), 3, 0, 5), (std::vector<QRgb>{kBlue, kRed, kGreen, kBlue, kWhite}));
}

int DarkPixels(const QImage& img, const QRect& r) {
  int n = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) n += qGray(img.pixel(x, y)) < 128;
  return n;
}

TEST_F(QtGraphicsTest, TextInLatinAndCjkDrawsGlyphsInsideItsExtent) {
  CFontCollection fonts;
  FontDesc d;
  d.faceName = u"DejaVu Sans";
  d.height = 20;
  fonts.SetFontDesc(d);
  auto g = QtMemGraphics::Create(200, 40, 1.0);
  g->SetFontCollection(&fonts);
  g->SetTextColor(0);
  g->SetTransparent(true);
  const KzSize latin = g->GetTextExtent(u"Hello");
  const KzSize cjk = g->GetTextExtent(u"你好");
  EXPECT_GT(latin.cx, 20);
  EXPECT_GE(cjk.cx, 30);  // two full-width glyphs of a 20-pixel font
  g->TextOut(10, 5, u"Hello 你好");
  const KzSize both = g->GetTextExtent(u"Hello 你好");
  EXPECT_GT(DarkPixels(g->Image(), QRect(10, 5, latin.cx, both.cy)), 30);
  EXPECT_GT(DarkPixels(g->Image(), QRect(10 + both.cx - cjk.cx, 5, cjk.cx, both.cy)), 30);
  EXPECT_EQ(DarkPixels(g->Image(), QRect(10 + both.cx + 1, 0, 200 - 11 - both.cx, 40)), 0);
  EXPECT_EQ(DarkPixels(g->Image(), QRect(0, 0, 9, 40)), 0);

  // Two different ideographs draw differently: a real CJK face, not a box for each.
  auto a = QtMemGraphics::Create(40, 40, 1.0), b = QtMemGraphics::Create(40, 40, 1.0);
  a->SetFontCollection(&fonts), b->SetFontCollection(&fonts);
  a->TextOut(5, 5, u"你");
  b->TextOut(5, 5, u"好");
  EXPECT_NE(a->Image(), b->Image());
}

TEST_F(QtGraphicsTest, TextInRectStopsAtItsRightEdgeAndOpaqueTextFillsItsBackground) {
  auto g = QtMemGraphics::Create(100, 30, 1.0);
  g->SetTextColor(0);
  g->SetTransparent(true);
  g->DrawTextInRect(u"WWWWWWWWWWWWWWWWWWWW", KzRect{0, 0, 40, 30});
  EXPECT_GT(DarkPixels(g->Image(), QRect(0, 0, 40, 30)), 20);
  EXPECT_EQ(DarkPixels(g->Image(), QRect(40, 0, 60, 30)), 0);
  auto o = QtMemGraphics::Create(100, 30, 1.0);
  o->SetTransparent(false);
  o->SetBkColor(KzRgb(0, 0, 255));
  o->SetTextColor(KzRgb(255, 255, 255));
  o->TextOut(0, 0, u"i");
  EXPECT_EQ(o->Image().pixel(0, 1), kBlue);
  EXPECT_EQ(o->Image().pixel(90, 20), kWhite);
}

TEST_F(QtGraphicsTest, ScaledBackBufferDrawsAtDevicePixelsWithTheDoubleSizeVariant) {
  auto g = QtMemGraphics::Create(10, 5, 2.0);
  ASSERT_EQ(g->Image().width(), 20);
  g->FillRect(0, 0, 3, 5, CKzBrush(KzRgb(255, 0, 0)));
  EXPECT_EQ(g->Image().pixel(5, 9), kRed);
  EXPECT_EQ(g->Image().pixel(6, 0), kWhite);

  // A 2x2 logical picture whose 2x variant has a one-device-pixel checker: drawn unchanged.
  const auto plain = Fixture("c.bmp", 2, 2, {kRed, kRed, kRed, kRed});
  const auto twice =
      Fixture("c@2x.bmp", 4, 4,
              {kRed, kBlue, kRed, kBlue, kBlue, kRed, kBlue, kRed, kRed, kBlue, kRed, kBlue, kBlue, kRed, kBlue, kRed});
  auto bitmap = Bitmap(plain, twice, 2.0);
  EXPECT_EQ(bitmap->Width(), 2);  // logical size
  g->DrawImage(bitmap.get(), 4, 1, 2, 2, 0, 0);
  EXPECT_EQ(Row(g->Image(), 2, 8, 4), (std::vector<QRgb>{kRed, kBlue, kRed, kBlue}));
  EXPECT_EQ(Row(g->Image(), 3, 8, 4), (std::vector<QRgb>{kBlue, kRed, kBlue, kRed}));
  // At ratio 1 the plain picture is used.
  EXPECT_EQ(Bitmap(plain, twice, 1.0)->Width(), 2);
  EXPECT_EQ(dynamic_cast<QtBitmap&>(*Bitmap(plain, twice, 1.0)).Image().width(), 2);
  // A 1x picture on the 2x buffer covers its whole logical area.
  g->DrawImage(Bitmap(plain).get(), 8, 3, 2, 2, 0, 0);
  EXPECT_EQ(Row(g->Image(), 9, 16, 4), (std::vector<QRgb>{kRed, kRed, kRed, kRed}));
}

TEST_F(QtGraphicsTest, PicturesWithAbsurdSizesOrDamageAreRefused) {
  // A BMP header that claims 100000 x 100000 pixels, with no pixels behind it.
  std::string bmp = "BM";
  auto put32 = [&](uint32_t v) { bmp.append(reinterpret_cast<const char*>(&v), 4); };
  auto put16 = [&](uint16_t v) { bmp.append(reinterpret_cast<const char*>(&v), 2); };
  put32(54), put32(0), put32(54);
  put32(40), put32(100000), put32(100000), put16(1), put16(24), put32(0), put32(0), put32(0), put32(0), put32(0),
      put32(0);
  test::WriteFileBytes(dir.File("huge.bmp"), bmp);
  // A GIF whose screen and image claim 20000 x 20000 pixels.
  static const char gif[] =
      "GIF89a\x20\x4e\x20\x4e\0\0\0"
      "\x2c\0\0\0\0\x20\x4e\x20\x4e\0\x02\x02\x44\x01\0\x3b";
  test::WriteFileBytes(dir.File("huge.gif"), std::string(gif, sizeof gif - 1));
  const auto good = Fixture("good.bmp", 16, 16, std::vector<QRgb>(256, kRed));
  const std::string bytes = test::ReadFileBytes(U8(good));
  test::WriteFileBytes(dir.File("cut.bmp"), bytes.substr(0, bytes.size() / 2));
  QImage photo(32, 32, QImage::Format_RGB32);
  photo.fill(Qt::red);
  ASSERT_TRUE(photo.save(QString::fromStdString(dir.File("photo.jpg"))));
  const std::string jpeg = test::ReadFileBytes(dir.File("photo.jpg"));
  test::WriteFileBytes(dir.File("cut.jpg"), jpeg.substr(0, jpeg.size() - 40));
  test::WriteFileBytes(dir.File("noise.jpg"), "\xff\xd8\xff\xe0 not really a jpeg \xff\xd9");
  QtBitmapDecoder decoder;
  auto logged = [](const char* text) {
    return test::ReadFileBytes(U8(CLog::Instance().FilePath())).rfind(text) != std::string::npos;
  };
  EXPECT_FALSE(decoder.Decode(U16(dir.File("huge.bmp")), {}));
  EXPECT_FALSE(decoder.Decode(U16(dir.File("huge.gif")), {}));
  EXPECT_TRUE(logged("huge.gif is 20000x20000, more than a skin may use"));
  EXPECT_FALSE(decoder.Decode(U16(dir.File("cut.bmp")), {}));
  EXPECT_TRUE(logged("cut.bmp ends before its data does"));
  EXPECT_FALSE(decoder.Decode(U16(dir.File("cut.jpg")), {}));
  EXPECT_FALSE(decoder.Decode(U16(dir.File("noise.jpg")), {}));
  EXPECT_TRUE(decoder.Decode(U16(dir.File("photo.jpg")), {}));
  EXPECT_TRUE(decoder.Decode(good, {}));
}

}  // namespace
}  // namespace cz
