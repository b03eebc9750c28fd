// The region's stretch band.
#include "skin/skin_rgn.h"

#include <gtest/gtest.h>

#include "base/text.h"
#include "test_support.h"

namespace cz {
namespace {

TEST(SkinRgn, BandRuleForEachSideOfTheBand) {
  struct Case {
    int32_t v, expected;
  };
  // X1 = 50, X2 = 150, WidthOrg = 200, new width 300.
  const Case cases[] = {{40, 40}, {50, 50}, {51, 101}, {100, 150}, {150, 200}, {151, 251}, {180, 280}, {200, 300}};
  for (const Case& c : cases) EXPECT_EQ(CSkinRgn::StretchCoordinate(c.v, 50, 150, 300, 200), c.expected) << c.v;
  // Odd growth: the band's shift truncates toward zero.
  EXPECT_EQ(CSkinRgn::StretchCoordinate(100, 50, 150, 299, 200), 149);
  // Numbers far out of range can't overflow.
  EXPECT_EQ(CSkinRgn::StretchCoordinate(INT32_MAX, 0, 0, INT32_MAX, -INT32_MAX), INT32_MAX);
}

TEST(SkinRgn, StretchIsFromTheLoadedShapeNeverCumulative) {
  test::TempDir dir;
  test::WriteFileBytes(dir.File("w.trg"), "txtregion\n0,0,200,100\n0,0,200,100\n40,10,120,20\n");
  CSkinRgn rgn;
  ASSERT_TRUE(rgn.Load(U16(dir.File("w.trg"))));
  rgn.Scale() = {50, 150, 20, 80, 200, 100};
  ASSERT_TRUE(rgn.Stretch(300, 150));
  const RegionData once = *rgn.Current();
  EXPECT_EQ(once.rects[0], (KzRect{0, 0, 300, 150}));
  EXPECT_EQ(once.rects[1], (KzRect{40, 10, 260, 55}));
  EXPECT_EQ(once.bound, (KzRect{0, 0, 200, 100}));  // left as it was
  ASSERT_TRUE(rgn.Stretch(300, 150));
  EXPECT_EQ(*rgn.Current(), once);
  ASSERT_TRUE(rgn.Stretch(200, 100));
  EXPECT_EQ(rgn.Current()->rects[1], (KzRect{40, 10, 160, 30}));  // the design size gives the file's shape
}

TEST(SkinRgn, WithoutARegionStretchFailsAndAFailedLoadLeavesNone) {
  CSkinRgn rgn;
  EXPECT_FALSE(rgn.Stretch(10, 10));
  EXPECT_EQ(rgn.Current(), nullptr);
  EXPECT_FALSE(rgn.Load(u"/nonexistent/shape.trg"));
  EXPECT_FALSE(rgn.HasRegion());
}

}  // namespace
}  // namespace cz
