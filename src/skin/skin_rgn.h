// A skin window's region: loaded once from its file, then stretched to each window size by the
// band rule (x up to X1 stays, x in the band moves to keep the band centred, x past X2 follows the
// right edge; y likewise), always from the loaded shape.
#pragma once
#include <optional>
#include <string_view>

#include "window/region_file.h"

namespace cz {

struct RegionScale {
  int32_t x1 = 0, x2 = 0, y1 = 0, y2 = 0;  // "regionScaleX1" ... "regionScaleY2"
  int32_t widthOrg = 0, heightOrg = 0;     // "regionScaleWidthOrg", "regionScaleHeightOrg"
};

class CSkinRgn {
 public:
  virtual ~CSkinRgn() = default;
  // Loads the file (".trg" text, else binary); false leaves the object without a region.
  bool Load(std::u16string_view path);
  void SetRegion(RegionData loaded);
  bool HasRegion() const { return loaded_.has_value(); }
  void Clear() { loaded_.reset(), current_.reset(); }

  RegionScale& Scale() { return scale_; }
  // Builds the region for a window of width x height; false (and the previous region kept) when
  // there is no region.
  bool Stretch(int32_t width, int32_t height);
  // The region as last stretched (the loaded one before any stretch); null when none.
  const RegionData* Current() const { return current_ ? &*current_ : loaded_ ? &*loaded_ : nullptr; }

  // The band rule for one coordinate.
  static int32_t StretchCoordinate(int32_t v, int32_t band1, int32_t band2, int32_t size, int32_t sizeOrg);

 private:
  RegionScale scale_;
  std::optional<RegionData> loaded_;
  std::optional<RegionData> current_;
};

}  // namespace cz
