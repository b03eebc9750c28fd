// What a picture's header says before it is decoded: the sizes a skin picture may have (the window
// system's decoder and the headless probe refuse the same pictures), and a BMP's header.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace cz {

inline constexpr int32_t kMaxPictureSide = 8192;
inline constexpr int64_t kMaxPicturePixels = 16 << 20;

// True when a picture of w by h pixels is larger than a skin may use.
constexpr bool ExceedsPictureLimits(int64_t w, int64_t h) {
  return w > kMaxPictureSide || h > kMaxPictureSide || w * h > kMaxPicturePixels;
}

struct BmpHeader {
  uint32_t pixelOffset = 0;
  uint32_t headerSize = 0;        // 12 (OS/2 core) or 40 and more (Windows info)
  int32_t width = 0, height = 0;  // a negative height means rows top-down
  // Of an info header whose fields are in the bytes given; else 0.
  uint16_t bits = 0;
  uint32_t compression = 0;
};

// Null unless the bytes start with "BM" and a core or info header's size fields.
std::optional<BmpHeader> ReadBmpHeader(std::string_view bytes);

}  // namespace cz
