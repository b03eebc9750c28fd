// The bitmap cache and the skin image's drawing, with a decoder that counts and the recording
// graphics.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "platform/files.h"
#include "base/text.h"
#include "window/recording_graphics.h"
#include "runtime/log.h"
#include "skin/skin_image.h"
#include "skin/skin_res_mgr.h"
#include "test_support.h"

namespace cz {
namespace {

// Decodes "WxH" files into named bitmaps of that size; anything else is refused.
class FakeDecoder : public IBitmapDecoder {
 public:
  // Records each request before reading the file, so a refused file still shows in the decoded
  // list; "+2x" marks a request that came with a double-size path. The bitmap's size comes only
  // from the plain file's "WxH" text, and anything sscanf cannot read as two numbers gives
  // nullptr.
  std::unique_ptr<IKzBitmap> Decode(const std::u16string& path, const std::u16string& path2x) override {
    decoded.push_back(U8(FileNameOf(path)) + (path2x.empty() ? "" : "+2x"));
    int w = 0, h = 0;
    if (std::sscanf(test::ReadFileBytes(U8(path)).c_str(), "%dx%d", &w, &h) != 2) return nullptr;
    return std::make_unique<RecordingBitmap>(U8(FileNameOf(path)), w, h);
  }
  std::vector<std::string> decoded;
};

// Folder slots 0, 1 and 2 point at three empty subfolders of one temporary directory; each test
// fills only the ones it needs through Put.
class SkinResources : public ::testing::Test {
 protected:
  SkinResources() : resources(decoder) {
    for (const char* sub : {"/skin", "/second", "/skins"}) std::filesystem::create_directory(dir.path() + sub);
    resources.SetFolder(0, U16(dir.path() + "/skin"));
    resources.SetFolder(1, U16(dir.path() + "/second"));
    resources.SetFolder(2, U16(dir.path() + "/skins"));
  }
  void Put(const std::string& relative, const std::string& content) {
    test::WriteFileBytes(dir.File(relative), content);
  }
  test::TempDir dir;
  FakeDecoder decoder;
  CSkinResMgr resources;
};

// Each name sits in exactly two folders so each lookup shows which folder wins: a.bmp is found in
// skin before second, and b.bmp in second before skins.
TEST_F(SkinResources, SearchOrderSkinSecondAbsoluteThenSkinsFolder) {
  Put("skin/a.bmp", "1x1");
  Put("second/a.bmp", "2x2");
  Put("second/b.bmp", "2x2");
  Put("skins/b.bmp", "3x3");
  Put("skins/c.bmp", "3x3");
  Put("skins/Mixed.BMP", "4x4");
  std::u16string path;
  ASSERT_TRUE(resources.ResolveFile(u"a.bmp", path));
  EXPECT_EQ(U8(path), dir.path() + "/skin/a.bmp");
  ASSERT_TRUE(resources.ResolveFile(u"b.bmp", path));
  EXPECT_EQ(U8(path), dir.path() + "/second/b.bmp");
  ASSERT_TRUE(resources.ResolveFile(u"c.bmp", path));  // only in the program's skins folder
  EXPECT_EQ(U8(path), dir.path() + "/skins/c.bmp");
  ASSERT_TRUE(resources.ResolveFile(U16(dir.path() + "/skins/b.bmp"), path));  // absolute
  EXPECT_EQ(U8(path), dir.path() + "/skins/b.bmp");
  ASSERT_TRUE(resources.ResolveFile(u"mixed.bmp", path));  // case differs on disk
  EXPECT_EQ(U8(path), dir.path() + "/skins/Mixed.BMP");
  EXPECT_FALSE(resources.ResolveFile(u"none.bmp", path));
  // The log file is shared with earlier tests, so rfind checks that the newest matching line
  // exists rather than reading the whole log.
  EXPECT_NE(test::ReadFileBytes(U8(CLog::Instance().FilePath())).rfind("Resource File: none.bmp does NOT exist!"),
            std::string::npos);
}

// Both images hold one cached bitmap. Releasing the first leaves one entry, and leaving the block
// drops the last holder and empties the cache. Loading again then decodes a second time, so
// DecodeCount reaches 2.
TEST_F(SkinResources, TwoImagesShareOneDecodedBitmapUntilTheLastLetsGo) {
  Put("skin/btn.bmp", "30x10");
  {
    CSkinImage first, second;
    ASSERT_TRUE(first.Load(resources, u"btn.bmp"));
    ASSERT_TRUE(second.Load(resources, u"BTN.bmp"));  // same file, found without regard to case
    EXPECT_EQ(first.Bitmap(), second.Bitmap());
    EXPECT_EQ(resources.DecodeCount(), 1u);
    EXPECT_EQ(first.Width(), 30);
    first.Release();
    EXPECT_EQ(resources.CachedCount(), 1u);  // the other keeps its picture
    RecordingGraphics g;
    second.Draw(g, 0, 0);
    EXPECT_EQ(g.Calls(), (std::vector<std::string>{"DrawImage btn.bmp 0,0 30x10 from 0,0"}));
  }
  EXPECT_EQ(resources.CachedCount(), 0u);
  CSkinImage again;
  ASSERT_TRUE(again.Load(resources, u"btn.bmp"));
  EXPECT_EQ(resources.DecodeCount(), 2u);  // decoded again once nobody held it
}

TEST_F(SkinResources, RefusedFileIsLoggedAndTheImageKeepsWhatItHeld) {
  Put("skin/good.bmp", "8x8");
  Put("skin/bad.bmp", "truncated");
  CSkinImage img;
  ASSERT_TRUE(img.Load(resources, u"good.bmp"));
  // Both failures leave img on good.bmp, which is why Width is still 8 afterwards.
  EXPECT_FALSE(img.Load(resources, u"bad.bmp"));
  EXPECT_FALSE(img.Load(resources, u"missing.bmp"));
  EXPECT_EQ(img.Width(), 8);
  const std::string log = test::ReadFileBytes(U8(CLog::Instance().FilePath()));
  EXPECT_NE(log.rfind("Can't LoadImage: " + dir.path() + "/skin/bad.bmp From disk"), std::string::npos);
  EXPECT_NE(log.rfind("Bitmap File: missing.bmp does NOT exist!"), std::string::npos);
  // The cast pointer is an image object, not a bitmap the cache handed out, so the count stays at
  // 1 for good.bmp.
  resources.FreeBitmap(reinterpret_cast<const IKzBitmap*>(&img));  // not one of ours: logged, left alone
  EXPECT_EQ(resources.CachedCount(), 1u);
}

TEST_F(SkinResources, DoubleSizeVariantIsHandedToTheDecoder) {
  Put("skin/bg.bmp", "4x4");
  Put("skin/bg@2x.bmp", "8x8");
  Put("skin/plain.bmp", "4x4");
  CSkinImage bg, plain;
  ASSERT_TRUE(bg.Load(resources, u"bg.bmp"));
  ASSERT_TRUE(plain.Load(resources, u"plain.bmp"));
  // Only bg.bmp has an @2x sibling, so only its request carries the second path. The width stays 4
  // because FakeDecoder sizes the bitmap from the plain file.
  EXPECT_EQ(decoder.decoded, (std::vector<std::string>{"bg.bmp+2x", "plain.bmp"}));
  EXPECT_EQ(bg.Width(), 4);  // logical size
}

TEST_F(SkinResources, TilingDrawsWholeCopiesThenTheRest) {
  Put("skin/t.bmp", "10x4");
  CSkinImage img;
  ASSERT_TRUE(img.Load(resources, u"t.bmp"));
  RecordingGraphics g;
  // 25 columns with a 10-wide picture: two whole copies, then the last 5 columns cut.
  img.TileX(g, 0, 0, 25);
  EXPECT_EQ(g.Calls(),
            (std::vector<std::string>{"DrawImage t.bmp 0,0 10x4 from 0,0", "DrawImage t.bmp 10,0 10x4 from 0,0",
                                      "DrawImage t.bmp 20,0 5x4 from 0,0"}));
  g.Clear();
  img.SetSource(2, 1);
  img.SetSize(6, 3);
  // After SetSource and SetSize the piece is 6x3 at (2,1). An 8x5 area is covered by columns 6+2
  // and rows 3+2, with the last ones cut.
  img.Tile(g, 5, 5, 8, 5);
  EXPECT_EQ(g.Calls(),
            (std::vector<std::string>{"DrawImage t.bmp 5,5 6x3 from 2,1", "DrawImage t.bmp 11,5 2x3 from 2,1",
                                      "DrawImage t.bmp 5,8 6x2 from 2,1", "DrawImage t.bmp 11,8 2x2 from 2,1"}));
  g.Clear();
  img.TileY(g, 0, 0, 4);
  EXPECT_EQ(g.Calls(),
            (std::vector<std::string>{"DrawImage t.bmp 0,0 6x3 from 2,1", "DrawImage t.bmp 0,3 6x1 from 2,1"}));
  g.Clear();
  // Aligned to the origin (1, 0): the first column starts 4 pixels into the 6-wide pattern.
  img.TileAligned(g, 1, 0, 5, 0, 4, 3);
  EXPECT_EQ(g.Calls(),
            (std::vector<std::string>{"DrawImage t.bmp 5,0 2x3 from 6,1", "DrawImage t.bmp 7,0 2x3 from 2,1"}));
  g.Clear();
  // The phases are (5-10) mod 6 = 1 and (5-10) mod 3 = 1 once brought positive. That gives source
  // (2+1, 1+1) = (3,2), and the 2x2 area fits inside the rest of the piece.
  img.TileAligned(g, 10, 10, 5, 5, 2, 2);  // origin after the rectangle: the modulus stays positive
  EXPECT_EQ(g.Calls(), (std::vector<std::string>{"DrawImage t.bmp 5,5 2x2 from 3,2"}));
  g.Clear();
  img.Stretch(g, 0, 0, 60, 30);
  // Stretch scales the set 6x3 source piece, not the whole 10x4 bitmap.
  EXPECT_EQ(g.Calls(), (std::vector<std::string>{"StretchImage t.bmp 0,0 60x30 from 2,1 6x3"}));
}

// An image that never loaded has no bitmap, so every drawing call returns without touching the
// graphics.
TEST_F(SkinResources, ImageWithoutBitmapDrawsNothing) {
  CSkinImage none;
  RecordingGraphics g;
  none.Draw(g, 0, 0);
  none.Tile(g, 0, 0, 100, 100);
  none.Stretch(g, 0, 0, 10, 10);
  EXPECT_TRUE(g.Calls().empty());
}

}  // namespace
}  // namespace cz
