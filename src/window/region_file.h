// Region files of a skin: the text form (".trg": a "txtregion" tag line, then "x,y,w,h" lines,
// the first being the bounding rectangle) and the binary form ("RG" followed by the platform's
// region data: a 32-byte header, then 16-byte rectangles). Both become plain RegionData that the
// window system turns into a window mask. Everything is bounded: a file that disagrees with itself
// is refused with a log line.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "window/geometry.h"

namespace cz {

struct RegionData {
  KzRect bound;
  std::vector<KzRect> rects;
  bool operator==(const RegionData&) const = default;
};

// The size of the region data block (header and rectangles) a region may have.
constexpr size_t kRegionHeaderSize = 32;
constexpr size_t kMaxRegionDataSize = 102400;
constexpr size_t kMaxRegionRects = (kMaxRegionDataSize - kRegionHeaderSize) / 16;
// Coordinates further out than this are not a drawing but a damaged file.
constexpr int32_t kMaxRegionCoordinate = 1 << 20;

// Each answers false (logging why, with path in the message) or true and the region.
bool ParseTextRegion(std::string_view bytes, std::u16string_view path, RegionData& out);
bool ParseBinaryRegion(std::string_view bytes, std::u16string_view path, RegionData& out);
// Reads the file and parses it by its extension (".trg" in any case is text).
bool LoadRegionFile(std::u16string_view path, RegionData& out);

// Region data in the binary form (with its "RG" tag), as ParseBinaryRegion reads it.
std::string EncodeBinaryRegion(const RegionData& region);

}  // namespace cz
