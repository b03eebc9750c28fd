// Plain geometry of the window layer: rectangles as left, top, right, bottom (right and bottom
// outside), points and sizes, in the window's logical pixels.
#pragma once
#include <algorithm>
#include <cstdint>

namespace cz {

struct KzPoint {
  int32_t x = 0;
  int32_t y = 0;
  bool operator==(const KzPoint&) const = default;
};

struct KzSize {
  int32_t cx = 0;
  int32_t cy = 0;
  bool operator==(const KzSize&) const = default;
};

struct KzRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;

  static KzRect FromSize(int32_t x, int32_t y, int32_t w, int32_t h) { return {x, y, x + w, y + h}; }
  int32_t Width() const { return right - left; }
  int32_t Height() const { return bottom - top; }
  bool IsEmpty() const { return right <= left || bottom <= top; }
  bool Contains(KzPoint p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  KzRect Offset(int32_t dx, int32_t dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
  KzRect Intersect(const KzRect& o) const {
    KzRect r{std::max(left, o.left), std::max(top, o.top), std::min(right, o.right), std::min(bottom, o.bottom)};
    return r.IsEmpty() ? KzRect{} : r;
  }
  bool operator==(const KzRect&) const = default;
};

// Colours are 0x00BBGGRR: red in the low byte.
using KzColor = uint32_t;
constexpr KzColor KzRgb(uint8_t r, uint8_t g, uint8_t b) { return r | (g << 8) | (uint32_t(b) << 16); }
constexpr uint8_t KzRed(KzColor c) { return c & 0xFF; }
constexpr uint8_t KzGreen(KzColor c) { return (c >> 8) & 0xFF; }
constexpr uint8_t KzBlue(KzColor c) { return (c >> 16) & 0xFF; }

}  // namespace cz
