// Skin cursor files (".cur"): the directory of images with their hot spots, and the image itself
// (a device-independent bitmap of 1, 4, 8, 24 or 32 bits with its AND mask, or PNG bytes that the
// window system decodes). Bounded throughout: a file that disagrees with itself is refused with a
// log line.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace cz {

struct CursorImage {
  int32_t width = 0, height = 0;
  int32_t hotX = 0, hotY = 0;
  std::vector<uint32_t> argb;  // width * height pixels, 0xAARRGGBB, top row first; empty for PNG
  std::string png;             // the PNG image, when the cursor holds one
};

constexpr int32_t kMaxCursorSide = 256;

// Picks the largest image of the directory. False with a log line naming path when the file is
// refused.
bool ParseCursorFile(std::string_view bytes, std::u16string_view path, CursorImage& out);
bool LoadCursorFile(std::u16string_view path, CursorImage& out);

}  // namespace cz
