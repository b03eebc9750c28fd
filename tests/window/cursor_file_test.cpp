// Cursor files: the directory, bitmaps of each depth with their masks, PNG images, and refusals.
#include "window/cursor_file.h"

#include <gtest/gtest.h>

#include "base/text.h"
#include "test_support.h"

namespace cz {
namespace {

// Both helpers write little-endian, low byte first. Put32 is two Put16 calls, low half first.
void Put16(std::string& s, uint16_t v) { s += char(v & 0xFF), s += char(v >> 8); }
void Put32(std::string& s, uint32_t v) { Put16(s, v & 0xFFFF), Put16(s, v >> 16); }

// A cursor file with one image; pixel(x, y) gives the colour value as stored (a palette index for
// 1 to 8 bits), masked(x, y) the AND-mask bit.
template <class Pixel, class Masked>
std::string Cursor(int w, int h, int bits, int hotX, int hotY, Pixel pixel, Masked masked,
                   std::vector<uint32_t> palette = {}) {
  // Writes the 40-byte info header. The height is doubled because the colour rows and the AND-mask
  // rows are stacked. After it come one plane, the bit depth, zero compression and sizes, and the
  // palette size as the count of colours used.
  std::string dib;
  Put32(dib, 40), Put32(dib, w), Put32(dib, 2 * h), Put16(dib, 1), Put16(dib, bits);
  Put32(dib, 0), Put32(dib, 0), Put32(dib, 0), Put32(dib, 0), Put32(dib, uint32_t(palette.size())), Put32(dib, 0);
  for (uint32_t c : palette) Put32(dib, c);
  // Rows are padded to whole 4-byte words. For w=5 at 24 bits, (120+31)/32*4 gives 16 bytes; for
  // w=8 at 1 bit it gives 4. Every mask row of up to 32 pixels takes 4 bytes.
  const size_t stride = ((size_t(w) * bits + 31) / 32) * 4, maskStride = ((size_t(w) + 31) / 32) * 4;
  // Rows are written bottom-up, as the format stores them.
  for (int y = h - 1; y >= 0; --y) {
    std::string row(stride, '\0');
    for (int x = 0; x < w; ++x) {
      const uint32_t v = pixel(x, y);
      // At 24 and 32 bits, each pixel is written low byte first. Below 8 bits, pixels are packed
      // from the high end of the byte: at 4 bits, x=0 shifts by 4 and x=1 by 0.
      if (bits >= 24)
        for (int b = 0; b < bits / 8; ++b) row[x * bits / 8 + b] = char(v >> (8 * b));
      else row[size_t(x) * bits / 8] |= char(v << (8 - bits - (size_t(x) * bits) % 8));
    }
    dib += row;
  }
  for (int y = h - 1; y >= 0; --y) {
    std::string row(maskStride, '\0');
    for (int x = 0; x < w; ++x)
      if (masked(x, y)) row[x / 8] |= char(0x80 >> (x % 8));
    dib += row;
  }
  std::string file;
  // Writes the six-byte directory (reserved 0, type 2, one image), then one 16-byte entry. The
  // entry holds size bytes, zero colour count and reserved bytes, the hot spot, the data size, and
  // offset 22, which is 6 + 16.
  Put16(file, 0), Put16(file, 2), Put16(file, 1);
  file += char(w), file += char(h), file += '\0', file += '\0';
  Put16(file, hotX), Put16(file, hotY), Put32(file, uint32_t(dib.size())), Put32(file, 22);
  return file + dib;
}

// Pixels come back top-down, 8 per row. Index 1 of the palette is white and index 0 black, and
// pixel 5 falls in the masked right half, so it reads 0.
TEST(CursorFile, OneBitImageWithMaskAndHotSpot) {
  // Left half black, right half transparent; pixel (1,0) white.
  const std::string file = Cursor(
      8, 4, 1, 2, 3, [](int x, int y) { return uint32_t(x == 1 && y == 0); }, [](int x, int) { return x >= 4; },
      {0x000000, 0xFFFFFF});
  CursorImage c;
  ASSERT_TRUE(ParseCursorFile(file, u"a.cur", c));
  EXPECT_EQ(c.width, 8);
  EXPECT_EQ(c.height, 4);
  EXPECT_EQ(c.hotX, 2);
  EXPECT_EQ(c.hotY, 3);
  EXPECT_EQ(c.argb[0], 0xFF000000u);
  EXPECT_EQ(c.argb[1], 0xFFFFFFFFu);
  EXPECT_EQ(c.argb[5], 0u);
  EXPECT_EQ(c.argb[3 * 8 + 0], 0xFF000000u);  // bottom row stored first in the file
}

TEST(CursorFile, DepthsDecodeToTheSameColours) {
  const auto colour = [](int x, int y) { return uint32_t((x * 40) << 16 | (y * 50) << 8 | 0x11); };
  const auto none = [](int, int) { return false; };
  CursorImage c24, c32;
  ASSERT_TRUE(ParseCursorFile(Cursor(5, 3, 24, 0, 0, colour, none), u"a.cur", c24));
  // 32 bits with alpha: the mask is not used.
  ASSERT_TRUE(ParseCursorFile(
      Cursor(
          5, 3, 32, 0, 0, [&](int x, int y) { return colour(x, y) | 0xFF000000u; }, [](int, int) { return true; }),
      u"a.cur", c32));
  EXPECT_EQ(c24.argb, c32.argb);
  // The pixel at x=4, y=2 is (160<<16)|(100<<8)|0x11, and decoding adds an opaque alpha, giving
  // 0xFFA06411.
  EXPECT_EQ(c24.argb[2 * 5 + 4], 0xFFA06411u);
  CursorImage c4;
  std::vector<uint32_t> palette(16);
  for (uint32_t i = 0; i < 16; ++i) palette[i] = i * 0x101010;
  ASSERT_TRUE(ParseCursorFile(Cursor(
                                  3, 2, 4, 1, 1, [](int x, int y) { return uint32_t(x + 3 * y); }, none, palette),
                              u"a.cur", c4));
  // Index 4 is x=1, y=1 in a 3-wide image. It holds palette entry 1 + 3*1 = 4, which is 4*0x101010
  // = 0x404040.
  EXPECT_EQ(c4.argb[4], 0xFF404040u);
}

TEST(CursorFile, Refusals) {
  const auto zero = [](int, int) { return 0u; };
  const auto none = [](int, int) { return false; };
  const std::string good = Cursor(4, 4, 24, 0, 0, zero, none);
  struct Case {
    const char* what;
    std::string bytes;
  };
  // A hot spot at x=4 equals the width of 4, one past the last column.
  std::string hotOutside = Cursor(4, 4, 24, 4, 0, zero, none);
  std::string countTooHigh = good;
  // Byte 4 is the directory's image count, while only one entry follows.
  countTooHigh[4] = 9;
  std::string offsetOutside = good;
  // Byte 18 is the low byte of the image offset; 0xF0 is 240, past the 142-byte file.
  offsetOutside[18] = char(0xF0);
  std::string hugeImage = good;
  hugeImage[22 + 4] = char(0x00), hugeImage[22 + 5] = char(0x10);  // width 4096
  std::string compressed = good;
  // Offset 22+16 is the info header's compression field.
  compressed[22 + 16] = 1;
  std::string png = good.substr(0, 22) + std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x10\0\0\0\0\x20", 24);
  const Case cases[] = {
      {"hot spot outside the image", hotOutside},
      {"truncated pixels", good.substr(0, good.size() - 1)},
      {"more images than the directory holds", countTooHigh},
      {"image offset past the end", offsetOutside},
      {"absurd width", hugeImage},
      {"compressed bitmap", compressed},
      {"an icon, not a cursor", std::string("\0\0\1\0", 4) + good.substr(4)},
      {"PNG wider than a cursor", png},
      {"nothing", ""},
  };
  for (const Case& c : cases) {
    CursorImage out;
    EXPECT_FALSE(ParseCursorFile(c.bytes, u"bad.cur", out)) << c.what;
  }
}

// Hot spot 31,23 is the last pixel of a 32x24 image and is accepted. The PNG bytes are kept
// unchanged in `png`, and no ARGB pixels are produced.
TEST(CursorFile, PngImageKeepsItsBytesAndSize) {
  std::string file;
  Put16(file, 0), Put16(file, 2), Put16(file, 1);
  const std::string png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x20\0\0\0\x18rest", 28);
  file += std::string("\x20\x18\0\0", 4);
  Put16(file, 31), Put16(file, 23), Put32(file, uint32_t(png.size())), Put32(file, 22);
  CursorImage c;
  ASSERT_TRUE(ParseCursorFile(file + png, u"p.cur", c));
  EXPECT_EQ(c.width, 32);
  EXPECT_EQ(c.height, 24);
  EXPECT_EQ(c.png, png);
  EXPECT_TRUE(c.argb.empty());
}

}  // namespace
}  // namespace cz
