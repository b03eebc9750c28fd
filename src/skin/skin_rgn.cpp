/*
 * Keeps a region's loaded shape and builds stretched copies of it. Load and SetRegion replace the
 * shape and drop any stretched copy. Stretch maps each rectangle's four edges through
 * StretchCoordinate with the scale bands, always from the loaded shape, so repeated resizes don't
 * pile up rounding.
 */
#include "skin/skin_rgn.h"

#include <algorithm>

#include "runtime/log.h"

namespace cz {

bool CSkinRgn::Load(std::u16string_view path) {
  Clear();
  RegionData data;
  if (!LoadRegionFile(path, data)) return false;
  SetRegion(std::move(data));
  return true;
}

void CSkinRgn::SetRegion(RegionData loaded) {
  loaded_ = std::move(loaded);
  current_.reset();
}

int32_t CSkinRgn::StretchCoordinate(int32_t v, int32_t band1, int32_t band2, int32_t size, int32_t sizeOrg) {
  // 64-bit, so that skin numbers far out of range can't overflow; the result is clamped.
  int64_t r = v;
  if (v <= band1) r = v;
  else if (v <= band2) r = int64_t(v) + (int64_t(band1) + size - band2) / 2 - band1;
  else r = int64_t(v) + size - sizeOrg;
  return int32_t(std::clamp<int64_t>(r, INT32_MIN, INT32_MAX));
}

bool CSkinRgn::Stretch(int32_t width, int32_t height) {
  if (!loaded_) {
    CZ_LOG_FAILURE(u"Null Rgn handle! can't save to file!");
    return false;
  }
  RegionData out = *loaded_;
  const RegionScale& s = scale_;
  for (KzRect& r : out.rects) {
    r.left = StretchCoordinate(r.left, s.x1, s.x2, width, s.widthOrg);
    r.right = StretchCoordinate(r.right, s.x1, s.x2, width, s.widthOrg);
    r.top = StretchCoordinate(r.top, s.y1, s.y2, height, s.heightOrg);
    r.bottom = StretchCoordinate(r.bottom, s.y1, s.y2, height, s.heightOrg);
  }
  current_ = std::move(out);
  return true;
}

}  // namespace cz
