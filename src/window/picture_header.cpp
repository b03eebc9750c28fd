/*
 * Reads a BMP header's little-endian fields, telling the 12-byte core header from info headers of
 * 40 bytes or more.
 */
#include "window/picture_header.h"

#include "base/byte_reader.h"

namespace cz {

std::optional<BmpHeader> ReadBmpHeader(std::string_view b) {
  if (b.size() < 26 || !b.starts_with("BM")) return std::nullopt;
  BmpHeader h;
  h.pixelOffset = Le32(b, 10);
  h.headerSize = Le32(b, 14);
  if (h.headerSize == 12) {
    h.width = Le16(b, 18), h.height = Le16(b, 20);
    return h;
  }
  // Header sizes from 13 to 39 are refused.
  if (h.headerSize < 40) return std::nullopt;
  h.width = int32_t(Le32(b, 18)), h.height = int32_t(Le32(b, 22));
  if (b.size() >= 34) h.bits = Le16(b, 28), h.compression = Le32(b, 30);
  return h;
}

}  // namespace cz
