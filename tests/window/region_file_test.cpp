// Region files: the text form and the binary form, and what either refuses.
#include "window/region_file.h"

#include <gtest/gtest.h>

#include <cstring>

#include "base/text.h"
#include "runtime/log.h"
#include "test_support.h"

namespace cz {
namespace {

// The checks look for their text anywhere in the log, so they hold whatever else the run has
// logged.
std::string LogText() { return test::ReadFileBytes(U8(CLog::Instance().FilePath())); }

// The text after the tag on the first line is ignored. Each line is x,y,width,height, turned into
// left,top,right,bottom: 10,5,20,5 becomes 10,5,30,10, and -3,0,3,1 becomes -3,0,0,1. Comments,
// blank lines and non-numeric lines are skipped, and both line endings are read.
TEST(RegionFile, TextFormTakesTheFirstEntryAsBoundAndSkipsOtherLines) {
  RegionData r;
  ASSERT_TRUE(
      ParseTextRegion("txtregion v1\r\n0,0,100,50\r\n# comment\r\n10, 5,20,5\r\n\r\n-3,0,3,1\nfoo\n", u"x.trg", r));
  EXPECT_EQ(r.bound, (KzRect{0, 0, 100, 50}));
  EXPECT_EQ(r.rects, (std::vector<KzRect>{{10, 5, 30, 10}, {-3, 0, 0, 1}}));
}

// The tag is case-sensitive and must be whole. A bound alone, or one followed by a three-number
// line, counts as fewer than two rectangles. A negative width or a value beyond 32 bits is a bad
// rectangle.
TEST(RegionFile, TextFormRefusals) {
  struct Case {
    const char* bytes;
    const char* logged;
  };
  const Case cases[] = {
      {"", "Can't read file tag"},
      {"txtregio\n0,0,1,1\n0,0,1,1\n", "file tag not equal"},
      {"TXTREGION\n0,0,1,1\n0,0,1,1\n", "file tag not equal"},
      {"txtregion\n0,0,10,10\n", "less than 2 rect"},
      {"txtregion\n0,0,10,10\n1,2,3\n", "less than 2 rect"},
      {"txtregion\n0,0,10,10\n0,0,-5,4\n", "bad rectangle"},
      {"txtregion\n0,0,10,10\n0,0,99999999999,4\n", "bad rectangle"},
  };
  for (const Case& c : cases) {
    RegionData r;
    EXPECT_FALSE(ParseTextRegion(c.bytes, u"bad.trg", r)) << c.bytes;
    EXPECT_NE(LogText().rfind(c.logged), std::string::npos) << c.bytes;
  }
}

TEST(RegionFile, TextFormRefusesMoreRectanglesThanTheDataLimit) {
  std::string text = "txtregion\n0,0,1,1\n";
  // The loop adds kMaxRegionRects+1 rectangles after the bound. Erasing the last one leaves
  // exactly the limit, which is accepted.
  for (size_t i = 0; i <= kMaxRegionRects; ++i) text += "0,0,1,1\n";
  RegionData r;
  EXPECT_FALSE(ParseTextRegion(text, u"big.trg", r));
  text.erase(text.rfind("0,0,1,1\n"));
  EXPECT_TRUE(ParseTextRegion(text, u"big.trg", r));
  EXPECT_EQ(r.rects.size(), kMaxRegionRects);
}

// After the "RG" tag come eight int32 values in host byte order: header size, type, count, data
// bytes, and a bound of 0,0,64,32. Then come rectsPresent rectangles of {0,i,64,i+1}.
std::string Binary(int32_t headerSize, int32_t type, int32_t count, int32_t bytes, size_t rectsPresent) {
  std::string out = "RG";
  for (int32_t v : {headerSize, type, count, bytes, 0, 0, 64, 32}) out.append(reinterpret_cast<char*>(&v), 4);
  for (size_t i = 0; i < rectsPresent; ++i)
    for (int32_t v : {0, int32_t(i), 64, int32_t(i) + 1}) out.append(reinterpret_cast<char*>(&v), 4);
  return out;
}

TEST(RegionFile, BinaryFormReadsHeaderAndRectangles) {
  RegionData r;
  ASSERT_TRUE(ParseBinaryRegion(Binary(32, 1, 3, 48, 3), u"x.rgn", r));
  EXPECT_EQ(r.bound, (KzRect{0, 0, 64, 32}));
  EXPECT_EQ(r.rects, (std::vector<KzRect>{{0, 0, 64, 1}, {0, 1, 64, 2}, {0, 2, 64, 3}}));
  RegionData back;
  // Encoding and reading back must reproduce the same data.
  ASSERT_TRUE(ParseBinaryRegion(EncodeBinaryRegion(r), u"x.rgn", back));
  EXPECT_EQ(back, r);
}

TEST(RegionFile, BinaryFormRefusesWhatDisagreesWithItself) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  // 6400 rectangles make 102400 bytes of data, consistent with the header in every other way.
  std::string huge = Binary(32, 1, 6400, 6400 * 16, 6400);
  std::string inverted = Binary(32, 1, 1, 16, 1);
  // Offset 2 + 32 + 8 is the third field of the first rectangle, its right edge.
  std::memcpy(&inverted[2 + 32 + 8], "\xff\xff\xff\xff", 4);  // right = -1 < left
  const Case cases[] = {
      {"count x 16 is not the data size", Binary(32, 1, 3, 40, 3)},
      {"fewer rectangles than counted", Binary(32, 1, 3, 48, 2)},
      {"type other than rectangles", Binary(32, 2, 1, 16, 1)},
      {"header size other than 32", Binary(40, 1, 1, 16, 1)},
      {"negative count", Binary(32, 1, -1, -16, 0)},
      {"count that overflows 32 bits when multiplied", Binary(32, 1, 0x10000001, 16, 1)},
      {"truncated header", Binary(32, 1, 0, 0, 0).substr(0, 20)},
      {"more than 100 KiB of region data", huge},
      {"inverted rectangle", inverted},
      {"a PL file", "PL" + Binary(32, 1, 1, 16, 1).substr(2)},
      {"no tag", "XX" + Binary(32, 1, 1, 16, 1).substr(2)},
      {"empty", ""},
  };
  for (const Case& c : cases) {
    RegionData r;
    EXPECT_FALSE(ParseBinaryRegion(c.bytes, u"bad.rgn", r)) << c.what;
  }
}

// The format is chosen by extension without regard to case: .TRG is read as text, and .rgn is
// refused because text is not the binary form. A missing file fails at opening and logs it.
TEST(RegionFile, ExtensionInCapitalsIsReadAsText) {
  test::TempDir dir;
  test::WriteFileBytes(dir.File("SHAPE.TRG"), "txtregion\n0,0,10,10\n0,0,10,10\n");
  test::WriteFileBytes(dir.File("shape.rgn"), "txtregion\n0,0,10,10\n0,0,10,10\n");
  RegionData r;
  EXPECT_TRUE(LoadRegionFile(U16(dir.File("SHAPE.TRG")), r));
  EXPECT_FALSE(LoadRegionFile(U16(dir.File("shape.rgn")), r));  // binary form expected
  EXPECT_NE(LogText().rfind("is not a region Data File"), std::string::npos);
  EXPECT_FALSE(LoadRegionFile(U16(dir.File("missing.trg")), r));
  EXPECT_NE(LogText().rfind("CRegion::LoadFromFile, Open file:"), std::string::npos);
}

}  // namespace
}  // namespace cz
