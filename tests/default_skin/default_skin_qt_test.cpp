// The default skin through the Qt layer: every rendered picture decodes with the program's decoder
// (the 2x one on a 2x screen, same logical size), and the main window painted from the skin shows
// each variant's colours where the skin puts them, at both scales.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/app_paths.h"
#include "window/qt/qt_graphics.h"
#include "base/text.h"
#include "qt_test_app.h"
#include "skin/command_ids.h"
#include "skin/skin.h"
#include "skin/skin_folders.h"

// fontconfig keeps its caches until the process ends.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

namespace cz {
namespace {

std::u16string SkinFolder(const char* skin) { return ResourceDir() + u"skins/" + U16(skin) + u"/"; }

TEST(DefaultSkinQt, EveryPictureDecodesAtBothScalesWithOneLogicalSize) {
  test::QtTestApp(true);
  for (const char* skin : {"base", "base-light"}) {
    int pictures = 0;
    for (const auto& entry : std::filesystem::directory_iterator(U8(SkinFolder(skin)))) {
      const std::string name = entry.path().filename().string();
      if (entry.path().extension() != ".png" || name.find("@2x") != std::string::npos) continue;
      ++pictures;
      const std::u16string path = U16(entry.path().string());
      const std::u16string path2x = path.substr(0, path.size() - 4) + u"@2x.png";
      QtBitmapDecoder one(1.0), two(2.0);
      const auto a = one.Decode(path, path2x), b = two.Decode(path, path2x);
      ASSERT_TRUE(a && b) << skin << "/" << name;
      EXPECT_EQ(a->Width(), b->Width()) << skin << "/" << name;
      EXPECT_EQ(a->Height(), b->Height()) << skin << "/" << name;
      EXPECT_EQ(static_cast<const QtBitmap&>(*b).Image().devicePixelRatio(), 2.0) << skin << "/" << name;
      EXPECT_EQ(static_cast<const QtBitmap&>(*b).Image().width(), 2 * a->Width()) << skin << "/" << name;
    }
    EXPECT_GT(pictures, 0) << skin;
  }
}

TEST(DefaultSkinQt, TheMainWindowShowsItsVariantsColoursAtBothScales) {
  test::QtTestApp(true);
  struct Case {
    const char* skin;
    QRgb caption, background, play;
  };
  const Case cases[] = {
      {"base", qRgb(0x23, 0x27, 0x32), qRgb(0x14, 0x16, 0x1B), qRgb(0x3D, 0xB4, 0xF2)},
      {"base-light", qRgb(0xE1, 0xE5, 0xED), qRgb(0xEE, 0xF0, 0xF4), qRgb(0x1B, 0x7F, 0xD6)},
  };
  // Logical points: a plain spot of the caption's stretched band, the background between the seek
  // slider and the buttons, the play button's disc above its glyph.
  const QPoint caption(38, 3), background(200, 92), play(68, 100);
  for (const Case& c : cases) {
    for (const double ratio : {1.0, 2.0}) {
      QtBitmapDecoder decoder(ratio);
      CSkinResMgr resources(decoder);
      const std::u16string folder = SkinFolder(c.skin);
      SelectSkin(resources, {U16(c.skin), folder, folder + kSkinFileName}, SkinRoots());
      CSkin window(resources);
      window.SetIdTable(PlayerCommandIds());
      ASSERT_EQ(window.LoadSkin(folder + kSkinFileName, u"Cadenzo"), kOk) << c.skin;
      window.SetSkinSize(400, 350);
      auto g = QtMemGraphics::Create(400, 350, ratio);
      window.OnPaint(*g);
      const QImage& image = g->Image();
      auto at = [&](QPoint p) { return image.pixel(int(p.x() * ratio), int(p.y() * ratio)) & 0xFFFFFF; };
      EXPECT_EQ(at(caption), c.caption & 0xFFFFFF) << c.skin << " x" << ratio;
      EXPECT_EQ(at(background), c.background & 0xFFFFFF) << c.skin << " x" << ratio;
      EXPECT_EQ(at(play), c.play & 0xFFFFFF) << c.skin << " x" << ratio;
    }
  }
}

// The texts lie on their controls' own backgrounds: no box of another colour behind the letters.
TEST(DefaultSkinQt, TextsAreDrawnWithoutABoxBehindThem) {
  test::QtTestApp(true);
  QtBitmapDecoder decoder(1.0);
  CSkinResMgr resources(decoder);
  const std::u16string folder = SkinFolder("base");
  SelectSkin(resources, {u"base", folder, folder + kSkinFileName}, SkinRoots());
  CSkin window(resources);
  window.SetIdTable(PlayerCommandIds());
  ASSERT_EQ(window.LoadSkin(folder + kSkinFileName, u"Cadenzo"), kOk);
  window.SetSkinSize(400, 350);
  const uint32_t ids[] = {57, 77};  // the song title, the licence link
  for (uint32_t id : ids) {
    CUIObject* control = window.FindControl(id);
    ASSERT_NE(control, nullptr) << id;
    control->SetText(u"Mmmm Wwww Mmmm Wwww");
  }
  auto g = QtMemGraphics::Create(400, 350, 1.0);
  window.OnPaint(*g);
  for (uint32_t id : ids) {
    const KzRect r = window.FindControl(id)->Rect();
    // The colours of the control's rectangle before the text: its background is one colour at the
    // text's first column, and nothing brighter than the text (white, the graphics' default
    // background) appears.
    const QRgb plain = g->Image().pixel(r.right - 2, r.top + r.Height() / 2);
    int64_t ink = 0, brighter = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) {
        const QRgb p = g->Image().pixel(x, y);
        if (p != plain) ++ink;
        if (qGray(p) > 240) ++brighter;
      }
    EXPECT_GT(ink, 20) << id;  // the text is there
    EXPECT_EQ(brighter, 0) << id;
    EXPECT_EQ(g->Image().pixel(r.left + 1, r.top), plain) << id;  // above the letters: the background
  }
}

}  // namespace
}  // namespace cz
