#include "base/byte_reader.h"

#include <gtest/gtest.h>

namespace cz {
namespace {

// char is signed on the machines we build for: a byte of 0x80 or more read through it must not
// spread ones into the bytes above it, in either byte order.
TEST(ByteReader, BytesAboveSevenBitsStayUnsigned) {
  const std::string_view bytes("\x01\x80\xff\x7f\xfe\x00", 6);
  struct Case {
    size_t at;
    uint16_t le16, be16;
    uint32_t le32, be32;
  };
  const Case cases[] = {
      {0, 0x8001, 0x0180, 0x7fff8001, 0x0180ff7f},
      {1, 0xff80, 0x80ff, 0xfe7fff80, 0x80ff7ffe},
      {2, 0x7fff, 0xff7f, 0x00fe7fff, 0xff7ffe00},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at);
    EXPECT_EQ(Le16(bytes, c.at), c.le16);
    EXPECT_EQ(Be16(bytes, c.at), c.be16);
    EXPECT_EQ(Le32(bytes, c.at), c.le32);
    EXPECT_EQ(Be32(bytes, c.at), c.be32);
  }
  EXPECT_EQ(int32_t(Le32(std::string_view("\xfe\xff\xff\xff", 4), 0)), -2) << "a signed field reads back negative";
}

}  // namespace
}  // namespace cz
